// Feeds arbitrary values to the INI value decoder of the language files.
// Beyond not crashing: every text survives quoting and decoding, both the
// decoded value and the input read as UTF-16 (lone surrogates included).
#include "localisation/value_codec.h"

#include <cstdint>
#include <cstdlib>

using namespace zel::localisation;

namespace {
void checkRoundTrip(const QString &text)
{
    if (unquote_value(quote_value(text)) != text)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString decoded = unquote_value(value);
    checkRoundTrip(decoded);
    checkRoundTrip(QString::fromUtf16(reinterpret_cast<const char16_t *>(data), static_cast<qsizetype>(size / 2)));
    split_values(decoded);
    format_signature(decoded);
    key_hash(decoded, static_cast<int32_t>(size));
    hex_key_value(decoded);
    return 0;
}
