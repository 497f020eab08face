#include "framework/inifile.h"

#include "framework/qtprint_p.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zel::framework;

namespace {

QByteArray fixture(const char *name)
{
    QFile f(qEnvironmentVariable("ZEL_TEST_DATA") + "/framework/" + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

struct ReadCase {
    const char *file;
    const char *section;
    const char *key;
    const char *expected; // nullptr: the default comes back
};

std::ostream &operator<<(std::ostream &os, const ReadCase &c)
{
    return os << c.file << ":" << c.section << "/" << c.key;
}

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheFirstOccurrenceIgnoringCase)
{
    const ReadCase &c = GetParam();
    TIniFile ini;
    ini.LoadFromBytes(fixture(c.file));
    const QString def = "<default>";
    EXPECT_EQ(ini.ReadString(c.section, c.key, def), c.expected ? QString::fromUtf8(c.expected) : def);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IniRead,
    // clang-format off
    ::testing::Values(
        ReadCase{"header_bom_crlf.ini", "Locale", "Ident", "Zel Unicode localisation file"},
        ReadCase{"header_bom_crlf.ini", "LOCALE", "loc_name", "fran\u00e7ais (France)"},
        ReadCase{"header_bom_crlf.ini", "Locale", "comment", "line one\\nline two"},
        ReadCase{"header_bom_crlf.ini", "Global", "missing", nullptr},
        ReadCase{"header_bom_crlf.ini", "Nothing", "Ident", nullptr},
        ReadCase{"mixed_no_bom.ini", "locale", "ident", "first value"},
        ReadCase{"mixed_no_bom.ini", "Locale", "flag", ""},
        ReadCase{"mixed_no_bom.ini", "Locale", "orphan", nullptr},
        ReadCase{"mixed_no_bom.ini", "Locale", "extra", nullptr},
        ReadCase{"mixed_no_bom.ini", "Numbers", "spaced", "5"},
        ReadCase{"mixed_no_bom.ini", "Numbers", "empty", ""},
        ReadCase{"mixed_no_bom.ini", ";ident", "x", nullptr}));
// clang-format on

TEST(IniFile, StructureOfTheMixedFixture)
{
    TIniFile ini;
    ini.LoadFromBytes(fixture("mixed_no_bom.ini"));
    EXPECT_EQ(ini.ReadSections(), QStringList({"Locale", "locale", "Numbers"}));
    EXPECT_EQ(ini.ReadSection("LOCALE"), QStringList({"Ident", "IDENT", "flag"}));
    EXPECT_TRUE(ini.ValueExists("locale", "FLAG"));
    EXPECT_FALSE(ini.ValueExists("locale", "orphan"));
    // Erasing takes every section of the name; a new one is then found.
    ini.EraseSection("LOCALE");
    EXPECT_EQ(ini.ReadSections(), QStringList({"Numbers"}));
    EXPECT_FALSE(ini.SectionExists("locale"));
    EXPECT_EQ(ini.ReadInteger("numbers", "DEC", 0), -42);
    ini.WriteString("Locale", "Ident", "new");
    EXPECT_EQ(ini.ReadSections(), QStringList({"Numbers", "Locale"}));
    EXPECT_EQ(ini.ReadString("locale", "ident", ""), "new");
    ini.DeleteKey("numbers", "dec");
    EXPECT_FALSE(ini.ValueExists("Numbers", "dec"));
}

TEST(IniFile, IntegersAndBooleans)
{
    TIniFile ini;
    ini.LoadFromBytes(fixture("mixed_no_bom.ini"));
    EXPECT_EQ(ini.ReadInteger("Numbers", "dec", 0), -42);
    EXPECT_EQ(ini.ReadInteger("Numbers", "hex", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Numbers", "dollar", 0), -1);
    EXPECT_EQ(ini.ReadInteger("Numbers", "bad", 99), 99);
    EXPECT_EQ(ini.ReadInteger("Numbers", "empty", 99), 99);
    EXPECT_EQ(ini.ReadInteger("Numbers", "none", 99), 99);
    EXPECT_EQ(ini.ReadInteger("Numbers", "spaced", 0), 5);
    EXPECT_TRUE(ini.ReadBool("Numbers", "bool", false));
    EXPECT_FALSE(ini.ReadBool("Numbers", "hex", false) == false);
    EXPECT_TRUE(ini.ReadBool("Numbers", "none", true));
    EXPECT_FALSE(ini.ReadBool("Numbers", "bad", false));
    TIniFile header;
    header.LoadFromBytes(fixture("header_bom_crlf.ini"));
    EXPECT_EQ(header.ReadInteger("Global", "Tin_comp_string_count", 0), 31);
}

TEST(IniFile, WritesInPlaceAppendsAndLaysOutSections)
{
    TIniFile ini;
    ini.LoadFromBytes(fixture("mixed_no_bom.ini"));
    ini.WriteString("LOCALE", "ident", "replaced");
    ini.WriteInteger("Locale", "version", 1);
    ini.WriteBool("Numbers", "bool", false);
    ini.WriteBool("Fresh", "on", true);
    EXPECT_EQ(
        ini.Text(),
        "[Locale]\r\nIdent=replaced\r\nIDENT=second value\r\nflag\r\nversion=1\r\n\r\n"
        "[locale]\r\nIdent=from duplicate section\r\nextra=only here\r\n\r\n"
        "[Numbers]\r\ndec=-42\r\nhex=0x10\r\ndollar=$FFFFFFFF\r\nbad=12abc\r\nempty=\r\nbool=0\r\nspaced=5\r\n\r\n"
        "[Fresh]\r\non=1\r\n\r\n");
    const QByteArray bytes = ini.ToBytes();
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
    EXPECT_EQ(bytes[2], '[');
    EXPECT_EQ(bytes[3], '\0');
}

TEST(IniFile, SavesAtomicallyAndReadsBackTheSame)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("STARTER_France.ini");
    {
        TIniFile ini(path);
        EXPECT_FALSE(ini.loaded());
        ini.WriteString("Locale", "Ident", "Zel Unicode localisation file");
        ini.WriteString("Locale", "comment", QString::fromUtf16(u"\u65e5\u672c \U0001F600 text"));
        ini.WriteInteger("Global", "Tin_code_string_count", -7);
        ini.WriteString("0000_INCODE", "empty", "");
        ASSERT_TRUE(ini.UpdateFile());
        // Rewriting the same name replaces the old file whole.
        ini.EraseSection("0000_INCODE");
        ASSERT_TRUE(ini.UpdateFile());
    }
    TIniFile back(path);
    EXPECT_TRUE(back.loaded());
    EXPECT_EQ(back.ReadSections(), QStringList({"Locale", "Global"}));
    EXPECT_EQ(back.ReadString("locale", "COMMENT", ""), QString::fromUtf16(u"\u65e5\u672c \U0001F600 text"));
    EXPECT_EQ(back.ReadInteger("Global", "Tin_code_string_count", 0), -7);
    // No stray temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"STARTER_France.ini"}));
    // A folder that does not exist cannot be written: false, no throw.
    TIniFile nowhere(dir.filePath("missing/sub/x.ini"));
    nowhere.WriteString("a", "b", "c");
    EXPECT_FALSE(nowhere.UpdateFile());
}

TEST(IniFile, OddByteCountAndEmptyInput)
{
    TIniFile ini;
    QByteArray bytes = encodeUtf16Le("[S]\nk=v");
    bytes.append('\x41');
    ini.LoadFromBytes(bytes);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
    ini.LoadFromBytes(QByteArray());
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.LoadFromBytes(QByteArray("\xFF\xFE", 2));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

} // namespace
