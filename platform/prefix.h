#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace zel::platform {

/// The folder that holds all state of a user's installation (the registry
/// database, the drive folders, the host-name configuration), like a Wine
/// prefix. It is $ZEL_PREFIX when set, else "zel" below $XDG_DATA_HOME (or
/// ~/.local/share). The folder is created (mode 0700) on first use.
/// Tests point ZEL_PREFIX at a fresh temporary folder each.
QString prefixFolder();

/// A path below the prefix folder: prefixPath("registry.db").
QString prefixPath(const QString &relative);

/// A configuration file of the prefix (drives.ini, shell.ini, hosts.ini,
/// ...), read by the desktop-entry key-file rules: "[section]" headers,
/// "key=value" lines, blank lines and lines that begin with "#" or ";" are
/// comments. A value is taken as written, blanks around it trimmed: quotes
/// stay (command lines are split by their own rules later), and a ";" or "#"
/// inside a value is part of it. Keys keep their letter case. A missing or
/// unreadable file reads as empty.
class KeyFile {
public:
    /// Reads prefixPath(name).
    static KeyFile fromPrefix(const QString &name);
    /// Reads a file by its host path.
    static KeyFile fromFile(const QString &path);
    /// Parses UTF-8 text.
    static KeyFile fromText(const QByteArray &text);

    /// The value of `key` in `section` (the last one when it repeats), or
    /// `fallback` when the file has none.
    QString value(const QString &section, const QString &key, const QString &fallback = QString()) const;
    /// The keys of `section`, in file order, each once.
    QStringList keys(const QString &section) const;

private:
    QHash<QString, QHash<QString, QString>> m_values;
    QHash<QString, QStringList> m_order;
};

} // namespace zel::platform
