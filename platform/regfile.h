#pragma once

// The registry's text exchange format (.reg files). Reading accepts
// "Windows Registry Editor Version 5.00" files in UTF-16 LE with a
// byte-order mark or in UTF-8, and "REGEDIT4" files in the system's ANSI code
// page (or UTF-8 with a mark); writing produces either form with CRLF line
// ends, as the registry editor does.
//
//   [HKEY_CURRENT_USER\Software\Zel]     a key (created when missing)
//   "Name"="text"                        string; \\ \" \n \r are escapes
//   "Count"=dword:0000000a               32-bit value (1 to 8 hex digits)
//   "Blob"=hex:01,02,ff                  binary; hex(N): any other type N
//   @="default value"                    the key's unnamed value
//   "Old"=-                              delete a value
//   [-HKEY_CURRENT_USER\Software\Old]    delete a key tree
//
// Like the registry editors, the reader takes "; comment" after a value or
// key, "#" and ";" comment lines, a trailing comma in hex data, blank and
// comment lines inside a continued hex value, a "\" at the end of the file,
// and skips (with a warning) values before the first key. Sections of
// HKEY_CLASSES_ROOT and HKEY_USERS map as regParseKeyName says. Any other
// line that cannot be read is an error with its line number.
//
// Every value type round-trips: strings that cannot be written as quoted text
// (line breaks, data after the terminating null) are written as hex(1).

#include "platform/registry.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

class QIODevice;

namespace zel::platform {

/// One value line of a file.
struct RegFileValue {
    QString name;        // empty for the unnamed value ("@")
    bool remove = false; // "name"=-
    RegType type = RegType::None;
    QByteArray data; // Windows layout

    friend bool operator==(const RegFileValue &, const RegFileValue &) = default;
};

/// One key section of a file.
struct RegFileKey {
    RegRoot root = RegRoot::CurrentUser;
    QString path;        // below the root, "Software\Zel"
    bool remove = false; // [-...]
    QList<RegFileValue> values;

    friend bool operator==(const RegFileKey &, const RegFileKey &) = default;
};

/// The two forms of the format.
enum class RegFileFormat {
    Unicode, // "Windows Registry Editor Version 5.00", UTF-16 LE with a mark
    Ansi,    // "REGEDIT4", text and string data in an ANSI code page
};

struct RegFileOptions {
    /// The ANSI code page of REGEDIT4 files (callers pass the system's,
    /// systemAnsiCodePage()).
    int codePage = 1252;
    /// Bounds: one logical line (continued hex lines joined) and the file.
    qint64 maxLineBytes = qint64(16) << 20;
    qint64 maxFileBytes = qint64(4) << 30;
};

/// What reading found: the sections (parseRegFile only), one message per
/// faulty line ("line 7: ..."; the line is left out), warnings for lines the
/// editors also skip, and the reason reading stopped before the end (not a
/// registry file, a bound passed, a failed read), in which case nothing of
/// the file counts.
struct RegFileParse {
    QList<RegFileKey> keys;
    QStringList errors;
    QStringList warnings;
    QString stopped;
    bool complete() const { return stopped.isEmpty(); }
    bool ok() const { return errors.isEmpty() && complete(); }
};

/// Receives a file as it is read: each section (without values) and then
/// each of its values. Answering false stops the reading (the sink's own
/// failure, which becomes RegFileParse::stopped).
class RegFileSink {
public:
    virtual ~RegFileSink() = default;
    virtual bool section(const RegFileKey &key, QString *error) = 0;
    virtual bool value(const RegFileValue &value, QString *error) = 0;
};

/// Reads a file from `in` line by line, in time and memory linear in its
/// size, handing every section and value that reads cleanly to `sink`.
RegFileParse readRegFile(QIODevice &in, RegFileSink &sink, const RegFileOptions &options = {});

/// Parses a file's bytes into sections.
RegFileParse parseRegFile(QByteArrayView bytes, const RegFileOptions &options = {});

/// Writes sections to a device, one at a time.
class RegFileWriter {
public:
    explicit RegFileWriter(QIODevice &out, RegFileFormat format = RegFileFormat::Unicode, int codePage = 1252);
    ~RegFileWriter();
    RegFileWriter(const RegFileWriter &) = delete;
    RegFileWriter &operator=(const RegFileWriter &) = delete;

    /// Writes a section and its values (the file's header before the first).
    /// False, with the reason in error(), when the format cannot hold a name
    /// (one with a line break), the code page lacks a character, or the
    /// device fails; the file is then unusable.
    bool write(const RegFileKey &key);
    /// Writes the header of a file without sections, if nothing was written.
    bool finish();
    QString error() const { return m_error; }

private:
    bool put(const QString &text);
    QIODevice &m_out;
    RegFileFormat m_format;
    struct Converter;
    Converter *m_converter = nullptr;
    bool m_started = false;
    QString m_error;
};

/// Writes sections as a file (by default UTF-16 LE with byte-order mark).
/// Check regFileUnwritable first: a name the format cannot hold would be
/// written as a file that does not read back.
QByteArray writeRegFile(const QList<RegFileKey> &keys, RegFileFormat format = RegFileFormat::Unicode,
                        int codePage = 1252);

/// Empty when writeRegFile can hold every key and value name of `keys`;
/// otherwise the first name it cannot hold (one with a line break), quoted
/// with its key, for an error message.
QString regFileUnwritable(const QList<RegFileKey> &keys);
/// Whether a value name can be written (it holds no line break).
bool regFileCanHoldName(const QString &name);

// ---- connection to a registry (regfile_registry.cpp) ------------------------

/// The sections of a key tree: the key, then its sub-keys depth-first in
/// name order. Empty when the key does not exist, or (with the reason in
/// `error`) when the store failed, a damaged page for instance.
QList<RegFileKey> collectRegTree(Registry &registry, RegRoot root, const QString &path, QString *error = nullptr);

/// Writes a key tree to `out` as it walks it, from one snapshot. False with
/// the reason in `error`; NotFound in `missing` (when given) for a key that
/// does not exist.
bool exportRegTree(Registry &registry, RegRoot root, const QString &path, QIODevice &out, RegFileFormat format,
                   int codePage, QString *error, bool *missing = nullptr);

/// Applies sections to the registry in one batch: all of it or none of it.
bool applyRegFile(Registry &registry, const QList<RegFileKey> &keys, QString *error = nullptr);

/// Reads a file from `in` and applies it in one batch as it reads. Nothing
/// is written when reading stops or a store write fails; with
/// `skipBadLines` the lines in `report->errors` are left out and the rest is
/// written, otherwise any of them refuses the whole file.
bool importRegFile(Registry &registry, QIODevice &in, const RegFileOptions &options, bool skipBadLines,
                   RegFileParse *report);

/// Parses and applies a file; nothing is written when any line is faulty.
bool importRegFile(Registry &registry, QByteArrayView bytes, QStringList *errors = nullptr);

} // namespace zel::platform
