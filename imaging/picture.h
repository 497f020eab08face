#pragma once
// The picture record every converter reads and writes, and pixel addressing.
//
// A record either points at memory owned elsewhere (fill data/linesize by
// hand) or owns one buffer holding all its planes (AllocPictureBuffer /
// FreePictureBuffer). Planar YUV: Y, U, V and optional alpha in planes 0-3;
// NV12/NV21: Y and interleaved chroma in planes 0 and 1; packed formats use
// plane 0; palette formats keep indices in plane 0 and 4-byte entries in plane 1.

#include <cstdint>

#include "imaging/pixelformat.h"

namespace zel::imaging {

/// A picture: up to four planes with their line sizes, size and format.
struct TZelPictureBase {
    uint8_t* data[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t linesize[4] = {0, 0, 0, 0};
    int32_t width = 0;
    int32_t height = 0;
    uint8_t main_alpha = 255;
    EBlendingMode blend_mode = BM_ALPHAIGNORE;
    bool own_buffer = false;
    EPixelFormat pixel_format = PFMT_UNKNOWN;
    int32_t buffer_size = 0;
};

/// The PixelFormatInfo row of the picture's pixel_format.
const TPixelFormatInformation& GetPictureFormatInfo(const TZelPictureBase& picture);

/// Address of the sample at column x, line y of a plane (plane taken modulo
/// 4), or null when that plane is absent. Plane 0 of single-plane formats
/// advances by bpp bits per column; chroma planes use the chroma shifts.
uint8_t* GetPixelAddress(const TZelPictureBase& picture, int plane, int x, int y);

/// Allocates one owned buffer for a picture of `fmt` and size width x height
/// and sets data, linesize, own_buffer and buffer_size. Line sizes are
/// rounded up to `align` bytes (a power of two); `withAlpha` adds plane 3 to
/// planar YUV formats. Frees a buffer the record already owns. Returns false
/// (record left empty) for sizes below 1 or hardware formats.
bool AllocPictureBuffer(TZelPictureBase& picture, EPixelFormat fmt, int width, int height, bool withAlpha = false,
                        int align = 32);

/// Frees the buffer when the record owns it and clears the plane pointers.
void FreePictureBuffer(TZelPictureBase& picture);

/// A picture record that frees its owned buffer when it goes out of scope.
class OwnedPicture {
public:
    OwnedPicture() = default;
    OwnedPicture(EPixelFormat fmt, int width, int height, bool withAlpha = false, int align = 32)
    {
        AllocPictureBuffer(m_picture, fmt, width, height, withAlpha, align);
    }
    ~OwnedPicture() { FreePictureBuffer(m_picture); }
    OwnedPicture(const OwnedPicture&) = delete;
    OwnedPicture& operator=(const OwnedPicture&) = delete;

    TZelPictureBase& operator*() { return m_picture; }
    TZelPictureBase* operator->() { return &m_picture; }
    const TZelPictureBase& operator*() const { return m_picture; }
    const TZelPictureBase* operator->() const { return &m_picture; }

private:
    TZelPictureBase m_picture;
};

} // namespace zel::imaging
