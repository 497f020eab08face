#include "platform/shell.h"

#include "platform/paths.h"
#include "platform/store_fixture_p.h"

#include <QLoggingCategory>

namespace {

using namespace zel::platform;
using zel::test::waitFor;

// What the fake program recorded: its working directory, then its arguments.
struct Record {
    QString cwd;
    QStringList args;
};

class ShellTest : public zel::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        m_record = scratch("record.txt");
        setenv("ZEL_FAKE_RECORD", QFile::encodeName(m_record).constData(), 1);
        unsetenv("ZEL_OPENER");
        unsetenv("ZEL_RUNNER");
    }
    void TearDown() override
    {
        unsetenv("ZEL_FAKE_RECORD");
        unsetenv("ZEL_OPENER");
        unsetenv("ZEL_RUNNER");
        StoreTest::TearDown();
    }
    // Installs the fake program at a Windows path.
    void install(const QString &windowsPath)
    {
        const QString host = hostPath(windowsPath);
        QDir().mkpath(QFileInfo(host).path());
        QFile::remove(host);
        ASSERT_TRUE(QFile::copy(fake(), host)) << host.toStdString();
    }
    static QString fake() { return binary("pstore_fake_program"); }
    Record waitForRecord()
    {
        Record r;
        EXPECT_TRUE(waitFor([&] { return QFile::exists(m_record); })) << "the started program left no record";
        QFile f(m_record);
        if (!f.open(QIODevice::ReadOnly))
            return r;
        QStringList lines = QString::fromLocal8Bit(f.readAll()).split('\n');
        lines.removeLast(); // after the final newline
        r.cwd = lines.value(0);
        r.args = lines.mid(1);
        f.close();
        QFile::remove(m_record);
        return r;
    }
    QString m_record;
};

struct ArgsCase {
    const char *parameters;
    QStringList args;
};

TEST_F(ShellTest, ProgramsGetWindowsSplitArgumentsAndTheirWorkingDirectory)
{
    install("C:\\Program Files\\Zel\\Twinmark6\\tmk.exe");
    QDir().mkpath(hostPath("C:\\Work"));
    const QList<ArgsCase> table = {
        {"profilename=Audio CD", {"profilename=Audio", "CD"}},
        {"/ptype=audiocd", {"/ptype=audiocd"}},
        {"", {}},
        {R"("a b" c\\\"d $HOME `x` ;|)", {"a b", R"(c\"d)", "$HOME", "`x`", ";|"}},
    };
    for (const ArgsCase &c : table) {
        SCOPED_TRACE(c.parameters);
        pid_t pid = 0;
        const int result = shellExecute("open", "c:\\program files\\ZEL\\twinmark6\\TMK.EXE", c.parameters, "C:\\work",
                                        kShowNormal, &pid);
        EXPECT_GT(result, 32);
        EXPECT_GT(pid, 0);
        const Record r = waitForRecord();
        EXPECT_EQ(r.args, c.args);
        EXPECT_EQ(r.cwd, hostPath("C:\\Work"));
        // The ended child is reaped, not left as a zombie.
        EXPECT_TRUE(waitFor([pid] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }));
    }
    // Without a working directory the current directory is used.
    install("C:\\Work\\tmk.exe");
    ASSERT_TRUE(setCurrentDirectory("C:\\Work"));
    EXPECT_GT(shellExecute("", "tmk.exe", "x", "", kShowNormal), 32);
    EXPECT_EQ(waitForRecord().args, QStringList{"x"}) << "bare names are found in the working directory";
}

TEST_F(ShellTest, FailuresAnswerWindowsCodes)
{
    install("C:\\P\\prog.exe");
    QDir().mkpath(hostPath("C:\\Empty"));
    const QList<std::tuple<QString, QString, QString, int>> table = {
        {"open", "C:\\P\\missing.exe", "", ShellResult::FileNotFound},
        {"open", "C:\\NoFolder\\prog.exe", "", ShellResult::PathNotFound},
        {"open", "C:\\P\\prog.exe", "C:\\NoFolder", ShellResult::PathNotFound},
        {"open", "", "", ShellResult::FileNotFound},
        {"open", "Q:\\prog.exe", "", ShellResult::PathNotFound},
        {"print", "C:\\P\\prog.exe", "", ShellResult::NoAssociation},
    };
    for (const auto &[op, file, dir, code] : table)
        EXPECT_EQ(shellExecute(op, file, "", dir), code) << file.toStdString();
    // A Windows program with no runner configured nor wine on PATH has
    // nothing to start it.
    writeFile(hostPath("C:\\P\\win.exe"), "MZ");
    const QByteArray path = qgetenv("PATH");
    setenv("PATH", QFile::encodeName(scratch("empty-path")).constData(), 1);
    EXPECT_EQ(shellExecute("open", "C:\\P\\win.exe"), ShellResult::NoAssociation);
    setenv("PATH", path.constData(), 1);
    // An opener that cannot be started is a failure, not a success.
    setenv("ZEL_OPENER", "/nonexistent/opener", 1);
    EXPECT_LE(shellExecute("open", "https://127.0.0.1/x"), 32);
    EXPECT_FALSE(QFile::exists(m_record));
}

TEST_F(ShellTest, AddressesDocumentsAndWindowsProgramsGoToTheirHelpers)
{
    writeFile(hostPath("C:\\Docs\\read me.txt"), "text");
    writeFile(hostPath("C:\\Setup\\setup.exe"), QByteArray("MZ\x90\x00", 4));
    // A document with the execute bit, as files on FAT and NTFS mounts have it.
    writeFile(hostPath("C:\\Docs\\notes.txt"), "text");
    QFile::setPermissions(hostPath("C:\\Docs\\notes.txt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString opener = fake() + " --opened";
    const QString runner = fake() + " --run";
    setenv("ZEL_RUNNER", QFile::encodeName(runner).constData(), 1);
    const QString url = "https://127.0.0.1/products/twinmark/twinmark.php?from=starter_v5&a=$(x)";
    struct Case {
        QString file, parameters;
        QStringList args;
    };
    const QList<Case> table = {
        {url, "", {"--opened", url}},
        {"mailto:a@b", "", {"--opened", "mailto:a@b"}},
        {"C:\\docs\\READ ME.txt", "", {"--opened", hostPath("C:\\Docs\\read me.txt")}},
        {"C:\\docs", "", {"--opened", hostPath("C:\\Docs")}},
        {"C:\\Docs\\notes.txt", "", {"--opened", hostPath("C:\\Docs\\notes.txt")}},
        {"C:\\setup\\SETUP.exe", "/S \"x y\"", {"--run", hostPath("C:\\Setup\\setup.exe"), "/S", "x y"}},
    };
    // The opener comes from the environment, else from the prefix's shell.ini.
    for (bool fromEnvironment : {true, false}) {
        if (fromEnvironment) {
            setenv("ZEL_OPENER", QFile::encodeName(opener).constData(), 1);
        } else {
            unsetenv("ZEL_OPENER");
            writeFile(m_prefix + "/shell.ini", "[shell]\nopener=" + QFile::encodeName(opener) + "\n");
        }
        for (const Case &c : table) {
            SCOPED_TRACE(c.file.toStdString());
            EXPECT_GT(shellExecute("open", c.file, c.parameters), 32);
            EXPECT_EQ(waitForRecord().args, c.args);
        }
    }
}

TEST(WebAddress, HostNamesBecomeHttpAddressesAndNothingElseIsOne)
{
    const QList<std::pair<const char *, const char *>> table = {
        {"www.zel.example?autoDetectLang=1", "http://www.zel.example?autoDetectLang=1"},
        {"www.zel.example/products/a.php?from=starter_v5", "http://www.zel.example/products/a.php?from=starter_v5"},
        {"127.0.0.1:8123/x", "http://127.0.0.1:8123/x"},
        {"localhost:9", "http://localhost:9"},
        {"localhost", "http://localhost"},
        {"http://www.zel.example/", "http://www.zel.example/"},
        {"HTTPS://www.zel.example/a?b#c", "HTTPS://www.zel.example/a?b#c"},
        {"ftp://www.zel.example/", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"mailto:a@b.example", ""},
        {"http://user@evil.example@www.zel.example/", ""},
        {"www.zel.example\n/x", ""},
        {"www zel.example", ""},
        {"/usr/bin/www.zel.example", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"-rf", ""},
        {"", ""},
    };
    for (const auto &[text, url] : table)
        EXPECT_EQ(webAddress(QString::fromUtf8(text)), QString::fromUtf8(url)) << text;
}

QStringList g_debugOutput;

void captureDebugOutput(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArray(context.category) == "zel.debugoutput")
        g_debugOutput.append(text);
}

TEST_F(ShellTest, HelperCommandsAreSplitByTheDesktopEntryRules)
{
    // Quotes group words and ";" is no comment, as in a .desktop file's Exec
    // line; the target takes the place of %u.
    const QString url = "http://127.0.0.1/a?b=1";
    writeFile(m_prefix + "/shell.ini",
              "[shell]\n# the opener\nopener=" + QFile::encodeName(fake()) + " --opened \"two words\" a;b %u --last\n");
    EXPECT_GT(shellExecute("open", url), 32);
    EXPECT_EQ(waitForRecord().args, (QStringList{"--opened", "two words", "a;b", url, "--last"}));

    setenv("ZEL_OPENER", QFile::encodeName("\"" + fake() + "\" \"x y\"").constData(), 1);
    EXPECT_GT(shellExecute("open", url), 32);
    EXPECT_EQ(waitForRecord().args, (QStringList{"x y", url}));
}

TEST_F(ShellTest, AHelperThatCannotStartIsReported)
{
    const QtMessageHandler previous = qInstallMessageHandler(captureDebugOutput);
    QLoggingCategory::setFilterRules("zel.debugoutput.debug=true");
    g_debugOutput.clear();
    writeFile(m_prefix + "/shell.ini", "[shell]\nopener=/nonexistent/open --x\n");
    EXPECT_EQ(shellExecute("open", "http://127.0.0.1/"), ShellResult::FileNotFound);
    writeFile(m_prefix + "/shell.ini", "[shell]\nopener=" + QFile::encodeName(fake()) + " \"unterminated\n");
    EXPECT_LE(shellExecute("open", "http://127.0.0.1/"), 32);
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_debugOutput.size(), 3) << g_debugOutput.join('\n').toStdString();
    EXPECT_TRUE(g_debugOutput[0].contains("cannot start the opener \"/nonexistent/open\" (no such program)"))
        << g_debugOutput[0].toStdString();
    EXPECT_TRUE(g_debugOutput[1].contains("unterminated quote")) << g_debugOutput[1].toStdString();
    EXPECT_TRUE(g_debugOutput[2].contains("no opener is configured")) << g_debugOutput[2].toStdString();
    EXPECT_FALSE(QFile::exists(m_record));
}

} // namespace
