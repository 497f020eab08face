// VS_VERSIONINFO records: parsing, queries and building.
//
// A record is a tree of blocks. Each block is
//   uint16 wLength       total bytes of the block, children included
//   uint16 wValueLength  value size: bytes for binary values, UTF-16 units for text
//   uint16 wType         0 binary, 1 text
//   char16 szKey[]       null-terminated key
//   padding to a 4-byte boundary, the value, padding, then the child blocks.
// Boundaries are counted from the start of the record. The parser trusts no
// length: each block is clipped to its parent, a zero-length child ends the
// list, and the depth is bounded, so any byte string parses or fails cleanly.
// A record is refused when its root is not "VS_VERSION_INFO", when its fixed
// block does not carry the signature 0xFEEF04BD, or when a zero length ends a
// list of blocks before the bytes of its parent do: that is a damaged length
// (the blocks after it would silently vanish), not padding.
#include "platform/versionres.h"

#include "platform/bytereader_p.h"

#include <QStringList>

namespace zel::platform {

namespace {

constexpr int kHeaderSize = 6;
constexpr int kMaxDepth = 8;

int alignUp4(int offset)
{
    return (offset + 3) & ~3;
}

void putU16(QByteArray &out, uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void putU32(QByteArray &out, uint32_t v)
{
    putU16(out, static_cast<uint16_t>(v & 0xFFFF));
    putU16(out, static_cast<uint16_t>(v >> 16));
}

void putText(QByteArray &out, const QString &text)
{
    for (QChar c : text)
        putU16(out, c.unicode());
    putU16(out, 0);
}

void pad4(QByteArray &out)
{
    while (out.size() % 4)
        out.append('\0');
}

/// Appends one block; `children` are already-built blocks, each starting on
/// a 4-byte boundary relative to the record (the caller's buffer is aligned).
void appendBlock(QByteArray &out, const QString &key, uint16_t type, const QByteArray &value, uint16_t valueLength,
                 const QList<QByteArray> &children)
{
    const int start = static_cast<int>(out.size());
    putU16(out, 0); // wLength, patched below
    putU16(out, valueLength);
    putU16(out, type);
    putText(out, key);
    pad4(out);
    out.append(value);
    for (const QByteArray &child : children) {
        pad4(out);
        out.append(child);
    }
    const int length = static_cast<int>(out.size()) - start;
    out[start] = static_cast<char>(length & 0xFF);
    out[start + 1] = static_cast<char>((length >> 8) & 0xFF);
}

QByteArray block(const QString &key, uint16_t type, const QByteArray &value, uint16_t valueLength,
                 const QList<QByteArray> &children = {})
{
    QByteArray out;
    appendBlock(out, key, type, value, valueLength, children);
    return out;
}

} // namespace

QByteArray FixedFileInfo::toBytes() const
{
    QByteArray out;
    for (uint32_t word :
         {dwSignature, dwStrucVersion, dwFileVersionMS, dwFileVersionLS, dwProductVersionMS, dwProductVersionLS,
          dwFileFlagsMask, dwFileFlags, dwFileOS, dwFileType, dwFileSubtype, dwFileDateMS, dwFileDateLS})
        putU32(out, word);
    return out;
}

std::optional<FixedFileInfo> FixedFileInfo::fromBytes(QByteArrayView bytes)
{
    if (bytes.size() != kSize)
        return std::nullopt;
    ByteReader r(bytes);
    FixedFileInfo info;
    uint32_t *fields[] = {&info.dwSignature,     &info.dwStrucVersion,     &info.dwFileVersionMS,
                          &info.dwFileVersionLS, &info.dwProductVersionMS, &info.dwProductVersionLS,
                          &info.dwFileFlagsMask, &info.dwFileFlags,        &info.dwFileOS,
                          &info.dwFileType,      &info.dwFileSubtype,      &info.dwFileDateMS,
                          &info.dwFileDateLS};
    for (int i = 0; i < 13; ++i)
        *fields[i] = *r.u32(static_cast<uint64_t>(i) * 4);
    return info;
}

int VersionRecord::parseBlock(int offset, int end, int depth)
{
    ByteReader r(m_bytes);
    const auto length = r.u16(offset);
    const auto valueLength = r.u16(offset + 2);
    const auto type = r.u16(offset + 4);
    if (!length || !valueLength || !type || *length < kHeaderSize || offset + *length > end)
        return -1;
    const int blockEnd = offset + *length;

    Node node;
    node.type = *type;
    int pos = offset + kHeaderSize;
    QString key;
    for (;;) {
        const auto unit = (pos + 2 <= blockEnd) ? r.u16(pos) : std::nullopt;
        if (!unit)
            return -1; // key runs past its block
        pos += 2;
        if (*unit == 0)
            break;
        key.append(QChar(*unit));
    }
    node.key = key;
    pos = std::min(alignUp4(pos), blockEnd);

    // Text values count UTF-16 units; writers disagree on whether the null is
    // included, so the value is clipped to the block rather than rejected.
    const int valueBytes = node.type == 1 ? *valueLength * 2 : *valueLength;
    node.valueOffset = pos;
    node.valueSize = std::min(valueBytes, blockEnd - pos);
    if (node.type != 1 && node.valueSize != valueBytes)
        return -1; // a binary value must fit whole
    pos = alignUp4(pos + node.valueSize);

    const int index = static_cast<int>(m_nodes.size());
    m_nodes.append(node);
    if (depth >= kMaxDepth)
        return index;

    int previous = -1;
    while (pos + kHeaderSize <= blockEnd) {
        const auto childLength = r.u16(pos);
        if (!childLength)
            break;
        if (*childLength == 0) {
            if (QByteArrayView(m_bytes).sliced(pos, blockEnd - pos).count('\0') != blockEnd - pos)
                m_damaged = true;
            break;
        }
        const int child = parseBlock(pos, blockEnd, depth + 1);
        if (child < 0)
            break; // a damaged child ends the list; what came before stays usable
        if (previous < 0)
            m_nodes[index].firstChild = child;
        else
            m_nodes[previous].nextSibling = child;
        previous = child;
        pos = alignUp4(pos + *childLength);
    }
    return index;
}

std::optional<VersionRecord> VersionRecord::parse(QByteArrayView record)
{
    if (record.size() < kHeaderSize || record.size() > 0x10000 * 16)
        return std::nullopt;
    VersionRecord rec;
    rec.m_bytes = record.toByteArray();
    const auto length = ByteReader(rec.m_bytes).u16(0);
    const int end = std::min<int>(static_cast<int>(rec.m_bytes.size()), *length);
    if (rec.parseBlock(0, end, 0) != 0 || rec.m_damaged)
        return std::nullopt;
    const Node &root = rec.m_nodes.first();
    if (root.key != QLatin1String("VS_VERSION_INFO"))
        return std::nullopt;
    // A fixed block of the right size with another signature is damage; a
    // root value of another size is no fixed block at all (fixedFileInfo()
    // answers none) and leaves the strings usable.
    if (const auto fixed = rec.fixedFileInfo(); fixed && fixed->dwSignature != FixedFileInfo().dwSignature)
        return std::nullopt;
    return rec;
}

int VersionRecord::findPath(const QString &path) const
{
    if (m_nodes.isEmpty())
        return -1;
    int node = 0;
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        int child = m_nodes[node].firstChild;
        while (child >= 0 && m_nodes[child].key.compare(part, Qt::CaseInsensitive) != 0)
            child = m_nodes[child].nextSibling;
        if (child < 0)
            return -1;
        node = child;
    }
    return node;
}

std::optional<QByteArray> VersionRecord::queryValue(const QString &path) const
{
    const int node = findPath(path);
    if (node < 0)
        return std::nullopt;
    return m_bytes.mid(m_nodes[node].valueOffset, m_nodes[node].valueSize);
}

std::optional<QString> VersionRecord::queryString(const QString &path) const
{
    const int node = findPath(path);
    if (node < 0 || m_nodes[node].type != 1)
        return std::nullopt;
    const Node &n = m_nodes[node];
    ByteReader r(m_bytes);
    QString text;
    for (int pos = n.valueOffset; pos + 2 <= n.valueOffset + n.valueSize; pos += 2) {
        const uint16_t unit = *r.u16(pos);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

QByteArray VersionRecord::rootValue() const
{
    return queryValue(QStringLiteral("\\")).value_or(QByteArray());
}

std::optional<FixedFileInfo> VersionRecord::fixedFileInfo() const
{
    return FixedFileInfo::fromBytes(rootValue());
}

QList<VersionTranslation> VersionRecord::translations() const
{
    QList<VersionTranslation> list;
    const auto value = queryValue(QStringLiteral("\\VarFileInfo\\Translation"));
    if (!value)
        return list;
    ByteReader r(*value);
    for (qsizetype pos = 0; pos + 4 <= value->size(); pos += 4)
        list.append({*r.u16(pos), *r.u16(pos + 2)});
    return list;
}

QByteArray buildVersionRecord(const VersionRecordFields &fields)
{
    QList<QByteArray> strings;
    for (const auto &[key, value] : fields.strings) {
        QByteArray text;
        putText(text, value);
        strings.append(block(key, 1, text, static_cast<uint16_t>(value.size() + 1)));
    }
    const QString tableKey = QStringLiteral("%1%2")
                                 .arg(fields.language, 4, 16, QLatin1Char('0'))
                                 .arg(fields.codePage, 4, 16, QLatin1Char('0'))
                                 .toUpper();
    const QByteArray stringFileInfo =
        block(QStringLiteral("StringFileInfo"), 1, {}, 0, {block(tableKey, 1, {}, 0, strings)});

    QByteArray pair;
    putU16(pair, fields.language);
    putU16(pair, fields.codePage);
    const QByteArray varFileInfo =
        block(QStringLiteral("VarFileInfo"), 1, {}, 0, {block(QStringLiteral("Translation"), 0, pair, 4)});

    return block(QStringLiteral("VS_VERSION_INFO"), 0, fields.fixed.toBytes(), FixedFileInfo::kSize,
                 {stringFileInfo, varFileInfo});
}

std::optional<QPair<uint32_t, uint32_t>> parseVersionQuad(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    uint32_t n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok);
        if (!ok || value > 0xFFFF)
            return std::nullopt;
        n[i] = value;
    }
    return QPair<uint32_t, uint32_t>((n[0] << 16) | n[1], (n[2] << 16) | n[3]);
}

} // namespace zel::platform
