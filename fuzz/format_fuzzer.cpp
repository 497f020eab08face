// Feeds arbitrary format strings to the format function with a fixed set of
// arguments of every kind: it may raise EConvertError, and nothing else.
#include "framework/format.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zel::framework;
    const QString fmt = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    static const int kObject = 0;
    // clang-format off
    const TVarRecs args = {7, -1, 123456789012LL, 3.25, -1e300, QString("text"), QChar(u'c'),
                           static_cast<const void *>(&kObject), QVariant(5), 2};
    // clang-format on
    try {
        Format(fmt, args);
    } catch (const EConvertError &) {
    }
    return 0;
}
