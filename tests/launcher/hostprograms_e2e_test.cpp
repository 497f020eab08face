// The real zelstart on the shared X display with its window manager, on a
// fresh prefix where no suite program is installed and the PATH holds only
// stand-in host programs (zelfakeprog copies named like the desktop's
// burning programs): the desktop actions' `--task` runs the tasks as their
// tiles would.

#include "launcher/launcher_fixture.h"
#include "platform/windows.h"
#include "support/wait.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <signal.h>

using namespace zel;
using test::LauncherPrefix;
using test::waitFor;

namespace {

constexpr int kWaitMs = 20000;

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class HostProgramsE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        QDir().mkpath(bin);
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + QFile::encodeName(opener) + ".log'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        // The stand-ins this test started, by the process ids they logged.
        for (const QString &log : QDir(bin).entryList({QStringLiteral("*.log")})) {
            for (const QString &line : readFile(bin + QLatin1Char('/') + log).split('\n')) {
                if (line.startsWith(QLatin1String("pid=")))
                    ::kill(line.mid(4).toInt(), SIGTERM);
            }
        }
    }

    /// A stand-in host program on the PATH, with a window titled `title`.
    bool addProgram(const QString &name, const QString &title)
    {
        return LauncherPrefix::installHostProgram(qEnvironmentVariable("ZEL_BIN_DIR") + QStringLiteral("/zelfakeprog"),
                                                  bin + QLatin1Char('/') + name, title);
    }

    /// Runs `zelstart --task key` as a desktop action does; its exit code.
    int runTask(const char *key)
    {
        QProcess task;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZEL_PREFIX"), prefix.path());
        env.insert(QStringLiteral("PATH"), bin);
        env.insert(QStringLiteral("ZEL_OPENER"), opener);
        env.insert(QStringLiteral("ZEL_WEB_HOST"), QStringLiteral("127.0.0.1"));
        env.insert(QStringLiteral("ZEL_FAKEPROG_LIFETIME_MS"), QStringLiteral("30000"));
        // A program that takes a moment to show its window, for which
        // the launcher waits.
        env.insert(QStringLiteral("ZEL_FAKEPROG_SHOW_DELAY_MS"), QStringLiteral("1000"));
        task.setProcessEnvironment(env);
        task.setProcessChannelMode(QProcess::ForwardedChannels);
        task.start(qEnvironmentVariable("ZEL_BIN_DIR") + QStringLiteral("/zelstart"),
                   {QStringLiteral("--task"), QString::fromLatin1(key)});
        if (!task.waitForFinished(kWaitMs)) {
            task.kill();
            task.waitForFinished();
            return -1;
        }
        return task.exitStatus() == QProcess::NormalExit ? task.exitCode() : -1;
    }

    QString log(const QString &program) { return readFile(bin + QLatin1Char('/') + program + QStringLiteral(".log")); }
    QString activeTitle()
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    LauncherPrefix prefix;
    const QString bin = prefix.scratch(QStringLiteral("bin"));
    const QString opener = prefix.scratch(QStringLiteral("opener.sh"));
};

TEST_F(HostProgramsE2E, TasksStartRaiseOrOpenAsTheTableSays)
{
    ASSERT_TRUE(addProgram(QStringLiteral("brasero"), QStringLiteral("Brasero stand-in")));
    ASSERT_TRUE(addProgram(QStringLiteral("planner"), QStringLiteral("Planner stand-in")));
    // The built-in table, with one task mapped to another program and one
    // taken away.
    prefix.setHostPrograms("[tasks]\nCREATEISO=planner \"two words\" $HOME\nSCHEDULER=\n");
    const QString brasero = bin + QStringLiteral("/brasero");

    // "Create a Data disk": Brasero's data project. The launcher waits until
    // its window shows.
    EXPECT_EQ(runTask("CREATEDATA"), 0);
    EXPECT_NE(platform::findWindowOfProgram(brasero), platform::kNoWindow);
    EXPECT_EQ(log(QStringLiteral("brasero")).count(QStringLiteral("start\n")), 1);
    EXPECT_TRUE(log(QStringLiteral("brasero")).contains(QStringLiteral("\narg=--data\nend\n")))
        << log(QStringLiteral("brasero")).toStdString();

    // "Create an ISO image", mapped: the arguments as written, no shell.
    EXPECT_EQ(runTask("CREATEISO"), 0);
    EXPECT_TRUE(log(QStringLiteral("planner")).contains(QStringLiteral("\narg=two words\narg=$HOME\nend\n")))
        << log(QStringLiteral("planner")).toStdString();
    EXPECT_TRUE(waitFor([&] { return activeTitle() == QLatin1String("Planner stand-in"); }, 5000))
        << activeTitle().toStdString();

    // "Burn an ISO image" is Brasero's too: it runs, so it only comes forward.
    EXPECT_EQ(runTask("BURNISO"), 0);
    EXPECT_TRUE(waitFor([&] { return activeTitle() == QLatin1String("Brasero stand-in"); }, 5000))
        << activeTitle().toStdString();
    EXPECT_EQ(log(QStringLiteral("brasero")).count(QStringLiteral("start\n")), 1);

    // "Schedule a backup" has no host program: its web page opens.
    EXPECT_EQ(runTask("SCHEDULER"), 0);
    EXPECT_TRUE(waitFor([&] {
        return readFile(opener + QStringLiteral(".log"))
            .contains(QStringLiteral("probewise/probewise.php?from=starter_v5\n"));
    })) << readFile(opener + QStringLiteral(".log")).toStdString();
}

TEST_F(HostProgramsE2E, AHostProgramThatEndsWithoutAWindowIsNotWaitedFor)
{
    // A mapping with a wrong switch: the program says so and ends at once.
    QFile script(bin + QStringLiteral("/burner"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 1\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    prefix.setHostPrograms("[tasks]\nCOPYDVD=burner --no-such-switch\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runTask("COPYDVD"), 0);
    // Well before the longest wait for a window (30 s).
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_TRUE(readFile(opener + QStringLiteral(".log")).isEmpty());
}

} // namespace
