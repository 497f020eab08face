// Write-then-read of every stored property type in the registry, INI and XML
// forms, the registry layout, and the answers to bad input.

#include "sample_settings.h"
#include "settings/extended.h"
#include "support/temp_prefix.h"

#include "framework/inifile.h"
#include "platform/paths.h"
#include "platform/prefix.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

using zel::platform::RegistryKey;
using zel::platform::RegRoot;
using zel::platform::RegType;
using zel::platform::RegValue;
using zel::settings::ESettingsError;
using zel::test::SampleSettings;

namespace {

const QString kKey = QStringLiteral("\\Software\\Zel\\Sample\\1.0");

struct Values {
    bool flag;
    int count;
    char16_t letter;
    char byte;
    SampleSettings::Mode choice;
    int extras;
    qint64 big;
    float speed;
    double ratio;
    const char *label;
};

void apply(const Values &v, SampleSettings &s)
{
    s.SetFlag(v.flag);
    s.SetCount(v.count);
    s.SetLetter(QChar(v.letter));
    s.SetByte(v.byte);
    s.SetChoice(v.choice);
    s.SetExtras(SampleSettings::Options(v.extras));
    s.SetBig(v.big);
    s.SetSpeed(v.speed);
    s.SetRatio(v.ratio);
    s.SetLabel(QString::fromUtf8(v.label));
}

void expectValues(const SampleSettings &s, const Values &v)
{
    EXPECT_EQ(s.Flag(), v.flag);
    EXPECT_EQ(s.Count(), v.count);
    EXPECT_EQ(s.Letter().unicode(), v.letter);
    EXPECT_EQ(s.Byte(), v.byte);
    EXPECT_EQ(s.Choice(), v.choice);
    EXPECT_EQ(int(s.Extras()), v.extras);
    EXPECT_EQ(s.Big(), v.big);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.Speed()), std::bit_cast<std::uint32_t>(v.speed));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(s.Ratio()), std::bit_cast<std::uint64_t>(v.ratio));
    EXPECT_EQ(s.Label(), QString::fromUtf8(v.label));
}

// Everything a key holds, for before/after comparisons.
QList<RegValue> dumpKey()
{
    return RegistryKey::open(RegRoot::CurrentUser, kKey).values();
}

const Values kCases[] = {
    {false, std::numeric_limits<int>::min(), 0xFFFF, '\0', SampleSettings::MD_THIRD, 5,
     std::numeric_limits<qint64>::min(), -0.0f, 1e-310, "  spaced \"quoted\" \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC "},
    {true, std::numeric_limits<int>::max(), 0, 0x7F, SampleSettings::MD_FIRST, 0, std::numeric_limits<qint64>::max(),
     72.5f, M_PI, ""},
    {false, 0, 'A', '\xFF', SampleSettings::MD_SECOND, 7, 0, std::numeric_limits<float>::denorm_min(), -DBL_MAX,
     "\"q\""},
    {true, -18, 0x263A, 'z', SampleSettings::MD_THIRD, 2, -1, std::numeric_limits<float>::infinity(), 0.1, "a=b;c [d]"},
};

enum class Form { Registry, Ini, Xml };

class FormRoundTrip : public ::testing::TestWithParam<std::tuple<Form, int>> {};

} // namespace

TEST_P(FormRoundTrip, EveryTypeReadsBackExactly)
{
    const auto [form, index] = GetParam();
    const Values &v = kCases[index];
    zel::test::TempPrefix prefix;
    const QString ini = prefix.path() + QStringLiteral("/sample.ini");
    const QString xml = prefix.path() + QStringLiteral("/sample.xml");

    SampleSettings written;
    apply(v, written);
    written.SetAppVersion(QStringLiteral("5.0.0.12"));
    SampleSettings read;
    switch (form) {
    case Form::Registry:
        ASSERT_TRUE(written.SaveToRegistry());
        ASSERT_TRUE(read.LoadFromRegistry());
        break;
    case Form::Ini:
        ASSERT_TRUE(written.SaveToIni(ini));
        ASSERT_TRUE(read.LoadFromIni(ini));
        break;
    case Form::Xml:
        ASSERT_TRUE(written.SavetoFile(xml));
        ASSERT_TRUE(read.LoadFromFile(xml));
        break;
    }
    expectValues(read, v);
    EXPECT_EQ(read.AppVersion(), QStringLiteral("5.0.0.12"));
}

INSTANTIATE_TEST_SUITE_P(AllForms, FormRoundTrip,
                         ::testing::Combine(::testing::Values(Form::Registry, Form::Ini, Form::Xml),
                                            ::testing::Range(0, int(std::size(kCases)))));

TEST(RegistryForm, ValuesHaveTheSharedLayout)
{
    zel::test::TempPrefix prefix;
    SampleSettings s;
    apply(kCases[2], s);
    s.SetAppVersion(QStringLiteral("1.2"));
    ASSERT_TRUE(s.SaveToRegistry());

    auto ext = [](const zel::settings::Extended80 &e) {
        return QByteArray(reinterpret_cast<const char *>(e.data()), int(e.size()));
    };
    using zel::platform::regEncodeDWord;
    using zel::platform::regEncodeString;
    const QList<RegValue> expected = {
        {QStringLiteral("AppVersion"), RegType::String, regEncodeString(QStringLiteral("1.2"))},
        {QStringLiteral("Flag"), RegType::String, regEncodeString(QStringLiteral("FALSE"))},
        {QStringLiteral("Count"), RegType::DWord, regEncodeDWord(0)},
        {QStringLiteral("Letter"), RegType::DWord, regEncodeDWord('A')},
        {QStringLiteral("Byte"), RegType::DWord, regEncodeDWord(0xFF)},
        {QStringLiteral("Choice"), RegType::String, regEncodeString(QStringLiteral("MD_SECOND"))},
        {QStringLiteral("Extras"), RegType::DWord, regEncodeDWord(7)},
        {QStringLiteral("Big"), RegType::String, regEncodeString(QStringLiteral("0"))},
        {QStringLiteral("Speed"), RegType::Binary, ext(zel::settings::floatToExtended(kCases[2].speed))},
        {QStringLiteral("Ratio"), RegType::Binary, ext(zel::settings::doubleToExtended(kCases[2].ratio))},
        {QStringLiteral("Label"), RegType::String, regEncodeString(QStringLiteral("\"q\""))},
    };
    EXPECT_EQ(dumpKey(), expected);
}

TEST(RegistryForm, MissingKeyIsCreatedWithEveryDefault)
{
    zel::test::TempPrefix prefix;
    SampleSettings s;
    apply(kCases[0], s);
    s.SetAppVersion(QStringLiteral("9.9"));
    ASSERT_TRUE(s.LoadFromRegistry());

    const SampleSettings defaults;
    const Values d{true, 7, 'D', 'E', SampleSettings::MD_SECOND, 1, 8, 4.0f, 0.5, "MY_BACKUP"};
    expectValues(s, d);
    const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, kKey);
    EXPECT_EQ(key.valueNames(), (QStringList{"AppVersion", "Flag", "Count", "Letter", "Byte", "Choice", "Extras", "Big",
                                             "Speed", "Ratio", "Label"}));
    EXPECT_EQ(key.readString(QStringLiteral("AppVersion")), QStringLiteral("9.9"));
    EXPECT_EQ(key.readString(QStringLiteral("Label")), QStringLiteral("MY_BACKUP"));
    EXPECT_EQ(key.readDWord(QStringLiteral("Count")), 7u);
}

TEST(RegistryForm, PartialKeyKeepsOtherValuesAndIsCompleted)
{
    zel::test::TempPrefix prefix;
    const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, kKey, zel::platform::RegAccess::Create);
    key.writeDWord(QStringLiteral("count"), 42);
    key.writeString(QStringLiteral("FLAG"), QStringLiteral("no"));

    SampleSettings s;
    apply(kCases[3], s);
    ASSERT_TRUE(s.LoadFromRegistry());
    Values expected = kCases[3];
    expected.count = 42;
    expected.flag = false;
    expectValues(s, expected);
    EXPECT_EQ(key.valueNames().size(), 11);
    EXPECT_EQ(key.readString(QStringLiteral("Flag")), QStringLiteral("FALSE"));
    EXPECT_EQ(key.readString(QStringLiteral("Label")), QString::fromUtf8(kCases[3].label));
}

// A second program on the prefix's registry store: a connection of the test's
// own that counts the value writes the store performs (by a trigger on its
// value table) or holds the store's write lock.
class OtherStoreUser {
public:
    OtherStoreUser()
    {
        const QByteArray file = QFile::encodeName(zel::platform::prefixPath(QStringLiteral("registry.db")));
        if (sqlite3_open_v2(file.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        sqlite3_busy_timeout(m_db, 10000);
        m_ok = exec("CREATE TABLE value_writes(name TEXT);"
                    "CREATE TRIGGER value_updated AFTER UPDATE ON vals BEGIN"
                    " INSERT INTO value_writes VALUES(new.name); END;"
                    "CREATE TRIGGER value_inserted AFTER INSERT ON vals BEGIN"
                    " INSERT INTO value_writes VALUES(new.name); END;");
    }
    ~OtherStoreUser() { sqlite3_close(m_db); }
    OtherStoreUser(const OtherStoreUser &) = delete;
    OtherStoreUser &operator=(const OtherStoreUser &) = delete;

    bool ok() const { return m_ok; }
    /// Takes the write lock until unlock(), as a program amid a transaction.
    bool lock() { return exec("BEGIN IMMEDIATE;"); }
    bool unlock() { return exec("ROLLBACK;"); }
    /// The names written since the last call, in order, joined by ",".
    std::string take()
    {
        QStringList names;
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT name FROM value_writes ORDER BY rowid", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                names << QString::fromUtf16(static_cast<const char16_t *>(sqlite3_column_blob(st, 0)),
                                            sqlite3_column_bytes(st, 0) / 2);
        }
        sqlite3_finalize(st);
        exec("DELETE FROM value_writes;");
        return names.join(QLatin1Char(',')).toStdString();
    }

private:
    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3 *m_db = nullptr;
    bool m_ok = false;
};

// A key that already holds every value in its stored form is read without
// a write; once one value is of another form, the whole key is written back.
TEST(RegistryForm, LoadWritesTheWholeKeyBackWhenAValueIsNotInItsForm)
{
    zel::test::TempPrefix prefix;
    SampleSettings stored;
    apply(kCases[1], stored);
    ASSERT_TRUE(stored.SaveToRegistry());
    const QList<RegValue> before = dumpKey();
    const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, kKey, zel::platform::RegAccess::Create);
    OtherStoreUser log;
    ASSERT_TRUE(log.ok());

    QStringList names;
    for (const RegValue &v : before)
        names << v.name;
    for (const bool touchOne : {false, true}) {
        if (touchOne) {
            ASSERT_EQ(key.writeString(QStringLiteral("Flag"), QStringLiteral("yes")), zel::platform::RegError::None);
            log.take();
        }
        SampleSettings s;
        ASSERT_TRUE(s.LoadFromRegistry());
        expectValues(s, kCases[1]);
        EXPECT_EQ(log.take(), touchOne ? names.join(QLatin1Char(',')).toStdString() : std::string())
            << "touched: " << touchOne;
        EXPECT_EQ(dumpKey(), before);
    }
}

// While another program holds the store, saving answers false; loading reads
// a key in its stored form without waiting, and raises, changing neither the
// key nor the object, when the key would have to be written back.
TEST(RegistryForm, BusyStoreFailsWithoutWriting)
{
    zel::test::TempPrefix prefix;
    SampleSettings stored;
    apply(kCases[1], stored);
    ASSERT_TRUE(stored.SaveToRegistry());
    const std::shared_ptr<zel::platform::Registry> registry = zel::platform::Registry::current();
    ASSERT_TRUE(registry);
    registry->setBusyTimeout(50);
    OtherStoreUser other;
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.lock());

    SampleSettings s;
    apply(kCases[2], s);
    EXPECT_FALSE(s.SaveToRegistry());
    registry->setBusyTimeout(30000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(s.LoadFromRegistry());
    EXPECT_LT(timer.elapsed(), 10000); // not the busy time-out
    expectValues(s, kCases[1]);
    registry->setBusyTimeout(50);
    ASSERT_TRUE(other.unlock());

    const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, kKey, zel::platform::RegAccess::Create);
    ASSERT_EQ(key.writeString(QStringLiteral("Flag"), QStringLiteral("yes")), zel::platform::RegError::None);
    const QList<RegValue> before = dumpKey();
    ASSERT_TRUE(other.lock());
    apply(kCases[2], s);
    EXPECT_THROW(s.LoadFromRegistry(), ESettingsError);
    expectValues(s, kCases[2]);
    ASSERT_TRUE(other.unlock());
    EXPECT_EQ(dumpKey(), before);
    EXPECT_TRUE(s.LoadFromRegistry());
    expectValues(s, kCases[1]);
    registry->setBusyTimeout(30000);
}

QStringList g_debugOutput;

void captureDebugOutput(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArray(context.category) == "zel.debugoutput")
        g_debugOutput.append(text);
}

// The prefix's store file, made with the sample key holding one Label and
// closed again; empty when it could not be made.
QString storeWithALabel()
{
    const QString file = zel::platform::prefixPath(QStringLiteral("registry.db"));
    auto own = zel::platform::Registry::openFile(file);
    if (!own
        || own->openKey(RegRoot::CurrentUser, kKey, zel::platform::RegAccess::Create)
                   .writeString(QStringLiteral("Label"), QStringLiteral("from the store"))
               != zel::platform::RegError::None)
        return {};
    return file;
}

// A store that cannot be written (here one a newer program made, which this
// one only reads) still loads; nothing is written, and the debugger output
// says that changes cannot be saved.
TEST(RegistryForm, ReadOnlyStoreLoadsAndSaysChangesCannotBeSaved)
{
    zel::test::TempPrefix prefix;
    const QString file = storeWithALabel();
    ASSERT_FALSE(file.isEmpty());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const QtMessageHandler previous = qInstallMessageHandler(captureDebugOutput);
    QLoggingCategory::setFilterRules(QStringLiteral("zel.debugoutput.debug=true"));
    g_debugOutput.clear();
    const QList<RegValue> before = dumpKey();
    SampleSettings s;
    EXPECT_TRUE(s.LoadFromRegistry());
    EXPECT_FALSE(s.SaveToRegistry());
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(s.property("Label").toString(), QStringLiteral("from the store"));
    EXPECT_EQ(dumpKey(), before);
    ASSERT_EQ(g_debugOutput.size(), 1);
    EXPECT_TRUE(g_debugOutput.first().contains(file)) << g_debugOutput.first().toStdString();
    EXPECT_TRUE(g_debugOutput.first().contains("changes cannot be saved")) << g_debugOutput.first().toStdString();
}

// Value names match properties as the registry compares names, by upper
// case: "B\u0131g" (dotless i) is the registry's "Big", so the load reads it
// and writes no second value beside it.
TEST(RegistryForm, ValueNamesMatchAsTheRegistryComparesThem)
{
    zel::test::TempPrefix prefix;
    SampleSettings saved;
    saved.SetBig(42);
    ASSERT_TRUE(saved.SaveToRegistry());
    const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, kKey, zel::platform::RegAccess::Create);
    const auto big = key.readValue(QStringLiteral("Big"));
    ASSERT_TRUE(big);
    ASSERT_EQ(key.deleteValue(QStringLiteral("Big")), zel::platform::RegError::None);
    const QString dotless = QStringLiteral("B\u0131g");
    ASSERT_EQ(key.writeValue(dotless, big->type, big->data), zel::platform::RegError::None);

    SampleSettings s;
    ASSERT_TRUE(s.LoadFromRegistry());
    EXPECT_EQ(s.Big(), 42);
    const QStringList names = key.valueNames();
    EXPECT_TRUE(names.contains(dotless)) << names.join(' ').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Big"))) << names.join(' ').toStdString();
    const auto after = key.readValue(dotless);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->type, big->type);
    EXPECT_EQ(after->data, big->data);
}

// A store whose key index is damaged fails the load with the file and the
// reason; the load neither takes the key for missing nor writes anything.
TEST(RegistryForm, DamagedStoreFailsTheLoadWithTheReasonAndIsLeftAlone)
{
    zel::test::TempPrefix prefix;
    const QString file = storeWithALabel();
    ASSERT_FALSE(file.isEmpty());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_keys_1'", -1, &st,
                       nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const qint64 page = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((page - 1) * 4096));
    f.write(QByteArray(4096, '\xff'));
    f.seek(0);
    const QByteArray before = f.readAll();
    f.close();

    SampleSettings s;
    try {
        s.LoadFromRegistry();
        ADD_FAILURE() << "the load succeeded";
    } catch (const ESettingsError &e) {
        const QString why = QString::fromUtf8(e.what());
        EXPECT_TRUE(why.contains(file) && why.contains("is damaged")) << why.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

struct BooleanCase {
    RegType type;
    const char *text; // string data, or the number for DWORD values
    bool expected;
};

class RegistryBoolean : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(RegistryBoolean, WordsAndNumbersAreRewrittenAsTrueOrFalse)
{
    const BooleanCase c = GetParam();
    zel::test::TempPrefix prefix;
    const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, kKey, zel::platform::RegAccess::Create);
    if (c.type == RegType::DWord)
        key.writeDWord(QStringLiteral("Flag"), QByteArray(c.text).toUInt());
    else
        key.writeString(QStringLiteral("Flag"), QString::fromUtf8(c.text));
    SampleSettings s;
    s.SetFlag(!c.expected);
    ASSERT_TRUE(s.LoadFromRegistry());
    EXPECT_EQ(s.Flag(), c.expected) << c.text;
    EXPECT_EQ(key.valueType(QStringLiteral("Flag")), RegType::String);
    EXPECT_EQ(key.readString(QStringLiteral("Flag")), c.expected ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

INSTANTIATE_TEST_SUITE_P(
    Words, RegistryBoolean,
    ::testing::Values(BooleanCase{RegType::String, "yes", true}, BooleanCase{RegType::String, "YeS", true},
                      BooleanCase{RegType::String, "y", true}, BooleanCase{RegType::String, "True", true},
                      BooleanCase{RegType::String, "no", false}, BooleanCase{RegType::String, "N", false},
                      BooleanCase{RegType::String, "false", false}, BooleanCase{RegType::String, "1", true},
                      BooleanCase{RegType::String, "0", false}, BooleanCase{RegType::String, "-5", true},
                      BooleanCase{RegType::String, "$10", true}, BooleanCase{RegType::DWord, "1", true},
                      BooleanCase{RegType::DWord, "0", false}));

struct BadValue {
    const char *name;
    RegType type;
    QByteArray data;
    const char *errorEnd; // expected end of the error text, or "" for any
};

class RegistryBadInput : public ::testing::TestWithParam<BadValue> {};

TEST_P(RegistryBadInput, RaisesAndChangesNothing)
{
    const BadValue c = GetParam();
    zel::test::TempPrefix prefix;
    SampleSettings stored;
    apply(kCases[1], stored);
    ASSERT_TRUE(stored.SaveToRegistry());
    const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, kKey, zel::platform::RegAccess::Create);
    ASSERT_EQ(key.writeValue(QString::fromUtf8(c.name), c.type, c.data), zel::platform::RegError::None);
    const QList<RegValue> before = dumpKey();

    SampleSettings s;
    apply(kCases[2], s);
    try {
        s.LoadFromRegistry();
        ADD_FAILURE() << "no error for " << c.name;
    } catch (const ESettingsError &e) {
        EXPECT_TRUE(e.message().endsWith(QString::fromUtf8(c.errorEnd))) << e.message().toStdString();
    }
    expectValues(s, kCases[2]);
    EXPECT_EQ(dumpKey(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RegistryBadInput,
    // clang-format off
    ::testing::Values(
        BadValue{"Speed", RegType::DWord, zel::platform::regEncodeDWord(5), "is of wrong kind or size"},
        BadValue{"Speed", RegType::Binary, QByteArray(9, '\0'), "is of wrong kind or size"},
        BadValue{"Ratio", RegType::Binary, QByteArray::fromHex("0000000000000040ff3f"), ""}, // unnormal
        BadValue{"Flag", RegType::String, zel::platform::regEncodeString(QStringLiteral("maybe")), ""},
        BadValue{"Count", RegType::String, zel::platform::regEncodeString(QStringLiteral("5")),
                 "is of wrong kind or size"},
        BadValue{"Choice", RegType::String, zel::platform::regEncodeString(QStringLiteral("MD_FOURTH")), ""},
        BadValue{"Big", RegType::String, zel::platform::regEncodeString(QStringLiteral("12x")), ""},
        BadValue{"Letter", RegType::DWord, zel::platform::regEncodeDWord(0x10000), ""},
        BadValue{"Label", RegType::DWord, zel::platform::regEncodeDWord(3), "is of wrong kind or size"}));
// clang-format on

namespace {

using zel::test::IntegerSettings;

struct Integers {
    short small;
    ushort word;
    uint unsigned32;
    uchar octet;
    long wide;
    qulonglong huge;
};

const Integers kIntegerCases[] = {
    {-32768, 65535, 4294967295u, 255, std::numeric_limits<long>::min(), std::numeric_limits<qulonglong>::max()},
    {32767, 1, 2147483648u, 128, std::numeric_limits<long>::max(), 9223372036854775808ull},
    {-1, 0, 7, 1, -1, 0},
};

class IntegerRoundTrip : public ::testing::TestWithParam<std::tuple<Form, int>> {};

} // namespace

TEST_P(IntegerRoundTrip, EveryIntegerTypeIsStoredAndReadBack)
{
    const auto [form, index] = GetParam();
    const Integers &v = kIntegerCases[index];
    zel::test::TempPrefix prefix;
    IntegerSettings written;
    written.m_small = v.small;
    written.m_word = v.word;
    written.m_unsigned = v.unsigned32;
    written.m_octet = v.octet;
    written.m_wide = v.wide;
    written.m_huge = v.huge;
    IntegerSettings read;
    switch (form) {
    case Form::Registry: {
        ASSERT_TRUE(written.SaveToRegistry());
        const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, written.FullRegistryPath());
        // 32 bits or fewer as DWORDs, 64-bit values as decimal strings.
        EXPECT_EQ(key.readDWord(QStringLiteral("Small")), std::uint32_t(std::int32_t(v.small)));
        EXPECT_EQ(key.readDWord(QStringLiteral("Word")), v.word);
        EXPECT_EQ(key.readDWord(QStringLiteral("Unsigned")), v.unsigned32);
        EXPECT_EQ(key.readDWord(QStringLiteral("Octet")), v.octet);
        EXPECT_EQ(key.readString(QStringLiteral("Wide")), QString::number(v.wide));
        EXPECT_EQ(key.readString(QStringLiteral("Huge")), QString::number(v.huge));
        ASSERT_TRUE(read.LoadFromRegistry());
        break;
    }
    case Form::Ini: {
        const std::optional<QByteArray> bytes = written.SaveToIniBytes();
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(QByteArray(*bytes).replace('\r', "").split('\n').contains("Huge=" + QByteArray::number(v.huge)))
            << bytes->constData();
        ASSERT_TRUE(read.LoadFromIniBytes(*bytes));
        break;
    }
    case Form::Xml: {
        const std::optional<QByteArray> bytes = written.SaveToXmlBytes(QStringLiteral("integers"));
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(bytes->contains("<Unsigned>" + QByteArray::number(v.unsigned32) + "</Unsigned>"))
            << bytes->constData();
        ASSERT_TRUE(read.LoadFromXmlBytes(*bytes));
        break;
    }
    }
    EXPECT_EQ(read.m_small, v.small);
    EXPECT_EQ(read.m_word, v.word);
    EXPECT_EQ(read.m_unsigned, v.unsigned32);
    EXPECT_EQ(read.m_octet, v.octet);
    EXPECT_EQ(read.m_wide, v.wide);
    EXPECT_EQ(read.m_huge, v.huge);
}

INSTANTIATE_TEST_SUITE_P(AllForms, IntegerRoundTrip,
                         ::testing::Combine(::testing::Values(Form::Registry, Form::Ini, Form::Xml),
                                            ::testing::Range(0, int(std::size(kIntegerCases)))));

TEST(IntegerForms, ValuesOutsideTheTypesRangeAreRefused)
{
    zel::test::TempPrefix prefix;
    IntegerSettings stored;
    ASSERT_TRUE(stored.SaveToRegistry());
    const RegistryKey key =
        RegistryKey::open(RegRoot::CurrentUser, stored.FullRegistryPath(), zel::platform::RegAccess::Create);
    key.writeDWord(QStringLiteral("Word"), 9);
    key.writeDWord(QStringLiteral("Small"), 70000);
    IntegerSettings s;
    EXPECT_THROW(s.LoadFromRegistry(), ESettingsError);
    EXPECT_EQ(s.m_word, 0); // nothing applied
    EXPECT_EQ(key.readDWord(QStringLiteral("Small")), 70000u);

    for (const char *bad : {"Octet=256", "Word=-1", "Huge=-1", "Unsigned=4294967296", "Wide=9223372036854775808"}) {
        IntegerSettings t;
        EXPECT_FALSE(t.LoadFromIniBytes(QByteArray("[Settings]\nSmall=5\n") + bad + "\n")) << bad;
        EXPECT_EQ(t.m_small, 0) << bad;
    }
}

TEST(IntegerForms, AClassWithAnUnstorableTypeIsRefusedWhole)
{
    zel::test::TempPrefix prefix;
    zel::test::UnstorableSettings s;
    EXPECT_FALSE(s.SaveToRegistry());
    EXPECT_FALSE(RegistryKey::open(RegRoot::CurrentUser, s.FullRegistryPath()).isValid());
    EXPECT_THROW(s.LoadFromRegistry(), ESettingsError);
    EXPECT_FALSE(s.SaveToIniBytes());
    EXPECT_FALSE(s.SaveToXmlBytes(QStringLiteral("x")));
    EXPECT_FALSE(s.SaveToIni(prefix.path() + QStringLiteral("/x.ini")));
    EXPECT_FALSE(QFileInfo::exists(prefix.path() + QStringLiteral("/x.ini")));
    EXPECT_FALSE(s.LoadFromIniBytes("[Settings]\nCount=5\n"));
    EXPECT_EQ(s.m_count, 3);
}

TEST(IniForm, BadMissingAndSharedFiles)
{
    zel::test::TempPrefix prefix;
    const QString path = prefix.path() + QStringLiteral("/shared.ini");
    SampleSettings s;
    apply(kCases[1], s);

    // A missing file loads nothing and succeeds.
    EXPECT_TRUE(s.LoadFromIni(path));
    expectValues(s, kCases[1]);

    // A value that does not convert fails the load and applies nothing.
    EXPECT_FALSE(s.LoadFromIniBytes("[settings]\nLabel=changed\ncount=abc\n"));
    expectValues(s, kCases[1]);
    EXPECT_TRUE(s.LoadFromIniBytes("[settings]\nCount\nLABEL=changed\nlabel=second\n"));
    EXPECT_EQ(s.Count(), kCases[1].count);
    EXPECT_EQ(s.Label(), QStringLiteral("changed"));

    // Saving keeps the other sections and unknown keys of the file, replaces
    // the section's values in place and writes UTF-8.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Other]\na=1\n\n[Settings]\n; dropped\nFoo=bar\nCount=1\n\n[Tail]\nb=\xC3\xBC\n");
    f.close();
    ASSERT_TRUE(s.SaveToIni(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Other]\r\na=1\r\n\r\n[Settings]\r\nFoo=bar\r\nCount=2147483647\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Label=changed\r\n\r\n[Tail]\r\nb=\u00FC\r\n\r\n"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Count=")), 1);

    // The same file with a UTF-16 byte-order mark reads alike.
    SampleSettings wide;
    ASSERT_TRUE(wide.LoadFromIniBytes(zel::framework::encodeUtf16Le(text)));
    EXPECT_EQ(wide.Label(), QStringLiteral("changed"));
    EXPECT_EQ(wide.Count(), s.Count());

    // Windows paths name files on the prefix's drives.
    ASSERT_TRUE(s.SaveToIni(QStringLiteral("C:\\suite.ini")));
    SampleSettings fromDrive;
    ASSERT_TRUE(fromDrive.LoadFromIni(zel::platform::driveHostFolder(QLatin1Char('C')) + QStringLiteral("/suite.ini")));
    EXPECT_EQ(fromDrive.Label(), QStringLiteral("changed"));

    // A line break cannot be stored: the save fails and the file stays.
    s.SetLabel(QStringLiteral("two\nlines"));
    EXPECT_FALSE(s.SaveToIni(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), text);
}

TEST(XmlForm, RootIsNamedAfterTheFileAndBadFilesFail)
{
    zel::test::TempPrefix prefix;
    const QString path = prefix.path() + QStringLiteral("/my.suite.xml");
    SampleSettings s;
    apply(kCases[0], s);
    ASSERT_TRUE(s.SavetoFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name().toString(), QStringLiteral("my.suite"));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name().toString(), QStringLiteral("Settings"));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name().toString(), QStringLiteral("AppVersion"));
    f.close();

    EXPECT_FALSE(s.LoadFromFile(prefix.path() + QStringLiteral("/missing.xml")));
    const struct {
        const char *xml;
        bool ok;
    } docs[] = {
        {"<r><Settings><Count>5</Count>", false},                    // unclosed
        {"<r><Settings><Count>5</Count></Settings></r><x/>", false}, // second root
        {"<r><Settings><Count>five</Count></Settings></r>", false},  // bad number
        {"<r><Settings><Count><b/></Count></Settings></r>", false},  // nested element
        {"", false},                                                 // no root
        {"<r><other><Count>1</Count></other><settings><count>5</count><LABEL>x</LABEL></settings></r>", true},
    };
    for (const auto &d : docs) {
        SampleSettings t;
        apply(kCases[1], t);
        EXPECT_EQ(t.LoadFromXmlBytes(d.xml), d.ok) << d.xml;
        if (!d.ok) {
            expectValues(t, kCases[1]);
        } else {
            EXPECT_EQ(t.Count(), 5);
            EXPECT_EQ(t.Label(), QStringLiteral("x"));
        }
    }

    // Line breaks and edge blanks survive the XML form.
    s.SetLabel(QStringLiteral(" a\r\nb\r\t"));
    ASSERT_TRUE(s.SavetoFile(path));
    SampleSettings back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.Label(), s.Label());

    // A character XML cannot carry fails the save.
    s.SetLabel(QStringLiteral("bell\x07"));
    EXPECT_FALSE(s.SavetoFile(path));
}

// Without a file name both file forms use the running executable's path with
// their own extension (the file is removed again afterwards).
TEST(FileForms, EmptyNameMeansBesideTheExecutable)
{
    zel::test::TempPrefix prefix;
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const struct {
        const char *extension;
        bool (SampleSettings::*save)(const QString &);
        bool (SampleSettings::*load)(const QString &);
    } forms[] = {{".ini", &SampleSettings::SaveToIni, &SampleSettings::LoadFromIni},
                 {".xml", &SampleSettings::SavetoFile, &SampleSettings::LoadFromFile}};
    for (const auto &f : forms) {
        const QString file = exe.path() + QLatin1Char('/') + exe.completeBaseName() + QLatin1String(f.extension);
        ASSERT_FALSE(QFileInfo::exists(file)) << file.toStdString();
        SampleSettings written;
        apply(kCases[3], written);
        ASSERT_TRUE((written.*f.save)(QString())) << f.extension;
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        SampleSettings read;
        EXPECT_TRUE((read.*f.load)(QString())) << f.extension;
        expectValues(read, kCases[3]);
        QFile::remove(file);
    }
}

TEST(Settings, AssignToCopiesKeyAndVersionOnly)
{
    zel::test::TempPrefix prefix;
    SampleSettings a(QStringLiteral("\\Software\\Zel\\A\\1.0"));
    a.SetAppVersion(QStringLiteral("3.1"));
    a.SetCount(99);
    SampleSettings b(QStringLiteral("\\Software\\Zel\\B\\1.0"));
    a.AssignTo(&b);
    EXPECT_EQ(b.FullRegistryPath(), a.FullRegistryPath());
    EXPECT_EQ(b.AppVersion(), QStringLiteral("3.1"));
    EXPECT_EQ(b.Count(), 7);
    QObject other;
    EXPECT_THROW(a.AssignTo(&other), ESettingsError);
}

// The test program is not in the catalogue: a settings object created without
// a key has none, and its registry operations refuse instead of writing at
// the root of the registry.
TEST(Settings, NoKeyWithoutACurrentProduct)
{
    zel::test::TempPrefix prefix;
    SampleSettings s{QString()};
    EXPECT_TRUE(s.FullRegistryPath().isEmpty());
    EXPECT_FALSE(s.SaveToRegistry());
    EXPECT_THROW(s.LoadFromRegistry(), ESettingsError);
    EXPECT_TRUE(RegistryKey::open(RegRoot::CurrentUser, QString()).valueNames().isEmpty());
}
