// The locale and system helpers on a private prefix: folders on its C:
// drive, version resources of hand-made PE files and of this test program
// (built with the launcher's version record), the shell starting a script.
#include "localisation/system_helpers.h"

#include "platform/debugout.h"
#include "platform/paths.h"
#include "platform/pe_builder_p.h"
#include "platform/qstring_printer_p.h"
#include "support/temp_prefix.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <dlfcn.h>

#include <memory>

using namespace zel::localisation;
namespace platform = zel::platform;

namespace {

/// A fresh prefix for the whole program, with a D: drive that is removable
/// and an E: drive that is a CD-ROM, and C:\P as the current directory.
class PrefixEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // Made once: a repeated run keeps the helpers' prefix.
        if (!m_prefix)
            m_prefix = std::make_unique<zel::test::TempPrefix>();
        QDir(m_prefix->path()).mkpath("removable");
        QDir(m_prefix->path()).mkpath("cdrom");
        QFile ini(m_prefix->filePath("drives.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[drives]\nD=removable\nE=cdrom\n[types]\nD=removable\nE=cdrom\n");
        ini.close();
        ASSERT_TRUE(QDir().mkpath(platform::hostPath("C:\\P")));
        ASSERT_TRUE(platform::setCurrentDirectory("C:\\P"));
        initialise_system_helpers();
    }

private:
    std::unique_ptr<zel::test::TempPrefix> m_prefix;
};

const auto *g_prefix = testing::AddGlobalTestEnvironment(new PrefixEnvironment);

void writeFile(const QString &windowsPath, const QByteArray &bytes)
{
    QFile f(platform::hostPath(windowsPath));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

platform::VersionRecordFields recordFields(const QString &fileVersion)
{
    platform::VersionRecordFields fields;
    fields.fixed.dwFileVersionMS = 0x00040003;
    fields.fixed.dwFileVersionLS = 0x00020001;
    fields.language = 0x0409;
    fields.codePage = 1200;
    fields.strings = {{"FileVersion", fileVersion}};
    return fields;
}

QByteArray peWith(const QByteArray &record)
{
    zel::test::PeImageLayout pe;
    pe.resourceData = record;
    return zel::test::buildPeImage(pe);
}

QStringList g_debugLines;
void captureDebug(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    if (QByteArray(context.category) == "zel.debugoutput")
        g_debugLines.append(text);
}

} // namespace

TEST(SystemPaths, SpecialPathJoinsBaseFolderAndFile)
{
    const QString exe = include_backslash(platform::executableFolder());
    const struct {
        Tspecial_Path origin;
        const char *folder;
        const char *file;
        QString expected;
    } cases[] = {
        {SP_NONE, "Lang", "x.ini", "C:\\P\\Lang\\x.ini"},
        {SP_NONE, "", "x.ini", "C:\\P\\x.ini"},
        {SP_NONE, "Lang\\", "", "C:\\P\\Lang\\"},
        {SP_EXELOCATION, "Lang", "x.ini", exe + "Lang\\x.ini"},
        {SP_EXELOCATION, "", "x.ini", exe + "x.ini"},
        {SP_ABSOLUTE, "D:\\L", "x.ini", "D:\\L\\x.ini"},
        {SP_ABSOLUTE, "D:\\L\\", "x.ini", "D:\\L\\x.ini"},
        {SP_ABSOLUTE, "", "x.ini", "x.ini"},
        {SP_WINDOWS, "Fonts", "", include_backslash(windows_folder()) + "Fonts\\"},
        {SP_SYSTEM, "", "k.dll", include_backslash(system_folder()) + "k.dll"},
        {SP_APPDATA, "Zel", "a.ini", include_backslash(special_folder(platform::Csidl::AppData)) + "Zel\\a.ini"},
        {static_cast<Tspecial_Path>(9), "Lang", "x.ini", ""},
        {static_cast<Tspecial_Path>(-1), "Lang", "x.ini", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(special_path(c.origin, c.folder, c.file), c.expected) << c.origin << " " << c.folder;
    EXPECT_TRUE(exe.startsWith("Z:\\")) << exe;
    EXPECT_EQ(special_folder(0x7777), QString());
}

TEST(SystemPaths, PathSpelling)
{
    const struct {
        QString (*function)(const QString &);
        const char *input;
        const char *expected;
    } cases[] = {
        {long_path, "C:\\a", "\\\\?\\C:\\a"},
        {long_path, "\\\\srv\\share", "\\\\?\\UNC\\srv\\share"},
        {long_path, "..\\a", "..\\a"},
        {long_path, "\\\\?\\C:\\a", "\\\\?\\C:\\a"},
        {include_backslash, "", ""},
        {include_backslash, "C:\\a", "C:\\a\\"},
        {include_backslash, "C:\\a\\", "C:\\a\\"},
        {exclude_delimiter, "C:\\a\\", "C:\\a"},
        {exclude_delimiter, "a/b/", "a/b"},
        {exclude_delimiter, "C:\\a", "C:\\a"},
        {extract_dir, "C:\\a\\b.ini", "C:\\a"},
        {extract_dir, "C:\\b.ini", "C:"},
        {extract_dir, "C:b.ini", "C"},
        {extract_dir, "a/b", "a"},
        {extract_dir, "b.ini", ""},
        {strip_extension, ".profile", ""},
        {strip_extension, "a.b.c", "a.b"},
        {strip_extension, "README", "README"},
        {strip_extension, "C:\\dir.x\\file", "C:\\dir"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.function(c.input), QString(c.expected)) << c.input;
}

TEST(SystemPaths, FolderExistence)
{
    ASSERT_TRUE(wide_file_api);
    writeFile("C:\\P\\file.txt", "x");
    ASSERT_TRUE(QDir().mkpath(platform::hostPath(QString::fromUtf8("C:\\P\\Caf\u00e9"))));
    const struct {
        QString path;
        bool exists;
    } cases[] = {
        {"C:\\Windows", true}, // letter case is resolved on lookup
        {"C:\\Windows\\", false},
        {windows_folder(), true},
        {"C:\\P", true},
        {"c:\\p", true},
        {QString::fromUtf8("C:\\P\\CAF\u00c9"), true}, // in the system code page too
        {"C:\\P\\file.txt", false},
        {"C:\\P\\missing", false},
        {"C:", true},
        {"C:\\", true},
        {"D:", true},
        {"Q:", false},
        {"Q:\\", false},
        {"", false},
    };
    // Both file searches answer alike: the wide one, and the 8-bit one that
    // systems without the wide call use.
    for (const bool wide : {true, false}) {
        wide_file_api = wide;
        for (const auto &c : cases)
            EXPECT_EQ(folder_exists(c.path), c.exists) << c.path << (wide ? " (wide)" : " (8-bit)");
    }
    wide_file_api = true;
}

TEST(SystemPaths, DrivesAndFreeSpace)
{
    const QString letters = local_drive_letters();
    EXPECT_TRUE(letters.contains('C'));
    EXPECT_TRUE(letters.contains('D'));  // removable
    EXPECT_FALSE(letters.contains('E')); // CD-ROM
    QString sorted = letters;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(letters, sorted);

    const QStorageInfo volume(platform::hostPath("C:\\"));
    const uint64_t expected = static_cast<uint64_t>(volume.bytesAvailable());
    // Other processes write meanwhile: allow a little drift.
    const auto near = [&](uint64_t value) {
        return value + (64u << 20) >= expected && value <= expected + (64u << 20);
    };
    EXPECT_TRUE(near(free_disk_space("C:\\")));
    EXPECT_TRUE(near(free_disk_space("C:\\P\\no\\such\\folder"))); // only the drive root counts
    EXPECT_TRUE(near(free_disk_space("")));                        // the current directory, on C:
    EXPECT_EQ(free_disk_space("Q:\\x"), 0u);
}

TEST(SystemPaths, ModuleFileNames)
{
    EXPECT_EQ(module_file_name(nullptr), platform::executablePath());
    // The loader's handle of the program itself names the program too.
    void *self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(module_file_name(self), platform::executablePath());
    dlclose(self);
    void *zlib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(zlib, nullptr);
    const QString name = module_file_name(zlib);
    EXPECT_TRUE(name.startsWith("Z:\\")) << name;
    EXPECT_TRUE(name.contains("libz.so")) << name;
    dlclose(zlib);
}

TEST(SystemVersion, OwnExecutableAnswersTheLauncherVersion)
{
    QString text = "unchanged";
    ASSERT_TRUE(file_version_text("", text));
    EXPECT_EQ(text, QString("5.0.0.12"));
    QString moduleText;
    ASSERT_TRUE(module_version_text(nullptr, moduleText));
    EXPECT_EQ(moduleText, QString("5.0.0.12"));
    TVSFixedFileInfo info;
    ASSERT_TRUE(fixed_file_info(platform::executablePath(), info));
    EXPECT_EQ(info.dwFileVersionMS >> 16, 5u);
    EXPECT_EQ(info.dwFileVersionLS & 0xFFFF, 12u);
}

TEST(SystemVersion, HandMadeFiles)
{
    QByteArray noTranslation = platform::buildVersionRecord(recordFields("x"));
    // Rename "Translation" so that the table is missing: same length, other key.
    const QByteArray key = QByteArray("T\0r\0a\0n\0s", 10);
    noTranslation.replace(noTranslation.indexOf(key), key.size(), QByteArray("X\0r\0a\0n\0s", 10));
    QByteArray noFileVersion = platform::buildVersionRecord(recordFields("x"));
    const QByteArray fv = QByteArray("F\0i\0l\0e\0V", 10);
    noFileVersion.replace(noFileVersion.indexOf(fv), fv.size(), QByteArray("G\0i\0l\0e\0V", 10));

    writeFile("C:\\P\\commas.exe", peWith(platform::buildVersionRecord(recordFields("4, 3, 2, 1"))));
    writeFile("C:\\P\\empty.exe", peWith(platform::buildVersionRecord(recordFields(""))));
    writeFile("C:\\P\\none.exe", peWith(QByteArray()));
    writeFile("C:\\P\\notrans.exe", peWith(noTranslation));
    writeFile("C:\\P\\nofv.exe", peWith(noFileVersion));
    writeFile("C:\\P\\text.txt", "not an executable");

    const struct {
        const char *path;
        bool ok;
        const char *text; // text afterwards; the caller's text starts as "unchanged"
        const char *plain;
    } cases[] = {
        {"C:\\P\\commas.exe", true, "4, 3, 2, 1", "4.3.2.1"},
        {"c:\\p\\COMMAS.EXE", true, "4, 3, 2, 1", "4.3.2.1"},
        {"C:\\P\\empty.exe", true, "", ""},
        {"C:\\P\\none.exe", false, "unchanged", "default"},
        {"C:\\P\\notrans.exe", false, "unchanged", "default"},
        {"C:\\P\\nofv.exe", false, "", "default"},
        {"C:\\P\\text.txt", false, "unchanged", "default"},
        {"C:\\P\\missing.exe", false, "unchanged", "default"},
    };
    for (const auto &c : cases) {
        QString text = "unchanged";
        EXPECT_EQ(file_version_text(c.path, text), c.ok) << c.path;
        EXPECT_EQ(text, QString(c.text)) << c.path;
        EXPECT_EQ(plain_version_text(c.path, "default"), QString(c.plain)) << c.path;
    }

    TVSFixedFileInfo info;
    ASSERT_TRUE(fixed_file_info("C:\\P\\commas.exe", info));
    EXPECT_EQ(info.dwFileVersionMS, 0x00040003u);
    QByteArray shortRoot = platform::buildVersionRecord(recordFields("1"));
    shortRoot[2] = 48; // a root value of 48 bytes is no fixed block
    writeFile("C:\\P\\short.exe", peWith(shortRoot));
    EXPECT_FALSE(fixed_file_info("C:\\P\\short.exe", info));
    EXPECT_FALSE(fixed_file_info("C:\\P\\none.exe", info));
}

TEST(SystemVersion, VersionText)
{
    const struct {
        uint32_t value;
        const char *text;
    } cases[] = {
        {(5u << 24) | 12u, "5.0.0.12"},
        {0xFFFFFFFFu, "255.255.63.1023"},
        {(1u << 24) | (2u << 16) | (3u << 10) | 4u, "1.2.3.4"},
        {0, "0.0.0.0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(version_text(c.value), QString(c.text));
}

TEST(SystemText, FillTemplate)
{
    const struct {
        const char *templ;
        QStringList values;
        const char *expected;
    } cases[] = {
        {"{hint_title,hint_body}<b>{hint_title}</b> {hint_body}", {"T", "B"}, "<b>T</b> B"},
        {"no header here", {"x"}, "no header here"},
        {"{}text {a}", {"x"}, "{}text {a}"},
        {"{a,b,c}{a}-{b}-{c}", {"1"}, "1--"},
        {"drop {a b}[{a}|{b}|{a}]", {"x", "y"}, "[x|y|x]"},
        {"{\"a,b\" c}{a,b}/{c}", {"1", "2"}, "1/2"},
        {"{A}{A}{a}", {"u"}, "u{a}"},
        {"{a}", {"x"}, ""},
        {"{a", {"x"}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fill_template(c.templ, c.values), QString(c.expected)) << c.templ;
}

TEST(SystemText, FormattingAndDebugOutput)
{
    EXPECT_EQ(safe_format("%s has %d items", {"Disc", 3}), QString("Disc has 3 items"));
    EXPECT_EQ(safe_format("%d items", {"three"}), QString("%d items"));
    EXPECT_EQ(safe_format("%s and %s", {"one"}), QString("%s and %s"));

    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    QLoggingCategory::setFilterRules("zel.debugoutput.debug=true");
    g_debugLines.clear();
    debug_print("check %s: %d", {"update", 200});
    EXPECT_THROW(debug_print("%d", {"not a number"}), zel::framework::EConvertError);
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_debugLines, QStringList{"check update: 200"});
}

TEST(SystemText, LocaleHelpers)
{
    EXPECT_EQ(locale_info(0x040C, platform::LOCALE_SENGCOUNTRY), QString("France"));
    EXPECT_EQ(ansi_code_page(0x0419), 1251);
    EXPECT_EQ(ansi_code_page(0x0439), 0); // "0" is a number
    EXPECT_EQ(ansi_code_page(0x7FFF0000), platform::systemAnsiCodePage());
}

TEST(SystemText, AlignUp)
{
    const struct {
        uint64_t alignment, value, expected;
    } cases[] = {
        {1, 7, 7}, {4, 0, 0}, {4, 1, 4}, {4, 4, 4}, {4096, 4097, 8192}, {1ull << 40, 3, 1ull << 40},
    };
    for (const auto &c : cases)
        EXPECT_EQ(align_up(c.alignment, c.value), c.expected) << c.alignment << " " << c.value;
}

TEST(SystemShell, OpenStartsProgramsInTheCurrentDirectory)
{
    EXPECT_FALSE(shell_open(""));
    EXPECT_FALSE(shell_open("C:\\P\\no_such_program"));
    writeFile("C:\\P\\mark.sh", "#!/bin/sh\necho started > ran.txt\n");
    QFile::setPermissions(platform::hostPath("C:\\P\\mark.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(shell_open("C:\\P\\mark.sh"));
    const QString mark = platform::hostPath("C:\\P") + "/ran.txt";
    EXPECT_TRUE(zel::test::waitFor([&] { return QFile::exists(mark); }));
}
