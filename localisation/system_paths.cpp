// Folder and path helpers: literal string functions on Windows paths, and
// folder queries answered by the platform layer's path namespace.
#include "localisation/system_helpers.h"

#include "platform/dynlib.h"
#include "platform/paths.h"

#include <QFile>

#include <mutex>

namespace zel::localisation {

namespace {

const QChar kBackslash = QLatin1Char('\\');

std::once_flag g_initialised;

void computeWideFileApi()
{
    const QString windows = windows_folder();
    wide_file_api =
        !windows.isEmpty() && !platform::findFiles(include_backslash(windows) + QStringLiteral("*.*")).isEmpty();
}

/// "X:" or "X:\" for any drive letter.
bool isDriveRoot(const QString &p)
{
    return (p.size() == 2 || (p.size() == 3 && p.at(2) == kBackslash)) && p.at(1) == QLatin1Char(':')
           && p.at(0).isLetter() && p.at(0).unicode() < 0x80;
}

} // namespace

bool wide_file_api = false;

void initialise_system_helpers()
{
    std::call_once(g_initialised, computeWideFileApi);
}

QString include_backslash(const QString &p)
{
    if (p.isEmpty() || p.endsWith(kBackslash))
        return p;
    return p + kBackslash;
}

QString exclude_delimiter(const QString &p)
{
    if (p.endsWith(kBackslash) || p.endsWith(QLatin1Char('/')))
        return p.left(p.size() - 1);
    return p;
}

QString extract_dir(const QString &p)
{
    for (qsizetype i = p.size() - 1; i >= 0; --i) {
        const QChar c = p.at(i);
        if (c == kBackslash || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return p.left(i);
    }
    return {};
}

QString long_path(const QString &p)
{
    if (p.startsWith(QLatin1Char('.')) || p.startsWith(QLatin1String("\\\\?")))
        return p;
    if (p.startsWith(QLatin1String("\\\\")))
        return QStringLiteral("\\\\?\\UNC\\") + p.mid(2);
    return QStringLiteral("\\\\?\\") + p;
}

QString special_folder(int csidl)
{
    return platform::specialFolder(csidl);
}

QString windows_folder()
{
    return platform::windowsFolder();
}

QString system_folder()
{
    const QString folder = platform::systemFolder();
    return folder.isEmpty() ? qEnvironmentVariable("system") : folder;
}

QString special_path(Tspecial_Path origin, const QString &folder, const QString &file)
{
    QString base;
    switch (origin) {
    case SP_NONE: base = platform::currentDirectory(); break;
    case SP_EXELOCATION: base = platform::executableFolder(); break;
    case SP_MYDOCUMENTS: base = special_folder(platform::Csidl::Personal); break;
    case SP_COMMONDOCUMENTS: base = special_folder(platform::Csidl::CommonDocuments); break;
    case SP_APPDATA: base = special_folder(platform::Csidl::AppData); break;
    case SP_COMMONAPPDATA: base = special_folder(platform::Csidl::CommonAppData); break;
    case SP_WINDOWS: base = windows_folder(); break;
    case SP_SYSTEM: base = system_folder(); break;
    case SP_ABSOLUTE: return include_backslash(folder) + file;
    default: return {};
    }
    return include_backslash(include_backslash(base) + folder) + file;
}

bool folder_exists(const QString &p)
{
    if (isDriveRoot(p)) {
        // A letter that names no drive is no folder either.
        const platform::DriveType type = platform::driveType(p);
        return type != platform::DriveType::Unknown && type != platform::DriveType::NoRootDir;
    }
    initialise_system_helpers();
    QList<platform::FindEntry> found;
    if (wide_file_api) {
        found = platform::findFiles(long_path(p));
    } else {
        // The 8-bit search sees the path as the system code page spells it.
        const int page = platform::systemAnsiCodePage();
        found = platform::findFiles(platform::fromCodePage(platform::toCodePage(p, page), page));
    }
    return !found.isEmpty() && found.first().isDirectory();
}

QString module_file_name(void *module)
{
    const std::string file = platform::moduleFileName(module);
    return file.empty() ? QString() : platform::windowsPath(QFile::decodeName(file.c_str()));
}

uint64_t free_disk_space(const QString &path)
{
    QString where = path;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        where = include_backslash(path.left(3));
    const auto space = platform::diskSpace(where);
    return space ? space->availableToCaller : 0;
}

QString local_drive_letters()
{
    QString letters;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        const platform::DriveType type = platform::driveType(QString(QChar(c)) + QStringLiteral(":\\"));
        if (type == platform::DriveType::Removable || type == platform::DriveType::Fixed)
            letters += QChar(c);
    }
    return letters;
}

} // namespace zel::localisation
