// The link checker's scanner: every reference it collects is a text of the page (a class file
// joined to its code base: the part after the base), none twice, and the list keeps its empty slot
// at each end.
#include "fuzzsupport.h"
#include "output/linkchecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ResetLinkList();
    ScanAppletReferences(text);
    FUZZ_CHECK(gLinkList.size() >= 2);
    FUZZ_CHECK(gLinkList.first().isEmpty() && gLinkList.last().isEmpty());
    for (qsizetype i = 1; i + 1 < gLinkList.size(); ++i) {
        const QString& link = gLinkList[i];
        FUZZ_CHECK(!link.isEmpty());
        FUZZ_CHECK(gLinkList.indexOf(link) == i);
        bool fromPage = text.contains(link);
        for (const QString& base : gCodeBaseLinks) {
            if (!fromPage && link.startsWith(base)) {
                QString rest = link.mid(base.size());
                fromPage = text.contains(rest) || (rest.startsWith(QLatin1Char('/')) && text.contains(rest.mid(1)));
            }
        }
        FUZZ_CHECK(fromPage);
    }
    for (const QString& base : gCodeBaseLinks)
        FUZZ_CHECK(text.contains(base));
    return 0;
}
