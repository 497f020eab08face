#pragma once

// The registry's text exchange format ("Windows Registry Editor Version 5.00"
// files). Reading accepts UTF-16 LE with a byte-order mark and UTF-8 (with or
// without mark; "REGEDIT4" files too); writing produces UTF-16 LE with a mark
// and CRLF line ends, as the registry editor does.
//
//   [HKEY_CURRENT_USER\Software\Zel]     a key (created when missing)
//   "Name"="text"                        string; \\ and \" are escapes
//   "Count"=dword:0000000a               32-bit value
//   "Blob"=hex:01,02,ff                  binary; hex(N): any other type N
//   @="default value"                    the key's unnamed value
//   "Old"=-                              delete a value
//   [-HKEY_CURRENT_USER\Software\Old]    delete a key tree
//
// Every value type round-trips: strings that cannot be written as quoted text
// (line breaks, data after the terminating null) are written as hex(1).

#include "platform/registry.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

namespace zel::platform {

/// One value line of a file.
struct RegFileValue {
    QString name;        // empty for the unnamed value ("@")
    bool remove = false; // "name"=-
    RegType type = RegType::None;
    QByteArray data;     // Windows layout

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

/// The result of parsing: the sections, and one message per faulty line
/// ("line 7: ..."). A file with errors is still parsed to the end.
struct RegFileParse {
    QList<RegFileKey> keys;
    QStringList errors;
    bool ok() const { return errors.isEmpty(); }
};

/// Parses a file's bytes.
RegFileParse parseRegFile(QByteArrayView bytes);

/// Writes sections as a file (UTF-16 LE with byte-order mark). Check
/// regFileUnwritable first: a name the format cannot hold would be written
/// as a file that does not read back.
QByteArray writeRegFile(const QList<RegFileKey> &keys);

/// Empty when writeRegFile can hold every key and value name of `keys`;
/// otherwise the first name it cannot hold (one with a line break), quoted
/// with its key, for an error message.
QString regFileUnwritable(const QList<RegFileKey> &keys);

/// The sections of a key tree: the key, then its sub-keys depth-first in
/// name order. Empty when the key does not exist, or (with the reason in
/// `error`) when the store failed, a damaged page for instance.
QList<RegFileKey> collectRegTree(Registry &registry, RegRoot root, const QString &path, QString *error = nullptr);

/// Applies sections to the registry in one batch: all of it or none of it.
bool applyRegFile(Registry &registry, const QList<RegFileKey> &keys, QString *error = nullptr);

/// Parses and applies a file; nothing is written when any line is faulty.
bool importRegFile(Registry &registry, QByteArrayView bytes, QStringList *errors = nullptr);

} // namespace zel::platform
