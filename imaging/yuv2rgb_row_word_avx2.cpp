// The word kernel of TYUVToRGBTable's 4:2:0 paths to 32-, 24- and 16-bit
// pixels (4:2:0 planar, and NV12/NV21 split into U and V lines): sixteen 2x2
// blocks (32 pixels of each of two lines) per step, every value in 16-bit
// lanes (see YuvWordForm in yuv2rgb_row_p.h). Compiled with -mavx2.
//
// Lane layout: the words of a 16-pixel group hold pixels 0-3 and 8-11 in
// the low half and 4-7 and 12-15 in the high half, so that the byte
// interleave at the end (which works inside each half) leaves pixels 0-7
// and 8-15 in order for two 32-byte stores (16-bit pixels take one quarter
// permute). The chroma words are loaded in the matching order and doubled
// with one unpack per group; both lines of a pair share them.

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <immintrin.h>
#endif

#include "imaging/yuv2rgb_row_p.h"

namespace zel::imaging {

#if ZEL_IMAGING_X86

namespace {

struct WordConsts {
    __m256i gl, ch, clLimit, tlBase, sign, alpha, bias;
    __m256i k[4], thr[4];
    __m128i j[4];
    __m256i yMask, cMask;
};

// Sixteen bytes to words in the group order (see above).
inline __m256i loadGroup(const uint8_t* p, __m256i mask)
{
    return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), mask);
}

// High word (+ carry-in of the low words) and the compare bound of T = o G + C.
template <bool HighG>
inline void term(const WordConsts& c, __m256i o, __m256i& th, __m256i& tl)
{
    const __m256i lo = _mm256_mullo_epi16(o, c.gl);
    const __m256i hi = _mm256_mulhi_epi16(o, c.gl);
    const __m256i carry = _mm256_cmpgt_epi16(_mm256_xor_si256(lo, c.sign), c.clLimit);
    th = _mm256_sub_epi16(_mm256_add_epi16(HighG ? _mm256_add_epi16(hi, o) : hi, c.ch), carry);
    // The low word of T as the bound the pixel's low word is compared with.
    tl = _mm256_sub_epi16(c.tlBase, lo);
}

// Chroma offset of table t from d = sample - 128 (see YuvWordForm).
template <bool Positive>
inline __m256i offset(const WordConsts& c, int t, __m256i d)
{
    const __m256i m = _mm256_mulhrs_epi16(_mm256_sll_epi16(d, c.j[t]), c.k[t]);
    const __m256i extra = Positive ? _mm256_cmpgt_epi16(c.thr[t], d) : _mm256_cmpgt_epi16(d, c.thr[t]);
    return _mm256_sub_epi16(m, extra);
}

// Sixteen pixels of channel words (0 red, 1 green, 2 blue, 3 alpha) in the
// group order to the destination layout L (see VectorLayout): 0-3 the 32-bit
// layouts, 4 RGB24, 5 BGR24, 6-9 RGB565LE, BGR565LE, RGB555LE, BGR555LE.
template <int L>
inline void storeGroup(const __m256i ch[4], uint8_t* d)
{
    if constexpr (L < 6) {
        // The 24-bit layouts go through the 32-bit interleave (RGBA or BGRA order).
        constexpr const int* order = kRgb32Orders[L < 4 ? L : L == 4 ? 1 : 0];
        const __m256i x = _mm256_packus_epi16(ch[order[0]], ch[order[2]]);
        const __m256i z = _mm256_packus_epi16(ch[order[1]], ch[order[3]]);
        const __m256i first = _mm256_unpacklo_epi8(x, z), second = _mm256_unpackhi_epi8(x, z);
        const __m256i p0 = _mm256_unpacklo_epi16(first, second), p1 = _mm256_unpackhi_epi16(first, second);
        if constexpr (L < 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), p0);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), p1);
        } else {
            // Four pixels of three bytes per half; each 16-byte store but the
            // last writes four spare bytes that the next store overwrites.
            const __m256i triples = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4,
                                                     5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
            const __m256i q0 = _mm256_shuffle_epi8(p0, triples), q1 = _mm256_shuffle_epi8(p1, triples);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(q0));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 12), _mm256_extracti128_si256(q0, 1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 24), _mm256_castsi256_si128(q1));
            const __m128i last = _mm256_extracti128_si256(q1, 1);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 36), last);
            const int32_t tail = _mm_extract_epi32(last, 2);
            __builtin_memcpy(d + 44, &tail, 4);
        }
    } else {
        // 5-6-5 or 5-5-5 words: the channel of the high bits and the one of the
        // low bits share a word (low byte, high byte) after the clamping pack.
        constexpr bool redHigh = L == 6 || L == 8, f555 = L >= 8;
        const __m256i a = _mm256_packus_epi16(ch[redHigh ? 2 : 0], ch[1]);
        const __m256i b = _mm256_packus_epi16(ch[redHigh ? 0 : 2], ch[redHigh ? 0 : 2]);
        const __m256i w = _mm256_unpacklo_epi8(a, b);
        const __m256i g = _mm256_unpackhi_epi8(a, _mm256_setzero_si256());
        const __m256i high = _mm256_and_si256(w, _mm256_set1_epi16(int16_t(0xF800)));
        const __m256i low = _mm256_srli_epi16(_mm256_and_si256(w, _mm256_set1_epi16(0x00F8)), 3);
        const __m256i mid = f555 ? _mm256_slli_epi16(_mm256_and_si256(g, _mm256_set1_epi16(0xF8)), 2)
                                 : _mm256_slli_epi16(_mm256_and_si256(g, _mm256_set1_epi16(0xFC)), 3);
        const __m256i px = _mm256_or_si256(_mm256_or_si256(f555 ? _mm256_srli_epi16(high, 1) : high, low), mid);
        // Quarters hold pixels 0-3, 8-11, 4-7, 12-15.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_permute4x64_epi64(px, 0xD8));
    }
}

template <int L>
constexpr int kPixelBytes = L < 4   ? 4
                            : L < 6 ? 3
                                    : 2;

template <int L, bool HighG>
inline void group(const WordConsts& c, const uint8_t* y, const __m256i th[3], const __m256i tl[3], uint8_t* d)
{
    // The high and low words of Y G (G = 2^16 + gl when HighG).
    const __m256i yw = loadGroup(y, c.yMask);
    const __m256i hi = HighG ? _mm256_add_epi16(_mm256_mulhi_epu16(yw, c.gl), yw) : _mm256_mulhi_epu16(yw, c.gl);
    const __m256i lo = _mm256_xor_si256(_mm256_mullo_epi16(yw, c.gl), c.sign);
    const __m256i ch[4] = {_mm256_sub_epi16(_mm256_add_epi16(hi, th[0]), _mm256_cmpgt_epi16(lo, tl[0])),
                           _mm256_sub_epi16(_mm256_add_epi16(hi, th[1]), _mm256_cmpgt_epi16(lo, tl[1])),
                           _mm256_sub_epi16(_mm256_add_epi16(hi, th[2]), _mm256_cmpgt_epi16(lo, tl[2])), c.alpha};
    storeGroup<L>(ch, d);
}

template <int L, bool HighG, bool Flip>
int rows(const WordConsts& c, const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v, uint8_t* d0,
         uint8_t* d1, int pairs)
{
    const int steps = pairs & ~15;
    for (int k = 0; k < steps; k += 16) {
        const __m256i du = _mm256_sub_epi16(loadGroup(u + k, c.cMask), c.bias);
        const __m256i dv = _mm256_sub_epi16(loadGroup(v + k, c.cMask), c.bias);
        // Red and blue weights are positive, green ones negative (the other
        // way round when Flip).
        const __m256i oR = offset<!Flip>(c, 0, dv);
        const __m256i oB = offset<!Flip>(c, 1, du);
        const __m256i oG = _mm256_add_epi16(offset<Flip>(c, 2, du), offset<Flip>(c, 3, dv));
        __m256i th[3], tl[3];
        term<HighG>(c, oR, th[0], tl[0]);
        term<HighG>(c, oG, th[1], tl[1]);
        term<HighG>(c, oB, th[2], tl[2]);
        {
            const __m256i gh[3] = {_mm256_unpacklo_epi16(th[0], th[0]), _mm256_unpacklo_epi16(th[1], th[1]),
                                   _mm256_unpacklo_epi16(th[2], th[2])};
            const __m256i gt[3] = {_mm256_unpacklo_epi16(tl[0], tl[0]), _mm256_unpacklo_epi16(tl[1], tl[1]),
                                   _mm256_unpacklo_epi16(tl[2], tl[2])};
            group<L, HighG>(c, y0 + 2 * k, gh, gt, d0 + 2 * kPixelBytes<L> * k);
            group<L, HighG>(c, y1 + 2 * k, gh, gt, d1 + 2 * kPixelBytes<L> * k);
        }
        {
            const __m256i gh[3] = {_mm256_unpackhi_epi16(th[0], th[0]), _mm256_unpackhi_epi16(th[1], th[1]),
                                   _mm256_unpackhi_epi16(th[2], th[2])};
            const __m256i gt[3] = {_mm256_unpackhi_epi16(tl[0], tl[0]), _mm256_unpackhi_epi16(tl[1], tl[1]),
                                   _mm256_unpackhi_epi16(tl[2], tl[2])};
            group<L, HighG>(c, y0 + 2 * k + 16, gh, gt, d0 + kPixelBytes<L> * (2 * k + 16));
            group<L, HighG>(c, y1 + 2 * k + 16, gh, gt, d1 + kPixelBytes<L> * (2 * k + 16));
        }
    }
    return steps;
}

template <int L>
int byFlags(const WordConsts& c, const YuvWordForm& w, const uint8_t* y0, const uint8_t* y1, const uint8_t* u,
            const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs)
{
    if (w.highG)
        return (w.flip ? rows<L, true, true> : rows<L, true, false>)(c, y0, y1, u, v, d0, d1, pairs);
    return (w.flip ? rows<L, false, true> : rows<L, false, false>)(c, y0, y1, u, v, d0, d1, pairs);
}

} // namespace

int I420ToRgb32Rows_Avx2Word(const TYUVToRGBTable::FixedPoint& fp, const uint8_t* y0, const uint8_t* y1,
                             const uint8_t* u, const uint8_t* v, uint8_t* d0, uint8_t* d1, int pairs)
{
    const YuvWordForm& w = fp.word;
    WordConsts c;
    c.gl = _mm256_set1_epi16(int16_t(w.gl));
    c.ch = _mm256_set1_epi16(w.ch);
    // Carry out of the low words when lo + Cl >= 2^16, as a signed compare.
    c.clLimit = _mm256_set1_epi16(int16_t(uint16_t((65535 - w.cl) ^ 0x8000)));
    c.tlBase = _mm256_set1_epi16(int16_t(uint16_t(32767 - w.cl)));
    c.sign = _mm256_set1_epi16(int16_t(0x8000));
    c.alpha = _mm256_set1_epi16(255);
    c.bias = _mm256_set1_epi16(128);
    for (int t = 0; t < 4; ++t) {
        c.k[t] = _mm256_set1_epi16(w.k[t]);
        c.j[t] = _mm_cvtsi32_si128(w.j[t]);
        c.thr[t] = _mm256_set1_epi16(w.thr[t]);
    }
    // Zero-extending byte shuffles into the group order: luma bytes 0-3, 8-11
    // low and 4-7, 12-15 high; chroma pairs 0, 1, 4, 5, 8, 9, 12, 13 low.
    c.yMask = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1, 4, -1, 5, -1, 6, -1, 7, -1, 12,
                               -1, 13, -1, 14, -1, 15, -1);
    c.cMask = _mm256_setr_epi8(0, -1, 1, -1, 4, -1, 5, -1, 8, -1, 9, -1, 12, -1, 13, -1, 2, -1, 3, -1, 6, -1, 7, -1, 10,
                               -1, 11, -1, 14, -1, 15, -1);
    switch (fp.layout) {
    case 0: return byFlags<0>(c, w, y0, y1, u, v, d0, d1, pairs);
    case 1: return byFlags<1>(c, w, y0, y1, u, v, d0, d1, pairs);
    case 2: return byFlags<2>(c, w, y0, y1, u, v, d0, d1, pairs);
    case 3: return byFlags<3>(c, w, y0, y1, u, v, d0, d1, pairs);
    case 4: return byFlags<4>(c, w, y0, y1, u, v, d0, d1, pairs);
    case 5: return byFlags<5>(c, w, y0, y1, u, v, d0, d1, pairs);
    case 6: return byFlags<6>(c, w, y0, y1, u, v, d0, d1, pairs);
    case 7: return byFlags<7>(c, w, y0, y1, u, v, d0, d1, pairs);
    case 8: return byFlags<8>(c, w, y0, y1, u, v, d0, d1, pairs);
    case 9: return byFlags<9>(c, w, y0, y1, u, v, d0, d1, pairs);
    default: return 0;
    }
}

#else

// Other processors never choose this kernel (their instruction level is 0).
int I420ToRgb32Rows_Avx2Word(const TYUVToRGBTable::FixedPoint&, const uint8_t*, const uint8_t*, const uint8_t*,
                             const uint8_t*, uint8_t*, uint8_t*, int)
{
    return 0;
}

#endif

} // namespace zel::imaging
