// 16-byte kernel of TYUVToRGBTable's 4:2:0 to 32-bit path: two 2x2 blocks
// (four pixels of each line) per step, in the fixed-point form checked by
// the constructor (see yuv2rgb_row_p.h). Compiled with -msse2.

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <emmintrin.h>
#endif

#include "imaging/yuv2rgb_row_p.h"

namespace zel::imaging {

#if ZEL_IMAGING_X86

namespace {

// Four 32-bit channel values (already shifted) of one line to four pixels.
template <int L>
inline __m128i packPixels(const __m128i ch[4])
{
    constexpr const int* order = kRgb32Orders[L];
    // packs then packus clamp to 0..255 exactly like the tables do.
    const __m128i a = _mm_packs_epi32(ch[order[0]], ch[order[2]]);
    const __m128i b = _mm_packs_epi32(ch[order[1]], ch[order[3]]);
    const __m128i z = _mm_packus_epi16(a, b);                      // c0 x4, c2 x4, c1 x4, c3 x4
    const __m128i s1 = _mm_unpacklo_epi8(z, _mm_srli_si128(z, 8)); // c0 c1 pairs, c2 c3 pairs
    return _mm_unpacklo_epi16(s1, _mm_srli_si128(s1, 8));
}

template <int L>
inline void line4(const uint8_t* y, __m128i tr, __m128i tg, __m128i tb, uint8_t* d, __m128i gain, __m128i alpha,
                  __m128i sh)
{
    int32_t raw;
    __builtin_memcpy(&raw, y, 4);
    const __m128i zero = _mm_setzero_si128();
    __m128i yv = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(raw), zero), zero);
    yv = _mm_or_si128(yv, _mm_slli_epi32(yv, 23)); // halves Y and Y << 7
    const __m128i yg = _mm_madd_epi16(yv, gain);   // Y * G
    __m128i ch[4];
    ch[0] = _mm_sra_epi32(_mm_add_epi32(yg, tr), sh);
    ch[1] = _mm_sra_epi32(_mm_add_epi32(yg, tg), sh);
    ch[2] = _mm_sra_epi32(_mm_add_epi32(yg, tb), sh);
    ch[3] = alpha;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), packPixels<L>(ch));
}

template <int L>
int rows(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
         uint8_t* d0, uint8_t* d1, int pairs)
{
    constexpr int kChunk = 256;
    alignas(16) int32_t tr[kChunk], tg[kChunk], tb[kChunk];
    const __m128i gain = _mm_set1_epi32(int32_t(fp.gainPair));
    const __m128i alpha = _mm_set1_epi32(255);
    const __m128i sh = _mm_cvtsi32_si128(fp.shift);
    const int steps = pairs & ~1;
    for (int base = 0; base < steps; base += kChunk) {
        const int n = steps - base < kChunk ? steps - base : kChunk;
        I420ChromaTerms(fp, u + base, v + base, n, tr, tg, tb);
        for (int k = 0; k < n; k += 2) {
            const int x = 2 * (base + k);
            const __m128i r = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(tr + k));
            const __m128i g = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(tg + k));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(tb + k));
            const __m128i r2 = _mm_unpacklo_epi32(r, r), g2 = _mm_unpacklo_epi32(g, g), b2 = _mm_unpacklo_epi32(b, b);
            line4<L>(y0 + x, r2, g2, b2, d0 + 4 * x, gain, alpha, sh);
            line4<L>(y1 + x, r2, g2, b2, d1 + 4 * x, gain, alpha, sh);
        }
    }
    return steps;
}

} // namespace

int I420ToRgb32Rows_Sse2(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                         const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs)
{
    switch (fp.layout) {
    case 0: return rows<0>(fp, y0, y1, u, v, d0, d1, pairs);
    case 1: return rows<1>(fp, y0, y1, u, v, d0, d1, pairs);
    case 2: return rows<2>(fp, y0, y1, u, v, d0, d1, pairs);
    default: return rows<3>(fp, y0, y1, u, v, d0, d1, pairs);
    }
}

#else

// Other processors never choose this kernel (their instruction level is 0).
int I420ToRgb32Rows_Sse2(const TYUVToRGBTable::FixedPoint&, const uint8_t*, const uint8_t*, const uint8_t*,
                         const uint8_t*, uint8_t*, uint8_t*, int)
{
    return 0;
}

#endif

} // namespace zel::imaging
