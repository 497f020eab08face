#pragma once
// Test pictures for the converter and resize tests: every plane lives in its
// own buffer at an odd offset, with line sizes larger than the width, so that
// kernels meet unaligned planes and padding; the bytes around each plane are
// a fixed guard value, so a write outside the picture shows.

#include "imaging/picture.h"

#include <cstdint>
#include <random>
#include <vector>

namespace zel::imaging::test {

inline constexpr std::uint8_t kGuard = 0xc5;

/// A picture over test-owned plane buffers, guard bytes around each plane.
class GuardedPicture {
public:
    /// `lead` guard bytes (at least 3) come before each plane, 29 or more after it.
    GuardedPicture(EPixelFormat fmt, int width, int height, bool withAlpha = false, std::size_t lead = 3)
    {
        const TPixelFormatInformation& info = FormatInfo(fmt);
        m_pic.pixel_format = fmt;
        m_pic.width = width;
        m_pic.height = height;
        const int cw = (width + (1 << info.x_chroma_shift) - 1) >> info.x_chroma_shift;
        const int ch = (height + (1 << info.y_chroma_shift) - 1) >> info.y_chroma_shift;
        int bytes[4] = {0, 0, 0, 0};
        int lines[4] = {height, 0, 0, 0};
        if (info.pixel_type == PT_PALETTE) {
            bytes[0] = width * (info.cbits > 8 ? 2 : 1);
            bytes[1] = 4 << info.cbits;
            lines[1] = 1;
        } else if (info.nb_planes == 1) {
            bytes[0] = (info.bpp * width + 7) / 8;
        } else if (info.nb_planes == 2) {
            bytes[0] = width;
            bytes[1] = 2 * cw;
            lines[1] = ch;
        } else {
            bytes[0] = width;
            bytes[1] = bytes[2] = cw;
            lines[1] = lines[2] = ch;
        }
        if (withAlpha) {
            bytes[3] = width;
            lines[3] = height;
        }
        for (int p = 0; p < 4; ++p) {
            if (!bytes[p])
                continue;
            const int ls = bytes[p] + 13 + 2 * p;
            m_buf[p].assign(static_cast<std::size_t>(ls) * lines[p] + 29 + lead, kGuard);
            m_pic.data[p] = m_buf[p].data() + lead + p;
            m_pic.linesize[p] = ls;
            m_bytes[p] = bytes[p];
            m_lines[p] = lines[p];
        }
    }

    TZelPictureBase& operator*() { return m_pic; }
    TZelPictureBase* operator->() { return &m_pic; }

    /// Bytes per line of plane p inside the picture, and its line count.
    int bytes(int p) const { return m_bytes[p]; }
    int lines(int p) const { return m_lines[p]; }

    /// Fills the picture's bytes of every plane with random values.
    void randomise(std::mt19937& rng)
    {
        std::uniform_int_distribution<int> d(0, 255);
        forEachByte([&](std::uint8_t& b) { b = static_cast<std::uint8_t>(d(rng)); });
    }

    /// Sets the picture's bytes of plane p to v.
    void fill(int p, std::uint8_t v)
    {
        for (int y = 0; y < m_lines[p]; ++y)
            for (int x = 0; x < m_bytes[p]; ++x)
                m_pic.data[p][static_cast<std::ptrdiff_t>(y) * m_pic.linesize[p] + x] = v;
    }

    std::uint8_t& at(int p, int x, int y)
    {
        return m_pic.data[p][static_cast<std::ptrdiff_t>(y) * m_pic.linesize[p] + x];
    }

    /// The whole buffers, guards included, for comparing two outputs.
    const std::vector<std::uint8_t>& buffer(int p) const { return m_buf[p]; }

    /// True when every byte outside the picture still holds the guard.
    bool guardsIntact() const
    {
        for (int p = 0; p < 4; ++p) {
            if (m_buf[p].empty())
                continue;
            const std::uint8_t* first = m_pic.data[p];
            for (std::size_t i = 0; i < m_buf[p].size(); ++i) {
                const std::ptrdiff_t off = m_buf[p].data() + i - first;
                const bool inside =
                    off >= 0 && off / m_pic.linesize[p] < m_lines[p] && off % m_pic.linesize[p] < m_bytes[p];
                if (!inside && m_buf[p][i] != kGuard)
                    return false;
            }
        }
        return true;
    }

private:
    template <class F>
    void forEachByte(F f)
    {
        for (int p = 0; p < 4; ++p)
            for (int y = 0; y < m_lines[p]; ++y)
                for (int x = 0; x < m_bytes[p]; ++x)
                    f(m_pic.data[p][static_cast<std::ptrdiff_t>(y) * m_pic.linesize[p] + x]);
    }

    TZelPictureBase m_pic;
    std::vector<std::uint8_t> m_buf[4];
    int m_bytes[4] = {0, 0, 0, 0};
    int m_lines[4] = {0, 0, 0, 0};
};

} // namespace zel::imaging::test
