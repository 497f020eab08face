#pragma once

// Windows paths over the host file system. Each drive letter maps to a host
// folder: Z: is the host root, C: is the folder "drive_c" of the prefix, and
// the prefix's "drives.ini" may map other letters (or move C:):
//
//   [drives]
//   D=/media/cdrom        ; absolute, or relative to the prefix folder
//   [types]
//   D=removable           ; fixed, removable, remote, cdrom, ramdisk
//
// Windows paths compare without regard to case; hostPath() finds the entry
// whose name matches each component in any case. Host paths (starting with
// "/") are accepted wherever a Windows path is, and seen as Z:\... when asked.

#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace zel::platform {

/// Drive types, numbered as GetDriveType numbers them.
enum class DriveType {
    Unknown = 0,
    NoRootDir = 1, // the letter names no drive
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

/// Shell special folders by their CSIDL numbers.
namespace Csidl {
constexpr int Personal = 0x0005; // the user's documents
constexpr int AppData = 0x001a;  // the user's application data
constexpr int LocalAppData = 0x001c;
constexpr int CommonAppData = 0x0023; // application data of all users
constexpr int Windows = 0x0024;
constexpr int System = 0x0025;
constexpr int ProgramFiles = 0x0026;
constexpr int CommonDocuments = 0x002e; // documents of all users
} // namespace Csidl

/// The host folder a drive letter maps to (no trailing "/"), empty when the
/// letter is not mapped.
QString driveHostFolder(QChar letter);

/// The host path of a Windows path ("C:\Program Files\x.exe"), with each
/// component's letter case resolved against what exists; components that do
/// not exist are kept as written (so new files can be created). Relative paths
/// resolve against the current directory. Empty for an unmapped drive.
QString hostPath(const QString &windowsPath);

/// The Windows form of a host path: the drive whose folder holds it most
/// closely ("/prefix/drive_c/x" is "C:\x", "/usr/bin" is "Z:\usr\bin").
QString windowsPath(const QString &hostPath);

/// The full Windows path of `path` resolved against the current directory,
/// with "." and ".." folded ("expanded"). Empty stays empty.
QString fullPathName(const QString &path);

/// The type of a drive, given as "X", "X:" or "X:\" (or any path on it).
DriveType driveType(const QString &root);

/// Space on the volume holding `path` (a Windows or host path; empty is the
/// current directory), from statvfs. std::nullopt when it cannot be asked.
struct DiskSpace {
    uint64_t availableToCaller = 0;
    uint64_t total = 0;
    uint64_t free = 0;
};
std::optional<DiskSpace> diskSpace(const QString &path);

/// The short (8.3) form of a path: the path itself when it exists (this file
/// system has no short names), empty otherwise.
QString shortPathName(const QString &path);

/// The current directory as a Windows path ("Z:\home\u" or "C:\x"), and
/// setting it from a Windows or host path.
QString currentDirectory();
bool setCurrentDirectory(const QString &path);

/// The running executable's full name and folder as Windows paths.
QString executablePath();
QString executableFolder();

/// A special folder by CSIDL number, as a Windows path below C: at a stable
/// place ("C:\users\<name>\Documents", "C:\windows\system32", ...). The folder
/// is created on first use. Empty for an unknown number.
QString specialFolder(int csidl);
QString windowsFolder();
QString systemFolder();

/// Attributes of a found entry, numbered as FILE_ATTRIBUTE_*.
namespace FileAttribute {
constexpr uint32_t ReadOnly = 0x01;
constexpr uint32_t Hidden = 0x02;
constexpr uint32_t Directory = 0x10;
constexpr uint32_t Normal = 0x80;
} // namespace FileAttribute

/// One entry found by findFiles.
struct FindEntry {
    QString name; // the name as it is on disk, without folder
    uint32_t attributes = 0;
    uint64_t size = 0;
    QDateTime lastWrite;
    bool isDirectory() const { return attributes & FileAttribute::Directory; }
};

/// Entries matching a Windows search pattern ("C:\dir\*.ini", "C:\a\b?c",
/// "C:\Windows"): wildcards "*" and "?" in the last component only, letter
/// case ignored, "*.*" matching every name. A pattern ending in "\" finds
/// nothing. "." and ".." are listed for "*" patterns as Windows lists them.
QList<FindEntry> findFiles(const QString &pattern);

/// Whether a Windows wildcard pattern matches a name (case ignored).
bool matchesWildcard(const QString &pattern, const QString &name);

/// Existence of a file or folder at a Windows or host path.
bool pathExists(const QString &path);
bool directoryExists(const QString &path);

} // namespace zel::platform
