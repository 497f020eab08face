#include "update/products.h"
#include "support/temp_prefix.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace zel::update;

namespace {

// Positions whose rows are given values; the others are filler rows.
const std::set<int> kGivenRows = {0,  4,  6,  9,  10, 11, 12, 13, 14, 17, 19, 20,
                                  21, 24, 25, 32, 33, 34, 35, 36, 37, 38, 39};

int positionOf(const TZelProduct *p)
{
    return p ? static_cast<int>(p - Products.data()) : -1;
}

int highestRowWithEmptyExeName()
{
    for (int pos = kProductCount - 1; pos >= 1; --pos)
        if (Products[pos].EXEName.isEmpty())
            return pos;
    return -1;
}

} // namespace

TEST(ProductTable, IdsFollowPositionsAndFillerNamesNeverCollide)
{
    for (int pos = 0; pos < kProductCount; ++pos) {
        const int expectedId = pos <= 32 ? pos : pos <= 38 ? 32 : pos - 6;
        EXPECT_EQ(Products[pos].ProductID, expectedId) << "position " << pos;
        EXPECT_EQ(Products[pos].Data, nullptr);
        EXPECT_TRUE(Products[pos].FileVersion.isEmpty() || pos == 33);
    }
    std::set<QString> givenNames;
    for (int pos : kGivenRows)
        if (!Products[pos].EXEName.isEmpty())
            givenNames.insert(Products[pos].EXEName.toUpper());
    for (int pos = 1; pos < kProductCount; ++pos) {
        if (kGivenRows.count(pos) || Products[pos].EXEName.isEmpty())
            continue;
        EXPECT_EQ(givenNames.count(Products[pos].EXEName.toUpper()), 0u) << "position " << pos;
    }
}

struct NameCase {
    const char *path;
    int position; // -1: no row; -2: the highest row with an empty name
};

class FindByExeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(FindByExeName, FindsTheHighestMatchingRow)
{
    const NameCase c = GetParam();
    const int expected = c.position == -2 ? highestRowWithEmptyExeName() : c.position;
    EXPECT_EQ(positionOf(FindProductByExeName(QString::fromUtf8(c.path))), expected) << c.path;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Paths, FindByExeName,
    ::testing::Values(NameCase{"C:\\Program Files\\Zel\\tmk.exe", 14}, NameCase{"platterly.exe", 32},
                      NameCase{"Z:\\opt\\zel\\zelstart.exe", 33}, NameCase{"/opt/zel/bin/ZELSTART", 33},
                      NameCase{"plyman.EXE", 37}, NameCase{"C:/x/Reelshift.tar.exe", -1},
                      NameCase{"D:reelshift.exe", 20}, NameCase{"probewise.exe", -1},
                      NameCase{"C:\\dir.with.dots\\spindle", 39}, NameCase{"", -2},
                      NameCase{"C:\\x\\", -2}, NameCase{"C:\\x\\.profile", -2}));
// clang-format on

struct DetectCase {
    const char *exe;
    std::optional<quint32> versionMS;
    std::optional<QString> fileVersion;
    int position;
    const char *storedFileVersion;
};

class DetectProduct : public ::testing::TestWithParam<DetectCase> {};

TEST_P(DetectProduct, MajorVersionPassThenNamePass)
{
    const DetectCase c = GetParam();
    std::array<QString, kProductCount> saved;
    for (int i = 0; i < kProductCount; ++i)
        saved[i] = Products[i].FileVersion;
    for (auto &p : Products)
        p.FileVersion.clear();

    TZelProduct *p = detectProduct(QString::fromUtf8(c.exe), ExecutableVersion{c.versionMS, c.fileVersion});
    EXPECT_EQ(positionOf(p), c.position) << c.exe;
    if (p) {
        EXPECT_EQ(p->FileVersion, QString::fromUtf8(c.storedFileVersion));
    }
    for (int i = 0; i < kProductCount; ++i) {
        if (Products.data() + i != p) {
            EXPECT_TRUE(Products[i].FileVersion.isEmpty()) << "position " << i;
        }
    }

    for (int i = 0; i < kProductCount; ++i)
        Products[i].FileVersion = saved[i];
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DetectProduct,
    // clang-format off
    ::testing::Values(
        DetectCase{"C:\\tmk.exe", 5u << 16 | 1, QStringLiteral("5.1.0.3"), 9, "5.1.0.3"},
        DetectCase{"C:\\tmk.exe", 4u << 16, QStringLiteral("4.0"), 4, "4.0"},
        DetectCase{"C:\\tmk.exe", 7u << 16, QStringLiteral("7.0.0.1"), 14, ""},
        DetectCase{"C:\\tmk.exe", std::nullopt, std::nullopt, 14, ""},
        DetectCase{"C:\\TMK.exe", 5u << 16, std::nullopt, 9, ""},
        DetectCase{"zelstart", 5u << 16, QStringLiteral("5.0.0.12"), 33, "5.0.0.12"},
        DetectCase{"platterly.exe", 3u << 16, QStringLiteral("3.2"), 10, "3.2"},
        DetectCase{"platterly.exe", 2u << 16, std::nullopt, 6, ""},
        DetectCase{"platterly.exe", std::nullopt, QStringLiteral("9.9"), 32, ""},
        DetectCase{"picsizer.exe", 1u << 16, QStringLiteral("1.4"), 18, "1.4"},
        DetectCase{"picsizer.exe", 3u << 16, QStringLiteral("3.0"), 22, ""},
        DetectCase{"Z:\\bin\\nothing.exe", 5u << 16, QStringLiteral("5.0"), -1, ""}));
// clang-format on

struct KeyCase {
    int position;
    bool parentOnly;
    bool withSubKey;
    const char *key;
};

class RegistryKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RegistryKey, BuildsTheVersionedKey)
{
    const KeyCase c = GetParam();
    EXPECT_EQ(GetProductRegistryKey(&Products[c.position], c.parentOnly, c.withSubKey), QString::fromUtf8(c.key));
}

INSTANTIATE_TEST_SUITE_P(Rows, RegistryKey,
                         ::testing::Values(KeyCase{33, false, false, "\\Software\\Zel\\Ember Suite\\5.0"},
                                           KeyCase{33, false, true, "\\Software\\Zel\\Ember Suite\\5.0\\Starter"},
                                           KeyCase{33, true, true, "\\Software\\Zel\\Ember Suite"},
                                           KeyCase{24, false, true, "\\Software\\Zel\\Clipkeep\\0.0"},
                                           KeyCase{21, false, false, "\\Software\\Zel\\Slidecraft 4\\4.0"}));

TEST(ProductUrls, HostComesFromTheEnvironmentOrThePrefix)
{
    zel::test::TempPrefix prefix;
    const QByteArray oldHost = qgetenv("ZEL_WEB_HOST");
    qunsetenv("ZEL_WEB_HOST");
    EXPECT_EQ(makerWebHost(), QStringLiteral("www.zel.example"));
    QFile hosts(prefix.path() + QStringLiteral("/hosts.ini"));
    ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
    hosts.write("[hosts]\nweb=127.0.0.1:8123\n");
    hosts.close();
    EXPECT_EQ(GetProductUpdatePageURL(&Products[33]), QStringLiteral("http://127.0.0.1:8123/update/discwright5.htm"));
    qputenv("ZEL_WEB_HOST", "localhost:9");
    EXPECT_EQ(siteBaseUrl(), QStringLiteral("http://localhost:9/"));
    if (oldHost.isEmpty())
        qunsetenv("ZEL_WEB_HOST");
    else
        qputenv("ZEL_WEB_HOST", oldHost);
}

TEST(ProductUrls, AConfiguredHostThatIsNoHostNameIsRefused)
{
    zel::test::TempPrefix prefix;
    const QByteArray oldHost = qgetenv("ZEL_WEB_HOST");
    qunsetenv("ZEL_WEB_HOST");
    const auto hostsIni = [&](const QByteArray &web) {
        QFile hosts(prefix.path() + QStringLiteral("/hosts.ini"));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        hosts.write("[hosts]\nweb=" + web + "\n");
    };
    // The scheme a value names is kept; anything else falls back to the default.
    const QList<std::pair<QByteArray, QString>> table = {
        {"https://secure.zel.example", "https://secure.zel.example"},
        {"http://127.0.0.1:8123/", "http://127.0.0.1:8123"},
        {"  web.zel.example  ", "http://web.zel.example"},
        {"ftp://files.zel.example", "http://www.zel.example"},
        {"evil.example/path", "http://www.zel.example"},
        {"two words", "http://www.zel.example"},
        {"\"quoted.example\"", "http://www.zel.example"},
    };
    for (const auto &[web, base] : table) {
        hostsIni(web);
        EXPECT_EQ(makerWebBase(), base) << web.toStdString();
    }
    // A line break (only the environment can carry one) refuses the value too.
    qputenv("ZEL_WEB_HOST", "127.0.0.1\nX-Injected: 1");
    hostsIni("web.zel.example");
    EXPECT_EQ(siteBaseUrl(), QStringLiteral("http://web.zel.example/"));
    if (oldHost.isEmpty())
        qunsetenv("ZEL_WEB_HOST");
    else
        qputenv("ZEL_WEB_HOST", oldHost);
}

TEST(ProductUrls, PagesBelowTheSiteBase)
{
    const QString base = siteBaseUrl();
    ASSERT_TRUE(base.startsWith(QStringLiteral("http://")));
    ASSERT_TRUE(base.endsWith(QLatin1Char('/')));
    EXPECT_EQ(GetProductWebPageURL(&Products[14]),
              base + QStringLiteral("products/Twinmark/twinmark.php?autoDetectLang=1"));
    EXPECT_EQ(GetProductUpdatePageURL(&Products[33]), base + QStringLiteral("update/discwright5.htm"));
    EXPECT_EQ(GetProductWebPageURL(nullptr), QString());
    EXPECT_EQ(GetProductRegistryKey(nullptr, false, false), QString());
}

// The test program itself carries no catalogue name: nothing is cached and
// every call detects again.
TEST(CurrentProduct, UnknownExecutableIsNotCached)
{
    zel::test::TempPrefix prefix;
    EXPECT_EQ(GetCurrentProduct(), nullptr);
    EXPECT_EQ(GetCurrentProduct(), nullptr);
}

// Run in a copy of this program named like a catalogue row (see below).
TEST(CurrentProduct, ChildDetectsItsOwnName)
{
    const QByteArray expected = qgetenv("ZEL_PRODUCT_CHILD_EXPECT");
    if (expected.isEmpty())
        GTEST_SKIP() << "runs only inside a renamed copy";
    TZelProduct *first = GetCurrentProduct();
    ASSERT_EQ(positionOf(first), expected.toInt());
    EXPECT_EQ(first->FileVersion, qEnvironmentVariable("ZEL_PRODUCT_CHILD_VERSION"));
    EXPECT_EQ(GetCurrentProduct(), first);
}

TEST(CurrentProduct, RenamedExecutableIsDetectedAndCached)
{
    // This program carries the version record 5.0.0.12: the major-version pass
    // finds rows of major version 5 and fills their FileVersion; other names
    // fall back to the name pass, which leaves it empty.
    const struct {
        const char *name;
        int position;
        const char *fileVersion;
    } cases[] = {{"zelstart", 33, "5.0.0.12"},
                 {"Savewell.bin", 36, "5.0.0.12"},
                 {"tmk.exe", 9, "5.0.0.12"},
                 {"REELSHIFT", 20, ""},
                 {"clipkeep.exe", 24, ""}};
    zel::test::TempPrefix prefix;
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QString::fromUtf8(c.name));
        ASSERT_TRUE(QFile::copy(self, copy));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEL_PRODUCT_CHILD_EXPECT"), QString::number(c.position));
        env.insert(QStringLiteral("ZEL_PRODUCT_CHILD_VERSION"), QString::fromLatin1(c.fileVersion));
        child.setProcessEnvironment(env);
        child.start(copy, {QStringLiteral("--gtest_filter=CurrentProduct.ChildDetectsItsOwnName")});
        ASSERT_TRUE(child.waitForFinished(20000)) << c.name;
        EXPECT_EQ(child.exitCode(), 0) << c.name << child.readAllStandardOutput().toStdString();
    }
}
