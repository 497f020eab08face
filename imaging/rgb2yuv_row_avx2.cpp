// 32-byte kernel of TRGBToYUVTable's 4:2:0 path: sixteen pixels of two
// lines per step in the fixed-point form checked by the constructor (see
// rgb2yuv_row_p.h). Compiled with -mavx2.

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <immintrin.h>
#endif

#include "imaging/rgb2yuv_row_p.h"

namespace zel::imaging {

#if ZEL_IMAGING_X86

namespace {

struct Weights {
    __m256i y[3], u[3], v[3];
    __m256i lumaOffset, bias, ones, round;
};

// Shuffle masks taking colour byte B of each of four pixels (one half of a
// register) into the high byte of four 16-bit words, in the low (Low) or
// high (High) eight bytes of the half.
template <int B, bool High, int PB>
inline __m256i byteToWordMask()
{
    alignas(32) int8_t m[32];
    for (int h = 0; h < 2; ++h) {
        for (int i = 0; i < 16; ++i)
            m[16 * h + i] = -1;
        for (int p = 0; p < 4; ++p)
            m[16 * h + (High ? 8 : 0) + 2 * p + 1] = int8_t(PB * p + B);
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(m));
}

// Red, green and blue of sixteen 32-bit (PB = 4) or 24-bit (PB = 3) pixels
// as 16-bit lanes holding
// value << 8. The words come out grouped by halves: pixels 0-3 and 8-11 in
// the first half, 4-7 and 12-15 in the second; the stores regroup them.
template <int CB, bool BF, int PB>
inline void components(const uint8_t* p, const __m256i masks[6], __m256i rgb[3])
{
    __m256i a, b;
    if constexpr (PB == 4) {
        a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    } else {
        // Four pixels (twelve bytes) per half; each load reads four bytes more.
        auto load = [p](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
        a = _mm256_inserti128_si256(_mm256_castsi128_si256(load(0)), load(12), 1);
        b = _mm256_inserti128_si256(_mm256_castsi128_si256(load(24)), load(36), 1);
    }
    __m256i bytes[3];
    for (int k = 0; k < 3; ++k)
        bytes[k] = _mm256_or_si256(_mm256_shuffle_epi8(a, masks[2 * k]), _mm256_shuffle_epi8(b, masks[2 * k + 1]));
    rgb[0] = bytes[BF ? 2 : 0];
    rgb[1] = bytes[1];
    rgb[2] = bytes[BF ? 0 : 2];
}

inline __m256i positive(__m256i c, __m256i w, __m256i round)
{
    return _mm256_srli_epi16(_mm256_adds_epu16(_mm256_mulhi_epu16(c, w), round), 8);
}
inline __m256i negative(__m256i c, __m256i w, __m256i round)
{
    return _mm256_srli_epi16(_mm256_subs_epu16(_mm256_mulhi_epu16(c, w), round), 8);
}

inline __m256i luma(const Weights& k, const __m256i c[3])
{
    const __m256i s = _mm256_add_epi16(
        _mm256_add_epi16(positive(c[0], k.y[0], k.round), positive(c[1], k.y[1], k.round)),
        positive(c[2], k.y[2], k.round));
    return _mm256_add_epi16(s, k.lumaOffset);
}
inline __m256i chromaU(const Weights& k, const __m256i c[3])
{
    return _mm256_sub_epi16(_mm256_sub_epi16(positive(c[2], k.u[2], k.round), negative(c[0], k.u[0], k.round)),
                            negative(c[1], k.u[1], k.round));
}
inline __m256i chromaV(const Weights& k, const __m256i c[3])
{
    return _mm256_sub_epi16(_mm256_sub_epi16(positive(c[0], k.v[0], k.round), negative(c[1], k.v[1], k.round)),
                            negative(c[2], k.v[2], k.round));
}

inline __m256i cellMean(const Weights& k, __m256i top, __m256i bottom)
{
    const __m256i pairs = _mm256_madd_epi16(_mm256_add_epi16(top, bottom), k.ones);
    return _mm256_srai_epi32(_mm256_add_epi32(pairs, k.bias), 2);
}

template <int CB, bool BF, int PB>
void rows(const Weights& k, const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
          uint8_t* v, int count)
{
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i masks[6] = {byteToWordMask<CB, false, PB>(),     byteToWordMask<CB, true, PB>(),
                              byteToWordMask<CB + 1, false, PB>(), byteToWordMask<CB + 1, true, PB>(),
                              byteToWordMask<CB + 2, false, PB>(), byteToWordMask<CB + 2, true, PB>()};
    // U bytes 0 1 4 5 2 3 6 7 and V bytes alike, back into order.
    const __m128i chromaOrder = _mm_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15);
    for (int x = 0; x < count; x += kRgbToI420StepAvx2) {
        __m256i a[3], b[3];
        components<CB, BF, PB>(s0 + PB * x, masks, a);
        components<CB, BF, PB>(s1 + PB * x, masks, b);
        // packus gives per half: top 0-3, top 8-11, bottom 0-3, bottom 8-11 (and 4-7, 12-15).
        const __m256i ys = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(luma(k, a), luma(k, b)), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y0 + x), _mm256_castsi256_si128(ys));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y1 + x), _mm256_extracti128_si256(ys, 1));
        const __m256i uq = cellMean(k, chromaU(k, a), chromaU(k, b));
        const __m256i vq = cellMean(k, chromaV(k, a), chromaV(k, b));
        const __m256i uv8 = _mm256_packus_epi16(_mm256_packs_epi32(uq, vq), _mm256_setzero_si256());
        // Halves hold U 0 1 4 5, V 0 1 4 5 and U 2 3 6 7, V 2 3 6 7.
        const __m128i uv = _mm_shuffle_epi8(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(uv8, order)),
                                            chromaOrder);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), uv);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm_srli_si128(uv, 8));
    }
}

} // namespace

void Rgb32ToI420Rows_Avx2(const TRGBToYUVTable::FixedPoint& fp, const uint8_t* s0, const uint8_t* s1,
                          uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v, int count)
{
    Weights k;
    for (int c = 0; c < 3; ++c) {
        k.y[c] = _mm256_set1_epi16(int16_t(fp.wY[c]));
        k.u[c] = _mm256_set1_epi16(int16_t(fp.wU[c]));
        k.v[c] = _mm256_set1_epi16(int16_t(fp.wV[c]));
    }
    k.lumaOffset = _mm256_set1_epi16(fp.lumaOffset);
    k.bias = _mm256_set1_epi32(512);
    k.ones = _mm256_set1_epi16(1);
    k.round = _mm256_set1_epi16(128);
    if (fp.pixelBytes == 3)
        (fp.blueFirst ? rows<0, true, 3> : rows<0, false, 3>)(k, s0, s1, y0, y1, u, v, count);
    else if (fp.colourByte == 0)
        (fp.blueFirst ? rows<0, true, 4> : rows<0, false, 4>)(k, s0, s1, y0, y1, u, v, count);
    else
        (fp.blueFirst ? rows<1, true, 4> : rows<1, false, 4>)(k, s0, s1, y0, y1, u, v, count);
}

#else

// Other processors never choose this kernel (their instruction level is 0).
void Rgb32ToI420Rows_Avx2(const TRGBToYUVTable::FixedPoint&, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*,
                          uint8_t*, uint8_t*, int)
{
}

#endif

} // namespace zel::imaging
