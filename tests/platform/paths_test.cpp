#include "platform/paths.h"

#include "platform/store_fixture_p.h"

#include <algorithm>

namespace {

using namespace zel::platform;

class PathsTest : public zel::test::StoreTest {
protected:
    QString driveC() const { return m_prefix + "/drive_c"; }
    static QStringList names(const QList<FindEntry> &entries)
    {
        QStringList out;
        for (const FindEntry &e : entries)
            out.append(e.name);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(PathsTest, DrivesMapBothWaysWithCaseResolved)
{
    writeFile(driveC() + "/Program Files/Zel/Twinmark6/Tmk.EXE", "x");
    const QList<std::pair<QString, QString>> toHost = {
        {"C:\\", driveC()},
        {"c:\\PROGRAM FILES\\zel\\twinmark6\\tmk.exe", driveC() + "/Program Files/Zel/Twinmark6/Tmk.EXE"},
        {"C:/Program Files/zel/New Folder/x.txt", driveC() + "/Program Files/Zel/New Folder/x.txt"},
        {"C:\\a\\..\\..\\Program Files\\.\\ZEL", driveC() + "/Program Files/Zel"},
        {"\\\\?\\C:\\program files", driveC() + "/Program Files"},
        {"Z:\\usr\\bin", "/usr/bin"},
        {"/usr/bin", "/usr/bin"},
        {"Q:\\unmapped", ""},
        {"\\\\server\\share", ""},
        {"\\\\?\\UNC\\server\\share", ""},
        {"", ""},
    };
    for (const auto &[win, host] : toHost)
        EXPECT_EQ(hostPath(win), host) << win.toStdString();
    const QList<std::pair<QString, QString>> toWindows = {
        {driveC() + "/Program Files/Zel", "C:\\Program Files\\Zel"},
        {driveC(), "C:\\"},
        {"/usr/bin", "Z:\\usr\\bin"},
        {"/", "Z:\\"},
        {m_prefix + "/drive_cx", "Z:" + QString(m_prefix + "/drive_cx").replace('/', '\\')},
    };
    for (const auto &[host, win] : toWindows)
        EXPECT_EQ(windowsPath(host), win) << host.toStdString();
}

TEST_F(PathsTest, ConfiguredDrivesAndTheirTypes)
{
    QDir().mkpath(scratch("media"));
    QDir().mkpath(m_prefix + "/other_c");
    writeFile(m_prefix + "/drives.ini", "[drives]\nD=" + QFile::encodeName(scratch("media"))
                                            + "\nE=" + QFile::encodeName(scratch("missing"))
                                            + "\nc=other_c\n[types]\nD=removable\n");
    EXPECT_EQ(hostPath("d:\\x"), scratch("media") + "/x");
    EXPECT_EQ(hostPath("C:\\x"), m_prefix + "/other_c/x");
    EXPECT_EQ(windowsPath(scratch("media") + "/x"), "D:\\x");
    const QList<std::pair<QString, DriveType>> types = {
        {"C:", DriveType::Fixed},       {"c:\\", DriveType::Fixed},  {"Z:\\", DriveType::Fixed},
        {"D:\\", DriveType::Removable}, {"D", DriveType::Removable}, {"E:\\", DriveType::Unknown},
        {"Q:", DriveType::Unknown},     {"", DriveType::Unknown},    {"1:", DriveType::Unknown},
    };
    for (const auto &[root, type] : types)
        EXPECT_EQ(driveType(root), type) << root.toStdString();
}

TEST_F(PathsTest, RelativePathsResolveAgainstTheCurrentDirectory)
{
    QDir().mkpath(driveC() + "/Work/Sub");
    ASSERT_TRUE(setCurrentDirectory("c:\\work\\SUB"));
    EXPECT_EQ(currentDirectory(), "C:\\Work\\Sub");
    const QList<std::pair<QString, QString>> table = {
        {"a.txt", "C:\\Work\\Sub\\a.txt"},
        {"..\\b", "C:\\Work\\b"},
        {"..\\..\\..\\..\\c", "C:\\c"},
        {"\\x", "C:\\x"},
        {"C:rel", "C:\\Work\\Sub\\rel"},
        {"D:\\a\\.\\b\\..\\c", "D:\\a\\c"},
        {"C:\\a\\", "C:\\a\\"},
        {"", ""},
    };
    for (const auto &[in, full] : table)
        EXPECT_EQ(fullPathName(in), full) << in.toStdString();
    EXPECT_EQ(hostPath("file.ini"), driveC() + "/Work/Sub/file.ini");

    // Reached through a symbolic link, the prefix's drives are still seen
    // as drives (the host reports the current directory without links).
    const QString link = scratch("link");
    ASSERT_TRUE(QFile::link(m_prefix, link));
    setenv("ZEL_PREFIX", QFile::encodeName(link).constData(), 1);
    ASSERT_TRUE(setCurrentDirectory("C:\\Work"));
    EXPECT_EQ(currentDirectory(), "C:\\Work");
}

TEST_F(PathsTest, FindFilesMatchesWildcardsWithoutCase)
{
    for (const char *f : {"a.ini", "B.INI", "readme", "x.b.c", "ab.ini.bak"})
        writeFile(driveC() + "/Dir/" + f, "1");
    QDir().mkpath(driveC() + "/Dir/Sub");
    const QList<std::pair<QString, QStringList>> table = {
        {"C:\\dir\\*.ini", {"B.INI", "a.ini"}},
        {"C:\\dir\\?.INI", {"B.INI", "a.ini"}},
        {"C:\\dir\\*.*", {".", "..", "B.INI", "Sub", "a.ini", "ab.ini.bak", "readme", "x.b.c"}},
        {"C:\\dir\\readme.*", {"readme"}},
        {"C:\\dir\\*.b.*", {"x.b.c"}},
        {"C:\\dir\\SUB", {"Sub"}},
        {"C:\\dir\\sub\\", {}},
        {"C:\\dir\\nothing*", {}},
        {"C:\\missing\\*", {}},
        {"C:\\dir\\B.ini", {"B.INI"}},
    };
    for (const auto &[pattern, expected] : table)
        EXPECT_EQ(names(findFiles(pattern)), expected) << pattern.toStdString();
    const auto sub = findFiles("C:\\dir\\sub");
    ASSERT_EQ(sub.size(), 1);
    EXPECT_TRUE(sub.first().isDirectory());
    const auto file = findFiles("c:\\DIR\\readme");
    ASSERT_EQ(file.size(), 1);
    EXPECT_FALSE(file.first().isDirectory());
    EXPECT_EQ(file.first().size, 1u);
}

TEST_F(PathsTest, SpecialFoldersAreStableAndExist)
{
    for (int csidl : {Csidl::Personal, Csidl::AppData, Csidl::LocalAppData, Csidl::CommonAppData, Csidl::Windows,
                      Csidl::System, Csidl::ProgramFiles, Csidl::CommonDocuments}) {
        const QString folder = specialFolder(csidl);
        EXPECT_TRUE(folder.startsWith("C:\\")) << csidl;
        EXPECT_EQ(specialFolder(csidl), folder);
        EXPECT_TRUE(directoryExists(folder)) << folder.toStdString();
    }
    EXPECT_EQ(specialFolder(0x999), QString());
    EXPECT_EQ(systemFolder(), windowsFolder() + "\\system32");
    // A search for a folder finds it; one ending in "\" finds nothing.
    EXPECT_EQ(findFiles(windowsFolder()).size(), 1);
    EXPECT_TRUE(findFiles(windowsFolder() + "\\").isEmpty());
}

TEST_F(PathsTest, ShortNamesExistenceAndSpace)
{
    writeFile(driveC() + "/Program Files/Zel/f.txt", "abc");
    EXPECT_EQ(shortPathName("C:\\program files\\zel"), "C:\\program files\\zel");
    EXPECT_EQ(shortPathName("C:\\program files\\none"), QString());
    EXPECT_TRUE(pathExists("c:\\PROGRAM FILES\\zel\\F.TXT"));
    EXPECT_FALSE(directoryExists("c:\\PROGRAM FILES\\zel\\F.TXT"));
    EXPECT_TRUE(directoryExists("C:\\Program Files"));
    const auto space = diskSpace("C:\\");
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->total, 0u);
    EXPECT_LE(space->availableToCaller, space->total);
    EXPECT_LE(space->free, space->total);
    EXPECT_FALSE(diskSpace("Q:\\").has_value());
    // The executable is seen on Z: and maps back to itself.
    const QString exe = executablePath();
    EXPECT_TRUE(exe.startsWith("Z:\\")) << exe.toStdString();
    EXPECT_EQ(hostPath(exe), QFile::symLinkTarget("/proc/self/exe"));
    EXPECT_EQ(executableFolder() + "\\" + QFileInfo(hostPath(exe)).fileName(), exe);
}

} // namespace
