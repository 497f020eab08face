#include "picture_builder.h"

#include <cstring>

namespace zel::imaging::test {

TestPicture::TestPicture(EPixelFormat fmt, int width, int height, int pad, int misalign, bool withAlpha)
{
    const TPixelFormatInformation& info = PixelFormatInfo[fmt];
    m_pic.pixel_format = fmt;
    m_pic.width = width;
    m_pic.height = height;
    int bytes[4] = {0, 0, 0, 0};
    const int cw = (width + (1 << info.x_chroma_shift) - 1) >> info.x_chroma_shift;
    const int ch = (height + (1 << info.y_chroma_shift) - 1) >> info.y_chroma_shift;
    if (info.nb_planes == 1 && info.pixel_type != PT_PALETTE) {
        bytes[0] = (info.bpp * width + 7) / 8;
        m_lines[0] = height;
    } else if (info.nb_planes == 2 && info.pixel_type != PT_PALETTE) {
        bytes[0] = width;
        m_lines[0] = height;
        bytes[1] = 2 * cw;
        m_lines[1] = ch;
    } else if (info.pixel_type == PT_PALETTE) {
        bytes[0] = width * (info.cbits > 8 ? 2 : 1);
        m_lines[0] = height;
        bytes[1] = 4 << info.cbits;
        m_lines[1] = 1;
    } else {
        const int s = info.cbits > 8 ? 2 : 1;
        bytes[0] = width * s;
        m_lines[0] = height;
        bytes[1] = bytes[2] = cw * s;
        m_lines[1] = m_lines[2] = ch;
    }
    if (withAlpha && info.alpha_plane == 3 && IsYuvSpace(info.color_space)) {
        bytes[3] = width;
        m_lines[3] = height;
    }
    for (int p = 0; p < 4; ++p) {
        if (!bytes[p])
            continue;
        const int ls = bytes[p] + pad;
        m_store[p].assign(size_t(ls) * m_lines[p] + 64 + misalign, 0);
        auto addr = reinterpret_cast<uintptr_t>(m_store[p].data());
        const uintptr_t aligned = (addr + 31) & ~uintptr_t(31);
        m_pic.data[p] = m_store[p].data() + (aligned - addr) + misalign + p; // planes differ in alignment too
        m_pic.linesize[p] = ls;
    }
}

TestPicture::TestPicture(const TestPicture& other) { *this = other; }

TestPicture& TestPicture::operator=(const TestPicture& other)
{
    if (this == &other)
        return *this;
    m_pic = other.m_pic;
    for (int p = 0; p < 4; ++p) {
        m_store[p] = other.m_store[p];
        m_lines[p] = other.m_lines[p];
        // The plane pointers point into this picture's storage, at the same offsets.
        if (other.m_pic.data[p])
            m_pic.data[p] = m_store[p].data() + (other.m_pic.data[p] - other.m_store[p].data());
    }
    return *this;
}

bool TestPicture::sameBytes(const TestPicture& o) const
{
    for (int p = 0; p < 4; ++p) {
        if (!m_pic.data[p])
            continue;
        const size_t n = size_t(m_pic.linesize[p]) * m_lines[p];
        if (std::memcmp(m_pic.data[p], o.m_pic.data[p], n) != 0)
            return false;
    }
    return true;
}

void TestPicture::fillNoise(uint32_t seed)
{
    uint32_t s = seed * 2654435761u + 7;
    for (int p = 0; p < 4; ++p) {
        if (!m_pic.data[p])
            continue;
        const size_t n = size_t(m_pic.linesize[p]) * m_lines[p];
        for (size_t i = 0; i < n; ++i) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            m_pic.data[p][i] = uint8_t(s >> 9);
        }
    }
}

} // namespace zel::imaging::test
