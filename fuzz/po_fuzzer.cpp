// Feeds arbitrary text to the PO reader. Beyond not crashing: what is
// written back reads as the same entries, and the conversion to a language
// file and back never fails on its own output.
#include "framework/inifile.h"
#include "localisation/po_file.h"

#include <cstdint>
#include <cstdlib>

using namespace zel::localisation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PoCatalogue po = readPo(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const PoCatalogue again = readPo(writePo(po));
    if (again.entries.size() != po.entries.size())
        std::abort();
    for (qsizetype i = 0; i < po.entries.size(); ++i) {
        const PoEntry &a = po.entries.at(i), &b = again.entries.at(i);
        if (a.msgid != b.msgid || a.msgstr != b.msgstr || a.msgctxt != b.msgctxt || a.hasContext != b.hasContext)
            std::abort();
    }
    zel::framework::TIniFile ini;
    if (poToLanguageFile(po, ini) && !languageFileToPo(ini))
        std::abort();
    return 0;
}
