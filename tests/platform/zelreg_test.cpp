// The zelreg tool, run as a real process on the test's prefix.
#include "platform/regfile.h"
#include "platform/registry.h"

#include "platform/store_fixture_p.h"

#include <QProcess>

namespace {

using namespace zel::platform;

class ZelregTest : public zel::test::StoreTest {
protected:
    struct Run {
        int code = -1;
        QString out, err;
    };
    Run zelreg(const QStringList &args, const QByteArray &input = {})
    {
        QProcess p;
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
        {{"set", "-t", "REG_BINARY", "HKCU\\Software\\Zel\\5.0", "NetUpdate_LastCheck", "00,00,00,00,00,c0,e5,40"}, 0, ""},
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
        {{"query", "HKCU\\Software\\Zel\\5.0", "NetUpdate_LastCheck"}, 0, "REG_BINARY    00000000" "00C0E540"},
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
    EXPECT_EQ(registry->openKey(RegRoot::CurrentUser, "Software\\Zel").readString("Ember Suite"), "C:\\Program Files\\Zel");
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

} // namespace
