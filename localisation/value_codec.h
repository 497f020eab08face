#pragma once

// The text rules of the localisation files that do not depend on any object:
// the encoding of texts in INI values, the value lists of class and
// collection strings, the format signature that guards translations, the
// validation key of a translation and the hash of the string index.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace zel::localisation {

/// A text as an INI value that keeps leading and trailing blanks and line
/// breaks: quoted runs between "'" with "''" for a quote, control
/// characters as "#" and their decimal code outside the runs.
///     quote_value("a\r\nb") == "'a'#13#10'b'", quote_value("it's") == "'it''s'"
QString quote_value(const QString &T);

/// The text of a value written by quote_value. A value that is not in the
/// quoted form (nothing decodes from its start) is the text itself, so plain
/// values read unchanged; "''" and the empty value are the empty text.
QString unquote_value(const QString &V);

/// The pieces of Text between the "|" separators, the last one included
/// ("a|b|" gives "a", "b", ""); an empty text gives none.
QStringList split_values(const QString &Text);

/// The letters that follow each "%" (digits and "." between them allowed),
/// in upper case, at most 255: the conversions a format text expects.
///     format_signature("%d of %.2f") == "DF", format_signature("100%%") == ""
QString format_signature(const QString &text);

/// Whether two texts take the same format arguments: equal signatures.
bool same_format_signature(const QString &a, const QString &b);

/// The 32-bit constant mixed into every validation key. Programs that write
/// keys and programs that check them must agree on it; keys made with
/// another constant do not validate. kDefaultKeyConstant unless set, or
/// unless the environment variable ZEL_LOCALE_KEY_CONSTANT holds a number
/// (decimal, or hexadecimal after "0x") when it is first asked for.
uint32_t key_validation_constant();
void set_key_validation_constant(uint32_t value);
inline constexpr uint32_t kDefaultKeyConstant = 0x5A454C4Cu;

/// The validation key hash of a translation: lookup3's hashlittle over the
/// text's UTF-16 little-endian bytes with initial value
/// locale_rev ^ key_validation_constant(), except that the length is not
/// added to the start value, the bytes of a last partial word are read most
/// significant first, and the empty text hashes to 0.
uint32_t key_hash(const QString &text, int32_t locale_rev);

/// The bucket hash of a string index key: each UTF-16 code unit is
/// exclusive-ored into the hash after rotating it left by 2 bits.
uint32_t hash_of(QStringView key);

/// A key text as an unsigned 32-bit hexadecimal number; 0 when it is not
/// hexadecimal or does not fit.
uint32_t hex_key_value(const QString &key);

} // namespace zel::localisation
