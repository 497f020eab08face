// Windows paths over the host file system.
//
// A Windows path is parsed into a drive letter and components, "." and ".."
// folded in the Windows namespace (so ".." never leaves a drive's root), then
// the drive's host folder is joined with each component, matched against the
// directory's entries without regard to case when the exact name is absent.

#include "platform/paths.h"

#include "platform/dynlib.h"
#include "platform/paths_p.h"
#include "platform/prefix.h"

#include <QDir>
#include <QFileInfo>

#include <mutex>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zel::platform {

namespace {

const QChar kBackslash(u'\\');

QChar upperLetter(QChar c)
{
    const QChar u = c.toUpper();
    return (u >= QLatin1Char('A') && u <= QLatin1Char('Z')) ? u : QChar();
}

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    name.remove(QLatin1Char('/')).remove(kBackslash);
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ? QStringLiteral("user") : name;
}

bool hostExists(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

} // namespace

// Reads drives.ini (when present) into a configuration.
static DriveConfig readDriveConfig(const QString &prefix)
{
    DriveConfig config;
    config.folders[QLatin1Char('C')] = prefix + QStringLiteral("/drive_c");
    config.folders[QLatin1Char('Z')] = QStringLiteral("/");
    const KeyFile ini = KeyFile::fromFile(prefix + QStringLiteral("/drives.ini"));
    for (const QString &key : ini.keys(QStringLiteral("drives"))) {
        const QChar letter = key.size() >= 1 ? upperLetter(key.at(0)) : QChar();
        const QString folder = ini.value(QStringLiteral("drives"), key);
        if (letter.isNull() || folder.isEmpty())
            continue;
        config.folders[letter] = QDir::cleanPath(QDir(prefix).absoluteFilePath(folder));
    }
    static const QHash<QString, DriveType> kTypes = {
        {QStringLiteral("fixed"), DriveType::Fixed},     {QStringLiteral("removable"), DriveType::Removable},
        {QStringLiteral("remote"), DriveType::Remote},   {QStringLiteral("cdrom"), DriveType::CdRom},
        {QStringLiteral("ramdisk"), DriveType::RamDisk},
    };
    for (const QString &key : ini.keys(QStringLiteral("types"))) {
        const QChar letter = key.size() >= 1 ? upperLetter(key.at(0)) : QChar();
        const auto it = kTypes.find(ini.value(QStringLiteral("types"), key).toLower());
        if (!letter.isNull() && it != kTypes.end())
            config.types[letter] = *it;
    }
    if (config.folders.value(QLatin1Char('C')) == prefix + QStringLiteral("/drive_c"))
        QDir().mkpath(prefix + QStringLiteral("/drive_c"));
    for (auto it = config.folders.cbegin(); it != config.folders.cend(); ++it) {
        const QString canonical = QFileInfo(it.value()).canonicalFilePath();
        if (!canonical.isEmpty() && canonical != it.value())
            config.canonical[it.key()] = canonical;
    }
    return config;
}

DriveConfig DriveConfig::load()
{
    // Path lookups come in bursts (a locator, a drive scan): the file is read
    // again only when the prefix or the file itself changed.
    static std::mutex mutex;
    static DriveConfig cached;
    static QString cachedKey;
    const QString prefix = prefixFolder();
    const QFileInfo file(prefix + QStringLiteral("/drives.ini"));
    const QString key = prefix + QLatin1Char('\n') + QString::number(file.exists() ? file.size() : -1)
                        + QLatin1Char('\n')
                        + QString::number(file.exists() ? file.lastModified().toMSecsSinceEpoch() : 0);
    std::lock_guard lock(mutex);
    if (key != cachedKey || !QFileInfo(cached.folders.value(QLatin1Char('C'))).isDir()) {
        cached = readDriveConfig(prefix);
        cachedKey = key;
    }
    return cached;
}

std::optional<WinPath> parseWindowsPath(const QString &input)
{
    QString p = input;
    p.replace(QLatin1Char('/'), kBackslash);
    if (p.startsWith(QLatin1String("\\\\?\\UNC\\"), Qt::CaseInsensitive))
        return std::nullopt; // network paths have no drive here
    if (p.startsWith(QLatin1String("\\\\?\\")))
        p = p.mid(4);
    if (p.startsWith(QLatin1String("\\\\")))
        return std::nullopt; // network paths have no drive here
    WinPath out;
    out.trailing = p.endsWith(kBackslash) && p.size() > 1;
    QString rest;
    if (p.size() >= 2 && p.at(1) == QLatin1Char(':') && !upperLetter(p.at(0)).isNull()) {
        out.drive = upperLetter(p.at(0));
        rest = p.mid(2);
        if (!rest.startsWith(kBackslash)) {
            // "C:name" is relative to the drive's current folder: the current
            // directory when it is on that drive, else the drive's root.
            const auto cwd = parseWindowsPath(currentDirectory());
            if (cwd && cwd->drive == out.drive && !rest.isEmpty())
                rest = cwd->parts.join(kBackslash) + kBackslash + rest;
        }
    } else {
        const auto cwd = parseWindowsPath(currentDirectory());
        if (!cwd)
            return std::nullopt;
        out.drive = cwd->drive;
        rest = p.startsWith(kBackslash) ? p : cwd->parts.join(kBackslash) + kBackslash + p;
    }
    for (const QString &part : rest.split(kBackslash, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!out.parts.isEmpty())
                out.parts.removeLast();
            continue;
        }
        out.parts.append(part);
    }
    return out;
}

QString WinPath::toString() const
{
    QString s = QString(drive) + QLatin1String(":\\") + parts.join(kBackslash);
    if (trailing && !parts.isEmpty())
        s += kBackslash;
    return s;
}

QString resolveCase(const QString &base, const QStringList &parts)
{
    QString path = base == QLatin1String("/") ? QString() : base;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString exact = path + QLatin1Char('/') + parts.at(i);
        if (hostExists(exact)) {
            path = exact;
            continue;
        }
        const QString folded = parts.at(i).toCaseFolded();
        const QStringList entries =
            QDir(path.isEmpty() ? QStringLiteral("/") : path)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString &entry : entries) {
            if (entry.toCaseFolded() == folded) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty()) {
            // The rest does not exist: keep it as written.
            for (qsizetype j = i; j < parts.size(); ++j)
                path += QLatin1Char('/') + parts.at(j);
            return path;
        }
        path += QLatin1Char('/') + found;
    }
    return path.isEmpty() ? QStringLiteral("/") : path;
}

QString driveHostFolder(QChar letter)
{
    return DriveConfig::load().folders.value(upperLetter(letter));
}

QString hostPath(const QString &windowsPath)
{
    if (windowsPath.isEmpty())
        return {};
    if (windowsPath.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(windowsPath);
    const auto parsed = parseWindowsPath(windowsPath);
    if (!parsed)
        return {};
    const QString folder = driveHostFolder(parsed->drive);
    if (folder.isEmpty())
        return {};
    return resolveCase(folder, parsed->parts);
}

QString windowsPath(const QString &host)
{
    const QString clean = QDir::cleanPath(QDir(QDir::rootPath()).absoluteFilePath(host));
    const DriveConfig config = DriveConfig::load();
    QChar bestLetter = QLatin1Char('Z');
    QString bestFolder = QStringLiteral("/");
    // Each drive's folder is matched as configured and, when that differs,
    // as the file system spells it without symbolic links (the current
    // directory comes back in that form).
    auto consider = [&](QChar letter, const QString &folder) {
        const bool inside = clean == folder || clean.startsWith(folder + QLatin1Char('/'));
        if (inside && folder.size() > bestFolder.size()) {
            bestLetter = letter;
            bestFolder = folder;
        }
    };
    for (auto it = config.folders.cbegin(); it != config.folders.cend(); ++it)
        consider(it.key(), it.value());
    for (auto it = config.canonical.cbegin(); it != config.canonical.cend(); ++it)
        consider(it.key(), it.value());
    QString rest = bestFolder == QLatin1String("/") ? clean.mid(1) : clean.mid(bestFolder.size() + 1);
    rest.replace(QLatin1Char('/'), kBackslash);
    return QString(bestLetter) + QLatin1String(":\\") + rest;
}

QString fullPathName(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (path.startsWith(QLatin1Char('/')))
        return windowsPath(path);
    const auto parsed = parseWindowsPath(path);
    return parsed ? parsed->toString() : QString();
}

DriveType driveType(const QString &root)
{
    if (root.isEmpty())
        return DriveType::Unknown;
    const QChar letter = upperLetter(root.at(0));
    if (letter.isNull() || (root.size() > 1 && root.at(1) != QLatin1Char(':')))
        return DriveType::Unknown;
    const DriveConfig config = DriveConfig::load();
    const QString folder = config.folders.value(letter);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return DriveType::Unknown;
    return config.types.value(letter, DriveType::Fixed);
}

std::optional<DiskSpace> diskSpace(const QString &path)
{
    const QString host = hostPath(path.isEmpty() ? currentDirectory() : path);
    struct statvfs st;
    if (host.isEmpty() || ::statvfs(QFile::encodeName(host).constData(), &st) != 0)
        return std::nullopt;
    DiskSpace out;
    out.availableToCaller = uint64_t(st.f_bavail) * st.f_frsize;
    out.free = uint64_t(st.f_bfree) * st.f_frsize;
    out.total = uint64_t(st.f_blocks) * st.f_frsize;
    return out;
}

QString shortPathName(const QString &path)
{
    return pathExists(path) ? path : QString();
}

QString currentDirectory()
{
    return windowsPath(QDir::currentPath());
}

bool setCurrentDirectory(const QString &path)
{
    const QString host = hostPath(path);
    return !host.isEmpty() && QDir::setCurrent(host);
}

QString executablePath()
{
    const std::string file = moduleFileName(nullptr);
    return file.empty() ? QString() : windowsPath(QFile::decodeName(file.c_str()));
}

QString executableFolder()
{
    const QString exe = executablePath();
    const qsizetype slash = exe.lastIndexOf(kBackslash);
    // The drive root keeps its backslash ("Z:\").
    return slash <= 2 ? exe.left(3) : exe.left(slash);
}

QString specialFolder(int csidl)
{
    QString path;
    const QString user = QStringLiteral("C:\\users\\") + userName();
    switch (csidl) {
    case Csidl::Personal: path = user + QStringLiteral("\\Documents"); break;
    case Csidl::AppData: path = user + QStringLiteral("\\AppData\\Roaming"); break;
    case Csidl::LocalAppData: path = user + QStringLiteral("\\AppData\\Local"); break;
    case Csidl::CommonAppData: path = QStringLiteral("C:\\ProgramData"); break;
    case Csidl::Windows: path = QStringLiteral("C:\\windows"); break;
    case Csidl::System: path = QStringLiteral("C:\\windows\\system32"); break;
    case Csidl::ProgramFiles: path = QStringLiteral("C:\\Program Files"); break;
    case Csidl::CommonDocuments: path = QStringLiteral("C:\\users\\Public\\Documents"); break;
    default: return {};
    }
    const QString host = hostPath(path);
    if (!host.isEmpty())
        QDir().mkpath(host);
    return path;
}

QString windowsFolder()
{
    return specialFolder(Csidl::Windows);
}

QString systemFolder()
{
    return specialFolder(Csidl::System);
}

bool pathExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString host = hostPath(path);
    return !host.isEmpty() && hostExists(host);
}

bool directoryExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString host = hostPath(path);
    return !host.isEmpty() && QFileInfo(host).isDir();
}

} // namespace zel::platform
