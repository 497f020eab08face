#include "platform/locale.h"

#include "support/scoped_env.h"

#include "platform/qstring_printer_p.h"

#include <gtest/gtest.h>

using namespace zel::platform;
using zel::test::ScopedEnv;

TEST(Locale, IdentifiersAndNamesMapBothWays)
{
    const struct {
        LCID lcid;
        const char *name;
        // clang-format off
    } cases[] = {
        {0x0409, "en-US"}, {0x0809, "en-GB"}, {0x040C, "fr-FR"}, {0x0C0C, "fr-CA"}, {0x0407, "de-DE"},
        {0x0410, "it-IT"}, {0x0419, "ru-RU"}, {0x0411, "ja-JP"}, {0x0804, "zh-CN"}, {0x0404, "zh-TW"},
        {0x0415, "pl-PL"}, {0x041F, "tr-TR"},
    };
    // clang-format on
    for (const auto &c : cases) {
        EXPECT_EQ(lcidToLocaleName(c.lcid), QString(c.name)) << c.name;
        EXPECT_EQ(localeNameToLcid(c.name), c.lcid) << c.name;
    }
    const struct {
        const char *posix;
        LCID lcid;
        // clang-format off
    } posix[] = {
        {"fr_FR.UTF-8", 0x040C}, {"de_DE@euro", 0x0407}, {"pt_BR.ISO-8859-1", 0x0416}, {"fr", 0x040C},
        {"ja", 0x0411},          {"C", 0x0409},          {"POSIX", 0x0409},           {"C.UTF-8", 0x0409},
        {"xx_YY", 0},            {"", 0},
    };
    // clang-format on
    for (const auto &c : posix)
        EXPECT_EQ(localeNameToLcid(c.posix), c.lcid) << c.posix;
    EXPECT_EQ(lcidToLocaleName(0x7FFF0000), QString());
}

TEST(Locale, DefaultsComeFromThePosixEnvironment)
{
    const struct {
        const char *lcAll;
        const char *lcMessages;
        const char *lang;
        LCID user;
        LCID system;
    } cases[] = {
        {nullptr, nullptr, nullptr, 0x0409, 0x0409},
        {nullptr, nullptr, "fr_FR.UTF-8", 0x040C, 0x040C},
        {nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", 0x0407, 0x040C},
        {"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", 0x0410, 0x040C},
        {"", "ru_RU.UTF-8", nullptr, 0x0419, 0x0409}, // an empty variable counts as unset
        {nullptr, nullptr, "klingon", 0x0409, 0x0409},
    };
    for (const auto &c : cases) {
        ScopedEnv all("LC_ALL", c.lcAll ? QByteArray(c.lcAll) : QByteArray());
        ScopedEnv messages("LC_MESSAGES", c.lcMessages ? QByteArray(c.lcMessages) : QByteArray());
        ScopedEnv lang("LANG", c.lang ? QByteArray(c.lang) : QByteArray());
        EXPECT_EQ(userDefaultLcid(), c.user) << (c.lang ? c.lang : "-");
        EXPECT_EQ(systemDefaultLcid(), c.system) << (c.lang ? c.lang : "-");
        EXPECT_EQ(getLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SNAME), lcidToLocaleName(c.user));
    }
}

TEST(Locale, InformationItems)
{
    // Values as the Windows locale database gives them for these locales.
    const struct {
        LCID lcid;
        uint32_t item;
        const char *value;
    } cases[] = {
        {0x040C, LOCALE_SENGLANGUAGE, "French"},
        {0x040C, LOCALE_SENGCOUNTRY, "France"},
        {0x040C, LOCALE_SNATIVELANGNAME, "français"},
        {0x040C, LOCALE_SNATIVECTRYNAME, "France"},
        {0x040C, LOCALE_IDEFAULTANSICODEPAGE, "1252"},
        {0x040C, LOCALE_SISO639LANGNAME, "fr"},
        {0x040C, LOCALE_SISO3166CTRYNAME, "FR"},
        {0x0409, LOCALE_SENGCOUNTRY, "United States"},
        {0x0407, LOCALE_SNATIVELANGNAME, "Deutsch"},
        {0x0407, LOCALE_SNATIVECTRYNAME, "Deutschland"},
        {0x0419, LOCALE_SNATIVELANGNAME, "русский"},
        {0x0419, LOCALE_IDEFAULTANSICODEPAGE, "1251"},
        {0x0415, LOCALE_IDEFAULTANSICODEPAGE, "1250"},
        {0x0408, LOCALE_IDEFAULTANSICODEPAGE, "1253"},
        {0x041F, LOCALE_IDEFAULTANSICODEPAGE, "1254"},
        {0x0425, LOCALE_IDEFAULTANSICODEPAGE, "1257"},
        {0x0411, LOCALE_IDEFAULTANSICODEPAGE, "932"},
        {0x0804, LOCALE_IDEFAULTANSICODEPAGE, "936"},
        {0x0412, LOCALE_IDEFAULTANSICODEPAGE, "949"},
        {0x0404, LOCALE_IDEFAULTANSICODEPAGE, "950"},
        {0x0439, LOCALE_IDEFAULTANSICODEPAGE, "0"},    // Hindi has no ANSI code page
        {0x0452, LOCALE_IDEFAULTANSICODEPAGE, "1252"}, // Welsh
        {0x0464, LOCALE_IDEFAULTANSICODEPAGE, "1252"}, // Filipino
        {0x0442, LOCALE_IDEFAULTANSICODEPAGE, "1250"}, // Turkmen
        {0x040C, 0xFFFF, ""},
        {0x7FFF0000, LOCALE_SENGLANGUAGE, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getLocaleInfo(c.lcid, c.item), QString::fromUtf8(c.value)) << std::hex << c.lcid << " " << c.item;

    ScopedEnv lang("LANG", "ru_RU.UTF-8");
    ScopedEnv all("LC_ALL", QByteArray());
    EXPECT_EQ(systemAnsiCodePage(), 1251);
    ScopedEnv hindi("LANG", "hi_IN.UTF-8");
    EXPECT_EQ(systemAnsiCodePage(), 1252);
}

TEST(Locale, CodePagesConvertBothWays)
{
    const struct {
        int codePage;
        const char *text;
        QByteArray bytes;
    } cases[] = {
        {1252, "Données €",
         QByteArray("Donn\xE9"
                    "es \x80")},
        {1251, "Привет", QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2")},
        {932, "日本", QByteArray("\x93\xFA\x96\x7B")},
        {1252, "Привет", QByteArray("??????")}, // characters the page lacks
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toCodePage(QString::fromUtf8(c.text), c.codePage), c.bytes) << c.codePage;
        if (!c.bytes.contains('?')) {
            EXPECT_EQ(fromCodePage(c.bytes, c.codePage), QString::fromUtf8(c.text)) << c.codePage;
        }
    }
    EXPECT_EQ(toCodePage("x", 99999), QByteArray());
}

TEST(Locale, UnitedStatesDateFormRoundTrips)
{
    const struct {
        QDateTime moment;
        const char *text;
    } cases[] = {
        {QDateTime(QDate(2011, 12, 21), QTime(14, 5, 7)), "12/21/2011 2:05:07 PM"},
        {QDateTime(QDate(2011, 12, 21), QTime(0, 0, 0)), "12/21/2011"},
        {QDateTime(QDate(2011, 1, 2), QTime(0, 0, 1)), "1/2/2011 12:00:01 AM"},
        {QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0)), "2/29/2024 12:00:00 PM"},
        {QDateTime(QDate(1999, 7, 4), QTime(23, 59, 59)), "7/4/1999 11:59:59 PM"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatUsDateTime(c.moment), QString(c.text));
        EXPECT_EQ(parseUsDateTime(c.text), c.moment) << c.text;
    }
    for (const char *bad : {"", "hello", "13/1/2011", "2/30/2011", "12/21/2011 13:00:00 PM", "12/21/2011 2:65:00 PM"})
        EXPECT_FALSE(parseUsDateTime(bad)) << bad;
}

TEST(Locale, UserLongDateFormFollowsTheUserLocaleBothWays)
{
    const QDateTime moment(QDate(2011, 12, 21), QTime(14, 5, 7));
    const struct {
        const char *locale;
        const char *date;
        const char *time; // without the day-half marker, whose spacing varies between ICU versions
    } cases[] = {
        {"en_US.UTF-8", "Wednesday, December 21, 2011", "2:05:07"},
        {"fr_FR.UTF-8", "mercredi 21 décembre 2011", "14:05:07"},
        {"de_DE.UTF-8", "Mittwoch, 21. Dezember 2011", "14:05:07"},
    };
    for (const auto &c : cases) {
        ScopedEnv all("LC_ALL", c.locale);
        const QString text = formatUserLongDateTime(moment);
        // The long date, one space, the long time: nothing of ICU's own
        // joining words ("at", "à", "um") in between.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.date) + ' ' + c.time)) << text.toStdString();
        EXPECT_EQ(parseUserLongDateTime(text), moment) << text.toStdString();
        EXPECT_FALSE(parseUserLongDateTime(text + " trailing"));
    }
}
