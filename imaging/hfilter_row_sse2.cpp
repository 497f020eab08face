// SSE2 horizontal pass. Taps go in pairs through pmaddwd: for four channels
// the two neighbouring pixels of a pair are interleaved channel by channel,
// for one channel four output pixels are gathered side by side. Rounding and
// clamping are the signed then unsigned saturating packs.

#include "imaging/resample_rows_p.h"

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <emmintrin.h>
#endif

#include <cstring>

namespace zel::imaging::detail {

#if ZEL_IMAGING_X86

namespace {

std::int32_t load32(const void* p)
{
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

__m128i roundToBytes(__m128i sums, int shift)
{
    const __m128i r = _mm_sra_epi32(_mm_add_epi32(sums, _mm_set1_epi32(1 << (shift - 1))), _mm_cvtsi32_si128(shift));
    const __m128i words = _mm_packs_epi32(r, r);
    return _mm_packus_epi16(words, words);
}

} // namespace

void HFilterRow4_Sse2(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    for (int x = 0; x < dstWidth; ++x) {
        const std::int16_t* s = src + 4 * f.start[x];
        const std::int16_t* w = f.weights + static_cast<std::ptrdiff_t>(x) * f.taps;
        __m128i acc = _mm_setzero_si128();
        for (int k = 0; k + 1 < f.taps; k += 2) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * k));
            const __m128i t = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(t, _mm_set1_epi32(load32(w + k))));
        }
        const int bytes = _mm_cvtsi128_si32(roundToBytes(acc, f.shift));
        std::memcpy(dst + 4 * x, &bytes, 4);
    }
}

namespace {

// Four output pixels from padded weights: one 8-tap multiply-add per pixel
// and 8 taps, then a transpose-and-add of the four partial sums.
void hfilterRow1Padded(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    const int n = f.paddedTaps;
    int x = 0;
    if (n == 4) {
        // Two pixels' four taps per multiply-add; the pairs of partial sums
        // are added across the two registers.
        auto window = [&](int j) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + f.start[x + j])); };
        for (; x + 4 <= dstWidth; x += 4) {
            const std::int16_t* w = f.paddedWeights + static_cast<std::ptrdiff_t>(x) * 4;
            const __m128 a = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi64(window(0), window(1)),
                                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(w))));
            const __m128 b = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi64(window(2), window(3)),
                                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8))));
            const __m128i total = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))),
                                                _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))));
            const int bytes = _mm_cvtsi128_si32(roundToBytes(total, f.shift));
            std::memcpy(dst + x, &bytes, 4);
        }
    }
    for (; n != 4 && x + 4 <= dstWidth; x += 4) {
        __m128i sums[4];
        for (int j = 0; j < 4; ++j) {
            const std::int16_t* s = src + f.start[x + j];
            const std::int16_t* w = f.paddedWeights + static_cast<std::ptrdiff_t>(x + j) * n;
            __m128i acc = _mm_setzero_si128();
            for (int k = 0; k < n; k += 8)
                acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)),
                                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k))));
            sums[j] = acc;
        }
        const __m128i ab = _mm_add_epi32(_mm_unpacklo_epi32(sums[0], sums[1]), _mm_unpackhi_epi32(sums[0], sums[1]));
        const __m128i cd = _mm_add_epi32(_mm_unpacklo_epi32(sums[2], sums[3]), _mm_unpackhi_epi32(sums[2], sums[3]));
        const __m128i total = _mm_add_epi32(_mm_unpacklo_epi64(ab, cd), _mm_unpackhi_epi64(ab, cd));
        const int bytes = _mm_cvtsi128_si32(roundToBytes(total, f.shift));
        std::memcpy(dst + x, &bytes, 4);
    }
    for (; x < dstWidth; ++x)
        hfilterPixel<1>(src, dst, x, f);
}

} // namespace

void HFilterRow1_Sse2(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    if (f.paddedWeights) {
        hfilterRow1Padded(src, dst, dstWidth, f);
        return;
    }
    int x = 0;
    for (; x + 4 <= dstWidth; x += 4) {
        const std::int16_t* s0 = src + f.start[x];
        const std::int16_t* s1 = src + f.start[x + 1];
        const std::int16_t* s2 = src + f.start[x + 2];
        const std::int16_t* s3 = src + f.start[x + 3];
        const std::int16_t* w = f.weights + static_cast<std::ptrdiff_t>(x) * f.taps;
        __m128i acc = _mm_setzero_si128();
        for (int k = 0; k + 1 < f.taps; k += 2) {
            const __m128i v = _mm_set_epi32(load32(s3 + k), load32(s2 + k), load32(s1 + k), load32(s0 + k));
            const __m128i wv = _mm_set_epi32(load32(w + 3 * f.taps + k), load32(w + 2 * f.taps + k),
                                             load32(w + f.taps + k), load32(w + k));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(v, wv));
        }
        const int bytes = _mm_cvtsi128_si32(roundToBytes(acc, f.shift));
        std::memcpy(dst + x, &bytes, 4);
    }
    for (; x < dstWidth; ++x)
        hfilterPixel<1>(src, dst, x, f);
}

#else

// Other processors never choose this kernel (MaxVectorTier() is Plain there);
// the stand-in runs the plain routine.
// clang-format off
void HFilterRow4_Sse2(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f) { HFilterRow4_C(src, dst, dstWidth, f); }
void HFilterRow1_Sse2(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f) { HFilterRow1_C(src, dst, dstWidth, f); }
// clang-format on

#endif

} // namespace zel::imaging::detail
