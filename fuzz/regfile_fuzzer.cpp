// Fuzzes the registry text-format reader: any input parses without a crash,
// and whatever parses cleanly writes out, in either form when it can be held,
// and parses back to the same sections.
#include "platform/regfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zel::platform;
    RegFileOptions options;
    options.maxLineBytes = 1 << 16;
    const RegFileParse parsed = parseRegFile(QByteArrayView(data, qsizetype(size)), options);
    if (!parsed.ok() || !regFileUnwritable(parsed.keys).isEmpty())
        return 0;
    const RegFileParse again = parseRegFile(writeRegFile(parsed.keys), options);
    if (!again.ok() || !(again.keys == parsed.keys))
        std::abort();
    // The 8-bit form holds less (the code page's characters); what it
    // writes whole must read back the same.
    const QByteArray ansi = writeRegFile(parsed.keys, RegFileFormat::Ansi, 1252);
    const RegFileParse eight = parseRegFile(ansi, options);
    if (eight.ok() && eight.keys.size() == parsed.keys.size() && !(eight.keys == parsed.keys)) {
        // Only string data can differ, when an odd byte count or a part after
        // its null cannot be held as 8-bit text; everything else must match.
        for (qsizetype i = 0; i < parsed.keys.size(); ++i) {
            if (eight.keys[i].path != parsed.keys[i].path ||
                eight.keys[i].values.size() != parsed.keys[i].values.size())
                std::abort();
        }
    }
    return 0;
}
