// The project reader and writer: whatever the reader accepts can be saved (unless a path holds a
// control character, which the writer refuses), and the saved file reads
// back to the same document, field by field: every applet-wide property and every field of every
// frame. The first save may fill in what the file lacked (a missing property is written empty, a
// list without a selection as -1, and an empty colour reads back as white); saving the read-back
// document again gives the same text.
#include "fuzzsupport.h"
#include "project/projectfile.h"

namespace {

[[noreturn]] void differs(const char* field, int frame, const QString& expected, const QString& got)
{
    if (frame > 0)
        std::fprintf(stderr, "property failed: frame %d's %s reads back as \"%s\", not \"%s\"\n", frame, field,
                     got.toUtf8().constData(), expected.toUtf8().constData());
    else
        std::fprintf(stderr, "property failed: %s reads back as \"%s\", not \"%s\"\n", field,
                     got.toUtf8().constData(), expected.toUtf8().constData());
    std::abort();
}

void sameText(const char* field, int frame, const QString& expected, const QString& got)
{
    if (expected != got)
        differs(field, frame, expected, got);
}

void sameNumber(const char* field, int frame, qint16 expected, qint16 got)
{
    if (expected != got)
        differs(field, frame, QString::number(expected), QString::number(got));
}

// A property read back from a saved file is always there.
template <typename T>
T present(const char* field, const std::optional<T>& value)
{
    if (!value)
        differs(field, 0, QStringLiteral("(a value)"), QStringLiteral("(missing)"));
    return *value;
}

// What a saved file gives back for each field of the document it was saved from.
void checkReadBack(const ProjectDocument& doc, const ProjectDocument& back)
{
    sameText("Code Base", 0, doc.CodeBase.value_or(QString()), present("Code Base", back.CodeBase));
    sameText("Width", 0, doc.Width.value_or(QString()), present("Width", back.Width));
    sameText("Height", 0, doc.Height.value_or(QString()), present("Height", back.Height));
    sameNumber("Center", 0, doc.Center.value_or(-1), present("Center", back.Center));
    sameText("Repeat", 0, doc.Repeat.value_or(QString()), present("Repeat", back.Repeat));
    const QString colour = doc.BgColour.value_or(QString());
    sameText("BG Color", 0, colour.isEmpty() ? QStringLiteral("255,255,255") : colour,
             present("BG Color", back.BgColour));
    sameText("BG Image", 0, doc.BgImage.value_or(QString()), present("BG Image", back.BgImage));
    sameNumber("Tiled", 0, doc.Tiled.value_or(-1), present("Tiled", back.Tiled));

    if (back.Frames.size() != doc.Frames.size())
        differs("frame count", 0, QString::number(doc.Frames.size()), QString::number(back.Frames.size()));
    for (qsizetype i = 0; i < doc.Frames.size(); ++i) {
        const FrameInfo& f = doc.Frames.at(i);
        const FrameInfo& g = back.Frames.at(i);
        const int n = int(i + 1);
        sameText("picture", n, f.ImageFile, g.ImageFile);
        sameNumber("start position", n, f.StartPos, g.StartPos);
        sameText("link", n, f.Url, g.Url);
        sameNumber("target", n, f.Target, g.Target);
        sameNumber("effect", n, f.Effect, g.Effect);
        sameText("speed", n, f.Speed, g.Speed);
        sameText("repeat", n, f.RotateCount, g.RotateCount);
        sameText("delay", n, f.Delay, g.Delay);
        // Not stored: a read frame has them 0.
        sameNumber("start x", n, f.StartX, g.StartX);
        sameNumber("start y", n, f.StartY, g.StartY);
    }
}

// A path holding a control character (NUL, BEL, ESC and the like) names no file a user could
// have chosen: the writer refuses such a document rather than store it.
bool pathHoldsControlCharacter(const ProjectDocument& doc)
{
    auto holds = [](const QString& text) {
        for (const QChar c : text)
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
                return true;
        return false;
    };
    if (holds(doc.CodeBase.value_or(QString())) || holds(doc.BgImage.value_or(QString())))
        return true;
    for (const FrameInfo& f : doc.Frames)
        if (holds(f.ImageFile))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ProjectDocument doc;
    if (!ParseProjectFile(bytes, doc))
        return 0;
    // What the reader gives holds no line break, so it can be saved unless one of its paths holds
    // a control character; then, and only then, the save is refused.
    const std::optional<QString> text = ProjectFileText(doc);
    FUZZ_CHECK(text.has_value() != pathHoldsControlCharacter(doc));
    if (!text)
        return 0;
    ProjectDocument saved;
    FUZZ_CHECK(ParseProjectFile(text->toUtf8(), saved));
    checkReadBack(doc, saved);

    const std::optional<QString> savedText = ProjectFileText(saved);
    FUZZ_CHECK(savedText);
    ProjectDocument again;
    FUZZ_CHECK(ParseProjectFile(savedText->toUtf8(), again));
    checkReadBack(saved, again);
    const std::optional<QString> againText = ProjectFileText(again);
    FUZZ_CHECK(againText && *againText == *savedText);
    return 0;
}
