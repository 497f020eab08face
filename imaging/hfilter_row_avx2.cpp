// AVX2 horizontal pass for one channel with zero-padded weights: eight output
// pixels per step, pixel j in the low lane and pixel j + 4 in the high lane of
// the same register, so the in-lane transpose-and-add of the SSE2 kernel
// applies unchanged to both halves.

#include "imaging/resample_rows_p.h"

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <immintrin.h>
#endif

#include <cstring>

namespace zel::imaging::detail {

#if ZEL_IMAGING_X86

namespace {

inline __m256i load2(const std::int16_t* hi, const std::int16_t* lo)
{
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(hi), reinterpret_cast<const __m128i*>(lo));
}

// Eight sums (pixels 0-3 in the low half, 4-7 in the high one) rounded,
// shifted and clamped into eight bytes.
inline void storeEight(std::uint8_t* dst, __m256i sums, __m256i round, __m128i shift)
{
    const __m256i r = _mm256_sra_epi32(_mm256_add_epi32(sums, round), shift);
    const __m256i words = _mm256_packs_epi32(r, r);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const int lo = _mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
    const int hi = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
    std::memcpy(dst, &lo, 4);
    std::memcpy(dst + 4, &hi, 4);
}

// Sixteen sums, pixels 0-3 | 8-11 in t0 and 4-7 | 12-15 in t1, rounded,
// shifted and clamped into sixteen bytes in order.
inline void storeSixteen(std::uint8_t* dst, __m256i t0, __m256i t1, __m256i round, __m128i shift)
{
    const __m256i words = _mm256_packs_epi32(_mm256_sra_epi32(_mm256_add_epi32(t0, round), shift),
                                             _mm256_sra_epi32(_mm256_add_epi32(t1, round), shift));
    // Bytes 0-7 of the low lane and 8-15 of the high one, side by side.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(bytes));
}

// Sums of four pixels' partial sums (one register each, in the same lanes)
// into one register holding the four pixels in order, in each lane.
inline __m256i addAcross(__m256i s0, __m256i s1, __m256i s2, __m256i s3)
{
    // Unpacks and adds: fewer micro-operations here than three horizontal adds.
    const __m256i ab = _mm256_add_epi32(_mm256_unpacklo_epi32(s0, s1), _mm256_unpackhi_epi32(s0, s1));
    const __m256i cd = _mm256_add_epi32(_mm256_unpacklo_epi32(s2, s3), _mm256_unpackhi_epi32(s2, s3));
    return _mm256_add_epi32(_mm256_unpacklo_epi64(ab, cd), _mm256_unpackhi_epi64(ab, cd));
}

// Padded filters of N taps (a multiple of 8; 0: f.paddedTaps, read at run
// time), eight pixels per step from pixel x on; answers where it stopped. The
// four sums are separate values, not an array, so that they stay in
// registers instead of going through the stack; a fixed N unrolls the taps.
template <int N>
int manyTaps(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f, int x, __m256i round,
             __m128i shift)
{
    const int n = N ? N : f.paddedTaps;
    // Pixel x + j in the low lane, x + 4 + j in the high one.
    auto pixels = [&](int j) {
        const std::int16_t* sLo = src + f.start[x + j];
        const std::int16_t* sHi = src + f.start[x + 4 + j];
        const std::int16_t* wLo = f.paddedWeights + static_cast<std::ptrdiff_t>(x + j) * n;
        const std::int16_t* wHi = f.paddedWeights + static_cast<std::ptrdiff_t>(x + 4 + j) * n;
        __m256i acc = _mm256_madd_epi16(load2(sHi, sLo), load2(wHi, wLo));
        for (int k = 8; k < n; k += 8)
            acc = _mm256_add_epi32(acc, _mm256_madd_epi16(load2(sHi + k, sLo + k), load2(wHi + k, wLo + k)));
        return acc;
    };
    for (; x + 8 <= dstWidth; x += 8) {
        const __m256i s0 = pixels(0);
        const __m256i s1 = pixels(1);
        const __m256i s2 = pixels(2);
        const __m256i s3 = pixels(3);
        storeEight(dst + x, addAcross(s0, s1, s2, s3), round, shift);
    }
    return x;
}

// Sixteen pixels per step from the grouped weights (N as for manyTaps), from
// pixel 0 on; answers where it stopped. Register j holds pixel x + j in its
// low lane and x + 8 + j in its high one, so the two sums of pixels
// x .. x + 3 | x + 8 .. x + 11 and x + 4 .. x + 7 | x + 12 .. x + 15 pack
// into the sixteen words in order; one weight load serves both pixels.
template <int N>
int groupedTaps(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f, __m256i round,
                __m128i shift)
{
    const int n = N ? N : f.paddedTaps;
    int x = 0;
    for (; x + 16 <= dstWidth; x += 16) {
        const std::int16_t* w = f.groupedWeights + static_cast<std::ptrdiff_t>(x) * n;
        auto pixels = [&](int j) {
            const std::int16_t* sLo = src + f.start[x + j];
            const std::int16_t* sHi = src + f.start[x + 8 + j];
            const std::int16_t* wj = w + 2 * j * n;
            auto weights = [&](int k) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wj + 2 * k)); };
            __m256i acc = _mm256_madd_epi16(load2(sHi, sLo), weights(0));
            for (int k = 8; k < n; k += 8)
                acc = _mm256_add_epi32(acc, _mm256_madd_epi16(load2(sHi + k, sLo + k), weights(k)));
            return acc;
        };
        const __m256i t0 = addAcross(pixels(0), pixels(1), pixels(2), pixels(3));
        const __m256i t1 = addAcross(pixels(4), pixels(5), pixels(6), pixels(7));
        storeSixteen(dst + x, t0, t1, round, shift);
    }
    return x;
}

// Filters padded to four taps, from pixel 0 on; answers where it stopped.
// Four taps fill 64 bits, so one register holds two pixels per lane.
int fourTaps(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f, __m256i round,
             __m128i shift)
{
    int x = 0;
    auto window = [&](int j) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + f.start[x + j])); };
    // Pixels x + j, x + j + 1 in the low lane and x + k, x + k + 1 in the high one.
    auto windows = [&](int j, int k) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi64(window(j), window(j + 1))),
                                       _mm_unpacklo_epi64(window(k), window(k + 1)), 1);
    };
    if (f.groupedWeights && f.groupedShuffles) {
        // As below, but each lane's two windows come out of one load at the
        // pair's first start.
        for (; x + 16 <= dstWidth; x += 16) {
            const std::int16_t* w = f.groupedWeights + static_cast<std::ptrdiff_t>(x) * 4;
            const std::uint8_t* m = f.groupedShuffles + static_cast<std::ptrdiff_t>(x) * 8;
            auto sums = [&](int r) {
                const __m256i s = _mm256_shuffle_epi8(load2(src + f.start[x + 8 + 2 * r], src + f.start[x + 2 * r]),
                                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + 32 * r)));
                return _mm256_madd_epi16(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16 * r)));
            };
            const __m256i t0 = _mm256_hadd_epi32(sums(0), sums(1));
            const __m256i t1 = _mm256_hadd_epi32(sums(2), sums(3));
            storeSixteen(dst + x, t0, t1, round, shift);
        }
    }
    if (f.groupedWeights) {
        // Register r holds x + 2r, x + 2r + 1 | x + 8 + 2r, x + 9 + 2r, so the
        // horizontal adds give x .. x + 3 | x + 8 .. x + 11 and x + 4 .. x + 7
        // | x + 12 .. x + 15, which pack in order.
        for (; x + 16 <= dstWidth; x += 16) {
            const std::int16_t* w = f.groupedWeights + static_cast<std::ptrdiff_t>(x) * 4;
            auto sums = [&](int r) {
                return _mm256_madd_epi16(windows(2 * r, 8 + 2 * r),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16 * r)));
            };
            const __m256i t0 = _mm256_hadd_epi32(sums(0), sums(1));
            const __m256i t1 = _mm256_hadd_epi32(sums(2), sums(3));
            storeSixteen(dst + x, t0, t1, round, shift);
        }
    }
    // Pixels x, x+1 | x+4, x+5 and x+2, x+3 | x+6, x+7; one horizontal add
    // gives x .. x+3 | x+4 .. x+7.
    for (; x + 8 <= dstWidth; x += 8) {
        const std::int16_t* w = f.paddedWeights + static_cast<std::ptrdiff_t>(x) * 4;
        const __m256i a = _mm256_madd_epi16(windows(0, 4), load2(w + 16, w));
        const __m256i b = _mm256_madd_epi16(windows(2, 6), load2(w + 24, w + 8));
        storeEight(dst + x, _mm256_hadd_epi32(a, b), round, shift);
    }
    return x;
}

} // namespace

void HFilterRow1_Avx2(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    if (!f.paddedWeights) {
        HFilterRow1_Sse2(src, dst, dstWidth, f);
        return;
    }
    const int n = f.paddedTaps;
    const __m256i round = _mm256_set1_epi32(1 << (f.shift - 1));
    const __m128i shift = _mm_cvtsi32_si128(f.shift);
    int x = 0;
    if (n == 4) {
        x = fourTaps(src, dst, dstWidth, f, round, shift);
    } else if (f.groupedWeights) {
        switch (n) {
        case 8: x = groupedTaps<8>(src, dst, dstWidth, f, round, shift); break;
        case 16: x = groupedTaps<16>(src, dst, dstWidth, f, round, shift); break;
        case 24: x = groupedTaps<24>(src, dst, dstWidth, f, round, shift); break;
        case 32: x = groupedTaps<32>(src, dst, dstWidth, f, round, shift); break;
        default: x = groupedTaps<0>(src, dst, dstWidth, f, round, shift); break;
        }
    }
    switch (n) {
    case 4: break;
    case 8: x = manyTaps<8>(src, dst, dstWidth, f, x, round, shift); break;
    case 16: x = manyTaps<16>(src, dst, dstWidth, f, x, round, shift); break;
    case 24: x = manyTaps<24>(src, dst, dstWidth, f, x, round, shift); break;
    case 32: x = manyTaps<32>(src, dst, dstWidth, f, x, round, shift); break;
    default: x = manyTaps<0>(src, dst, dstWidth, f, x, round, shift); break;
    }
    if (x < dstWidth) {
        // The SSE2 kernel finishes the last 0 to 7 pixels the same way.
        THFilterDesc rest = f;
        rest.start += x;
        rest.weights += static_cast<std::ptrdiff_t>(x) * f.taps;
        rest.paddedWeights += static_cast<std::ptrdiff_t>(x) * n;
        HFilterRow1_Sse2(src, dst + x, dstWidth - x, rest);
    }
}

#else

// Other processors never choose this kernel (MaxVectorTier() is Plain there);
// the stand-in runs the plain routine.
void HFilterRow1_Avx2(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    HFilterRow1_C(src, dst, dstWidth, f);
}

#endif

} // namespace zel::imaging::detail
