#pragma once
// Row kernels of TYUVToRGBTable's 4:2:0 vector paths (private).
//
// The vector kernels compute the channel tables arithmetically: every channel
// value is v(n) = clamp(floor((n * G + C) / 2^S)) for the table index n = Y +
// chroma offset. Per chroma value the constructor stores T = offset * G + C,
// so a pixel costs one multiply of Y by G, three additions and three shifts.
// The constructor checks this form against the tables over the whole index
// range and uses the vector kernels only when every entry agrees.

#include <cstdint>

#include "imaging/yuv2rgb_table.h"

namespace zel::imaging {

/// The 16-bit form of the 4:2:0 paths (the 32-byte word kernel). Channel
/// value: clamp(floor((Y G + T) / 2^16)) with T = o G + C for the chroma
/// offset o, so a pixel costs one 16 x 16 multiply split into high and low
/// words (plus Y itself when G >= 2^16), and per channel one add,
/// one compare for the carry of the low words and one subtract. Chroma
/// offset of d = sample - 128, with the rounding of the tables:
/// o = (((d << j) K + 2^14) >> 15) + [d < thr] (positive weights) or
/// + [d > thr] (negative weights).
struct YuvWordForm {
    bool valid = false;
    bool highG = false; ///< G >= 2^16: G = 2^16 + gl
    bool flip = false;  ///< red and blue weights negative, green ones positive
    uint16_t gl = 0;    ///< low 16 bits of G (below 2^15)
    int16_t ch = 0;     ///< C >> 16
    uint16_t cl = 0;    ///< C & 0xFFFF
    // Chroma offset tables: 0 red of V, 1 blue of U, 2 green of U, 3 green of V.
    int16_t k[4] = {};
    uint8_t j[4] = {};
    int16_t thr[4] = {};
};

/// Whether table t of the word form takes positive weights.
inline bool WordTablePositive(const YuvWordForm& w, int t) { return (t < 2) != w.flip; }

/// The offset the word kernel computes for sample i of table t.
inline int WordChromaOffset(const YuvWordForm& w, int t, int i)
{
    const int d = i - 128;
    const int m = ((d * (1 << w.j[t])) * w.k[t] + (1 << 14)) >> 15;
    return m + (WordTablePositive(w, t) ? (d < w.thr[t] ? 1 : 0) : (d > w.thr[t] ? 1 : 0));
}

/// Searches the word form for the channel function v over table indices
/// lo..lo+n-1 and the four chroma offset tables (ratios: coefficient / gain
/// of each, as starting points); w.valid says whether one reproduces every
/// entry.
void FindYuvWordForm(YuvWordForm& w, const int* vals, int lo, int n, const int* oR, const int* oB, const int* oGu,
                     const int* oGv, long double gain, const long double* ratios);

struct TYUVToRGBTable::FixedPoint {
    int32_t TR[256];   ///< red term of each V
    int32_t TB[256];   ///< blue term of each U
    int32_t TGu[256];  ///< green term of each U (carries C)
    int32_t TGv[256];  ///< green term of each V
    uint32_t gainPair; ///< G split for a 16-bit multiply-add: (G & 127) | (G >> 7) << 16
    int shift;         ///< S
    // Memory order of the four bytes of a pixel: 0 red, 1 green, 2 blue, 3 alpha.
    int order[4];
    int layout; ///< VectorLayout of the destination
    // The chroma offsets in arithmetic form, when exact for all 256 values:
    // offset(d) = (d K + 2^(s-1)) / 2^s truncated toward zero, d = sample - 128,
    // with K per table (red of V, blue of U, green of U, green of V).
    bool arithmeticChroma;
    int32_t kR, kB, kGu, kGv;
    int chromaShift;
    int32_t G; ///< the gain G itself, for offset * G + C
    int32_t C;
    YuvWordForm word;
};

/// Chroma terms of a run of chroma samples, shared by both lines of a pair.
inline void I420ChromaTerms(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* u, const uint8_t* v, int n,
                            int32_t* tr, int32_t* tg, int32_t* tb)
{
    for (int k = 0; k < n; ++k) {
        tr[k] = fp.TR[v[k]];
        tb[k] = fp.TB[u[k]];
        tg[k] = fp.TGu[u[k]] + fp.TGv[v[k]];
    }
}

/// The destinations the 32-byte kernel writes: 0-3 BGRA32, RGBA32, ARGB32,
/// ABGR32; 4 RGB24, 5 BGR24; 6 RGB565LE, 7 BGR565LE, 8 RGB555LE, 9 BGR555LE;
/// 10 RGB8, 11 BGR8; -1 for the others. The 16-byte kernel writes 0-3 only.
int VectorLayout(EPixelFormat dst);

/// Byte orders of the four 32-bit layouts (BGRA32, RGBA32, ARGB32, ABGR32).
inline constexpr int kRgb32Orders[4][4] = {{2, 1, 0, 3}, {0, 1, 2, 3}, {3, 0, 1, 2}, {3, 2, 1, 0}};

/// Trunc((i - 128) K / 2^s + 0.5) in integer arithmetic, as the vector
/// kernels compute it.
inline int32_t ArithmeticChromaOffset(int i, int32_t K, int s)
{
    const int32_t t = (i - 128) * K + (1 << (s - 1));
    return t >= 0 ? t >> s : -((-t) >> s);
}

// Convert `pairs` pixel pairs of two lines sharing one chroma line; return the
// number of pairs converted (a multiple of the kernel's step; the caller
// converts the rest with the table routine).
int I420ToRgb32Rows_Sse2(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                         const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs);
/// The word kernel (layouts 0-9 of VectorLayout): 16 pixel pairs per step;
/// returns the pairs converted.
int I420ToRgb32Rows_Avx2Word(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1,
                             const uint8_t* u, const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs);
/// The 32-bit-lane form of the 32-byte kernel alone (every layout).
int I420ToRgb32Rows_Avx2Lanes(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1,
                              const uint8_t* u, const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs);
int I420ToRgb32Rows_Avx2(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                         const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs);

} // namespace zel::imaging
