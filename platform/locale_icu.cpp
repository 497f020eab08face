// Locale information over ICU. ICU knows the Windows locale identifiers
// (uloc_getLCID / uloc_getLocaleForLCID) and the display names; the Windows
// ANSI code pages it does not know, so they come from a small table of the
// languages (and scripts) each code page serves.
#include "platform/locale.h"

#include <unicode/ucnv.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <QRegularExpression>
#include <QStringList>

namespace zel::platform {

namespace {

constexpr LCID kUsEnglish = 0x0409;

struct LocaleParts {
    QByteArray language, script, country;
};

LocaleParts partsOf(const char *locale)
{
    char language[ULOC_LANG_CAPACITY] = {}, script[ULOC_SCRIPT_CAPACITY] = {}, country[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(locale, language, sizeof language, &status);
    uloc_getScript(locale, script, sizeof script, &status);
    uloc_getCountry(locale, country, sizeof country, &status);
    return {language, script, country};
}

/// ICU's name of an identifier ("fr_FR"); empty when the identifier names
/// no locale (ICU then answers the root locale "und").
QByteArray icuName(LCID lcid)
{
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getLocaleForLCID(lcid, name, sizeof name, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    const QByteArray language = partsOf(name).language;
    if (language.isEmpty() || language == "und")
        return {};
    return QByteArray(name, length);
}

LCID resolve(LCID lcid)
{
    if (lcid == 0 || lcid == LOCALE_USER_DEFAULT)
        return userDefaultLcid();
    if (lcid == LOCALE_SYSTEM_DEFAULT)
        return systemDefaultLcid();
    return lcid;
}

template <typename Getter>
QString icuText(Getter getter)
{
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = getter(buffer, 256, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString(reinterpret_cast<const QChar *>(buffer), std::min(length, 255));
}

/// The Windows ANSI code page of a locale; 0 for Unicode-only locales.
int ansiCodePageOf(const QByteArray &locale)
{
    const auto [lang, scr, ctry] = partsOf(locale.constData());

    if (lang == "zh")
        return (ctry == "TW" || ctry == "HK" || ctry == "MO" || scr == "Hant") ? 950 : 936;
    if (lang == "sr" || lang == "bs" || lang == "az" || lang == "uz") {
        if (scr == "Cyrl")
            return 1251;
        if (lang == "az" || lang == "uz")
            return 1254;
        return 1250;
    }
    struct Group {
        int codePage;
        const char *languages;
    };
    static const Group groups[] = {
        {1252, " af ca da de en es eu fi fo fr ga gl id is it ms nb nl nn no pt sv sw rm lb fy zu xh"
               " cy br co oc gd gsw fil se kl rw wo ha yo ig tn nso quz arn moh "},
        {1250, " cs hr hu pl ro sk sl sq tk "},
        {1251, " ru uk be bg mk kk ky mn tt ba sah "},
        {1253, " el "},
        {1254, " tr "},
        {1255, " he "},
        {1256, " ar fa ur ps "},
        {1257, " et lt lv "},
        {1258, " vi "},
        {874, " th "},
        {932, " ja "},
        {949, " ko "},
    };
    const QByteArray key = ' ' + lang + ' ';
    for (const Group &g : groups) {
        if (QByteArrayView(g.languages).contains(key))
            return g.codePage;
    }
    return 0;
}

/// A POSIX locale value ("fr_FR.UTF-8@euro") reduced to ICU's form ("fr_FR").
QByteArray fromPosix(const QString &value)
{
    QString name = value.trimmed();
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return name.toLatin1();
}

LCID fromEnvironment(std::initializer_list<const char *> variables)
{
    for (const char *variable : variables) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        const LCID lcid = localeNameToLcid(value);
        return lcid ? lcid : kUsEnglish;
    }
    return kUsEnglish;
}

/// One of ICU's standard patterns of a locale; empty when it has none.
QString icuPattern(const char *locale, UDateFormatStyle timeStyle, UDateFormatStyle dateStyle)
{
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat *format = udat_open(timeStyle, dateStyle, locale, nullptr, -1, nullptr, -1, &status);
    if (U_FAILURE(status)) {
        if (format)
            udat_close(format);
        return {};
    }
    const QString pattern =
        icuText([&](UChar *b, int32_t n, UErrorCode *s) { return udat_toPattern(format, false, b, n, s); });
    udat_close(format);
    return pattern;
}

UDateFormat *openUserFormat()
{
    const QByteArray name = icuName(userDefaultLcid());
    const char *locale = name.isEmpty() ? "en_US" : name.constData();
    // "dddddd tt" is the long date, a space and the long time. Windows' long
    // date ("dddd, MMMM d, yyyy") matches ICU's full date, its long time
    // ("h:mm:ss tt") ICU's medium time; ICU's own way of combining the two
    // would put words between them ("... 2011 at 2:05:07 PM").
    const QString date = icuPattern(locale, UDAT_NONE, UDAT_FULL);
    const QString time = icuPattern(locale, UDAT_MEDIUM, UDAT_NONE);
    if (date.isEmpty() || time.isEmpty())
        return nullptr;
    const QString pattern = date + QLatin1Char(' ') + time;
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat *format =
        udat_open(UDAT_PATTERN, UDAT_PATTERN, locale, nullptr, -1, reinterpret_cast<const UChar *>(pattern.utf16()),
                  static_cast<int32_t>(pattern.size()), &status);
    if (U_FAILURE(status)) {
        if (format)
            udat_close(format);
        return nullptr;
    }
    return format;
}

} // namespace

QString lcidToLocaleName(LCID lcid)
{
    QByteArray name = icuName(lcid);
    if (name.isEmpty())
        return {};
    // Windows names carry a script only where the country's usual script is
    // not meant ("sr-Latn-RS", but "zh-TW" rather than "zh-Hant-TW").
    const LocaleParts parts = partsOf(name.constData());
    if (!parts.script.isEmpty() && !parts.country.isEmpty()) {
        char likely[ULOC_FULLNAME_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_addLikelySubtags((parts.language + '_' + parts.country).constData(), likely, sizeof likely, &status);
        if (U_SUCCESS(status) && partsOf(likely).script == parts.script)
            name = parts.language + '_' + parts.country;
    }
    char tag[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_toLanguageTag(name.constData(), tag, sizeof tag, false, &status);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString::fromLatin1(tag, length);
}

LCID localeNameToLcid(const QString &name)
{
    const QByteArray posix = fromPosix(name);
    if (posix.isEmpty())
        return 0;
    if (posix == "C" || posix == "POSIX")
        return kUsEnglish;
    char canonical[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_canonicalize(posix.constData(), canonical, sizeof canonical, &status);
    if (U_FAILURE(status))
        return 0;
    LCID lcid = uloc_getLCID(canonical);
    // A bare language gives a neutral identifier (no sub-language); Windows
    // programs expect the language's main country, as ICU's likely subtags give it.
    if (lcid == 0 || (lcid & 0xFC00) == 0) {
        char likely[ULOC_FULLNAME_CAPACITY] = {}, language[ULOC_LANG_CAPACITY] = {},
             country[ULOC_COUNTRY_CAPACITY] = {};
        status = U_ZERO_ERROR;
        uloc_addLikelySubtags(canonical, likely, sizeof likely, &status);
        uloc_getLanguage(likely, language, sizeof language, &status);
        uloc_getCountry(likely, country, sizeof country, &status);
        if (U_SUCCESS(status) && country[0]) {
            const LCID specific = uloc_getLCID((QByteArray(language) + '_' + country).constData());
            if (specific)
                lcid = specific;
        }
    }
    // An unknown name makes ICU answer the root locale's id.
    return icuName(lcid).isEmpty() ? 0 : lcid;
}

LCID userDefaultLcid()
{
    return fromEnvironment({"LC_ALL", "LC_MESSAGES", "LANG"});
}

LCID systemDefaultLcid()
{
    return fromEnvironment({"LANG"});
}

QString getLocaleInfo(LCID lcid, uint32_t item)
{
    const QByteArray locale = icuName(resolve(lcid));
    if (locale.isEmpty())
        return {};
    const char *loc = locale.constData();
    switch (item) {
    case LOCALE_SENGLANGUAGE:
        return icuText([&](UChar *b, int32_t n, UErrorCode *s) { return uloc_getDisplayLanguage(loc, "en", b, n, s); });
    case LOCALE_SNATIVELANGNAME:
        return icuText([&](UChar *b, int32_t n, UErrorCode *s) { return uloc_getDisplayLanguage(loc, loc, b, n, s); });
    case LOCALE_SENGCOUNTRY:
    case LOCALE_SCOUNTRY:
        return icuText([&](UChar *b, int32_t n, UErrorCode *s) { return uloc_getDisplayCountry(loc, "en", b, n, s); });
    case LOCALE_SNATIVECTRYNAME:
        return icuText([&](UChar *b, int32_t n, UErrorCode *s) { return uloc_getDisplayCountry(loc, loc, b, n, s); });
    case LOCALE_SLANGUAGE:
        return icuText([&](UChar *b, int32_t n, UErrorCode *s) { return uloc_getDisplayName(loc, "en", b, n, s); });
    case LOCALE_SISO639LANGNAME: {
        char language[ULOC_LANG_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_getLanguage(loc, language, sizeof language, &status);
        return QString::fromLatin1(language);
    }
    case LOCALE_SISO3166CTRYNAME: {
        char country[ULOC_COUNTRY_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_getCountry(loc, country, sizeof country, &status);
        return QString::fromLatin1(country);
    }
    case LOCALE_SNAME: return lcidToLocaleName(resolve(lcid));
    case LOCALE_IDEFAULTANSICODEPAGE: return QString::number(ansiCodePageOf(locale));
    default: return {};
    }
}

int systemAnsiCodePage()
{
    const int page = ansiCodePageOf(icuName(systemDefaultLcid()));
    return page ? page : 1252;
}

namespace {

UConverter *openCodePage(int codePage)
{
    for (const char *prefix : {"cp", "windows-", "ibm-"}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter *converter = ucnv_open((QByteArray(prefix) + QByteArray::number(codePage)).constData(), &status);
        if (U_SUCCESS(status) && converter)
            return converter;
    }
    return nullptr;
}

} // namespace

QByteArray toCodePage(const QString &text, int codePage)
{
    UConverter *converter = openCodePage(codePage);
    if (!converter)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(converter, "?", 1, &status);
    QByteArray out(text.size() * 4 + 8, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                        reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return {};
    out.truncate(length);
    return out;
}

QString fromCodePage(QByteArrayView bytes, int codePage)
{
    UConverter *converter = openCodePage(codePage);
    if (!converter)
        return {};
    QString out(bytes.size() * 2 + 8, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter, reinterpret_cast<UChar *>(out.data()), static_cast<int32_t>(out.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return {};
    out.truncate(length);
    return out;
}

QString formatUsDateTime(const QDateTime &moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    QString text = QStringLiteral("%1/%2/%3").arg(d.month()).arg(d.day()).arg(d.year());
    if (t == QTime(0, 0))
        return text;
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return text
           + QStringLiteral(" %1:%2:%3 %4")
                 .arg(hour12)
                 .arg(t.minute(), 2, 10, QLatin1Char('0'))
                 .arg(t.second(), 2, 10, QLatin1Char('0'))
                 .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

std::optional<QDateTime> parseUsDateTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{1,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?(?:\s*([AaPp])[Mm])?)?\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        int hour = m.captured(4).toInt();
        const QString half = m.captured(7).toUpper();
        if (!half.isEmpty()) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            hour = (hour % 12) + (half == QLatin1String("P") ? 12 : 0);
        }
        time = QTime(hour, m.captured(5).toInt(), m.hasCaptured(6) ? m.captured(6).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

QString formatUserLongDateTime(const QDateTime &moment)
{
    UDateFormat *format = openUserFormat();
    if (!format)
        return formatUsDateTime(moment);
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        udat_format(format, static_cast<UDate>(moment.toMSecsSinceEpoch()), buffer, 256, nullptr, &status);
    udat_close(format);
    if (U_FAILURE(status) || length <= 0)
        return {};
    return QString(reinterpret_cast<const QChar *>(buffer), std::min(length, 255));
}

std::optional<QDateTime> parseUserLongDateTime(const QString &text)
{
    UDateFormat *format = openUserFormat();
    if (!format)
        return parseUsDateTime(text);
    UErrorCode status = U_ZERO_ERROR;
    int32_t position = 0;
    const UDate when = udat_parse(format, reinterpret_cast<const UChar *>(text.utf16()),
                                  static_cast<int32_t>(text.size()), &position, &status);
    udat_close(format);
    if (U_FAILURE(status) || position != text.size())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(when));
}

} // namespace zel::platform
