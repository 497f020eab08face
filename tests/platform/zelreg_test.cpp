// The zelreg tool, run as a real process on the test's prefix.
#include "platform/regfile.h"
#include "platform/registry.h"

#include "platform/store_fixture_p.h"
#include "support/scoped_env.h"

#include <QProcess>

#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace zel::platform;

class ZelregTest : public zel::test::StoreTest {
protected:
    struct Run {
        int code = -1;
        QString out, err;
    };
    /// Runs the tool; `inChild` runs in the child before the tool starts.
    Run zelreg(const QStringList &args, const QByteArray &input = {}, const std::function<void()> &inChild = {})
    {
        QProcess p;
        if (inChild)
            p.setChildProcessModifier(inChild);
        p.start(binary("zelreg"), args);
        Run r;
        if (!p.waitForStarted(10000))
            return r;
        p.write(input);
        p.closeWriteChannel();
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(5000);
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
};

TEST_F(ZelregTest, SetQueryExportDeleteImportOnAFreshPrefix)
{
    struct Step {
        QStringList args;
        int code;
        QString outContains;
    };
    const QString reg = scratch("zel.reg");
    const QList<Step> steps = {
        {{"set", "HKCU\\Software\\Zel", "Ember Suite", "C:\\Program Files\\Zel"}, 0, ""},
        {{"set", "-t", "REG_DWORD", "HKEY_CURRENT_USER\\Software\\Zel\\5.0", "Gen_PollPeriodDays", "0x1e"}, 0, ""},
        {{"set", "-t", "REG_BINARY", "HKCU\\Software\\Zel\\5.0", "NetUpdate_LastCheck", "00,00,00,00,00,c0,e5,40"},
         0,
         ""},
        {{"set", "-t", "REG_MULTI_SZ", "HKLM\\Software\\Zel", "List", "a", "b c"}, 0, ""},
        {{"set", "-t", "REG_QWORD", "HKCU\\Software\\Zel", "Big", "18446744073709551615"}, 0, ""},
        {{"query", "hkcu\\SOFTWARE\\zel", "ember suite"}, 0, "Ember Suite    REG_SZ    C:\\Program Files\\Zel"},
        {{"query", "HKCU\\Software\\Zel"}, 0, "HKEY_CURRENT_USER\\Software\\Zel\\5.0"},
        {{"query", "HKCU\\Software\\Zel\\5.0", "Gen_PollPeriodDays"}, 0, "REG_DWORD    0x1e"},
        {{"query", "HKLM\\Software\\Zel", "List"}, 0, "REG_MULTI_SZ    a\\0b c"},
        {{"export", "HKCU\\Software\\Zel", reg}, 0, ""},
        {{"delete", "HKCU\\Software\\Zel", "Ember Suite"}, 0, ""},
        {{"query", "HKCU\\Software\\Zel", "Ember Suite"}, 1, ""},
        {{"delete", "HKCU\\Software\\Zel"}, 0, ""},
        {{"query", "HKCU\\Software\\Zel"}, 1, ""},
        {{"delete", "HKCU\\Software\\Zel"}, 1, ""},
        {{"import", reg}, 0, ""},
        {{"query", "HKCU\\Software\\Zel\\5.0", "NetUpdate_LastCheck"},
         0,
         "REG_BINARY    00000000"
         "00C0E540"},
        {{"query", "HKCU\\Software\\Zel", "Big"}, 0, "0xffffffffffffffff"},
        {{"set", "-t", "REG_DWORD", "HKCU\\Software\\Zel", "Lead", "010"}, 0, ""},
        {{"query", "HKCU\\Software\\Zel", "Lead"}, 0, "REG_DWORD    0xa"},
        {{"set", "-t", "REG_DWORD", "HKCU\\Software\\Zel", "Lead", "0x100000000"}, 2, ""},
        {{"set", "-t", "REG_DWORD", "HKCU\\Software\\Zel", "Lead", "-1"}, 2, ""},
        {{"query", "HKCU\\Software\\Zel", "Lead"}, 0, "REG_DWORD    0xa"},
        {{"set", "-t", "REG_MULTI_SZ", "HKLM\\Software\\Zel", "List", "a", "", "b"}, 2, ""},
        {{"query", "HKLM\\Software\\Zel", "List"}, 0, "REG_MULTI_SZ    a\\0b c"},
        {{"set", "-t", "REG_DWORD", "HKCU\\X", "n", "twelve"}, 2, ""},
        {{"set", "HKEY_NOWHERE\\X", "n", "v"}, 2, ""},
        {{"frobnicate"}, 2, ""},
        {{"import", scratch("missing.reg")}, 1, ""},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.args.join(' ').toStdString());
        const Run r = zelreg(s.args);
        EXPECT_EQ(r.code, s.code) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(s.outContains)) << r.out.toStdString();
    }
    // The tool wrote the store this process sees.
    auto registry = Registry::current();
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->openKey(RegRoot::CurrentUser, "Software\\Zel").readString("Ember Suite"),
              "C:\\Program Files\\Zel");
    // Import from standard input; an export to standard output parses back.
    const Run in = zelreg({"import", "-"}, "REGEDIT4\n[HKCU\\Piped]\n\"v\"=\"1\"\n");
    EXPECT_EQ(in.code, 0) << in.err.toStdString();
    QProcess p;
    p.start(binary("zelreg"), {"export", "HKCU\\Piped", "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const RegFileParse parsed = parseRegFile(p.readAllStandardOutput());
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.keys.size(), 1);
    EXPECT_EQ(parsed.keys.first().values.first().data, regEncodeString("1"));
}

// A store that cannot be written still answers queries, and says, like every
// refused change, that changes cannot be saved; the file stays as it was.
TEST_F(ZelregTest, ReadOnlyStoresAnswerQueriesAndRefuseChanges)
{
    ASSERT_EQ(zelreg({"set", "HKCU\\Software\\Zel", "a", "1"}).code, 0);
    const QByteArray db = QFile::encodeName(m_prefix + "/registry.db");
    const QByteArray folder = QFile::encodeName(m_prefix);
    // The super-user writes through any mode, so the tool runs as nobody then.
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    const auto asUser = [user] {
        if (user != ::geteuid() && (::setgid(user) != 0 || ::setuid(user) != 0))
            ::_exit(99);
    };
    if (user != ::geteuid()) {
        ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(m_prefix).absolutePath()).constData(), 0755), 0);
        for (const QByteArray &path : {folder, db})
            ASSERT_EQ(::chown(path.constData(), user, user), 0);
    }
    const struct {
        const char *what;
        mode_t fileMode, folderMode;
    } cases[] = {{"file mode 0400", 0400, 0700}, {"folder mode 0500", 0600, 0500}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chmod(db.constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        QFile file(QString::fromLocal8Bit(db));
        const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        const Run query = zelreg({"query", "HKCU\\Software\\Zel"}, {}, asUser);
        EXPECT_EQ(query.code, 0) << query.err.toStdString();
        EXPECT_TRUE(query.out.contains("a    REG_SZ    1")) << query.out.toStdString();
        EXPECT_TRUE(query.err.contains("changes cannot be saved")) << query.err.toStdString();
        const Run set = zelreg({"set", "HKCU\\Software\\Zel", "b", "2"}, {}, asUser);
        EXPECT_EQ(set.code, 1);
        EXPECT_TRUE(set.err.contains("changes cannot be saved")) << set.err.toStdString();
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    }
}

// REGEDIT4 files are read and written in the system locale's ANSI code page
// (here Cyrillic, 1251: 0xC0 is U+0410, 0xE1 is U+0431).
TEST_F(ZelregTest, OldFormatFilesAreInTheSystemLocalesCodePage)
{
    const zel::test::ScopedEnv russian("LANG", "ru_RU.UTF-8");
    const zel::test::ScopedEnv user("LC_ALL", QByteArray());
    const QByteArray file = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Zel]\r\n\"\xc0\"=\"\xe1\"\r\n\r\n";
    const Run in = zelreg({"import", "-"}, file);
    ASSERT_EQ(in.code, 0) << in.err.toStdString();
    EXPECT_TRUE(zelreg({"query", "HKCU\\Software\\Zel"}).out.contains(QStringLiteral("\u0410    REG_SZ    \u0431")));
    QProcess out;
    out.start(binary("zelreg"), {"export", "--regedit4", "HKCU\\Software\\Zel", "-"});
    ASSERT_TRUE(out.waitForFinished(20000));
    EXPECT_EQ(out.readAllStandardOutput(), file);
}

TEST_F(ZelregTest, AnUnusableStoreIsNamedWithTheReason)
{
    const QString db = m_prefix + "/registry.db";
    writeFile(db, "REGEDIT4\r\n");
    const Run r = zelreg({"query", "HKCU\\Software"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(db)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("not a database")) << r.err.toStdString();
    QFile f(db);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "REGEDIT4\r\n");
}

// An export that fails part-way (here: the file size limit, as a full disk)
// leaves the old file whole; the new one replaces it only when complete.
TEST_F(ZelregTest, AFailedExportKeepsTheOldFile)
{
    QByteArray many = "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Zel]\r\n";
    for (int i = 0; i < 3000; ++i)
        many += "\"value " + QByteArray::number(i) + "\"=\"" + QByteArray(40, 'x') + "\"\r\n";
    ASSERT_EQ(zelreg({"import", "-"}, many).code, 0);
    const QString reg = scratch("backup.reg");
    ASSERT_EQ(zelreg({"export", "HKCU\\Software\\Zel", reg}).code, 0);
    QFile f(reg);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    f.close();
    ASSERT_GT(old.size(), 256 * 1024);
    ASSERT_EQ(zelreg({"set", "HKCU\\Software\\Zel", "new", "value"}).code, 0);
    const Run cut = zelreg({"export", "HKCU\\Software\\Zel", reg}, {}, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        // Room for the store's 32 KB index file, not for the export.
        const rlimit limit{128 * 1024, 128 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(cut.code, 1);
    EXPECT_TRUE(cut.err.contains(reg)) << cut.err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(QDir(QFileInfo(reg).path()).entryList(QDir::Files), QStringList{"backup.reg"});
}

// A write the disk refuses (the file size limit stands in for a full disk)
// names the file and the system's reason, and leaves the store as it was.
TEST_F(ZelregTest, AFullDiskIsNamed)
{
    ASSERT_EQ(zelreg({"set", "HKCU\\Software\\Zel", "a", "1"}).code, 0);
    const Run full = zelreg({"set", "HKCU\\Software\\Zel", "big", QString(100000, 'x')}, {}, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(full.code, 1);
    EXPECT_TRUE(full.err.contains(m_prefix + "/registry.db")) << full.err.toStdString();
    EXPECT_TRUE(full.err.contains("disk")) << full.err.toStdString(); // SQLite's reason
    const Run q = zelreg({"query", "HKCU\\Software\\Zel"});
    EXPECT_EQ(q.code, 0);
    EXPECT_TRUE(q.out.contains("a    REG_SZ    1") && !q.out.contains("big")) << q.out.toStdString();
}

TEST_F(ZelregTest, ImportsAreBoundedAndFaultyLinesNamed)
{
    // No end of line in sight: refused with a message, no abort.
    const Run zero = zelreg({"import", "/dev/zero"});
    EXPECT_EQ(zero.code, 1);
    EXPECT_TRUE(zero.err.contains("longer than")) << zero.err.toStdString();

    const QString bad = scratch("bad.reg");
    writeFile(bad, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Imported]\r\n"
                   "\"kept\"=\"1\"\r\n\"n\"=dword:0x12\r\n\"after\"=\"2\"\r\n");
    const Run refused = zelreg({"import", bad});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("line 5:")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("nothing was imported")) << refused.err.toStdString();
    EXPECT_EQ(zelreg({"query", "HKCU\\Imported"}).code, 1);

    const Run skipped = zelreg({"import", "--skip-bad-lines", bad});
    EXPECT_EQ(skipped.code, 0) << skipped.err.toStdString();
    EXPECT_TRUE(skipped.err.contains("skipped line 5:")) << skipped.err.toStdString();
    const Run q = zelreg({"query", "HKCU\\Imported"});
    EXPECT_TRUE(q.out.contains("kept") && q.out.contains("after") && !q.out.contains("    n    "))
        << q.out.toStdString();
}

TEST_F(ZelregTest, SetRefusesValueNamesThatNoExportCouldHold)
{
    for (const char *name : {"two\nlines", "cr\rhere"}) {
        const Run r = zelreg({"set", "HKCU\\Software\\Zel", name, "v"});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains("line break")) << r.err.toStdString();
    }
    EXPECT_EQ(zelreg({"query", "HKCU\\Software\\Zel"}).code, 1);
}

} // namespace
