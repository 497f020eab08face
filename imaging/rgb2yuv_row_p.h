#pragma once
// Row kernels of TRGBToYUVTable's 4:2:0 path from 24- and 32-bit sources
// (private).
//
// The vector kernels compute each contribution table arithmetically with a
// 16-bit multiply: for a byte value i and weight W (in units of 2^-16),
// m = (i * 256 * W) >> 16; a positive table holds (m + 128) >> 8, a negative
// one -(max(m - 128, 0) >> 8), which is Trunc(i * w + 0.5) for the matching
// sign. The constructor picks W for each of the nine tables and uses the
// vector kernels only when all 256 entries of every table agree.
//
// The 32-byte kernel has a shorter form where it matches: one rounding
// multiply per table, h = (c * R + 2^14) >> 15 for c = i + d (d one offset per
// source component, usually 0). A positive table then holds h - n, a negative
// one -max(h - k, 0); the constants n go into the luma offset and the chroma
// biases.

#include <cstdint>

#include "imaging/rgb2yuv_table.h"

namespace zel::imaging {

struct TRGBToYUVTable::FixedPoint {
    // Weights by component (0 red, 1 green, 2 blue) for Y, U and V.
    uint16_t wY[3], wU[3], wV[3];
    int16_t lumaOffset; ///< 16 for limited range, 0 for full range
    bool blueFirst;     ///< colour bytes in memory are B, G, R
    int colourByte;     ///< byte of the first colour component in a 32-bit pixel (0 or 1)
    int pixelBytes;     ///< 3 or 4

    // The rounding-multiply form (see above); `rounding` tells whether it
    // matched all nine tables.
    bool rounding = false;
    bool offsets = false;           ///< some component has d != 0
    int16_t rY[3], rU[3], rV[3];    ///< R by component
    int16_t offset[3];              ///< d by component
    uint16_t clipU[3], clipV[3];    ///< k of the negative tables (0 for the positive one)
    int16_t roundLumaOffset;        ///< luma offset less the n of the Y tables
    int32_t roundBiasU, roundBiasV; ///< cell bias (512) less 4 n of the positive chroma table
    int chroma = 0;                 ///< destination: 0 planar, 1 NV12, 2 NV21
};

/// Converts `count` pixels of two 32-bit source lines into two Y lines and
/// count / 2 U and V samples; count is a multiple of the kernel's step. The
/// 32-byte kernel also reads 24-bit lines directly (fp.pixelBytes 3); it then
/// reads four bytes past the last pixel, so the caller leaves them in the line.
void Rgb32ToI420Rows_Sse2(const TRGBToYUVTable::FixedPoint& fp, const uint8_t* s0, const uint8_t* s1, uint8_t* y0,
                          uint8_t* y1, uint8_t* u, uint8_t* v, int count);
void Rgb32ToI420Rows_Avx2(const TRGBToYUVTable::FixedPoint& fp, const uint8_t* s0, const uint8_t* s1, uint8_t* y0,
                          uint8_t* y1, uint8_t* u, uint8_t* v, int count);
/// The same for NV12 and NV21 (fp.chroma 1 or 2): count / 2 interleaved
/// chroma pairs go to `uv`; `unused` is not written.
void Rgb32ToNv12Rows_Avx2(const TRGBToYUVTable::FixedPoint& fp, const uint8_t* s0, const uint8_t* s1, uint8_t* y0,
                          uint8_t* y1, uint8_t* uv, uint8_t* unused, int count);

// The 32-byte kernel of 16-bit sources (5-6-5 and 5-5-5, either byte order)
// splits each of the two bytes of a pixel into its wide field w (the five
// bits of red or blue) and its narrow one n (the two or three bits of green
// it carries). Each of the six contribution tables is then computed from
// t = O[n] + floor(w A / 32), in 16-bit lanes, with O read by a byte shuffle
// and the second term one unsigned high multiply of w << 11:
//   Y tables:                  t >> 7
//   the positive chroma table: t / 2^7 rounded toward zero (U of the byte
//                              holding blue, V of the one holding red)
//   the negative one:          -(max(t, 0) >> 7)
// The constructor searches A and the eight O of every table and keeps the
// form only when all 256 entries of all six tables agree.
struct TRGBToYUVTable::Rgb16Form {
    static constexpr int kShift = 7;
    // By byte (0 the low-order byte of the pixel, 1 the high-order one) and
    // output (0 Y, 1 U, 2 V).
    uint16_t weight[2][3];
    int16_t offset[2][3][8];
    bool fiveFiveFive; ///< 5-5-5 layout (the high byte holds two bits of green)
    bool bigEndian;    ///< the high-order byte comes first in memory
    bool blueLow;      ///< the low-order bits hold blue
    int chroma = 0;    ///< destination: 0 planar, 1 NV12, 2 NV21
};

/// Converts `count` pixels (a multiple of kRgb16StepAvx2) of two 16-bit
/// source lines into two Y lines and count / 2 U and V samples, or with
/// form.chroma 1 or 2 into count / 2 interleaved pairs at `u` (`v` unused).
void Rgb16ToI420Rows_Avx2(const TRGBToYUVTable::Rgb16Form& form, const uint8_t* s0, const uint8_t* s1, uint8_t* y0,
                          uint8_t* y1, uint8_t* u, uint8_t* v, int count);

/// Pixels per step of each kernel.
inline constexpr int kRgbToI420StepSse2 = 8;
inline constexpr int kRgbToI420StepAvx2 = 16;
inline constexpr int kRgb16StepAvx2 = 16;

} // namespace zel::imaging
