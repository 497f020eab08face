// The task catalogue and the program locators, against a fresh prefix with
// the registry values and folders that installers would leave.

#include "launcher/catalogue.h"
#include "launcher/starteritem.h"
#include "launcher/launcher_fixture.h"
#include "update/products.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace zel;
using namespace zel::launcher;
using platform::RegRoot;
using test::LauncherPrefix;

namespace {

const QString kZel = QStringLiteral("\\SOFTWARE\\Zel");

/// Every item of the catalogue by key.
std::map<QString, TStarterItem *> itemsByKey()
{
    std::map<QString, TStarterItem *> items;
    for (int g = 0; g < StarterGroups->Count(); ++g) {
        for (int i = 0; i < StarterGroups->Items(g)->Count(); ++i) {
            TStarterItem *item = StarterGroups->Items(g)->Items(i);
            items[item->FRef] = item;
        }
    }
    return items;
}

class CatalogueTest : public ::testing::Test {
protected:
    void TearDown() override { FreeStarterCatalogue(); }
    LauncherPrefix prefix;
};

TEST_F(CatalogueTest, NothingInstalledStillGivesEveryTaskAWebLink)
{
    qputenv("ZEL_WEB_HOST", "127.0.0.1:8123");
    BuildStarterCatalogue();
    ASSERT_NE(StarterGroups, nullptr);
    ASSERT_EQ(StarterGroups->Count(), 5);
    const int sizes[] = {5, 4, 4, 4, 4};
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(StarterGroups->Items(g)->Count(), sizes[g]);
        EXPECT_EQ(StarterGroups->Items(g)->StarterGroup, E_StarterGroup(g));
    }
    EXPECT_EQ(StarterGroups->currentStarterGroup(), Sg_All);

    const auto items = itemsByKey();
    ASSERT_EQ(items.size(), 21u);
    for (const auto &[key, item] : items) {
        EXPECT_FALSE(item->FInstalled) << key.toStdString();
        EXPECT_EQ(item->Picture(), QStringLiteral("IMG_DOWNLOAD_") + key);
        EXPECT_EQ(item->FullFURL(),
                  QStringLiteral("http://127.0.0.1:8123/products/") + item->FURL + QStringLiteral("?from=starter_v5"));
        EXPECT_EQ(item->FTranslatedName, item->FOriginalName);
    }
    const std::map<QString, QString> downloadCaptions = {
        {"REELSHIFT", "Download Reelshift"},
        {"SLIDECRAFT", "Download Slidecraft"},
        {"CLIPKEEP", "Download Clipkeep"},
        {"DISCTRANS", "Download Disctrans"},
    };
    for (const auto &[key, caption] : downloadCaptions)
        EXPECT_EQ(items.at(key)->FTranslatedName, caption);
    // The scheduler's page is the inspection program's page.
    EXPECT_EQ(items.at("SCHEDULER")->FURL, QStringLiteral("probewise/probewise.php"));
    EXPECT_EQ(items.at("PROBEWISE")->FURL, items.at("SCHEDULER")->FURL);
    EXPECT_EQ(items.at("COPYAUDIO")->FCmdLine, QStringLiteral("profilename=Audio CD"));
    EXPECT_TRUE(items.at("COPYDVD")->FCmdLine.isEmpty());
    EXPECT_TRUE(items.at("COPYBLURAY")->FCmdLine.isEmpty());
    EXPECT_EQ(items.at("CREATEISO")->FCmdLine, QStringLiteral("/ptype=createiso"));
    qunsetenv("ZEL_WEB_HOST");
}

TEST_F(CatalogueTest, InstalledProgramsChangePicturesCaptionsAndProducts)
{
    LauncherPrefix::makeFile(QStringLiteral("C:\\Suite\\plyman.exe"));
    LauncherPrefix::makeFile(QStringLiteral("C:\\Apps\\Reel shift\\reelshift.exe"));
    LauncherPrefix::setValue(RegRoot::CurrentUser, kZel, QStringLiteral("Ember Suite"), QStringLiteral("C:\\Suite"));
    LauncherPrefix::setValue(RegRoot::LocalMachine, kZel, QStringLiteral("Reelshift"),
                             QStringLiteral("C:\\Apps\\Reel shift\\reelshift.exe"));
    BuildStarterCatalogue();
    const auto items = itemsByKey();
    for (const char *key : {"CREATEDATA", "MULTISESSION", "CREATEISO", "BURNISO", "CREATEDVD", "CREATEBLURAY",
                            "CREATEAUDIO", "CREATEMP3"}) {
        EXPECT_TRUE(items.at(key)->FInstalled) << key;
        EXPECT_EQ(items.at(key)->Picture(), QStringLiteral("IMG_START_") + QString::fromLatin1(key));
        ASSERT_NE(items.at(key)->FProductInfo, nullptr);
        EXPECT_EQ(items.at(key)->FProductInfo->ProductName, QStringLiteral("Zel Ember Suite Manager"));
    }
    EXPECT_FALSE(items.at("TUNER")->FInstalled);
    EXPECT_TRUE(items.at("REELSHIFT")->FInstalled);
    EXPECT_EQ(items.at("REELSHIFT")->FTranslatedName, QStringLiteral("Convert your movies to DVD"));
    // No catalogue row for the inspection program.
    EXPECT_EQ(items.at("PROBEWISE")->FProductInfo, nullptr);
    ASSERT_NE(items.at("TUNER")->FProductInfo, nullptr);
    EXPECT_EQ(items.at("TUNER")->FProductInfo->ProductName, QStringLiteral("Zel Ember Suite Tuner"));

    // Installing while running changes nothing already built.
    LauncherPrefix::makeFile(QStringLiteral("C:\\Suite\\plytuner.exe"));
    EXPECT_FALSE(items.at("TUNER")->FInstalled);
    EXPECT_EQ(items.at("TUNER")->Picture(), QStringLiteral("IMG_DOWNLOAD_TUNER"));
}

/// One locator case: what is installed, which locator, what it answers.
struct LocatorCase {
    const char *name;
    std::function<void()> setup;
    TGetEXEProc locator;
    QString expected;
};

class LocatorTest : public ::testing::TestWithParam<LocatorCase> {
protected:
    LauncherPrefix prefix;
};

TEST_P(LocatorTest, AnswersThePathOfTheProgram)
{
    GetParam().setup();
    EXPECT_EQ(GetParam().locator(), GetParam().expected);
}

void suite(const QString &value)
{
    LauncherPrefix::setValue(RegRoot::CurrentUser, kZel, QStringLiteral("Ember Suite"), value);
}
void machine(const char *name, const QString &value, const QString &key = kZel)
{
    LauncherPrefix::setValue(RegRoot::LocalMachine, key, QString::fromLatin1(name), value);
}
const QString kSuiteDefault = QStringLiteral("C:\\program files\\Zel\\Discwright");
const QString kTwinmarkDefault = QStringLiteral("C:\\program files\\Zel\\Twinmark6");

const LocatorCase kLocatorCases[] = {
    {"SuiteFolderWithTrailingBackslash",
     [] {
         LauncherPrefix::makeFolder(QStringLiteral("C:\\My Suite"));
         suite(QStringLiteral("C:\\My Suite\\"));
     },
     GetManagerEXE, QStringLiteral("C:\\My Suite\\plyman.exe")},
    {"SuiteMissingUsesDefaultFolder", [] { LauncherPrefix::makeFolder(kSuiteDefault); }, GetManagerEXE,
     kSuiteDefault + QStringLiteral("\\plyman.exe")},
    {"SuiteFolderGoneUsesDefaultFolder",
     [] {
         LauncherPrefix::makeFolder(kSuiteDefault);
         suite(QStringLiteral("C:\\Removed"));
     },
     GetTunerEXE, kSuiteDefault + QStringLiteral("\\plytuner.exe")},
    {"SuiteAndDefaultMissingGiveBareName", [] {}, GetManagerEXE, QStringLiteral("plyman.exe")},
    {"SuiteValueOfLocalMachineIsNotRead",
     [] {
         LauncherPrefix::makeFolder(QStringLiteral("C:\\Suite"));
         LauncherPrefix::setValue(RegRoot::LocalMachine, kZel, QStringLiteral("Ember Suite"),
                                  QStringLiteral("C:\\Suite"));
     },
     GetManagerEXE, QStringLiteral("plyman.exe")},
    {"TwinmarkFolderWithSpace",
     [] {
         LauncherPrefix::makeFile(QStringLiteral("C:\\Copy Tools\\tmk.exe"));
         machine("Twinmark6", QStringLiteral("C:\\Copy Tools\\tmk.exe"));
     },
     GetTwinmarkEXE, QStringLiteral("C:\\Copy Tools\\tmk.exe")},
    {"TwinmarkWithoutSeparatorUsesDefault",
     [] {
         LauncherPrefix::makeFolder(kTwinmarkDefault);
         machine("Twinmark6", QStringLiteral("tmk.exe"));
     },
     GetTwinmarkEXE, kTwinmarkDefault + QStringLiteral("\\tmk.exe")},
    {"TwinmarkNowhere", [] { machine("Twinmark6", QStringLiteral("tmk.exe")); }, GetTwinmarkEXE,
     QStringLiteral("tmk.exe")},
    {"SpindleTrailingBackslashKept",
     [] {
         LauncherPrefix::makeFolder(QStringLiteral("C:\\Spindle"));
         machine("Spindle", QStringLiteral("C:\\Spindle\\"));
     },
     GetSpindleEXE, QStringLiteral("C:\\Spindle\\spindle.exe")},
    {"SavewellExpanded", [] { machine("Savewell", QStringLiteral("C:\\Backup\\..\\Savewell")); }, GetSavewellEXE,
     QStringLiteral("C:\\Savewell\\savewell.exe")},
    {"WipewellFolder", [] { machine("Wipewell", QStringLiteral("C:\\Erase")); }, GetWipewellEXE,
     QStringLiteral("C:\\Erase\\wipewell.exe")},
    {"ProbewiseFollowsWipewell", [] { machine("Wipewell", QStringLiteral("C:\\Erase")); }, GetProbewiseEXE,
     QStringLiteral("C:\\Erase\\probewise.exe")},
    {"ProbewiseWithoutWipewell", [] {}, GetProbewiseEXE, QStringLiteral("probewise.exe")},
    {"LayerkitLosesOneSeparator", [] { machine("Layerkitsetup", QStringLiteral("C:\\Kit\\setup.exe\\")); },
     GetLayerkitSetupEXE, QStringLiteral("C:\\Kit\\setup.exe")},
    {"SlidecraftAsRead", [] { machine("slidecraft", QStringLiteral("C:\\Slides\\slidecraft.exe")); }, GetSlidecraftEXE,
     QStringLiteral("C:\\Slides\\slidecraft.exe")},
    {"SlidecraftWithSpaceMissingIsEmpty", [] { machine("slidecraft", QStringLiteral("C:\\No Such\\s.exe")); },
     GetSlidecraftEXE, QString()},
    {"ReelshiftAsRead", [] { machine("Reelshift", QStringLiteral("D:\\r s\\reelshift.exe")); }, GetReelshiftEXE,
     QStringLiteral("D:\\r s\\reelshift.exe")},
    {"ClipkeepFromItsOwnKey",
     [] {
         machine("ZelClipkeep", QStringLiteral("C:\\Clip\\clipkeep.exe"), QStringLiteral("\\Software\\Zel\\Clipkeep"));
     },
     GetClipkeepEXE, QStringLiteral("C:\\Clip\\clipkeep.exe")},
    {"ClipkeepNotInTheZelKey", [] { machine("ZelClipkeep", QStringLiteral("C:\\Clip\\clipkeep.exe")); }, GetClipkeepEXE,
     QString()},
    {"DisctransAsRead", [] { machine("Disctrans", QStringLiteral("C:\\DT\\disctrans.exe")); }, GetDisctransEXE,
     QStringLiteral("C:\\DT\\disctrans.exe")},
};

INSTANTIATE_TEST_SUITE_P(Locators, LocatorTest, ::testing::ValuesIn(kLocatorCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LocatorPaths, ExistenceNeedsADirectoryWithoutTrailingSeparator)
{
    LauncherPrefix prefix;
    LauncherPrefix::makeFolder(QStringLiteral("C:\\Here"));
    LauncherPrefix::makeFile(QStringLiteral("C:\\Here\\file.txt"));
    EXPECT_TRUE(paths::exists(QStringLiteral("C:\\Here")));
    EXPECT_FALSE(paths::exists(QStringLiteral("C:\\Here\\")));
    EXPECT_FALSE(paths::exists(QStringLiteral("C:\\Here\\file.txt")));
    EXPECT_FALSE(paths::exists(QString()));
    EXPECT_TRUE(paths::exists(QStringLiteral("C:")));
    EXPECT_TRUE(paths::exists(QStringLiteral("C:\\")));
    EXPECT_EQ(paths::directoryPart(QStringLiteral("C:\\a/b\\c.exe")), QStringLiteral("C:\\a/b"));
    EXPECT_EQ(paths::directoryPart(QStringLiteral("C:tmk.exe")), QStringLiteral("C"));
    EXPECT_EQ(paths::directoryPart(QStringLiteral("tmk.exe")), QString());
    EXPECT_EQ(paths::join(QString(), QStringLiteral("a.exe")), QStringLiteral("a.exe"));
    EXPECT_EQ(paths::join(QStringLiteral("C:\\x/"), QStringLiteral("a.exe")), QStringLiteral("C:\\x/\\a.exe"));
}

} // namespace
