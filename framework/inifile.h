#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zel::framework {

/// An INI file in UTF-16 little-endian, held in memory.
///
/// Reading (from bytes or a file): a leading byte-order mark FF FE is
/// skipped, and text without one is UTF-16 little-endian too; CR, LF and
/// CR LF end lines; lines are trimmed; empty lines and ";" comments are
/// dropped; "[name]" starts a section; other lines split at the first "="
/// into a trimmed key and value (a line without "=" is a key without
/// value); lines before the first section are dropped. Sections and keys
/// are compared ignoring letter case, and the first occurrence wins.
///
/// Writing: an existing key's value is replaced in place, a new key is
/// appended to its section, a new section to the file. The text is each
/// section's "[name]" line, its "key=value" lines and one empty line, with
/// CR LF line ends, and is saved atomically with the byte-order mark.
///
///     TIniFile ini("STARTER_France.ini");
///     QString id = ini.ReadString("Locale", "Ident", "");
///     ini.WriteInteger("Locale", "version", 1);
///     ini.UpdateFile();
class TIniFile
{
public:
    /// An empty file without a name.
    TIniFile() = default;
    /// Reads fileName when it exists (a missing or unreadable file gives an
    /// empty one that still saves to fileName).
    explicit TIniFile(const QString &fileName);

    /// Replaces the content with the file read from bytes.
    void LoadFromBytes(const QByteArray &bytes);
    /// Replaces the content with text (already decoded).
    void SetText(const QString &text);
    /// The file as text (CR LF line ends, no byte-order mark).
    QString Text() const;
    /// The file as it is saved: byte-order mark and UTF-16 little-endian.
    QByteArray ToBytes() const;

    QString FileName() const { return m_fileName; }
    /// Whether the file existed and was read by the constructor.
    bool loaded() const { return m_loaded; }
    /// Writes the content to FileName atomically; false on any error.
    bool UpdateFile();
    /// Writes the content to fileName atomically; false on any error.
    bool SaveToFile(const QString &fileName) const;

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    /// Decimal, or hexadecimal after "$" or "0x"; anything else gives
    /// defaultValue.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    /// An integer, non-zero meaning true.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    /// The file keeps no line breaks in values and no "=" in keys, and
    /// trims both: callers encode such texts first.
    void WriteString(const QString &section, const QString &key, const QString &value);
    /// Written in decimal.
    void WriteInteger(const QString &section, const QString &key, int value);
    /// Written as "1" or "0".
    void WriteBool(const QString &section, const QString &key, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    /// Section names in file order (every occurrence).
    QStringList ReadSections() const;
    /// The keys of a section in file order.
    QStringList ReadSection(const QString &section) const;
    /// The section's lines as "key=value" (keys without value alone).
    QStringList ReadSectionValues(const QString &section) const;
    /// Removes every section of that name.
    void EraseSection(const QString &section);
    /// Removes the key's first line from the section.
    void DeleteKey(const QString &section, const QString &key);
    void Clear();

private:
    struct Entry
    {
        QString key;
        QString value;
        bool hasValue = true;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    static const Entry *findEntry(const Section &section, const QString &key);
    Section &appendSection(const QString &name);
    void reindex();

    QString m_fileName;
    QList<Section> m_sections;
    // Case-folded section name to the position of its first occurrence:
    // language files hold thousands of sections.
    QHash<QString, qsizetype> m_index;
    bool m_loaded = false;
};

/// Decodes INI bytes: skips a byte-order mark FF FE and reads the rest as
/// UTF-16 little-endian (an odd last byte is dropped).
QString decodeUtf16Le(const QByteArray &bytes);
/// Encodes text as UTF-16 little-endian after the byte-order mark FF FE.
QByteArray encodeUtf16Le(const QString &text);

} // namespace zel::framework
