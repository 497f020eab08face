// Opening the maker's home page: the address is a web address, never a file
// of the current folder or the PATH that happens to carry its name.

#include "launcher/launcher_fixture.h"
#include "launcher/webhost.h"

#include "support/wait.h"

#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace zel;

namespace {

void writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray readWhenThere(const QString &path)
{
    test::waitFor([&] { return QFileInfo::exists(path); }, 5000, 10);
    QThread::msleep(50); // the script's write has finished
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(HomePage, OpensAsAWebAddressEvenWithAProgramOfItsNameAtHand)
{
    test::LauncherPrefix prefix;
    const QByteArray oldHost = qgetenv("ZEL_WEB_HOST");
    const QByteArray oldPath = qgetenv("PATH");
    const QString oldCwd = QDir::currentPath();
    qunsetenv("ZEL_WEB_HOST");
    const QString opened = prefix.path() + "/opened.txt";
    const QString ran = prefix.path() + "/ran.txt";
    writeScript(prefix.path() + "/opener", "echo \"$@\" > '" + QFile::encodeName(opened) + "'\n");
    qputenv("ZEL_OPENER", QFile::encodeName(prefix.path() + "/opener"));
    // A program named exactly like the address, in the current folder and on
    // the PATH (a "?" may stand in a file name here).
    const QString trap = launcher::homePageAddress();
    ASSERT_EQ(trap, QStringLiteral("www.zel.example?autoDetectLang=1"));
    QDir().mkpath(prefix.path() + "/cwd");
    writeScript(prefix.path() + "/cwd/" + trap, "echo ran > '" + QFile::encodeName(ran) + "'\n");
    QDir::setCurrent(prefix.path() + "/cwd");
    qputenv("PATH", QFile::encodeName(prefix.path() + "/cwd") + ":" + oldPath);

    EXPECT_GT(launcher::openAddress(trap), 32);
    EXPECT_EQ(readWhenThere(opened), QByteArray("http://www.zel.example?autoDetectLang=1\n"));
    EXPECT_FALSE(QFileInfo::exists(ran));
    // What is no web address is not handed to the shell at all.
    EXPECT_LE(launcher::openAddress(QStringLiteral("./") + trap), 32);
    EXPECT_FALSE(QFileInfo::exists(ran));

    QDir::setCurrent(oldCwd);
    qputenv("PATH", oldPath);
    qunsetenv("ZEL_OPENER");
    if (!oldHost.isEmpty())
        qputenv("ZEL_WEB_HOST", oldHost);
}

} // namespace
