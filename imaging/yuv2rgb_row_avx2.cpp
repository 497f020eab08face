// 32-byte kernel of TYUVToRGBTable's 4:2:0 to 32-bit path: four 2x2 blocks
// (eight pixels of each line) per step, in the fixed-point form checked by
// the constructor (see yuv2rgb_row_p.h). Compiled with -mavx2.

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <immintrin.h>
#endif

#include "imaging/yuv2rgb_row_p.h"

namespace zel::imaging {

#if ZEL_IMAGING_X86

namespace {

// Packing works inside each 128-bit half, which holds four consecutive
// pixels, so the result comes out in pixel order without a cross-half
// permute. Four channel vectors of eight 32-bit values (in memory order of the
// layout L) to bytes: packs then packus clamp to 0..255 exactly like the
// tables do, and each half then holds four bytes of each channel.
template <int L>
inline __m256i packChannels(const __m256i ch[4])
{
    constexpr const int* order = kRgb32Orders[L];
    const __m256i a = _mm256_packs_epi32(ch[order[0]], ch[order[1]]);
    const __m256i b = _mm256_packs_epi32(ch[order[2]], ch[order[3]]);
    return _mm256_packus_epi16(a, b);
}

// Output layouts of the kernel: 0-3 the 32-bit layouts (as kRgb32Orders),
// 4 RGB24, 5 BGR24, 6 RGB565LE, 7 BGR565LE, 8 RGB555LE, 9 BGR555LE, 10 RGB8,
// 11 BGR8.
template <int L>
constexpr int kBytes = L < 4    ? 4
                       : L < 6  ? 3
                       : L < 10 ? 2
                                : 1;

// A 16-bit layout: each channel value v is placed as (v >> down) << up.
struct Place16 {
    int rDown, rUp, gDown, gUp, bDown, bUp;
};
constexpr Place16 kPlace16[4] = {
    {3, 11, 2, 5, 3, 0}, // RGB565LE: red high
    {3, 0, 2, 5, 3, 11}, // BGR565LE: blue high
    {3, 10, 3, 5, 3, 0}, // RGB555LE
    {3, 0, 3, 5, 3, 10}, // BGR555LE
};

template <int L>
inline void storePixels(uint8_t* d, __m256i ch[4])
{
    if constexpr (L < 4) {
        // One shuffle interleaves the four channels of each half into pixels.
        const __m256i transpose = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1,
                                                   5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_shuffle_epi8(packChannels<L>(ch), transpose));
    } else if constexpr (L < 6) {
        // As R, G, B (or B, G, R) pixels of three bytes, twelve per half.
        const __m256i triples = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1, 0, 4, 8, 1, 5, 9,
                                                 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
        const __m256i packed = _mm256_shuffle_epi8(packChannels < L == 4 ? 1 : 0 > (ch), triples);
        const __m128i hi = _mm256_extracti128_si256(packed, 1);
        // The first half's four spare bytes are overwritten by the second half;
        // the second half stores exactly its twelve bytes.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 12), hi);
        const int32_t last = _mm_extract_epi32(hi, 2);
        __builtin_memcpy(d + 20, &last, 4);
    } else if constexpr (L >= 10) {
        // 3-3-2: v div 36 for the 3-bit fields and v div 85 for the 2-bit one,
        // as multiplies by 1821 and 772 keeping the high word (exact for 0..255).
        constexpr bool rgb8 = L == 10;
        const __m256i zero = _mm256_setzero_si256(), max = _mm256_set1_epi16(255);
        const __m256i rg = _mm256_min_epi16(_mm256_max_epi16(_mm256_packs_epi32(ch[0], ch[1]), zero), max);
        const __m256i b = _mm256_min_epi16(_mm256_max_epi16(_mm256_packs_epi32(ch[2], zero), zero), max);
        const __m256i q = _mm256_mulhi_epu16(rg, _mm256_set1_epi16(1821));
        const __m256i b85 = _mm256_mulhi_epu16(b, _mm256_set1_epi16(772));
        // Red then green words of each half, moved to their bit positions.
        constexpr int16_t rMul = rgb8 ? 32 : 1, gMul = rgb8 ? 4 : 8;
        const __m256i mul = _mm256_setr_epi16(rMul, rMul, rMul, rMul, gMul, gMul, gMul, gMul, rMul, rMul, rMul, rMul,
                                              gMul, gMul, gMul, gMul);
        const __m256i placed = _mm256_mullo_epi16(q, mul);
        const __m256i e = _mm256_or_si256(_mm256_or_si256(placed, _mm256_srli_si256(placed, 8)),
                                          _mm256_slli_epi16(b85, rgb8 ? 0 : 6));
        const __m256i bytes = _mm256_packus_epi16(e, e);
        const __m256i both = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 0, 0, 0, 0, 0, 0));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(both));
    } else {
        constexpr Place16 p = kPlace16[L - 6];
        const __m256i zero = _mm256_setzero_si256(), max = _mm256_set1_epi32(255);
        const __m256i r = _mm256_min_epi32(_mm256_max_epi32(ch[0], zero), max);
        const __m256i g = _mm256_min_epi32(_mm256_max_epi32(ch[1], zero), max);
        const __m256i b = _mm256_min_epi32(_mm256_max_epi32(ch[2], zero), max);
        const __m256i e = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(r, p.rDown), p.rUp),
                                                          _mm256_slli_epi32(_mm256_srli_epi32(g, p.gDown), p.gUp)),
                                          _mm256_slli_epi32(_mm256_srli_epi32(b, p.bDown), p.bUp));
        const __m256i w = _mm256_permute4x64_epi64(_mm256_packus_epi32(e, e), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(w));
    }
}

template <int L>
inline void line8(const TYUVToRGBTable::FixedPoint&, const uint8_t* y, __m256i tr, __m256i tg, __m256i tb, uint8_t* d,
                  __m256i gain, __m256i alpha, __m128i sh)
{
    const __m256i yv = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y)));
    const __m256i yg = _mm256_mullo_epi32(yv, gain);
    __m256i ch[4];
    ch[0] = _mm256_sra_epi32(_mm256_add_epi32(yg, tr), sh);
    ch[1] = _mm256_sra_epi32(_mm256_add_epi32(yg, tg), sh);
    ch[2] = _mm256_sra_epi32(_mm256_add_epi32(yg, tb), sh);
    ch[3] = alpha;
    storePixels<L>(d, ch);
}

// The chroma terms of eight chroma samples computed from their values:
// offset = trunc((d K + 2^(s-1)) / 2^s), term = offset G + C.
inline __m256i chromaOffset(__m256i d, __m256i K, __m128i s, __m256i half, __m256i mask)
{
    const __m256i t = _mm256_add_epi32(_mm256_mullo_epi32(d, K), half);
    // Round toward zero: add 2^s - 1 to negative values before the arithmetic shift.
    return _mm256_sra_epi32(_mm256_add_epi32(t, _mm256_and_si256(_mm256_srai_epi32(t, 31), mask)), s);
}

template <int L>
int arithmeticRows(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                   const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs)
{
    const __m256i gain = _mm256_set1_epi32(fp.G);
    const __m256i alpha = _mm256_set1_epi32(255);
    const __m256i dupLo = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i dupHi = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    const __m128i sh = _mm_cvtsi32_si128(fp.shift);
    const __m128i cs = _mm_cvtsi32_si128(fp.chromaShift);
    const __m256i half = _mm256_set1_epi32(1 << (fp.chromaShift - 1));
    const __m256i mask = _mm256_set1_epi32((1 << fp.chromaShift) - 1);
    const __m256i bias = _mm256_set1_epi32(128);
    const __m256i G = _mm256_set1_epi32(fp.G), C = _mm256_set1_epi32(fp.C);
    // Locals: the stores below could alias the parameter block otherwise.
    const __m256i kR = _mm256_set1_epi32(fp.kR), kB = _mm256_set1_epi32(fp.kB);
    const __m256i kGu = _mm256_set1_epi32(fp.kGu), kGv = _mm256_set1_epi32(fp.kGv);
    const int steps = pairs & ~7;
    for (int k = 0; k < steps; k += 8) {
        const __m256i dv =
            _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + k))), bias);
        const __m256i du =
            _mm256_sub_epi32(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + k))), bias);
        const __m256i r = _mm256_add_epi32(_mm256_mullo_epi32(chromaOffset(dv, kR, cs, half, mask), G), C);
        const __m256i b = _mm256_add_epi32(_mm256_mullo_epi32(chromaOffset(du, kB, cs, half, mask), G), C);
        const __m256i og =
            _mm256_add_epi32(chromaOffset(du, kGu, cs, half, mask), chromaOffset(dv, kGv, cs, half, mask));
        const __m256i g = _mm256_add_epi32(_mm256_mullo_epi32(og, G), C);
        const int x = 2 * k;
        line8<L>(fp, y0 + x, _mm256_permutevar8x32_epi32(r, dupLo), _mm256_permutevar8x32_epi32(g, dupLo),
                 _mm256_permutevar8x32_epi32(b, dupLo), d0 + kBytes<L> * x, gain, alpha, sh);
        line8<L>(fp, y1 + x, _mm256_permutevar8x32_epi32(r, dupLo), _mm256_permutevar8x32_epi32(g, dupLo),
                 _mm256_permutevar8x32_epi32(b, dupLo), d1 + kBytes<L> * x, gain, alpha, sh);
        line8<L>(fp, y0 + x + 8, _mm256_permutevar8x32_epi32(r, dupHi), _mm256_permutevar8x32_epi32(g, dupHi),
                 _mm256_permutevar8x32_epi32(b, dupHi), d0 + kBytes<L> * (x + 8), gain, alpha, sh);
        line8<L>(fp, y1 + x + 8, _mm256_permutevar8x32_epi32(r, dupHi), _mm256_permutevar8x32_epi32(g, dupHi),
                 _mm256_permutevar8x32_epi32(b, dupHi), d1 + kBytes<L> * (x + 8), gain, alpha, sh);
    }
    return steps;
}

// Chroma terms read from the tables, four chroma samples per step.
template <int L>
int tableRows(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
              const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs)
{
    constexpr int kChunk = 256;
    alignas(32) int32_t tr[kChunk], tg[kChunk], tb[kChunk];
    const __m256i gain = _mm256_set1_epi32(fp.G);
    const __m256i alpha = _mm256_set1_epi32(255);
    const __m256i dup = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m128i sh = _mm_cvtsi32_si128(fp.shift);
    const int steps = pairs & ~3;
    for (int base = 0; base < steps; base += kChunk) {
        const int n = steps - base < kChunk ? steps - base : kChunk;
        I420ChromaTerms(fp, u + base, v + base, n, tr, tg, tb);
        for (int k = 0; k < n; k += 4) {
            const int x = 2 * (base + k);
            const __m256i r = _mm256_permutevar8x32_epi32(
                _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(tr + k))), dup);
            const __m256i g = _mm256_permutevar8x32_epi32(
                _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(tg + k))), dup);
            const __m256i b = _mm256_permutevar8x32_epi32(
                _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(tb + k))), dup);
            line8<L>(fp, y0 + x, r, g, b, d0 + kBytes<L> * x, gain, alpha, sh);
            line8<L>(fp, y1 + x, r, g, b, d1 + kBytes<L> * x, gain, alpha, sh);
        }
    }
    return steps;
}

template <int L>
int rows(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
         uint8_t* d0, uint8_t* d1, int pairs)
{
    if (fp.arithmeticChroma) {
        // Eight chroma samples per step; a remainder of four goes through the table terms.
        const int done = arithmeticRows<L>(fp, y0, y1, u, v, d0, d1, pairs);
        if (pairs - done < 4)
            return done;
        return done + tableRows<L>(fp, y0 + 2 * done, y1 + 2 * done, u + done, v + done, d0 + 2 * kBytes<L> * done,
                                   d1 + 2 * kBytes<L> * done, pairs - done);
    }
    return tableRows<L>(fp, y0, y1, u, v, d0, d1, pairs);
}

} // namespace

int I420ToRgb32Rows_Avx2(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
                         const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs)
{
    // The word kernel takes the 32-, 24- and 16-bit layouts in steps of
    // sixteen pairs; the rest of the line goes through the 32-bit-lane kernel.
    if (fp.layout < 10 && fp.word.valid) {
        const int done = I420ToRgb32Rows_Avx2Word(fp, y0, y1, u, v, d0, d1, pairs);
        if (done == pairs)
            return done;
        const int bytes = fp.layout < 4 ? 4 : fp.layout < 6 ? 3 : 2;
        y0 += 2 * done, y1 += 2 * done, u += done, v += done;
        d0 += 2 * bytes * done, d1 += 2 * bytes * done;
        return done + I420ToRgb32Rows_Avx2Lanes(fp, y0, y1, u, v, d0, d1, pairs - done);
    }
    return I420ToRgb32Rows_Avx2Lanes(fp, y0, y1, u, v, d0, d1, pairs);
}

int I420ToRgb32Rows_Avx2Lanes(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1,
                              const uint8_t* u, const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs)
{
    switch (fp.layout) {
    case 0: return rows<0>(fp, y0, y1, u, v, d0, d1, pairs);
    case 1: return rows<1>(fp, y0, y1, u, v, d0, d1, pairs);
    case 2: return rows<2>(fp, y0, y1, u, v, d0, d1, pairs);
    case 3: return rows<3>(fp, y0, y1, u, v, d0, d1, pairs);
    case 4: return rows<4>(fp, y0, y1, u, v, d0, d1, pairs);
    case 5: return rows<5>(fp, y0, y1, u, v, d0, d1, pairs);
    case 6: return rows<6>(fp, y0, y1, u, v, d0, d1, pairs);
    case 7: return rows<7>(fp, y0, y1, u, v, d0, d1, pairs);
    case 8: return rows<8>(fp, y0, y1, u, v, d0, d1, pairs);
    case 9: return rows<9>(fp, y0, y1, u, v, d0, d1, pairs);
    case 10: return rows<10>(fp, y0, y1, u, v, d0, d1, pairs);
    default: return rows<11>(fp, y0, y1, u, v, d0, d1, pairs);
    }
}

#else

// Other processors never choose this kernel (their instruction level is 0).
int I420ToRgb32Rows_Avx2(const TYUVToRGBTable::FixedPoint&, const uint8_t*, const uint8_t*, const uint8_t*,
                         const uint8_t*, uint8_t*, uint8_t*, int)
{
    return 0;
}
int I420ToRgb32Rows_Avx2Lanes(const TYUVToRGBTable::FixedPoint&, const uint8_t*, const uint8_t*, const uint8_t*,
                              const uint8_t*, uint8_t*, uint8_t*, int)
{
    return 0;
}

#endif

} // namespace zel::imaging
