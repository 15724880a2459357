#pragma once
// Reading an HTML page into text as a browser decodes it: a Unicode mark, else the charset that
// its <meta> element declares, else each line as UTF-8 or, when it is none, as Windows-1252. And
// the character references of its attribute values.
#include <QString>
#include <QStringView>

enum class PageReadResult { Ok, NoHandle, Failed };

// Reads the page into text, line ends as they are. NoHandle when no file handle is free; Failed
// when the page is not a readable file (a folder, a device, a pipe or a missing name) or not text.
// The file is read a piece at a time and decoded straight into the text, so that only the page's
// text is held, whatever its line lengths.
PageReadResult readPageText(const QString& page, QString& text);

// The text with its character references replaced by their characters, as a browser reads them in
// an attribute: &quot; &lt; &gt; &amp; and the Latin-1 names (&nbsp; to &yuml;, such as &eacute;),
// also without their ";" before a character that cannot go on a name; the other names of HTML 4
// (&euro; &rsquo; &ndash; ...); numeric ones (&#34; &#x22;, with or without ";"), 128 to 159 as
// the Windows-1252 characters. A "&" that starts no such reference stays as it is.
QString decodeCharacterReferences(QStringView text);
