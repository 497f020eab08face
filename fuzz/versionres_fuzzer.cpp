// Fuzz target of the version-resource reader: the input is taken both as an
// executable image (PE or ELF) and as a bare VS_VERSIONINFO record, and every
// query a caller makes is run on what parses.
#include "platform/versionres.h"

#include <cstddef>
#include <cstdint>

using namespace zel::platform;

namespace {

void exercise(QByteArrayView record)
{
    const auto rec = VersionRecord::parse(record);
    if (!rec)
        return;
    (void)rec->fixedFileInfo();
    for (const VersionTranslation &t : rec->translations()) {
        const QString table = QStringLiteral("\\StringFileInfo\\%1%2\\")
                                  .arg(t.language, 4, 16, QLatin1Char('0'))
                                  .arg(t.codePage, 4, 16, QLatin1Char('0'));
        (void)rec->queryString(table + QStringLiteral("FileVersion"));
        (void)rec->queryValue(table + QStringLiteral("ProductVersion"));
    }
    (void)rec->queryString(QStringLiteral("\\VarFileInfo\\Translation"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto record = versionRecordFromPe(bytes, 0x0409))
        exercise(*record);
    if (const auto record = versionRecordFromElf(bytes))
        exercise(*record);
    exercise(bytes);
    return 0;
}
