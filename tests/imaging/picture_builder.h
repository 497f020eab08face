#pragma once
// Pictures with caller-chosen line padding and plane misalignment, backed by
// vectors, for kernel tests that must not rely on aligned, tight planes.

#include <cstdint>
#include <vector>

#include "imaging/picture.h"

namespace zel::imaging::test {

/// A picture whose planes start `misalign` bytes past an aligned address and
/// whose lines are `pad` bytes longer than needed. `withAlpha` adds plane 3
/// to planar YUV formats.
class TestPicture {
public:
    TestPicture(EPixelFormat fmt, int width, int height, int pad = 0, int misalign = 0, bool withAlpha = false);
    /// A copy owns its own planes (same bytes, same offsets into its storage).
    TestPicture(const TestPicture& other);
    TestPicture& operator=(const TestPicture& other);
    TZelPictureBase& pic() { return m_pic; }
    const TZelPictureBase& pic() const { return m_pic; }
    /// Lines of plane p.
    int lines(int p) const { return m_lines[p]; }
    /// Byte-wise equality of every plane, padding included.
    bool sameBytes(const TestPicture& other) const;
    void fillNoise(uint32_t seed);

private:
    TZelPictureBase m_pic;
    std::vector<uint8_t> m_store[4];
    int m_lines[4] = {0, 0, 0, 0};
};

} // namespace zel::imaging::test
