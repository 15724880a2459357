#include "applet.h"

#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "project/effecttable.h"
#include "project/hooks.h"
#include "references.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

bool gPreviewMode = false;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Text placed into the element keeps every byte but these four, so that a value cannot end its
// attribute or open a tag of its own, and so that a browser reads back the very name written
// (x&amp;y.gif on disk is written x&amp;amp;y.gif).
QString escaped(const QString& value)
{
    if (!value.contains(u'"') && !value.contains(u'<') && !value.contains(u'>') && !value.contains(u'&'))
        return value;
    QString text;
    text.reserve(value.size() + 16);
    for (QChar c : value) {
        if (c == u'&')
            text += QLatin1String("&amp;");
        else if (c == u'"')
            text += QLatin1String("&quot;");
        else if (c == u'<')
            text += QLatin1String("&lt;");
        else if (c == u'>')
            text += QLatin1String("&gt;");
        else
            text += c;
    }
    return text;
}

void addParam(QString& html, const QString& name, const QString& value)
{
    html += QLatin1String("<param name=\"") + name + QLatin1String("\" value=\"") + escaped(value) +
            QLatin1String("\">") + kCrLf;
}

bool emptyAfterTrim(const QString& text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

// v / 2 as the nearest integer, halves going to the even neighbour.
qint64 half(qint64 v)
{
    if (v % 2 == 0)
        return v / 2;
    const qint64 down = (v - 1) / 2; // v is odd: exact
    return down % 2 == 0 ? down : down + 1;
}

} // namespace

QSize MeasurePictureSize(const QString& path)
{
    // Only a regular file: opening a FIFO blocks until someone writes to it, and a device may
    // never end.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QSize(0, 0);
    QImageReader reader(path);
    const QSize size = reader.size();
    return size.isValid() ? size : QSize(0, 0);
}

std::optional<std::pair<qint64, qint64>> startOffsets(int cell, qint64 a, qint64 b, qint64 w, qint64 h)
{
    if (!isValidStartCell(cell))
        return std::nullopt;
    // Across: left of the square, its left column, middle, right column, right of it.
    const qint64 xs[5] = {-w, 0, half(a - w), a - w, a + w};
    // Down: above the square, its top row, middle, bottom row, below it.
    const qint64 ys[5] = {-h, 0, half(b - h), b - h, b + h};
    return std::make_pair(xs[cellColumn(cell)], ys[cellRow(cell)]);
}

void ComputeStartOffsets(FrameInfo& frame, qint16 appletWidth, qint16 appletHeight, const PictureMeasure& measure)
{
    QSize size = measure ? measure(frame.ImageFile) : MeasurePictureSize(frame.ImageFile);
    if (!size.isValid())
        size = QSize(0, 0);
    const auto offsets = startOffsets(frame.StartPos, appletWidth, appletHeight, size.width(), size.height());
    if (!offsets)
        return;
    auto fits = [](qint64 v) { return v >= -32768 && v <= 32767; };
    if (fits(offsets->first))
        frame.StartX = qint16(offsets->first);
    if (fits(offsets->second))
        frame.StartY = qint16(offsets->second);
}

AppletOutput BuildAppletHtml(const AppletFields& fields, const AppletContext& context, QVector<FrameInfo>& frames,
                             int frameCount)
{
    AppletOutput out;
    const PictureMeasure measure = context.measure ? context.measure : PictureMeasure(MeasurePictureSize);
    // The preview page lives in the temp folder, so its addresses are absolute; a relative path
    // (a class-files folder typed as "classes") lies beside the project, as Output writes it.
    auto reference = [&](const QString& path) {
        if (!context.previewMode)
            return MakeHtmlAddress(path, context.projectPath, context.alwaysAbsolute);
        if (!path.startsWith(u'/') && context.projectPath.contains(u'/'))
            return MakePreviewReference(QDir::cleanPath(JoinPath(GetDirectory(context.projectPath), path)));
        return MakePreviewReference(path);
    };

    // An empty width or height takes the largest picture's and is written back into its field.
    QString width = fields.width;
    if (width.isEmpty()) {
        width = QString::number(context.maxFrameWidth);
        out.newWidth = width;
    }
    QString height = fields.height;
    if (height.isEmpty()) {
        height = QString::number(context.maxFrameHeight);
        out.newHeight = height;
    }
    // No frame needs no record: after a reset the list holds not even element 0.
    if (frameCount < 0 || (frameCount > 0 && frameCount >= frames.size()))
        return out;

    // Every number goes into the element in plain digits, whatever the locale it was typed in:
    // the applet splits a value at its commas, so "1,000" or German "2,5" would be read as two.
    // The applet's size in pixels: a number from 0 to 32767, also for a page without a frame.
    auto size = [](const QString& text) {
        const auto v = ToInt16(text);
        return v && *v >= 0 ? v : std::nullopt;
    };
    const auto w = size(width);
    const auto h = size(height);
    if (!w || !h) {
        const QString which = !w && !h ? QStringLiteral("The Width and the Height must be numbers")
                              : !w     ? QStringLiteral("The Width must be a number")
                                       : QStringLiteral("The Height must be a number");
        out.refusal = which + QStringLiteral(" of pixels from 0 to 32767 to build the applet.");
        return out;
    }
    const qint16 appletWidth = *w;
    const qint16 appletHeight = *h;
    std::optional<QString> repeat;
    if (!fields.repeat.isEmpty() && !(repeat = PlainNumber(fields.repeat))) {
        out.refusal = QStringLiteral("The Repeat should be a number, representing how many times the sequence "
                                     "will repeat itself before stopping.");
        return out;
    }
    // A frame's number as the applet reads it; a text that is none names its frame and field.
    QString refusal;
    auto frameNumber = [&refusal](const QString& text, const QString& empty, int n, const char* message) {
        if (emptyAfterTrim(text))
            return empty;
        if (const auto plain = PlainNumber(text))
            return *plain;
        if (refusal.isEmpty())
            refusal = QStringLiteral("Frame %1: %2").arg(n).arg(QLatin1String(message));
        return QString();
    };

    QString html;
    html.reserve(256 + frameCount * 96);
    html += QLatin1String("<APPLET ");
    if (!fields.classFolder.isEmpty())
        html += QLatin1String("CodeBase=\"") + escaped(reference(fields.classFolder)) + QLatin1String("\" ");
    html += QLatin1String("Code=\"zel.class\" WIDTH=") + QString::number(appletWidth) + QLatin1String(" HEIGHT=") +
            QString::number(appletHeight) + QLatin1Char('>') + kCrLf;

    addParam(html, QStringLiteral("center"), fields.centerIndex == 0 ? QStringLiteral("true") : QStringLiteral("false"));
    if (repeat)
        addParam(html, QStringLiteral("repeat"), *repeat);
    if (!fields.colour.isEmpty())
        addParam(html, QStringLiteral("bgcolor"), fields.colour);
    if (!fields.backImage.isEmpty()) {
        addParam(html, QStringLiteral("bgimage"), reference(fields.backImage));
        addParam(html, QStringLiteral("tiled"), fields.tiledIndex == 0 ? QStringLiteral("true") : QStringLiteral("false"));
    }

    const QString sep = QStringLiteral(", ");
    QString rotateLines;
    for (int n = 1; n <= frameCount; ++n) {
        FrameInfo& frame = frames[n];
        QString value;
        if (!frame.ImageFile.isEmpty())
            value += reference(frame.ImageFile) + sep;
        ComputeStartOffsets(frame, appletWidth, appletHeight, measure);
        value += QString::number(frame.StartX) + sep + QString::number(frame.StartY) + sep;
        if (isValidEffect(frame.Effect))
            value += effectKeyword(frame.Effect) + sep;
        value += frameNumber(frame.Speed, QStringLiteral("5"), n, "The speed should be a number, usually between 1 and 20.");
        value += sep + frameNumber(frame.Delay, QStringLiteral("0"), n,
                                   "The delay should be a number, with 1000 representing a second.");
        if (!emptyAfterTrim(frame.Url))
            value += sep + frame.Url + sep + fields.targets.value(frame.Target);
        addParam(html, QStringLiteral("no") + QString::number(n), value);
        if (frame.Effect == kRotateShrinkEffect || frame.Effect == kRotateGrowEffect)
            addParam(rotateLines, QStringLiteral("rotate") + QString::number(n),
                     frameNumber(frame.RotateCount, QStringLiteral("0"), n, "The repeat should be a number."));
    }
    if (!refusal.isEmpty()) {
        out.refusal = refusal;
        return out;
    }
    html += rotateLines;
    html += kCrLf;
    html += QLatin1String("</APPLET>") + kCrLf;
    out.html = html;
    return out;
}

AppletContext currentAppletContext()
{
    AppletContext context;
    context.maxFrameWidth = P().gMaxFrameWidth;
    context.maxFrameHeight = P().gMaxFrameHeight;
    context.previewMode = gPreviewMode;
    context.projectPath = hooks().projectPath ? hooks().projectPath() : QString();
    context.alwaysAbsolute = !context.previewMode && AlwaysUseAbsoluteReferences();
    return context;
}

AppletOutput BuildAppletHtml(const AppletFields& fields)
{
    return BuildAppletHtml(fields, currentAppletContext(), P().animation().Frames, P().gFrameCount);
}

void ComputeStartOffsets(int frame, qint16 appletWidth, qint16 appletHeight)
{
    if (!P().hasFrame(frame) || frame >= P().animation().Frames.size())
        return;
    ComputeStartOffsets(P().frame(frame), appletWidth, appletHeight, MeasurePictureSize);
}
