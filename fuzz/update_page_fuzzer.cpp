// Feeds arbitrary bytes to the update page reader as an answer of the
// update service. Beyond not crashing: the version never holds a TAB, a
// line break or blanks at its ends, and a first line with "=" always gives
// four decimal numbers.
#include "update/updatepage.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zel::update;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList lines = updatePageLines(bytes);
    const QString version = ParseUpdatePageVersion(lines);
    for (QChar c : {QChar('\t'), QChar('\r'), QChar('\n')})
        if (version.contains(c))
            std::abort();
    if (!version.isEmpty() && (version.front().unicode() <= 0x20 || version.back().unicode() <= 0x20))
        std::abort();
    static const QRegularExpression packed(QStringLiteral("^\\d{1,3}\\.\\d{1,3}\\.\\d{1,2}\\.\\d{1,4}$"));
    for (const QString &line : lines) {
        bool blank = true;
        for (QChar c : line)
            blank = blank && c.unicode() <= 0x20;
        if (blank)
            continue;
        if (line.contains(QLatin1Char('=')) && !packed.match(version).hasMatch())
            std::abort();
        break;
    }
    // The version compares equal to itself.
    if (CompareVersions(version, version) != 0)
        std::abort();
    return 0;
}
