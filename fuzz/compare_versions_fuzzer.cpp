// Feeds three arbitrary texts (split at the first two 0xFF bytes, read as
// UTF-8) to the version comparison. Beyond not crashing, it must be an
// order: a text equals itself, swapping the two sides negates the answer,
// and the order is transitive.
#include "update/updatepage.h"

#include <cstdint>
#include <cstdlib>

namespace {
int sign(int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using zel::update::CompareVersions;
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = bytes.split('\xFF');
    const QString a = QString::fromUtf8(parts.value(0));
    const QString b = QString::fromUtf8(parts.value(1));
    const QString c = QString::fromUtf8(parts.value(2));
    const int ab = CompareVersions(a, b);
    if (CompareVersions(a, a) != 0 || CompareVersions(b, a) != -ab)
        std::abort();
    const int bc = CompareVersions(b, c);
    const int ac = CompareVersions(a, c);
    if (sign(ab) <= 0 && sign(bc) <= 0 && sign(ac) > 0)
        std::abort();
    if (sign(ab) >= 0 && sign(bc) >= 0 && sign(ac) < 0)
        std::abort();
    return 0;
}
