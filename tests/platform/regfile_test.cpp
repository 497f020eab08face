#include "platform/regfile.h"

#include "platform/store_fixture_p.h"

#include <QBuffer>

namespace {

using namespace zel::platform;

class RegFileTest : public zel::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        m_reg = Registry::openFile(m_prefix + "/registry.db");
        ASSERT_TRUE(m_reg);
    }
    std::shared_ptr<Registry> m_reg;
};

TEST_F(RegFileTest, ExportThenImportRoundTripsEveryValueType)
{
    QByteArray longBinary;
    for (int i = 0; i < 300; ++i)
        longBinary.append(char(i * 7));
    const QList<RegValue> values = {
        {"", RegType::String, regEncodeString("default value")},
        {"quote \"and\" back\\slash", RegType::String, regEncodeString("C:\\Program Files\\\"x\"")},
        {"unicode \u00e9", RegType::String, regEncodeString("\u4e2d\u6587 \u00fc \U0001F600")},
        {"empty", RegType::String, regEncodeString("")},
        {"two lines", RegType::String, regEncodeString("a\r\nb")},
        {"after null", RegType::String, regEncodeString("a") + QByteArray("b\0", 2)},
        {"expand", RegType::ExpandString, regEncodeString("%APPDATA%\\Zel")},
        {"dword", RegType::DWord, regEncodeDWord(0xFFFFFFFF)},
        {"qword", RegType::QWord, regEncodeQWord(0x8000000000000001ull)},
        {"binary", RegType::Binary, longBinary},
        {"empty binary", RegType::Binary, QByteArray()},
        {"multi", RegType::MultiString, regEncodeMultiString({"one", "two words", ""})},
        {"none", RegType::None, QByteArray("\x01", 1)},
        {"custom type", RegType(0x20), QByteArray("zz")},
        {"odd dword", RegType::DWord, QByteArray("\x01\x02", 2)},
    };
    const RegistryKey key = m_reg->openKey(RegRoot::CurrentUser, "Software\\Zel\\All [types]", RegAccess::Create);
    for (const RegValue &v : values)
        ASSERT_EQ(key.writeValue(v.name, v.type, v.data), RegError::None);
    m_reg->openKey(RegRoot::CurrentUser, "Software\\Zel\\All [types]\\Child", RegAccess::Create).writeDWord("n", 1);
    m_reg->openKey(RegRoot::CurrentUser, "Software\\Zel\\All [types]\\Empty", RegAccess::Create);

    const QByteArray file = writeRegFile(collectRegTree(*m_reg, RegRoot::CurrentUser, "Software\\Zel"));
    ASSERT_TRUE(file.startsWith("\xFF\xFE"));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(file.constData() + 2), (file.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\r\n"));
    for (const QString &line : text.split("\r\n"))
        EXPECT_LE(line.size(), 80) << line.toStdString();

    auto other = Registry::openFile(scratch("other.db"));
    ASSERT_TRUE(other);
    QStringList errors;
    ASSERT_TRUE(importRegFile(*other, file, &errors)) << errors.join('\n').toStdString();
    const RegistryKey copy = other->openKey(RegRoot::CurrentUser, "software\\zel\\all [TYPES]");
    EXPECT_EQ(copy.values(), values);
    EXPECT_EQ(copy.subKeyNames(), QStringList({"Child", "Empty"}));
    EXPECT_EQ(*copy.openSubKey("child").readDWord("n"), 1u);
    // Exported again, the copy gives the same file.
    EXPECT_EQ(writeRegFile(collectRegTree(*other, RegRoot::CurrentUser, "Software\\Zel")), file);
}

TEST_F(RegFileTest, NamesWithLineBreaksAreReportedBeforeWriting)
{
    const RegistryKey key = m_reg->openKey(RegRoot::CurrentUser, "Software\\Zel\\Names", RegAccess::Create);
    ASSERT_EQ(key.writeDWord("plain", 1), RegError::None);
    EXPECT_TRUE(regFileUnwritable(collectRegTree(*m_reg, RegRoot::CurrentUser, "Software\\Zel")).isEmpty());

    ASSERT_EQ(key.writeDWord("two\nlines", 2), RegError::None);
    const QList<RegFileKey> tree = collectRegTree(*m_reg, RegRoot::CurrentUser, "Software\\Zel");
    const QString why = regFileUnwritable(tree);
    EXPECT_TRUE(why.contains("two\nlines")) << why.toStdString();
    // Such a file would not read back, so the writer refuses the name.
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    RegFileWriter writer(out);
    bool written = true;
    for (const RegFileKey &k : tree)
        written = written && writer.write(k);
    EXPECT_FALSE(written);
    EXPECT_TRUE(writer.error().contains("two\nlines")) << writer.error().toStdString();
}

TEST_F(RegFileTest, ReadsUtf8AndUtf16Files)
{
    for (const char *name : {"sample_utf8.reg", "sample_utf16.reg"}) {
        SCOPED_TRACE(name);
        auto reg = Registry::openFile(scratch(QString::fromLatin1(name) + ".db"));
        reg->openKey(RegRoot::CurrentUser, "Software\\Zel\\Gone", RegAccess::Create).writeString("x", "y");
        reg->openKey(RegRoot::CurrentUser, "Software\\Zel\\Starter", RegAccess::Create).writeString("Stale", "y");
        QStringList errors;
        ASSERT_TRUE(importRegFile(*reg, testData(name), &errors)) << errors.join('\n').toStdString();
        const RegistryKey key = reg->openKey(RegRoot::CurrentUser, "Software\\Zel\\Starter");
        EXPECT_EQ(key.readString("locale_file"), "STARTER_France.ini");
        EXPECT_EQ(key.readString(""), "d\u00e9faut");
        EXPECT_EQ(*key.readDWord("Gen_PollPeriodDays"), 7u);
        EXPECT_EQ(*key.readBinary("NetUpdate_LastCheck"), QByteArray::fromHex("0000000000c0e540"));
        EXPECT_EQ(*key.readMultiString("List"), QStringList({"a", "b"}));
        EXPECT_EQ(key.readString("Path", nullptr), "%APPDATA%\\Zel");
        EXPECT_FALSE(key.hasValue("Stale"));
        EXPECT_FALSE(reg->keyExists(RegRoot::CurrentUser, "Software\\Zel\\Gone"));
        EXPECT_EQ(reg->openKey(RegRoot::LocalMachine, "Software\\Zel").readString("Twinmark6"),
                  "C:\\Program Files\\Zel\\Twinmark6\\tmk.exe");
    }
}

TEST_F(RegFileTest, OldFormatHexStringsAreEightBitText)
{
    const QByteArray file = "REGEDIT4\r\n[HKEY_CURRENT_USER\\Old]\r\n\"e\"=hex(2):25,41,25,e9,00\r\n"
                            "\"m\"=hex(7):61,00,62,00,00\r\n\"b\"=hex:61,00\r\n\"s\"=\"plain\"\r\n";
    QStringList errors;
    ASSERT_TRUE(importRegFile(*m_reg, file, &errors)) << errors.join('\n').toStdString();
    const RegistryKey key = m_reg->openKey(RegRoot::CurrentUser, "Old");
    EXPECT_EQ(key.readString("e"), "%A%\u00e9");
    EXPECT_EQ(*key.readMultiString("m"), QStringList({"a", "b"}));
    EXPECT_EQ(*key.readBinary("b"), QByteArray("a\0", 2)); // binary stays bytes
    EXPECT_EQ(key.readString("s"), "plain");
}

TEST_F(RegFileTest, OnlyHexDataContinuesOnTheNextLine)
{
    const QByteArray head = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n";
    const struct {
        const char *what;
        QByteArray body;
        QList<RegFileValue> values;
        // clang-format off
    } cases[] = {
        {"continued hex", "\"b\"=hex:01,\\\r\n  02\r\n\"y\"=\"kept\"\r\n",
         {{"b", false, RegType::Binary, QByteArray("\x01\x02", 2)}, {"y", false, RegType::String, regEncodeString("kept")}}},
        {"continued hex with blanks around \"=\"", "@ = hex(3):01,\\\r\n  02\r\n",
         {{"", false, RegType::Binary, QByteArray("\x01\x02", 2)}}},
        {"comment ending in a backslash", "; was \"b\"=hex:01,\\\r\n\"y\"=\"kept\"\r\n",
         {{"y", false, RegType::String, regEncodeString("kept")}}},
        {"string ending in a backslash", "\"p\"=\"=hex\\\\\"\r\n\"y\"=\"kept\"\r\n",
         {{"p", false, RegType::String, regEncodeString("=hex\\")}, {"y", false, RegType::String, regEncodeString("kept")}}},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const RegFileParse parsed = parseRegFile(head + c.body);
        EXPECT_TRUE(parsed.ok()) << parsed.errors.join('\n').toStdString();
        ASSERT_EQ(parsed.keys.size(), 1);
        EXPECT_EQ(parsed.keys.first().values, c.values);
    }
}

TEST_F(RegFileTest, FaultyFilesAreRefusedWithTheLineAndChangeNothing)
{
    const struct {
        const char *what;
        const char *body;
        int line;
    } table[] = {
        {"no header", "[HKEY_CURRENT_USER\\A]\n\"a\"=\"b\"\n", 1},
        {"unknown root", "REGEDIT4\n[HKEY_NOWHERE\\A]\n\"a\"=\"b\"\n", 2},
        {"open key line", "REGEDIT4\n[HKEY_CURRENT_USER\\A\n", 2},
        {"another user's profile", "REGEDIT4\n[HKEY_USERS\\S-1-5-21-1-2-3-4321\\A]\n\"a\"=\"b\"\n", 2},
        {"bad dword", "REGEDIT4\n[HKCU\\A]\n\"a\"=dword:xyz\n", 3},
        {"dword with 0x", "REGEDIT4\n[HKCU\\A]\n\"a\"=dword:0x12\n", 3},
        {"long dword", "REGEDIT4\n[HKCU\\A]\n\"a\"=dword:123456789\n", 3},
        {"open string", "REGEDIT4\n[HKCU\\A]\n\"a\"=\"b\n", 3},
        {"junk after string", "REGEDIT4\n[HKCU\\A]\n\"a\"=\"b\" c\n", 3},
        {"bad hex", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex:01,2g\n", 3},
        {"two commas in hex", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex:01,,02\n", 3},
        {"bad hex type", "REGEDIT4\n[HKCU\\A]\n\"a\"=hex(z):01\n", 3},
        {"no equals", "REGEDIT4\n[HKCU\\A]\n\"a\" \"b\"\n", 3},
        {"good then bad", "REGEDIT4\n[HKCU\\A]\n\"good\"=\"1\"\n\"bad\"=what\n", 4},
        {"bad in continued hex", "REGEDIT4\n[HKCU\\A]\n\"good\"=\"1\"\n\"b\"=hex:01,\\\n  zz\n", 4},
        {"line break in a name", "REGEDIT4\n[HKCU\\A]\n\"a\\nb\"=\"1\"\n", 3},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.what);
        QStringList errors;
        EXPECT_FALSE(importRegFile(*m_reg, QByteArray(c.body), &errors));
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_TRUE(errors.first().startsWith(QStringLiteral("line %1:").arg(c.line))) << errors.first().toStdString();
        EXPECT_FALSE(m_reg->keyExists(RegRoot::CurrentUser, "A"));
    }
}

// What the registry editors accept, read the same way.
TEST_F(RegFileTest, LenientSyntaxOfTheEditorsIsRead)
{
    const QByteArray head = "Windows Registry Editor Version 5.00\r\n\r\n";
    const auto str = [](const char *name, const QString &text) {
        return RegFileValue{name, false, RegType::String, regEncodeString(text)};
    };
    const RegFileValue bin{"b", false, RegType::Binary, QByteArray("\x01\x02", 2)};
    const struct {
        const char *what;
        QByteArray body;
        QList<RegFileValue> values;
        int warnings;
        // clang-format off
    } cases[] = {
        {"escaped line breaks", "[HKCU\\A]\r\n\"s\"=\"first\\nsecond\\r\\\\n\"\r\n", {str("s", "first\nsecond\r\\n")}, 0},
        {"comments after values", "[HKCU\\A] ; the key\r\n\"s\"=\"x;y\" ; said\r\n\"d\"=dword:0000000a ; ten\r\n"
         "\"b\"=hex:01,02 ; two\r\n\"gone\"=- ; removed\r\n",
         {str("s", "x;y"), {"d", false, RegType::DWord, regEncodeDWord(10)}, bin, {"gone", true, RegType::None, {}}}, 0},
        {"hash comment line", "[HKCU\\A]\r\n# a note\r\n\"s\"=\"1\"\r\n", {str("s", "1")}, 0},
        {"trailing comma in hex", "[HKCU\\A]\r\n\"b\"=hex:01,02,\r\n", {bin}, 0},
        {"blank and comment lines inside continued hex", "[HKCU\\A]\r\n\"b\"=hex:01,\\\r\n\r\n; note\r\n  02\r\n",
         {bin}, 0},
        {"backslash at the end of the file", "[HKCU\\A]\r\n\"b\"=hex:01,02,\\", {bin}, 0},
        {"value before the first key", "\"early\"=\"x\"\r\n[HKCU\\A]\r\n\"s\"=\"1\"\r\n", {str("s", "1")}, 1},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const RegFileParse parsed = parseRegFile(head + c.body);
        EXPECT_TRUE(parsed.ok()) << (parsed.errors.join('\n') + parsed.stopped).toStdString();
        EXPECT_EQ(parsed.warnings.size(), c.warnings);
        ASSERT_EQ(parsed.keys.size(), 1);
        EXPECT_EQ(parsed.keys.first().values, c.values);
    }
    // Strings with line breaks are still written in the hex form every
    // editor reads back.
    const QByteArray file = writeRegFile({{RegRoot::CurrentUser, "A", false, {str("s", "a\nb")}}});
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(file.constData() + 2), (file.size() - 2) / 2);
    EXPECT_TRUE(text.contains("\"s\"=hex(1):61,00,0a,00,62,00,00,00")) << text.toStdString();
}

TEST_F(RegFileTest, ClassesRootAndUsersSectionsMapToTheirKeys)
{
    const QByteArray file = "Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_CLASSES_ROOT\\.zel]\r\n@=\"Zel.Project\"\r\n"
                            "[HKEY_USERS]\r\n"
                            "[HKEY_USERS\\.DEFAULT\\Software\\Zel]\r\n\"d\"=\"default profile\"\r\n"
                            "[HKEY_USERS\\"
                            + regCurrentUserSid().toLatin1()
                            + "\\Software\\Zel]\r\n\"u\"=\"me\"\r\n"
                              "[-HKEY_CLASSES_ROOT\\.old]\r\n";
    m_reg->openKey(RegRoot::LocalMachine, "Software\\Classes\\.old", RegAccess::Create);
    QStringList errors;
    ASSERT_TRUE(importRegFile(*m_reg, file, &errors)) << errors.join('\n').toStdString();
    EXPECT_EQ(m_reg->openKey(RegRoot::LocalMachine, "Software\\Classes\\.zel").readString(""), "Zel.Project");
    EXPECT_EQ(m_reg->openKey(RegRoot::DefaultUser, "Software\\Zel").readString("d"), "default profile");
    EXPECT_EQ(m_reg->openKey(RegRoot::CurrentUser, "Software\\Zel").readString("u"), "me");
    EXPECT_FALSE(m_reg->keyExists(RegRoot::LocalMachine, "Software\\Classes\\.old"));
    // The default profile exports under its own name and reads back.
    const QByteArray out = writeRegFile(collectRegTree(*m_reg, RegRoot::DefaultUser, "Software"));
    const RegFileParse again = parseRegFile(out);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.keys.first().root, RegRoot::DefaultUser);
}

// REGEDIT4 files are text of an ANSI code page, read and written through it.
TEST_F(RegFileTest, OldFormatFilesUseTheCodePage)
{
    RegFileOptions western;
    western.codePage = 1252;
    RegFileOptions cyrillic;
    cyrillic.codePage = 1251;
    const QByteArray file = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"\xc0\"=\"\x80 \x93q\x94\"\r\n"
                            "\"e\"=hex(2):25,80,25,00\r\n";
    const RegFileParse w = parseRegFile(file, western);
    ASSERT_TRUE(w.ok()) << w.errors.join('\n').toStdString();
    const QList<RegFileValue> expected = {
        {"\u00c0", false, RegType::String, regEncodeString("\u20ac \u201cq\u201d")},
        {"e", false, RegType::ExpandString, regEncodeString("%\u20ac%")},
    };
    EXPECT_EQ(w.keys.first().values, expected);
    const RegFileParse c = parseRegFile(file, cyrillic);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.keys.first().values.first().name, "\u0410");

    // Written the same way: the bytes come back, and a character the page
    // lacks is refused rather than turned into "?".
    EXPECT_EQ(writeRegFile(w.keys, RegFileFormat::Ansi, 1252),
              QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"\xc0\"=\"\x80 \x93q\x94\"\r\n"
                         "\"e\"=hex(2):25,80,25,00\r\n\r\n"));
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    RegFileWriter writer(out, RegFileFormat::Ansi, 1252);
    EXPECT_FALSE(
        writer.write({RegRoot::CurrentUser, "A", false, {{"s", false, RegType::String, regEncodeString("\u4e2d")}}}));
    EXPECT_FALSE(writer.error().isEmpty());
}

TEST_F(RegFileTest, LinesAndFilesAreBounded)
{
    RegFileOptions small;
    small.maxLineBytes = 100;
    small.maxFileBytes = 1000;
    const QByteArray head = "REGEDIT4\r\n[HKCU\\A]\r\n";
    const RegFileParse longLine = parseRegFile(head + "\"a\"=\"" + QByteArray(200, 'x') + "\"\r\n", small);
    EXPECT_FALSE(longLine.complete());
    EXPECT_TRUE(longLine.stopped.contains("line 3 is longer than 100 bytes")) << longLine.stopped.toStdString();
    const RegFileParse longHex = parseRegFile(head + "\"b\"=hex:" + QByteArray(60, '0').replace("00", "00,")
                                                  + "\\\r\n  " + QByteArray(60, '0').replace("00", "00,") + "00\r\n",
                                              small);
    EXPECT_TRUE(longHex.stopped.contains("longer than 100 bytes")) << longHex.stopped.toStdString();
    QByteArray big = head;
    while (big.size() <= 1000)
        big += "\"v\"=\"1\"\r\n";
    EXPECT_TRUE(parseRegFile(big, small).stopped.contains("larger than 1000 bytes"));
}

} // namespace
