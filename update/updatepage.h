#pragma once

// The update page: a short text file per product, one version entry a line,
// newest first. A version entry is the version, a TAB and the release date
// ("5.0.2.13\t2026/03/01 10:00:00"); a packed entry holds the version as a
// hexadecimal number before "=" ("05000C0D=..." is 5.0.3.13). Also here: the
// version comparison of the update check and the executable's checksum.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zel::update {

/// The latest version an update page announces: its first non-blank line
/// (trimmed of characters up to the space code) as a packed entry when it
/// holds "=", else the text before its first TAB, else the whole line. Empty
/// when every line is blank.
///     ParseUpdatePageVersion({"", "5.0.2.13\t2026/03/01 10:00:00"}) == "5.0.2.13"
///     ParseUpdatePageVersion({"05000C0D=x"}) == "5.0.3.13"
///     ParseUpdatePageVersion({"zz=1"}) == "0.0.0.0"
QString ParseUpdatePageVersion(const QStringList &lines);

/// Compares two version texts number by number: runs of digits (with TABs
/// and spaces, spaces dropped) separated by anything else; a missing number
/// counts as 0, as does one with a TAB or outside the 32-bit signed range.
/// Answers the first non-zero difference a - b, or 0.
///     CompareVersions("5.0", "5.0.0.0") == 0, CompareVersions("5.10", "5.9") > 0
int CompareVersions(const QString &a, const QString &b);

/// The answer of an update page request as text lines: a byte-order mark
/// (UTF-8, UTF-16 LE or BE) selects the encoding, else the system code page.
/// Lines end at CR LF, LF or CR.
QStringList updatePageLines(const QByteArray &bytes);

/// The CRC-32 of ISO-HDLC (zlib's and PNG's) of a file, as "$" and eight
/// upper-case hexadecimal digits, read in 256-byte blocks; "error" when the
/// file cannot be opened or read. `path` is a host path.
QString FileCRC32(const QString &path);

/// A local date and time as the platform's date-time value: days since
/// 1899-12-30, the fraction being the time of day.
double dateTimeToValue(const QDateTime &local);
QDateTime valueToDateTime(double value);
/// The value as the registry holds it: 8 bytes, little-endian IEEE double.
QByteArray dateTimeValueBytes(double value);
/// The value of 8 registry bytes; false for another size or a value that is
/// not finite.
bool dateTimeValueFromBytes(const QByteArray &bytes, double &value);

} // namespace zel::update
