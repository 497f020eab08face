#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <optional>

namespace zel::platform {

/// The fixed file-information block of a version record (VS_FIXEDFILEINFO):
/// thirteen little-endian 32-bit words, exactly 52 bytes in the record.
struct FixedFileInfo {
    uint32_t dwSignature = 0xFEEF04BD;
    uint32_t dwStrucVersion = 0x00010000;
    uint32_t dwFileVersionMS = 0;
    uint32_t dwFileVersionLS = 0;
    uint32_t dwProductVersionMS = 0;
    uint32_t dwProductVersionLS = 0;
    uint32_t dwFileFlagsMask = 0x3F;
    uint32_t dwFileFlags = 0;
    uint32_t dwFileOS = 0x00000004;   // VOS__WINDOWS32
    uint32_t dwFileType = 0x00000001; // VFT_APP
    uint32_t dwFileSubtype = 0;
    uint32_t dwFileDateMS = 0;
    uint32_t dwFileDateLS = 0;

    /// Size of the block as stored in a record.
    static constexpr int kSize = 52;
    /// The block as little-endian bytes.
    QByteArray toBytes() const;
    /// Reads a block of exactly kSize bytes; nullopt for any other size.
    static std::optional<FixedFileInfo> fromBytes(QByteArrayView bytes);
};

/// One (language, code page) pair of the translation table ("\VarFileInfo\Translation").
struct VersionTranslation {
    uint16_t language = 0;
    uint16_t codePage = 0;
    bool operator==(const VersionTranslation &) const = default;
};

/// A parsed VS_VERSIONINFO record: the tree of keyed blocks that Windows
/// version resources consist of, queried with backslash-separated paths the
/// way VerQueryValue does ("\" is the fixed block, "\VarFileInfo\Translation"
/// the translation table, "\StringFileInfo\040C04E4\FileVersion" a string).
///
///     auto rec = VersionRecord::parse(bytes);
///     if (rec) qDebug() << rec->queryString("\\StringFileInfo\\040C04E4\\FileVersion");
class VersionRecord {
public:
    /// Parses a record; nullopt when the bytes are not a well-formed record
    /// (every length and offset is checked against the buffer), when the root
    /// key is not "VS_VERSION_INFO", the fixed block's signature is not
    /// 0xFEEF04BD, or a zeroed length cut blocks off the record.
    static std::optional<VersionRecord> parse(QByteArrayView record);

    /// The raw value of the block at `path` (keys compared ignoring case);
    /// for text blocks the UTF-16 bytes as stored. nullopt when absent.
    std::optional<QByteArray> queryValue(const QString &path) const;
    /// The text value at `path` without its terminating null; nullopt when
    /// the block is absent or not a text block.
    std::optional<QString> queryString(const QString &path) const;
    /// The root value (fixed file information) as stored, any size.
    QByteArray rootValue() const;
    /// The fixed block when the root value is exactly 52 bytes long.
    std::optional<FixedFileInfo> fixedFileInfo() const;
    /// The translation table; empty when there is none.
    QList<VersionTranslation> translations() const;

private:
    /// One keyed block of the record: offsets into m_bytes, children linked
    /// by index.
    struct Node {
        QString key;
        uint16_t type = 0; // 0 binary, 1 text
        int valueOffset = 0;
        int valueSize = 0;
        int firstChild = -1;
        int nextSibling = -1;
    };
    int parseBlock(int offset, int end, int depth);
    int findPath(const QString &path) const;

    QByteArray m_bytes;
    QList<Node> m_nodes;
    bool m_damaged = false;
};

/// What goes into a version record made by buildVersionRecord.
struct VersionRecordFields {
    FixedFileInfo fixed;
    uint16_t language = 0x0409;
    uint16_t codePage = 1200;
    /// String values in storage order (key, value); empty values are stored
    /// as a lone terminating null.
    QList<QPair<QString, QString>> strings;
};

/// Builds a VS_VERSIONINFO record: the fixed block, one string table for
/// (language, code page) and a translation table with that single pair.
QByteArray buildVersionRecord(const VersionRecordFields &fields);

/// Packs "a.b.c.d" into the (MS, LS) words of a fixed block; nullopt when the
/// text is not four numbers of 0 to 65535.
std::optional<QPair<uint32_t, uint32_t>> parseVersionQuad(const QString &text);

/// The name of the ELF section that carries our executables' version record.
inline constexpr char kElfVersionSection[] = ".zelver";

/// The version record of a PE file (resource directory, RT_VERSION, ID 1);
/// nullopt when the file has none or is malformed. Of a record stored in
/// several languages, the one the system's version query loads: the user's
/// language (`userLanguage`, a LANGID; by default the user's locale), another
/// sub-language of it, a neutral one, US English, any English, the first.
std::optional<QByteArray> versionRecordFromPe(QByteArrayView file);
std::optional<QByteArray> versionRecordFromPe(QByteArrayView file, uint16_t userLanguage);
/// The version record an ELF file carries in its kElfVersionSection section.
std::optional<QByteArray> versionRecordFromElf(QByteArrayView file);
/// The version record of a PE or ELF file in memory.
std::optional<QByteArray> versionRecordFromImage(QByteArrayView file);
/// The version record of the file at a host path (mapped, not read whole).
std::optional<QByteArray> readVersionRecord(const QString &hostPath);

} // namespace zel::platform
