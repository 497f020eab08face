#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace zel::platform {

/// A Windows locale identifier: language id in bits 0..15 (primary language
/// in 0..9, sub-language in 10..15), sort id above. 0x040C is French (France).
using LCID = uint32_t;

/// Pseudo identifiers that stand for the user's and the system's default.
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

/// Locale information items answered by getLocaleInfo, numbered as Windows
/// numbers them.
inline constexpr uint32_t LOCALE_SLANGUAGE = 0x0002;            // language (country), in English here
inline constexpr uint32_t LOCALE_SNATIVELANGNAME = 0x0004;      // "français"
inline constexpr uint32_t LOCALE_SCOUNTRY = 0x0006;             // country, in English here
inline constexpr uint32_t LOCALE_SNATIVECTRYNAME = 0x0008;      // "France"
inline constexpr uint32_t LOCALE_SISO639LANGNAME = 0x0059;      // "fr"
inline constexpr uint32_t LOCALE_SISO3166CTRYNAME = 0x005A;     // "FR"
inline constexpr uint32_t LOCALE_SNAME = 0x005C;                // "fr-FR"
inline constexpr uint32_t LOCALE_SENGLANGUAGE = 0x1001;         // "French"
inline constexpr uint32_t LOCALE_SENGCOUNTRY = 0x1002;          // "France"
inline constexpr uint32_t LOCALE_IDEFAULTANSICODEPAGE = 0x1004; // "1252"

/// The locale name ("fr-FR") of an identifier; empty when it names none.
QString lcidToLocaleName(LCID lcid);

/// The identifier of a locale name: BCP 47 ("fr-FR") or POSIX
/// ("fr_FR.UTF-8@euro"); a bare language takes its most likely country
/// ("fr" is 0x040C). "C" and "POSIX" are United States English (0x0409).
/// 0 when the name is unknown.
LCID localeNameToLcid(const QString &name);

/// The user's default locale, from the POSIX locale environment: the first
/// set of LC_ALL, LC_MESSAGES and LANG; United States English when none is.
LCID userDefaultLcid();

/// The system's default locale: LANG (the session-wide setting), else
/// United States English.
LCID systemDefaultLcid();

/// A locale information item of `lcid` (LOCALE_USER_DEFAULT and
/// LOCALE_SYSTEM_DEFAULT accepted), without terminating null; empty for an
/// unknown locale or item. Names come from ICU; the default ANSI code page is
/// the Windows one ("0" for locales that have only Unicode).
QString getLocaleInfo(LCID lcid, uint32_t item);

/// The system's ANSI code page (GetACP): the default ANSI code page of the
/// system locale, 1252 when that has none.
int systemAnsiCodePage();

/// Text in a Windows code page (1252, 1251, 932, ...) and back, through
/// ICU's converters; characters the page lacks become "?". Unknown pages
/// answer empty.
QByteArray toCodePage(const QString &text, int codePage);
QString fromCodePage(QByteArrayView bytes, int codePage);

/// The United States English short date and long time form, as
/// "12/21/2011 2:05:07 PM"; at exactly midnight the date alone.
QString formatUsDateTime(const QDateTime &moment);
/// Reads the form formatUsDateTime writes (the time part optional);
/// nullopt when the text is not such a date.
std::optional<QDateTime> parseUsDateTime(const QString &text);

/// A moment in the user's long date and long time form (the format
/// "dddddd tt"), as ICU writes it for the user's default locale.
QString formatUserLongDateTime(const QDateTime &moment);
/// Reads the form formatUserLongDateTime writes; nullopt when it cannot.
std::optional<QDateTime> parseUserLongDateTime(const QString &text);

} // namespace zel::platform
