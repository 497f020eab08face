#pragma once

// Small free functions over the platform layer that the localisation
// framework and several other subsystems share: where folders are, path
// spelling, version information of executables, locale information, text
// formatting with fallbacks, a placeholder template filler and a few system
// queries. Callers rely on their exact answers, which are given with each.
// Paths are Windows paths ("C:\P\Lang\x.ini"); the platform layer maps them
// onto the host file system.

#include "framework/format.h"
#include "platform/locale.h"
#include "platform/versionres.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace zel::localisation {

/// Holder of Tspecial_Path's meta-data, so that the enumeration's names are
/// known to the property system ("folder_origin" is stored by name).
class SpecialPathMeta
{
    Q_GADGET
public:
    /// Where a folder lies; the base folder special_path uses for each.
    // A fixed underlying type: stored origins outside the table are valid values (they give empty paths).
    enum Tspecial_Path : int {
        SP_NONE = 0,            // the current directory
        SP_EXELOCATION = 1,     // the folder of the program's executable
        SP_MYDOCUMENTS = 2,     // the user's documents (CSIDL_PERSONAL)
        SP_COMMONDOCUMENTS = 3, // documents of all users (CSIDL_COMMON_DOCUMENTS)
        SP_APPDATA = 4,         // the user's application data (CSIDL_APPDATA)
        SP_COMMONAPPDATA = 5,   // application data of all users (CSIDL_COMMON_APPDATA)
        SP_WINDOWS = 6,         // the Windows folder
        SP_SYSTEM = 7,          // the Windows system folder
        SP_ABSOLUTE = 8,        // the folder name is the whole folder
    };
    Q_ENUM(Tspecial_Path)
};
using Tspecial_Path = SpecialPathMeta::Tspecial_Path;
using enum SpecialPathMeta::Tspecial_Path;

/// The fixed file-information block of a version resource.
using TVSFixedFileInfo = platform::FixedFileInfo;

/// True when a wide-character search of the Windows folder for "*.*"
/// succeeds; decides which file search folder_exists uses. Computed once by
/// initialise_system_helpers (or at the first folder_exists before it).
extern bool wide_file_api;

/// Module start-up of the helpers: computes wide_file_api.
void initialise_system_helpers();

// Paths and folders -----------------------------------------------------

/// The base folder of `origin` with a trailing delimiter, then `folder`,
/// then a trailing delimiter, then `file` (a delimiter is never doubled, so
/// an empty `folder` gives base + file). SP_ABSOLUTE: `folder` + delimiter +
/// `file`. Unknown origins: empty.
///     special_path(SP_EXELOCATION, "Lang", "x.ini") == "C:\P\Lang\x.ini"  (program in C:\P)
QString special_path(Tspecial_Path origin, const QString &folder = QString(), const QString &file = QString());

/// `p` in the extended-length form: unchanged when it starts with "." or
/// "\\?"; "\\?\UNC\" + the rest for "\\server\share"; else "\\?\" + `p`.
QString long_path(const QString &p);

/// Whether `p` is an existing folder. "X:" and "X:\" ask the drive type; any
/// other path is searched for (a path ending in "\" finds nothing), and the
/// entry found must be a folder.
bool folder_exists(const QString &p);

/// `p` with a trailing "\" (empty stays empty).
QString include_backslash(const QString &p);
/// `p` without a last "\" or "/".
QString exclude_delimiter(const QString &p);
/// The text before the last "\", "/" or ":" of `p`; empty when there is none.
///     extract_dir("C:\a\b.ini") == "C:\a", extract_dir("C:\b.ini") == "C:"
QString extract_dir(const QString &p);

/// The shell special folder with CSIDL number `csidl`; empty when unknown.
QString special_folder(int csidl);
/// The Windows folder.
QString windows_folder();
/// The Windows system folder; when that is empty, the environment variable "system".
QString system_folder();
/// The full file name of a loaded module: null is the program itself,
/// otherwise a handle of the dynamic loader as dlopen answers it (the
/// handle of dlopen(nullptr) is the program too).
QString module_file_name(void *module = nullptr);

// Version information -----------------------------------------------------

/// The "FileVersion" string of the file's version resource, from the string
/// table of the first translation. Empty `path`: the program's executable.
/// False, with `text` unchanged, when there is no resource or no translation
/// table; when the string is missing, false with `text` empty.
bool file_version_text(const QString &path, QString &text);
/// The fixed block of the file's version resource, which must be exactly 52
/// bytes long; false otherwise. Empty `path`: the program's executable.
bool fixed_file_info(const QString &path, TVSFixedFileInfo &info);
/// file_version_text of module_file_name(module).
bool module_version_text(void *module, QString &text);
/// file_version_text with "," turned into "." and spaces removed; `defaultText`
/// when the version cannot be read.
QString plain_version_text(const QString &path, const QString &defaultText);
/// Four numbers joined by ".": bits 24-31, 16-23, 10-15 and 0-9 of `v`.
QString version_text(uint32_t v);

// Locale ------------------------------------------------------------------

/// A locale information item (LOCALE_SENGCOUNTRY, ...) of a locale.
QString locale_info(platform::LCID lcid, uint32_t item);
/// The locale's default ANSI code page; the system's when the item is not a number.
int ansi_code_page(platform::LCID lcid);

// Text --------------------------------------------------------------------

/// `fmt` formatted with `args` (the platform's format rules); `fmt` itself
/// when formatting fails.
QString safe_format(const QString &fmt, const framework::TVarRecs &args);
QString safe_format(const QString &fmt, std::initializer_list<framework::TVarRec> args);

/// Fills a template whose header names its placeholders:
///     fill_template("{hint_title,hint_body}<b>{hint_title}</b> {hint_body}", {"T", "B"})
///         == "<b>T</b> B"
/// Text before the header is dropped; names are separated by commas or
/// blanks and may be quoted; placeholders beyond the values become empty.
/// Without a header (no "{", or "{}") the template is answered unchanged.
QString fill_template(const QString &templateText, const QStringList &values);

/// The text before the last "."; whole without "."; empty when the last "."
/// is the first character.
QString strip_extension(const QString &name);

/// Formats `fmt` with `args` and sends it to the debugger output; a
/// formatting error (framework::EConvertError) reaches the caller.
void debug_print(const QString &fmt, const framework::TVarRecs &args);
void debug_print(const QString &fmt, std::initializer_list<framework::TVarRec> args);

// System ------------------------------------------------------------------

/// The shell's "open" of `target` with the current directory; false for an
/// empty target; true when the shell's result is above 32.
bool shell_open(const QString &target);

/// Bytes available to the caller on the volume of `path` (empty: the current
/// directory; "X:..." uses the drive root, its first three characters with a
/// trailing delimiter). 0 when it cannot be asked.
uint64_t free_disk_space(const QString &path);

/// The letters, "A" to "Z" in order, of the removable and fixed drives.
QString local_drive_letters();

/// `value` rounded up to a multiple of `alignment`, a power of two.
uint64_t align_up(uint64_t alignment, uint64_t value);

} // namespace zel::localisation
