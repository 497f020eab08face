#pragma once
// Reads the red, green and blue fields of one packed RGB pixel, for checking
// converter output independently of the converters' tables. The 16-bit
// formats follow the library's placement: RGB* carry red in the high bits,
// BGR* blue; BE formats hold the same value byte-swapped.

#include <array>
#include <cstdint>

#include "imaging/pixelformat.h"

namespace zel::imaging::test {

/// Widths in bits of the red, green and blue fields of a destination.
std::array<int, 3> rgbFieldBits(EPixelFormat fmt);

/// The red, green and blue fields of the pixel at `p`.
std::array<int, 3> readRgb(EPixelFormat fmt, const uint8_t* p);

/// Bytes per pixel of a packed RGB format of 8 bits or more.
int rgbBytes(EPixelFormat fmt);

/// The formats every converter test runs over.
inline constexpr EPixelFormat kRgb32Layouts[] = {PFMT_BGRA32, PFMT_RGBA32, PFMT_ARGB32, PFMT_ABGR32};
inline constexpr EPixelFormat kRgbOutputs[] = {
    PFMT_BGRA32,   PFMT_RGBA32,   PFMT_ARGB32,   PFMT_ABGR32,   PFMT_RGB24,     PFMT_BGR24,
    PFMT_RGB565LE, PFMT_BGR565LE, PFMT_RGB555LE, PFMT_BGR555LE, PFMT_RGB565BE,  PFMT_BGR555BE,
    PFMT_RGB444LE, PFMT_BGR444BE, PFMT_RGB8,     PFMT_BGR8,     PFMT_RGB4_BYTE, PFMT_BGR4_BYTE,
};

} // namespace zel::imaging::test
