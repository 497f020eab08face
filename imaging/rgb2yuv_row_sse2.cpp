// 16-byte kernel of TRGBToYUVTable's 4:2:0 path: eight pixels of two lines
// per step in the fixed-point form checked by the constructor (see
// rgb2yuv_row_p.h). Compiled with -msse2.

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <emmintrin.h>
#endif

#include "imaging/rgb2yuv_row_p.h"

namespace zel::imaging {

#if ZEL_IMAGING_X86

namespace {

struct Weights {
    __m128i y[3], u[3], v[3];
    __m128i lumaOffset, bias, ones, round;
};

// Red, green and blue of eight 32-bit pixels as 16-bit lanes holding value << 8.
template <int CB, bool BF>
inline void components(const uint8_t* p, __m128i rgb[3])
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i even =
        _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
    const __m128i odd = _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16));
    const __m128i high = _mm_set1_epi16(int16_t(0xFF00));
    const __m128i bytes[4] = {_mm_slli_epi16(even, 8), _mm_and_si128(even, high), _mm_slli_epi16(odd, 8),
                              _mm_and_si128(odd, high)};
    rgb[0] = bytes[BF ? CB + 2 : CB];
    rgb[1] = bytes[CB + 1];
    rgb[2] = bytes[BF ? CB : CB + 2];
}

inline __m128i positive(__m128i c, __m128i w, __m128i round)
{
    return _mm_srli_epi16(_mm_adds_epu16(_mm_mulhi_epu16(c, w), round), 8);
}
inline __m128i negative(__m128i c, __m128i w, __m128i round)
{
    return _mm_srli_epi16(_mm_subs_epu16(_mm_mulhi_epu16(c, w), round), 8);
}

inline __m128i luma(const Weights& k, const __m128i c[3])
{
    const __m128i s = _mm_add_epi16(_mm_add_epi16(positive(c[0], k.y[0], k.round), positive(c[1], k.y[1], k.round)),
                                    positive(c[2], k.y[2], k.round));
    return _mm_add_epi16(s, k.lumaOffset);
}
inline __m128i chromaU(const Weights& k, const __m128i c[3])
{
    return _mm_sub_epi16(_mm_sub_epi16(positive(c[2], k.u[2], k.round), negative(c[0], k.u[0], k.round)),
                         negative(c[1], k.u[1], k.round));
}
inline __m128i chromaV(const Weights& k, const __m128i c[3])
{
    return _mm_sub_epi16(_mm_sub_epi16(positive(c[0], k.v[0], k.round), negative(c[1], k.v[1], k.round)),
                         negative(c[2], k.v[2], k.round));
}

// (sum of the 2x2 cell + 512) >> 2 for four cells, in 32-bit lanes.
inline __m128i cellMean(const Weights& k, __m128i top, __m128i bottom)
{
    const __m128i pairs = _mm_madd_epi16(_mm_add_epi16(top, bottom), k.ones);
    return _mm_srai_epi32(_mm_add_epi32(pairs, k.bias), 2);
}

template <int CB, bool BF>
void rows(const Weights& k, const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v,
          int count)
{
    for (int x = 0; x < count; x += kRgbToI420StepSse2) {
        __m128i a[3], b[3];
        components<CB, BF>(s0 + 4 * x, a);
        components<CB, BF>(s1 + 4 * x, b);
        const __m128i ys = _mm_packus_epi16(luma(k, a), luma(k, b));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y0 + x), ys);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(y1 + x), _mm_srli_si128(ys, 8));
        const __m128i uq = cellMean(k, chromaU(k, a), chromaU(k, b));
        const __m128i vq = cellMean(k, chromaV(k, a), chromaV(k, b));
        const __m128i uv8 = _mm_packus_epi16(_mm_packs_epi32(uq, vq), _mm_setzero_si128());
        const int32_t uBytes = _mm_cvtsi128_si32(uv8), vBytes = _mm_cvtsi128_si32(_mm_srli_si128(uv8, 4));
        __builtin_memcpy(u + x / 2, &uBytes, 4);
        __builtin_memcpy(v + x / 2, &vBytes, 4);
    }
}

} // namespace

void Rgb32ToI420Rows_Sse2(const TRGBToYUVTable::FixedPoint& fp, const uint8_t* s0, const uint8_t* s1, uint8_t* y0,
                          uint8_t* y1, uint8_t* u, uint8_t* v, int count)
{
    Weights k;
    for (int c = 0; c < 3; ++c) {
        k.y[c] = _mm_set1_epi16(int16_t(fp.wY[c]));
        k.u[c] = _mm_set1_epi16(int16_t(fp.wU[c]));
        k.v[c] = _mm_set1_epi16(int16_t(fp.wV[c]));
    }
    k.lumaOffset = _mm_set1_epi16(fp.lumaOffset);
    k.bias = _mm_set1_epi32(512);
    k.ones = _mm_set1_epi16(1);
    k.round = _mm_set1_epi16(128);
    if (fp.colourByte == 0)
        (fp.blueFirst ? rows<0, true> : rows<0, false>)(k, s0, s1, y0, y1, u, v, count);
    else
        (fp.blueFirst ? rows<1, true> : rows<1, false>)(k, s0, s1, y0, y1, u, v, count);
}

#else

// Other processors never choose this kernel (their instruction level is 0).
void Rgb32ToI420Rows_Sse2(const TRGBToYUVTable::FixedPoint&, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*,
                          uint8_t*, uint8_t*, int)
{
}

#endif

} // namespace zel::imaging
