#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace zel::platform {

/// Bounds-checked reads of fixed-width integers from a byte buffer. Every
/// read answers nullopt when any of its bytes lies outside the buffer, so
/// parsers of outside files never read past the end, whatever the offsets
/// they were given.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView data, bool bigEndian = false) : m_data(data), m_bigEndian(bigEndian) {}

    qsizetype size() const { return m_data.size(); }
    QByteArrayView data() const { return m_data; }

    /// True when [offset, offset + length) lies inside the buffer.
    bool contains(uint64_t offset, uint64_t length) const
    {
        const auto size = static_cast<uint64_t>(m_data.size());
        return offset <= size && length <= size - offset;
    }

    std::optional<uint64_t> read(uint64_t offset, int width) const
    {
        if (!contains(offset, static_cast<uint64_t>(width)))
            return std::nullopt;
        uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const int index = m_bigEndian ? i : width - 1 - i;
            value = (value << 8) | static_cast<uint8_t>(m_data[static_cast<qsizetype>(offset) + index]);
        }
        return value;
    }
    std::optional<uint16_t> u16(uint64_t offset) const
    {
        auto v = read(offset, 2);
        return v ? std::optional<uint16_t>(static_cast<uint16_t>(*v)) : std::nullopt;
    }
    std::optional<uint32_t> u32(uint64_t offset) const
    {
        auto v = read(offset, 4);
        return v ? std::optional<uint32_t>(static_cast<uint32_t>(*v)) : std::nullopt;
    }
    std::optional<uint64_t> u64(uint64_t offset) const { return read(offset, 8); }

    /// The bytes [offset, offset + length), or nullopt when out of bounds.
    std::optional<QByteArrayView> slice(uint64_t offset, uint64_t length) const
    {
        if (!contains(offset, length))
            return std::nullopt;
        return m_data.sliced(static_cast<qsizetype>(offset), static_cast<qsizetype>(length));
    }

private:
    QByteArrayView m_data;
    bool m_bigEndian;
};

} // namespace zel::platform
