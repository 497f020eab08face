// The host programs that stand in for the suite's programs (programs.ini and
// the built-in table, on a PATH of the test's own), the catalogue built with
// them, the command line of the real zelstart and its desktop entry.

#include "launcher/catalogue.h"
#include "launcher/commandline.h"
#include "launcher/hostprograms.h"
#include "launcher/launcher_fixture.h"
#include "launcher/starteritem.h"
#include "platform/prefix.h"
#include "support/scoped_env.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <map>

using namespace zel;
using namespace zel::launcher;
using test::LauncherPrefix;
using test::ScopedEnv;

namespace {

/// A folder of stand-in host programs that is the whole PATH while it lives.
class FakePath {
public:
    explicit FakePath(const LauncherPrefix &prefix)
        : m_dir(prefix.scratch(QStringLiteral("bin"))), m_path("PATH", QFile::encodeName(m_dir))
    {
        QDir().mkpath(m_dir);
    }
    /// An executable script called `name`; `executable` false leaves it a
    /// plain file.
    QString add(const QString &name, bool executable = true) const
    {
        const QString file = path(name);
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write("#!/bin/sh\nexit 0\n");
        f.close();
        f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                    : QFile::ReadOwner | QFile::WriteOwner);
        return file;
    }
    QString path(const QString &name) const { return m_dir + QLatin1Char('/') + name; }
    QString dir() const { return m_dir; }

private:
    QString m_dir;
    ScopedEnv m_path;
};

TEST(HostProgramTable, ChoosesByTaskPathAndFile)
{
    // Each case: the programs on the PATH, programs.ini ("@BIN@" is the
    // PATH's folder), a task, and the command expected ("@BIN@/" before the
    // program; empty: no host program, the task stays a web page).
    const struct {
        QStringList programs;
        const char *ini;
        const char *task;
        QStringList expected;
    } cases[] = {
        // The built-in table: Brasero, then K3b, then Xfburn, each only for
        // the tasks it does.
        {{"brasero", "k3b", "xfburn"}, "", "CREATEDATA", {"@BIN@/brasero", "--data"}},
        {{"k3b", "xfburn"}, "", "createdata", {"@BIN@/k3b", "--data"}},
        {{"xfburn"}, "", "CREATEDATA", {"@BIN@/xfburn", "--data-composition"}},
        {{"brasero"}, "", "CREATEISO", {"@BIN@/brasero", "--image-file", "--data"}},
        {{"xfburn"}, "", "BURNISO", {"@BIN@/xfburn", "--burn-image"}},
        {{"k3b"}, "", "BURNISO", {"@BIN@/k3b", "--image="}},
        {{"brasero", "k3b"}, "", "COPYBLURAY", {"@BIN@/k3b", "--copy="}},
        {{"brasero"}, "", "COPYAUDIO", {"@BIN@/brasero", "--copy"}},
        {{"k3b"}, "", "CREATEDVD", {"@BIN@/k3b", "--videodvd"}},
        {{"xfburn"}, "", "CREATEAUDIO", {"@BIN@/xfburn", "--audio-composition"}},
        {{"k3b"}, "", "WIPEWELL", {"@BIN@/k3b", "--format="}},
        {{"xfburn"}, "", "COPYDVD", {}},
        {{"brasero", "k3b", "xfburn"}, "", "PLAYAUDIO", {}},
        {{"brasero", "k3b", "xfburn"}, "", "REELSHIFT", {}},
        {{}, "", "CREATEDATA", {}},
        // Turned off.
        {{"brasero"}, "[defaults]\nenabled=false\n", "CREATEDATA", {}},
        {{"brasero"}, "[defaults]\nenabled = No\n", "CREATEDATA", {}},
        {{"brasero"}, "[defaults]\nenabled=true\n", "CREATEDATA", {"@BIN@/brasero", "--data"}},
        // Any program for any task: desktop-entry quoting, no shell, field
        // codes for a file stand for nothing; the defaults may be off.
        {{"brasero", "tool"},
         "[defaults]\nenabled=false\n[tasks]\nBURNISO=tool \"two words\" $HOME ~ a;b %U --last\n",
         "BURNISO",
         {"@BIN@/tool", "two words", "$HOME", "~", "a;b", "--last"}},
        {{"player"}, "[tasks]\nplayaudio=@BIN@/player --play\n", "PLAYAUDIO", {"@BIN@/player", "--play"}},
        {{"brasero"},
         "[tasks]\nCREATEDATA=brasero --data --immediately\n",
         "CREATEDATA",
         {"@BIN@/brasero", "--data", "--immediately"}},
        // An entry replaces the default choice, also when it finds nothing.
        {{"brasero"}, "[tasks]\nCREATEDATA=\n", "CREATEDATA", {}},
        {{"brasero"}, "[tasks]\nCREATEDATA=\n", "CREATEAUDIO", {"@BIN@/brasero", "--audio"}},
        {{"brasero"}, "[tasks]\nCREATEDATA=nosuchprogram --data\n", "CREATEDATA", {}},
        {{"brasero"}, "[tasks]\nCREATEDATA=brasero \"--data\n", "CREATEDATA", {}},
        {{"brasero"}, "[tasks]\nCREATEDATA=@BIN@/missing\n", "CREATEDATA", {}},
        // Found by a path, a program must be an executable file.
        {{"notexec"}, "[tasks]\nCREATEDATA=@BIN@/notexec\n", "CREATEDATA", {}},
        {{}, "[tasks]\nCREATEDATA=@BIN@\n", "CREATEDATA", {}},
    };
    for (const auto &c : cases) {
        LauncherPrefix prefix;
        const FakePath path(prefix);
        for (const QString &program : c.programs)
            path.add(program, program != QLatin1String("notexec"));
        const QByteArray ini = QByteArray(c.ini).replace("@BIN@", QFile::encodeName(path.dir()));
        QStringList expected = c.expected;
        expected.replaceInStrings(QStringLiteral("@BIN@"), path.dir());
        SCOPED_TRACE(std::string(c.task) + " / " + ini.toStdString());
        EXPECT_EQ(HostPrograms::fromText(ini).command(QString::fromLatin1(c.task)), expected);
        // The same file read from the prefix.
        prefix.setHostPrograms(ini);
        EXPECT_EQ(HostPrograms::fromPrefix().command(QString::fromLatin1(c.task)), expected);
    }
}

TEST(HostProgramTable, EveryDefaultNamesAKnownTaskAndTheThreePrograms)
{
    // Built-in rows for keys the catalogue does not have would never be used.
    std::map<std::string, int> programs;
    for (const QString &key : StarterCatalogueKeys()) {
        for (const HostProgramChoice &choice : defaultHostPrograms(key)) {
            ++programs[choice.program];
            EXPECT_FALSE(choice.arguments.empty()) << key.toStdString() << " " << choice.program;
        }
    }
    EXPECT_EQ(programs.size(), 3u);
    EXPECT_GT(programs["brasero"], 5);
    EXPECT_GT(programs["k3b"], 5);
    EXPECT_GT(programs["xfburn"], 3);
    EXPECT_TRUE(defaultHostPrograms(QStringLiteral("NOSUCHTASK")).empty());
}

/// Every item of the catalogue by key.
std::map<QString, TStarterItem *> itemsByKey()
{
    std::map<QString, TStarterItem *> items;
    for (int g = 0; g < StarterGroups->Count(); ++g) {
        for (int i = 0; i < StarterGroups->Items(g)->Count(); ++i)
            items[StarterGroups->Items(g)->Items(i)->FRef] = StarterGroups->Items(g)->Items(i);
    }
    return items;
}

/// The caption of every task by key, with programs.ini as `ini` (the
/// catalogue is built and freed again).
std::map<QString, QString> captionsByKey(const LauncherPrefix &prefix, const QByteArray &ini)
{
    prefix.setHostPrograms(ini);
    BuildStarterCatalogue();
    std::map<QString, QString> captions;
    for (const auto &[key, item] : itemsByKey())
        captions[key] = item->FOriginalName;
    FreeStarterCatalogue();
    return captions;
}

TEST(HostProgramCatalogue, HostProgramsStandInOnlyForMissingSuitePrograms)
{
    LauncherPrefix prefix;
    const FakePath path(prefix);
    path.add(QStringLiteral("xfburn"));
    path.add(QStringLiteral("reel"));
    prefix.setHostPrograms("[tasks]\nREELSHIFT=reel --to-dvd\n");
    // The suite's manager is installed: its tasks stay its own.
    LauncherPrefix::makeFile(QStringLiteral("C:\\Suite\\plyman.exe"));
    LauncherPrefix::setValue(platform::RegRoot::CurrentUser, QStringLiteral("\\SOFTWARE\\Zel"),
                             QStringLiteral("Ember Suite"), QStringLiteral("C:\\Suite"));
    BuildStarterCatalogue();
    const auto items = itemsByKey();

    const TStarterItem *data = items.at(QStringLiteral("CREATEDATA"));
    EXPECT_TRUE(data->FInstalled);
    EXPECT_TRUE(data->FHostProgram.isEmpty());

    const TStarterItem *erase = items.at(QStringLiteral("WIPEWELL"));
    EXPECT_TRUE(erase->FInstalled);
    EXPECT_EQ(erase->FHostProgram, QStringList({path.path(QStringLiteral("xfburn")), QStringLiteral("--blank")}));
    EXPECT_EQ(erase->Picture(), QStringLiteral("IMG_START_WIPEWELL"));
    EXPECT_EQ(erase->FTranslatedName, QStringLiteral("Erase a disc"));

    // Xfburn copies no disc: a web page as before.
    const TStarterItem *copy = items.at(QStringLiteral("COPYDVD"));
    EXPECT_FALSE(copy->FInstalled);
    EXPECT_TRUE(copy->FHostProgram.isEmpty());
    EXPECT_EQ(copy->Picture(), QStringLiteral("IMG_DOWNLOAD_COPYDVD"));

    // A mapped Extras task shows the caption of an installed program.
    const TStarterItem *reel = items.at(QStringLiteral("REELSHIFT"));
    EXPECT_TRUE(reel->FInstalled);
    EXPECT_EQ(reel->FTranslatedName, QStringLiteral("Convert your movies to DVD"));
    EXPECT_EQ(reel->FHostProgram, QStringList({path.path(QStringLiteral("reel")), QStringLiteral("--to-dvd")}));
    EXPECT_EQ(items.at(QStringLiteral("SLIDECRAFT"))->FTranslatedName, QStringLiteral("Download Slidecraft"));
    FreeStarterCatalogue();
}

TEST(LauncherOptions, ReadsOptionsAndRefusesMissingValuesAndUnknownTasks)
{
    const struct {
        QStringList args;
        const char *task, *screenshot, *language;
        bool help, updateCheck;
        const char *error; // a part of the message; empty: no error
    } cases[] = {
        {{"zelstart", "--task", "copydvd"}, "copydvd", "", "", false, false, ""},
        {{"zelstart", "--screenshot", "a.png", "--language", "auto"}, "", "a.png", "auto", false, false, ""},
        {{"zelstart", "-platform", "offscreen", "/co"}, "", "", "", false, false, ""},
        {{"zelstart", "--check-for-update", "--wait", "0"}, "", "", "", false, true, ""},
        {{"zelstart", "-h"}, "", "", "", true, false, ""},
        {{"zelstart", "--task", "NOSUCHTASK", "--help"}, "NOSUCHTASK", "", "", true, false, "no task \"NOSUCHTASK\""},
        {{"zelstart", "--task"}, "", "", "", false, false, "--task needs a task key: CREATEDATA, MULTISESSION"},
        {{"zelstart", "--task", "--screenshot", "x.png"}, "", "x.png", "", false, false, "--task needs"},
        {{"zelstart", "--screenshot"}, "", "", "", false, false, "--screenshot needs a file name"},
        {{"zelstart", "--language"}, "", "", "", false, false, "--language needs"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const LauncherOptions options = parseLauncherOptions(c.args);
        EXPECT_EQ(options.task, QString::fromLatin1(c.task));
        EXPECT_EQ(options.screenshot, QString::fromLatin1(c.screenshot));
        EXPECT_EQ(options.language, QString::fromLatin1(c.language));
        EXPECT_EQ(options.help, c.help);
        EXPECT_EQ(options.updateCheck, c.updateCheck);
        if (*c.error)
            EXPECT_TRUE(options.error.contains(QString::fromLatin1(c.error))) << options.error.toStdString();
        else
            EXPECT_TRUE(options.error.isEmpty()) << options.error.toStdString();
    }
}

/// Runs the real zelstart without any display; answers the exit code.
int runZelstart(const QStringList &args, QString *out, QString *err)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("ZEL_BIN_DIR") + QStringLiteral("/zelstart"), args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    *out = QString::fromUtf8(p.readAllStandardOutput());
    *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(LauncherCommandLine, HelpAndTaskErrorsNeedNoDisplay)
{
    LauncherPrefix prefix;
    QString out, err;
    ASSERT_EQ(runZelstart({QStringLiteral("--help")}, &out, &err), 0) << err.toStdString();
    for (const char *option : {"--task KEY", "--screenshot FILE", "--language NAME|auto", "/co", "--check-for-update",
                               "--panel click|options|result", "--wait SECONDS", "--help", "programs.ini"})
        EXPECT_TRUE(out.contains(QLatin1String(option))) << option << "\n" << out.toStdString();
    for (const QString &key : StarterCatalogueKeys())
        EXPECT_TRUE(out.contains(key)) << key.toStdString();

    for (const QStringList &args : {QStringList{"--task", "NOSUCHTASK"}, QStringList{"--task"}}) {
        EXPECT_EQ(runZelstart(args, &out, &err), kUsageError) << args.join(' ').toStdString();
        EXPECT_TRUE(out.isEmpty());
        for (const QString &key : StarterCatalogueKeys())
            EXPECT_TRUE(err.contains(key)) << key.toStdString() << "\n" << err.toStdString();
    }
    EXPECT_TRUE(err.startsWith(QLatin1String("zelstart: --task needs a task key"))) << err.toStdString();
}

TEST(LauncherDesktopEntry, OneActionPerTaskNamedTheSameWhateverIsInstalled)
{
    const platform::KeyFile entry = platform::KeyFile::fromFile(QStringLiteral(ZEL_DESKTOP_ENTRY));
    QStringList actions = entry.value(QStringLiteral("Desktop Entry"), QStringLiteral("Actions")).split(';');
    actions.removeAll(QString());

    // The captions each task shows when its program is installed: every
    // Extras task mapped to a host program.
    LauncherPrefix prefix;
    const FakePath path(prefix);
    path.add(QStringLiteral("tool"));
    const auto installed =
        captionsByKey(prefix, "[tasks]\nREELSHIFT=tool\nSLIDECRAFT=tool\nCLIPKEEP=tool\nDISCTRANS=tool\n");
    const auto bare = captionsByKey(prefix, "[defaults]\nenabled=false\n");

    QStringList keys, names;
    for (const QString &action : actions) {
        const QString section = QStringLiteral("Desktop Action ") + action;
        const QString exec = entry.value(section, QStringLiteral("Exec"));
        const QString name = entry.value(section, QStringLiteral("Name"));
        ASSERT_TRUE(exec.startsWith(QLatin1String("zelstart --task "))) << exec.toStdString();
        const QString key = exec.mid(16);
        keys << key;
        names << name;
        ASSERT_TRUE(installed.count(key)) << key.toStdString();
        const QString caption = installed.at(key);
        const QString download = bare.at(key);
        if (caption == download) {
            EXPECT_EQ(name, caption) << key.toStdString();
        } else {
            // An Extras task: the task and its program, true both when the
            // program starts and when its download page opens.
            const QString program = download.section(QLatin1Char(' '), -1);
            EXPECT_EQ(name, caption + QStringLiteral(" (") + program + QStringLiteral(")")) << key.toStdString();
        }
    }
    EXPECT_EQ(keys, StarterCatalogueKeys());
    names.removeDuplicates();
    EXPECT_EQ(names.size(), keys.size());
}

} // namespace
