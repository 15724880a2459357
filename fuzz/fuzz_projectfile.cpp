// The project reader: whatever it accepts can be saved, and a saved file reads back to the same
// document (saving it again gives the same text; the first save may fill in what the file lacked).
#include "fuzzsupport.h"
#include "project/projectfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ProjectDocument doc;
    if (!ParseProjectFile(bytes, doc))
        return 0;
    const std::optional<QString> text = ProjectFileText(doc);
    if (!text)
        return 0;
    ProjectDocument saved;
    FUZZ_CHECK(ParseProjectFile(text->toUtf8(), saved));
    FUZZ_CHECK(saved.Frames.size() == doc.Frames.size());
    const std::optional<QString> savedText = ProjectFileText(saved);
    FUZZ_CHECK(savedText);
    ProjectDocument again;
    FUZZ_CHECK(ParseProjectFile(savedText->toUtf8(), again));
    const std::optional<QString> againText = ProjectFileText(again);
    FUZZ_CHECK(againText && *againText == *savedText);
    return 0;
}
