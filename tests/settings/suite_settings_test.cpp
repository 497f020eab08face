// The suite's shared settings: published order and defaults as stored, the
// per-click reload, the quick-access list, the computed folders, the disc-image
// path, the writing-speed choice, the sound-event rule and the change
// broadcast.

#include "settings/embersuitesettings.h"
#include "support/child_process.h"
#include "support/temp_prefix.h"
#include "support/wait.h"

#include "framework/stringlist.h"
#include "platform/broadcast.h"
#include "platform/paths.h"
#include "platform/regfile.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>

#include <csignal>

using zel::platform::RegistryKey;
using zel::platform::RegRoot;
using zel::settings::TEmberSuiteSettings;

namespace {

const QString kSuiteKey = QStringLiteral("\\Software\\Zel\\Ember Suite\\5.0");

// clang-format off
const QStringList kStoredNames = {
    "AppVersion", "Gen_UseSIC", "Gen_DefaultProjectType", "Gen_QuickAccessButtons", "Gen_CloseStarter",
    "We_EnableMultiInstance", "We_ShowToolbarCaption", "We_MP3TempFolder", "We_DefaultProjectLocation",
    "We_DefaultISOLocation", "We_DefaultDVDVideoLocation", "We_DefaultBDVideoLocation",
    "Gen_DoNotCloseOnCompletion", "Gen_Eject", "Gen_VerifyMedia", "Gen_CheckUpdate", "Gen_PollPeriodDays",
    "Gen_AdvancedUser", "Disp_OnTop", "Disp_AutoTransparency", "Disp_Opacity", "Disp_TimeDelay",
    "Disp_ShowDetails", "Disp_ShowHint", "Lab_PromptToEdit", "Lab_NameChoice", "Lab_FixedName",
    "Fs_WarnOnFileChange", "Fs_IncludeSystem", "Fs_IncludeHidden", "Fs_AlwaysUsePathName", "Fs_PreservePathName",
    "Fs_IncludeIso", "Fs_IncludeJoliet", "Fs_IncludeUdf", "Fs_IncludeCGMS", "Fs_IncludeIsoFileVersion",
    "Rw_AutoErase", "Rw_SlowErase", "Log_SaveLog", "Log_Incremental", "Log_FileName", "Log_MaxLines",
    "We_AnotherCopy", "We_AutoTemp", "We_DefaultDriveLetter", "We_TempFolder", "We_CacheAllFiles",
    "We_CacheNetworkFiles", "We_CacheRemovableMediaFiles", "We_CacheSmallFiles", "We_SmallBelowSize",
    "We_WarnRestrictedProcess", "We_AllowOverburn", "Ms_UseMultisession", "Ms_EraseRw", "Ms_MsBehaviour",
    "Ms_ImportPreviousSession", "Ms_PreserveVolumeName", "Ms_DuplicateDirBehaviour", "Ms_DuplicateFileBehaviour",
    "Aud_AutoAdjust", "Aud_NoGap", "Aud_SoundLevel", "Aud_ShellTolerance", "Aud_SampleSound",
    "Aud_PlayProjectAsPlaylist", "Wd_DefaultDataWriter", "Wd_DefaultVideoWriter", "Wd_DefaultAudioWriter",
    "Wd_TargetCdFloatingSpeed", "Wd_TargetDvdFloatingSpeed", "Wd_TargetBdFloatingSpeed",
    "Wd_ShowWriterSelectionDialog", "Wd_HdBurn", "Wd_Sao", "Wd_WriteAsDvdRom", "Stat_Allow", "Se_PlaySoundEvents",
    "Se_OnCompletion", "Se_OnQuestion", "Se_OnMediaRequired", "Se_OnProblemDetected", "Se_OnUpdateAvailable",
    "Sapp_CurrentPage"};
// clang-format on

// Expected stored defaults: a string value's text, or a number for 32-bit values.
struct StoredDefault {
    const char *name;
    const char *text; // nullptr: a 32-bit number
    qint64 number;
};

// clang-format off
const StoredDefault kDefaults[] = {
    {"Gen_UseSIC", "FALSE", 0}, {"Gen_DefaultProjectType", nullptr, 0},
    {"Gen_QuickAccessButtons", "0,1,2,3,4", 0}, {"Gen_CloseStarter", "FALSE", 0},
    {"We_EnableMultiInstance", "TRUE", 0}, {"Gen_DoNotCloseOnCompletion", "TRUE", 0},
    {"Gen_VerifyMedia", "FALSE", 0}, {"Gen_PollPeriodDays", nullptr, 7}, {"Disp_Opacity", nullptr, 50},
    {"Disp_TimeDelay", nullptr, 30}, {"Lab_NameChoice", nullptr, 4}, {"Lab_FixedName", "MY_BACKUP", 0},
    {"Fs_IncludeHidden", "TRUE", 0}, {"Fs_IncludeUdf", "FALSE", 0}, {"Log_MaxLines", nullptr, 0},
    {"We_AutoTemp", "TRUE", 0}, {"We_DefaultDriveLetter", "", 0}, {"We_SmallBelowSize", "8", 0},
    {"Ms_MsBehaviour", "MSP_ASK", 0}, {"Ms_DuplicateDirBehaviour", "DDB_OVERRIDE", 0},
    {"Ms_DuplicateFileBehaviour", "DFB_OVERRIDE", 0}, {"Aud_SoundLevel", nullptr, -18},
    {"Aud_ShellTolerance", nullptr, 50}, {"Aud_SampleSound", "", 0}, {"Wd_DefaultDataWriter", nullptr, 0},
    {"Wd_DefaultAudioWriter", nullptr, 0}, {"Wd_HdBurn", "TRUE", 0}, {"Stat_Allow", "TRUE", 0},
    {"Se_OnCompletion", "", 0}, {"Sapp_CurrentPage", nullptr, 0},
};
// clang-format on

} // namespace

TEST(SuiteSettings, NewKeyHoldsEveryDefaultInDeclarationOrder)
{
    zel::test::TempPrefix prefix;
    TEmberSuiteSettings s;
    EXPECT_EQ(s.FullRegistryPath(), kSuiteKey);
    EXPECT_EQ(s.AppVersion(), QStringLiteral("5.0.0.12"));
    ASSERT_TRUE(s.LoadFromRegistry());

    const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, kSuiteKey);
    EXPECT_EQ(key.valueNames(), kStoredNames);
    EXPECT_EQ(key.readString(QStringLiteral("AppVersion")), QStringLiteral("5.0.0.12"));
    for (const StoredDefault &d : kDefaults) {
        const QString name = QString::fromLatin1(d.name);
        if (d.text)
            EXPECT_EQ(key.readString(name), QString::fromUtf8(d.text)) << d.name;
        else
            EXPECT_EQ(key.readDWord(name), static_cast<uint32_t>(d.number)) << d.name;
    }
    for (const char *speed : {"Wd_TargetCdFloatingSpeed", "Wd_TargetDvdFloatingSpeed", "Wd_TargetBdFloatingSpeed"})
        EXPECT_EQ(key.readBinary(QString::fromLatin1(speed)), QByteArray(10, '\0')) << speed;
    EXPECT_TRUE(key.readString(QStringLiteral("Log_FileName")).endsWith(QStringLiteral("\\Zel\\Discwright.log")));
    EXPECT_TRUE(key.readString(QStringLiteral("We_MP3TempFolder")).endsWith(QStringLiteral("\\Zel\\MP3Temp\\")));
}

TEST(SuiteSettings, ReloadSeesAChangeMadeByAnotherProgram)
{
    zel::test::TempPrefix prefix;
    TEmberSuiteSettings launcher;
    ASSERT_TRUE(launcher.LoadFromRegistry());
    EXPECT_FALSE(launcher.Gen_CloseStarter());

    TEmberSuiteSettings other;
    other.SetGen_CloseStarter(true);
    other.SetGen_QuickAccessButtons(QStringLiteral("2,5"));
    ASSERT_TRUE(other.Save());

    ASSERT_TRUE(launcher.LoadFromRegistry());
    EXPECT_TRUE(launcher.Gen_CloseStarter());
    EXPECT_EQ(launcher.Gen_QuickAccessButtons(), QStringLiteral("2,5"));
    EXPECT_EQ(launcher.QuickAccessList()->Count(), 2);
}

// Another program stopped in the middle of an import holds the store's write
// lock. The launcher's settings load (opening the store for the first time)
// and a query by another program still read, both at once, and see the state
// before that import; either would fail after the busy time-out if it waited.
TEST(SuiteSettings, LoadAndQueryReadWhileAnotherProgramHoldsItsWrite)
{
    zel::test::TempPrefix seeded;
    TEmberSuiteSettings seed;
    seed.SetGen_PollPeriodDays(3);
    ASSERT_TRUE(seed.SaveToRegistry());
    const auto sections = zel::platform::collectRegTree(*zel::platform::Registry::current(), RegRoot::CurrentUser,
                                                        QStringLiteral("Software"));

    zel::test::TempPrefix prefix; // a file this process has not opened yet
    const QString file = prefix.filePath(QStringLiteral("registry.db"));
    ASSERT_TRUE(zel::platform::applyRegFile(*zel::platform::Registry::openFile(file), sections));

    const QString zelreg =
        qEnvironmentVariable("ZEL_BIN_DIR", QCoreApplication::applicationDirPath()) + QStringLiteral("/zelreg");
    QProcess writer;
    writer.start(zelreg, {QStringLiteral("import"), QStringLiteral("-")});
    ASSERT_TRUE(writer.waitForStarted(10000));
    writer.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER" + kSuiteKey.toUtf8()
                 + "]\r\n\"Gen_PollPeriodDays\"=dword:00000009\r\n");
    sqlite3 *probe = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &probe), SQLITE_OK);
    const bool held = zel::test::waitFor([&] {
        if (sqlite3_exec(probe, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY)
            return true;
        sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    });
    sqlite3_close(probe);
    ASSERT_TRUE(held);
    ::kill(pid_t(writer.processId()), SIGSTOP);

    QProcess query;
    query.start(zelreg,
                {QStringLiteral("query"), QStringLiteral("HKCU") + kSuiteKey, QStringLiteral("Gen_PollPeriodDays")});
    TEmberSuiteSettings launcher;
    bool loaded = false;
    EXPECT_NO_THROW(loaded = launcher.LoadFromRegistry());
    EXPECT_TRUE(loaded);
    EXPECT_EQ(launcher.Gen_PollPeriodDays(), 3);
    EXPECT_TRUE(query.waitForFinished(40000));
    EXPECT_EQ(query.exitCode(), 0) << query.readAllStandardError().toStdString();
    EXPECT_TRUE(query.readAllStandardOutput().contains("REG_DWORD    0x3"));

    ::kill(pid_t(writer.processId()), SIGCONT);
    writer.kill();
    writer.waitForFinished(10000);
    EXPECT_EQ(RegistryKey::open(RegRoot::CurrentUser, kSuiteKey).readDWord(QStringLiteral("Gen_PollPeriodDays")), 3u);
}

TEST(SuiteSettings, QuickAccessGoesThroughTheListsCommaText)
{
    TEmberSuiteSettings s;
    EXPECT_EQ(s.Gen_QuickAccessButtons(), QStringLiteral("0,1,2,3,4"));
    const struct {
        const char *in;
        const char *out;
        int count;
    } cases[] = {{"2,5", "2,5", 2}, {"2 5", "2,5", 2}, {"", "", 0}, {"\"a b\",c", "\"a b\",c", 2}};
    for (const auto &c : cases) {
        s.SetGen_QuickAccessButtons(QString::fromUtf8(c.in));
        EXPECT_EQ(s.Gen_QuickAccessButtons(), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(s.QuickAccessList()->Count(), c.count) << c.in;
    }
}

TEST(SuiteSettings, ComputedFoldersAreComputedOnceUntilCleared)
{
    zel::test::TempPrefix prefix;
    TEmberSuiteSettings s;
    const QString mp3 = s.We_MP3TempFolder();
    EXPECT_EQ(mp3,
              zel::platform::specialFolder(zel::platform::Csidl::CommonAppData) + QStringLiteral("\\Zel\\MP3Temp\\"));
    s.SetWe_MP3TempFolder(QStringLiteral("D:\\mine\\"));
    EXPECT_EQ(s.We_MP3TempFolder(), QStringLiteral("D:\\mine\\"));
    s.SetWe_MP3TempFolder(QString());
    EXPECT_EQ(s.We_MP3TempFolder(), mp3);

    EXPECT_EQ(s.We_DefaultProjectLocation(), QStringLiteral("Projects\\"));
    TEmberSuiteSettings::SetSuiteFolderProvider([] { return QStringLiteral("C:\\Program Files\\Zel\\Discwright"); });
    s.SetWe_DefaultProjectLocation(QString());
    EXPECT_EQ(s.We_DefaultProjectLocation(), QStringLiteral("C:\\Program Files\\Zel\\Discwright\\Projects\\"));

    // The bare folder that runs without a suite folder left in the key is
    // never a usable folder: it is computed again like an empty value, also
    // when it comes from the registry.
    for (const char *bare : {"Projects\\", "projects\\"}) {
        s.SetWe_DefaultProjectLocation(QString::fromLatin1(bare));
        EXPECT_EQ(s.We_DefaultProjectLocation(), QStringLiteral("C:\\Program Files\\Zel\\Discwright\\Projects\\"));
    }
    zel::platform::RegistryKey::open(zel::platform::RegRoot::CurrentUser, s.FullRegistryPath(),
                                     zel::platform::RegAccess::Create)
        .writeString(QStringLiteral("We_DefaultProjectLocation"), QStringLiteral("Projects\\"));
    TEmberSuiteSettings loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry());
    EXPECT_EQ(zel::platform::RegistryKey::open(zel::platform::RegRoot::CurrentUser, s.FullRegistryPath())
                  .readString(QStringLiteral("We_DefaultProjectLocation")),
              QStringLiteral("C:\\Program Files\\Zel\\Discwright\\Projects\\"));
    s.SetWe_DefaultProjectLocation(QStringLiteral("D:\\Projects\\"));
    EXPECT_EQ(s.We_DefaultProjectLocation(), QStringLiteral("D:\\Projects\\"));
    TEmberSuiteSettings::SetSuiteFolderProvider({});
}

struct SpeedCase {
    float desired;
    float speed;
    int index;
};

class NearestSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(NearestSpeed, PicksTheNearestAndTheSlowerOnTies)
{
    const SpeedCase c = GetParam();
    const QList<float> speeds = {24, 18, 16, 12, 8};
    zel::framework::TStringList list;
    for (float v : speeds)
        list.AddObject(QString::number(v) + QLatin1Char('x'), TEmberSuiteSettings::speedObject(v));
    TEmberSuiteSettings s;
    int index = -2;
    EXPECT_EQ(s.GetNearestFloatWritingSpeed(&list, c.desired, index), c.speed);
    EXPECT_EQ(index, c.index);
}

INSTANTIATE_TEST_SUITE_P(Speeds, NearestSpeed,
                         ::testing::Values(SpeedCase{17, 16, 2}, SpeedCase{30, 24, 0}, SpeedCase{2, 8, 4},
                                           SpeedCase{12, 12, 3}, SpeedCase{24, 24, 0}, SpeedCase{8, 8, 4},
                                           SpeedCase{20, 18, 1}, SpeedCase{21, 18, 1}, SpeedCase{22, 24, 0},
                                           SpeedCase{10, 8, 4}));

TEST(SuiteSettings, BuildTempFileNameChoosesAFolderWithSpace)
{
    zel::test::TempPrefix prefix;
    const QRegularExpression dated(QStringLiteral("^Disc_\\d{8}_\\d{6}_\\d{3}\\.iso$"));
    TEmberSuiteSettings s;

    // No folder has that much space: false, and only the dated name is left.
    QString name = QStringLiteral("C:\\images\\Disc");
    EXPECT_FALSE(s.BuildTempFileName(name, std::numeric_limits<qint64>::max()));
    EXPECT_TRUE(dated.match(name).hasMatch()) << name.toStdString();
    EXPECT_TRUE(s.We_TempFolder().isEmpty());

    // Automatic: the all-users data folder's "Zel", created and remembered.
    name = QStringLiteral("Disc");
    ASSERT_TRUE(s.BuildTempFileName(name, 0));
    const QString automatic =
        zel::platform::specialFolder(zel::platform::Csidl::CommonAppData) + QStringLiteral("\\Zel");
    EXPECT_EQ(s.We_TempFolder(), automatic);
    EXPECT_TRUE(zel::platform::directoryExists(automatic));
    EXPECT_TRUE(name.startsWith(automatic + QLatin1Char('\\')));
    EXPECT_TRUE(dated.match(name.mid(automatic.size() + 1)).hasMatch()) << name.toStdString();

    // The remembered folder exists now and is used with its backslash once.
    name = QStringLiteral("Disc");
    ASSERT_TRUE(s.BuildTempFileName(name, 0));
    EXPECT_EQ(s.We_TempFolder(), automatic + QLatin1Char('\\'));
    EXPECT_FALSE(name.contains(QStringLiteral("\\\\")));

    // A file where the automatic folder belongs: the current directory is next.
    TEmberSuiteSettings fresh;
    QDir(zel::platform::hostPath(automatic)).removeRecursively();
    QFile blocker(zel::platform::hostPath(automatic));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    name = QStringLiteral("Disc");
    ASSERT_TRUE(fresh.BuildTempFileName(name, 0));
    EXPECT_EQ(fresh.We_TempFolder(), zel::platform::currentDirectory());
    EXPECT_TRUE(name.startsWith(zel::platform::currentDirectory()));

    // Manual folder: used as it is, the answer says whether it has the space.
    s.SetWe_AutoTemp(false);
    s.SetWe_TempFolder(QStringLiteral("C:\\manual"));
    name = QStringLiteral("Disc");
    EXPECT_TRUE(s.BuildTempFileName(name, 0));
    EXPECT_TRUE(name.startsWith(QStringLiteral("C:\\manual\\Disc_")));
    name = QStringLiteral("Disc");
    EXPECT_FALSE(s.BuildTempFileName(name, std::numeric_limits<qint64>::max()));
    EXPECT_TRUE(name.startsWith(QStringLiteral("C:\\manual\\Disc_")));
    EXPECT_EQ(s.We_TempFolder(), QStringLiteral("C:\\manual"));
    // More than a negative size is free on every drive.
    name = QStringLiteral("Disc");
    EXPECT_TRUE(s.BuildTempFileName(name, -1));
    EXPECT_TRUE(name.startsWith(QStringLiteral("C:\\manual\\Disc_")));
}

TEST(SuiteSettings, SaveDropsMissingAndBuiltInSoundFiles)
{
    zel::test::TempPrefix prefix;
    const QString existing = prefix.path() + QStringLiteral("/done.wav");
    const QString builtIn = prefix.path() + QStringLiteral("/OnQuestion_en.wav");
    for (const QString &path : {existing, builtIn}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TEmberSuiteSettings s;
    s.SetSe_OnCompletion(existing);
    s.SetSe_OnQuestion(builtIn);
    s.SetSe_OnMediaRequired(prefix.path() + QStringLiteral("/gone.wav"));
    s.SetSe_OnProblemDetected(existing);
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(s.Se_OnCompletion(), existing);
    EXPECT_EQ(s.Se_OnQuestion(), QString());
    EXPECT_EQ(s.Se_OnMediaRequired(), QString());
    EXPECT_EQ(s.Se_OnProblemDetected(), existing);
    const RegistryKey key = RegistryKey::open(RegRoot::CurrentUser, kSuiteKey);
    EXPECT_EQ(key.readString(QStringLiteral("Se_OnCompletion")), existing);
    EXPECT_EQ(key.readString(QStringLiteral("Se_OnQuestion")), QString());
}

namespace {

// Files below the prefix's drive C:, given as Windows paths.
void makeFiles(const QStringList &windowsPaths)
{
    for (const QString &path : windowsPaths) {
        const QString host = zel::platform::hostPath(path);
        QDir().mkpath(QFileInfo(host).path());
        QFile f(host);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }
}

void setSoundPath(RegRoot root, const QString &folder)
{
    RegistryKey::open(root, QStringLiteral("Software\\Zel\\Common"), zel::platform::RegAccess::Create)
        .writeString(QStringLiteral("SoundPath"), folder);
}

QStringList soundSettings(const TEmberSuiteSettings &s)
{
    return {s.Se_OnCompletion(), s.Se_OnQuestion(), s.Se_OnMediaRequired(), s.Se_OnProblemDetected(),
            s.Se_OnUpdateAvailable()};
}

} // namespace

TEST(SuiteSettings, DefaultSoundsAreTheFirstWavOfEachEventInTheSoundFolder)
{
    zel::test::TempPrefix prefix;
    makeFiles({QStringLiteral("C:\\Sounds\\OnQuestion_b.wav"), QStringLiteral("C:\\Sounds\\onquestion_a.WAV"),
               QStringLiteral("C:\\Sounds\\OnQuestion_0.txt"), QStringLiteral("C:\\Sounds\\xOnNewVersion_1.wav"),
               QStringLiteral("C:\\Sounds\\OnOperationComplete_.wav"),
               QStringLiteral("C:\\Sounds\\OnProblemDetected_folder.wav\\inside.wav"),
               QStringLiteral("C:\\Machine\\OnQuestion_z.wav"), QStringLiteral("C:\\Machine\\OnNewVersion_2.wav"),
               QStringLiteral("C:\\Mine\\OnQuestion_mine.wav"), QStringLiteral("C:\\Mine\\done.wav")});
    // The user's folder, with or without the trailing backslash.
    setSoundPath(RegRoot::CurrentUser, QStringLiteral("C:\\Sounds\\"));
    setSoundPath(RegRoot::LocalMachine, QStringLiteral("C:\\Machine"));
    TEmberSuiteSettings s;
    EXPECT_EQ(soundSettings(s),
              (QStringList{QStringLiteral("C:\\Sounds\\OnOperationComplete_.wav"),
                           QStringLiteral("C:\\Sounds\\onquestion_a.WAV"), QString(), QString(), QString()}));

    // Save takes the machine's folder for every event whose file is gone or
    // is one of the suite's own (named with the event's prefix).
    s.SetSe_OnCompletion(QStringLiteral("C:\\Mine\\done.wav"));
    s.SetSe_OnQuestion(QStringLiteral("C:\\Mine\\OnQuestion_mine.wav"));
    s.SetSe_OnMediaRequired(QStringLiteral("C:\\Mine\\gone.wav"));
    ASSERT_TRUE(s.Save());
    const QStringList saved{QStringLiteral("C:\\Mine\\done.wav"), QStringLiteral("C:\\Machine\\OnQuestion_z.wav"),
                            QString(), QString(), QStringLiteral("C:\\Machine\\OnNewVersion_2.wav")};
    EXPECT_EQ(soundSettings(s), saved);
    EXPECT_EQ(RegistryKey::open(RegRoot::CurrentUser, kSuiteKey).readString(QStringLiteral("Se_OnUpdateAvailable")),
              saved[4]);
}

TEST(SuiteSettings, WithoutASoundFolderTheExecutablesCommonSoundsAreUsed)
{
    zel::test::TempPrefix prefix;
    // A configured folder that does not exist falls back like a missing one.
    setSoundPath(RegRoot::CurrentUser, QStringLiteral("C:\\Gone"));
    EXPECT_EQ(soundSettings(TEmberSuiteSettings()), QStringList(5));

    // "..\common\sounds" beside the executable, made for this test only.
    const QString common = zel::platform::hostPath(zel::platform::executableFolder()) + QStringLiteral("/../common");
    ASSERT_FALSE(QFileInfo::exists(common)) << "left over: " << common.toStdString();
    struct Remove {
        QString path;
        ~Remove() { QDir(path).removeRecursively(); }
    } remove{common};
    const QString sounds = common + QStringLiteral("/sounds");
    ASSERT_TRUE(QDir().mkpath(sounds));
    QFile f(sounds + QStringLiteral("/OnWritableMediaRequired_en.wav"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const TEmberSuiteSettings s;
    EXPECT_EQ(zel::platform::hostPath(s.Se_OnMediaRequired()), QFileInfo(f).absoluteFilePath());
    EXPECT_TRUE(s.Se_OnMediaRequired().endsWith(QStringLiteral("\\common\\sounds\\OnWritableMediaRequired_en.wav")))
        << s.Se_OnMediaRequired().toStdString();
    EXPECT_FALSE(s.Se_OnMediaRequired().contains(QStringLiteral("..")));
}

TEST(SuiteSettings, NotifyChangeBroadcastsTheRegisteredMessage)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // The session bus connection is made on first use, which is below, unless
    // the process already has one (then that bus carries the broadcast).
    ASSERT_FALSE(zel::test::privateSessionBus().isEmpty()) << "dbus-daemon did not start";

    // The listener shares the sender's session connection, whichever bus that is.
    zel::platform::WindowMessageListener listener;
    ASSERT_TRUE(listener.isConnected());
    QSignalSpy spy(&listener, &zel::platform::WindowMessageListener::messageReceived);
    TEmberSuiteSettings s;
    EXPECT_EQ(s.WM_NOTIFYPLYDSETTINGCHANGE(),
              zel::platform::registerWindowMessage(QStringLiteral("PLYD_SETTINGS_HAS_CHANGED")));
    s.NotifyChange();
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("PLYD_SETTINGS_HAS_CHANGED"));
    EXPECT_EQ(spy.at(0).at(1).toUInt(), s.WM_NOTIFYPLYDSETTINGCHANGE());
    EXPECT_EQ(spy.at(0).at(2).toULongLong(), 0u);
    EXPECT_EQ(spy.at(0).at(3).toLongLong(), 0);
}
