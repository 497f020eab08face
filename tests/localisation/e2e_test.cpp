// The real zelstart, copied with its "Lang" folder into a folder of its
// own, under the shared display: "/co" writes the original file beside it
// (or says that it cannot), and --language shows the French window and
// opens the same web pages as in English.
#include "support/temp_prefix.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

namespace {

struct Outcome {
    int code = -1;
    QString err;
};

class LanguageE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        const QString bin = qEnvironmentVariable("ZEL_BIN_DIR");
        program = prefix.scratch("prog");
        ASSERT_TRUE(QDir().mkpath(program + "/Lang"));
        ASSERT_TRUE(QFile::copy(bin + "/zelstart", program + "/zelstart"));
        ASSERT_TRUE(QFile::copy(bin + "/Lang/STARTER_France.ini", program + "/Lang/STARTER_France.ini"));
        QFile opener(prefix.filePath("opener.sh"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opener.log\"\n");
        opener.close();
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    Outcome run(const QStringList &args, const QString &locale = QStringLiteral("en_US.UTF-8"))
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZEL_OPENER", prefix.filePath("opener.sh"));
        env.insert("ZEL_WEB_HOST", "127.0.0.1");
        env.remove("LANG");
        env.remove("LC_MESSAGES");
        env.insert("LC_ALL", locale);
        p.setProcessEnvironment(env);
        p.start(program + "/zelstart", args);
        Outcome r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(2000);
            return r;
        }
        r.code = p.exitCode();
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    QString openerLog()
    {
        QFile f(prefix.filePath("opener.log"));
        const QString log = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        f.remove();
        return log;
    }

    zel::test::TempPrefix prefix;
    QString program;
};

} // namespace

TEST_F(LanguageE2E, SlashCoWritesTheOriginalFileBesideTheProgram)
{
    EXPECT_EQ(run({"/CO", "--screenshot", prefix.scratch("a.png")}).code, 0);
    EXPECT_FALSE(QFile::exists(program + "/Lang/STARTER_original.ini")); // the switch is exact
    EXPECT_EQ(run({"/co", "--screenshot", prefix.scratch("a.png")}).code, 0);
    QFile f(program + "/Lang/STARTER_original.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith("[Original]\r\nrevision=6\r\n"));
    EXPECT_TRUE(text.contains("file_prefix=STARTER_\r\n"));
    EXPECT_TRUE(text.contains("exe_rev=zelstart (5.0.0.12)\r\n"));
    EXPECT_TRUE(text.contains("original='Create a Data disk'\r\n"));
}

TEST_F(LanguageE2E, AnUnwritableLanguageFolderIsReported)
{
    ASSERT_TRUE(QDir(program + "/Lang").removeRecursively());
    QFile blocker(program + "/Lang");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder goes
    blocker.close();
    const Outcome r = run({"-co", "--screenshot", prefix.scratch("b.png")});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.contains("cannot write the original file")) << r.err.toStdString();
}

TEST_F(LanguageE2E, FrenchWindowAndTheSameWebPages)
{
    ASSERT_EQ(run({"--screenshot", prefix.scratch("en.png")}).code, 0);
    const Outcome fr = run({"--language", "STARTER_France.ini", "--screenshot", prefix.scratch("fr.png")});
    ASSERT_EQ(fr.code, 0);
    EXPECT_FALSE(fr.err.contains("no language file")) << fr.err.toStdString();
    const QImage en(prefix.scratch("en.png")), frImage(prefix.scratch("fr.png"));
    ASSERT_FALSE(en.isNull());
    ASSERT_EQ(en.size(), frImage.size());
    EXPECT_NE(en, frImage); // the captions differ

    // A task whose program is not installed opens its page, in any language.
    ASSERT_EQ(run({"--task", "CREATEISO"}).code, 0);
    const QString english = openerLog();
    ASSERT_TRUE(english.contains("?from=starter_v5")) << english.toStdString();
    ASSERT_EQ(run({"--language", "STARTER_France.ini", "--task", "CREATEISO"}).code, 0);
    EXPECT_EQ(openerLog(), english);

    // "auto" takes the file of the user's locale, which is the French one.
    ASSERT_EQ(run({"--language", "auto", "--screenshot", prefix.scratch("auto.png")}, "fr_FR.UTF-8").code, 0);
    EXPECT_EQ(QImage(prefix.scratch("auto.png")), frImage);
    ASSERT_EQ(run({"--language", "auto", "--screenshot", prefix.scratch("auto_de.png")}, "de_DE.UTF-8").code, 0);
    EXPECT_EQ(QImage(prefix.scratch("auto_de.png")), en);

    const Outcome missing = run({"--language", "STARTER_Nowhere.ini", "--screenshot", prefix.scratch("m.png")});
    EXPECT_EQ(missing.code, 0);
    EXPECT_TRUE(missing.err.contains("no language file STARTER_Nowhere.ini"));
}
