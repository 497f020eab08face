// The real zelstart, copied with its "Lang" folder into a folder of its
// own, under the shared display: "/co" writes the original file beside it
// (or says that it cannot), and --language shows the French window and
// opens the same web pages as in English; and zellocale as a translator
// runs it.
#include "support/temp_prefix.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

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

    /// What the opener was asked to open. The launcher starts it and does
    /// not wait for it, so the log may come after the launcher has ended.
    QString openerLog()
    {
        QElapsedTimer waited;
        waited.start();
        while (QFileInfo(prefix.filePath("opener.log")).size() == 0 && waited.elapsed() < 10000)
            QThread::msleep(20);
        QThread::msleep(100); // the opener's last line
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
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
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

namespace {

/// zellocale as a translator runs it, in a folder of its own.
struct ToolRun {
    int code = -1;
    QString out, err;
};

ToolRun zellocale(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(qEnvironmentVariable("ZEL_BIN_DIR") + "/zellocale", args);
    ToolRun r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.code = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Zellocale, ATranslatorsRoundOfWork)
{
    const zel::test::TempPrefix prefix;
    const QString work = prefix.scratch("work");
    ASSERT_TRUE(QDir().mkpath(work));
    EXPECT_EQ(zellocale(work, {"original"}).code, 0);
    EXPECT_TRUE(bytesOf(work + "/STARTER_original.ini").startsWith("\xFF\xFE[\0O\0r\0i\0g\0"));

    const ToolRun created = zellocale(work, {"new", "1031"});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    EXPECT_TRUE(QFile::exists(work + "/STARTER_Germany.ini"));
    const ToolRun counted = zellocale(work, {"stats", "STARTER_Germany.ini"});
    EXPECT_EQ(counted.code, 0);
    EXPECT_TRUE(counted.out.contains(QRegularExpression(": 0 up to date, [1-9][0-9]* new, 0 out of date")))
        << counted.out.toStdString();

    // The shipped French file: every string up to date, and an unedited PO
    // round trip gives it back byte for byte.
    const QString french = qEnvironmentVariable("ZEL_BIN_DIR") + "/Lang/STARTER_France.ini";
    const ToolRun frenchStats = zellocale(work, {"stats", french});
    EXPECT_TRUE(frenchStats.out.contains(" 0 new, 0 out of date, 0 unverified, 0 invalid"))
        << frenchStats.out.toStdString();
    EXPECT_EQ(zellocale(work, {"export-po", french, "fr.po"}).code, 0);
    EXPECT_TRUE(bytesOf(work + "/fr.po")
                    .contains("msgctxt \"Data\"\nmsgid \"Data\"\nmsgstr \"Donn\xC3\xA9"
                              "es\"\n"));
    EXPECT_EQ(zellocale(work, {"import-po", "fr.po", "back.ini"}).code, 0);
    EXPECT_EQ(bytesOf(work + "/back.ini"), bytesOf(french));

    // Failures say so and answer non-zero.
    QFile blocker(work + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ToolRun blocked = zellocale(work, {"original", "blocked/deeper"});
    EXPECT_EQ(blocked.code, 1);
    EXPECT_TRUE(blocked.err.contains("cannot write the original file")) << blocked.err.toStdString();
    EXPECT_EQ(zellocale(work, {"stats", "fr.po"}).code, 1);
    EXPECT_EQ(zellocale(work, {"import-po", "STARTER_Germany.ini"}).code, 1);
    EXPECT_EQ(zellocale(work, {"new", "99999"}).code, 1);
    EXPECT_EQ(zellocale(work, {}).code, 2);
}
