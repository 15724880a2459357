#pragma once
// How the upload window shows names it did not choose: file names, folders and the server's
// replies go into its list, its status line and its boxes as plain text.
#include <QString>

// The text with its control characters (line breaks, tabs, escapes, direction marks, line and
// paragraph separators) shown as marks, so that a name cannot break or disguise a row or a line
// of a message.
inline QString visibleText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            out += QChar(char16_t(0x2400 + u));   // the control pictures: LF shows as U+240A
        else if (u == 0x7f)
            out += QChar(char16_t(0x2421));
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                 || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            out += QStringLiteral("<U+") + QString::number(u, 16).toUpper().rightJustified(4, u'0') + u'>';
        else
            out += c;
    }
    return out;
}
