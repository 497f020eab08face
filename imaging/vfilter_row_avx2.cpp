// AVX2 vertical pass: sixteen samples per step, the same pairing of taps as
// the SSE2 kernel. The in-lane unpacks and the in-lane signed pack undo each
// other's lane split, so the samples come out in order without a permute.

#include "imaging/resample_rows_p.h"
#include "imaging/weight_splat.h"

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <immintrin.h>
#endif

#include <array>
#include <utility>

namespace zel::imaging::detail {

#if ZEL_IMAGING_X86

namespace {

// Four copies of w: from the table where it holds w, made here otherwise.
__m128i splat(int w)
{
    if (w >= kWeightSplatMin && w <= kWeightSplatMax)
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(WeightSplatEntry(w)));
    return _mm_set1_epi16(static_cast<std::int16_t>(w));
}

// The splatted weight pairs of one pass.
struct WeightPairs {
    __m256i w[kMaxFilterTaps / 2];
};

// Sixteen samples per step with P weight pairs, the last one holding a
// single tap when Odd; a fixed P unrolls the taps so that the weights and
// sums stay in registers. Answers where it stopped.
template <int P, bool Odd>
int pairSteps(const TVFilterDesc& d, const WeightPairs& pairs, std::int16_t* dst, int count)
{
    const __m256i bias = _mm256_set1_epi32(d.bias);
    const __m128i shift = _mm_cvtsi32_si128(d.shift);
    const std::uint8_t* lines[2 * P];
    for (int k = 0; k < 2 * P; ++k)
        lines[k] = d.lines[k < d.taps ? k : 0];
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        __m256i lo = bias;
        __m256i hi = bias;
        auto pair = [&]<int Q>(std::integral_constant<int, Q>) {
            const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[2 * Q] + x)));
            const __m256i b =
                Odd && Q == P - 1
                    ? _mm256_setzero_si256()
                    : _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[2 * Q + 1] + x)));
            lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), pairs.w[Q]));
            hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), pairs.w[Q]));
        };
        [&]<int... Q>(std::integer_sequence<int, Q...>) { (pair(std::integral_constant<int, Q>{}), ...); }
        (std::make_integer_sequence<int, P>{});
        const __m256i packed = _mm256_packs_epi32(_mm256_sra_epi32(lo, shift), _mm256_sra_epi32(hi, shift));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), packed);
    }
    return x;
}

using PairSteps = int (*)(const TVFilterDesc&, const WeightPairs&, std::int16_t*, int);

// Even tap counts first (P = 1 .. 16), then the odd ones.
template <int... P>
constexpr std::array<PairSteps, 2 * sizeof...(P)> makePairSteps(std::integer_sequence<int, P...>)
{
    return {&pairSteps<P + 1, false>..., &pairSteps<P + 1, true>...};
}

constexpr auto kPairSteps = makePairSteps(std::make_integer_sequence<int, kMaxFilterTaps / 2>{});

} // namespace

void VFilterRow_Avx2(const TVFilterDesc& d, std::int16_t* dst, int count)
{
    if (d.taps < 1 || d.taps > kMaxFilterTaps || count <= 0)
        return;
    if (vfilterIsCopy(d) || count < 16) {
        VFilterRow_Sse2(d, dst, count);
        return;
    }
    WeightPairs pairs;
    const int npairs = (d.taps + 1) / 2;
    for (int p = 0; p < npairs; ++p) {
        const int w1 = 2 * p + 1 < d.taps ? d.weights[2 * p + 1] : 0;
        pairs.w[p] = _mm256_broadcastsi128_si256(_mm_unpacklo_epi16(splat(d.weights[2 * p]), splat(w1)));
    }
    const int x = kPairSteps[(d.taps % 2) * (kMaxFilterTaps / 2) + npairs - 1](d, pairs, dst, count);
    if (x < count) {
        // The SSE2 kernel finishes the last 0 to 15 samples the same way.
        TVFilterDesc rest = d;
        for (int k = 0; k < d.taps; ++k)
            rest.lines[k] = d.lines[k] + x;
        VFilterRow_Sse2(rest, dst + x, count - x);
    }
}

#else

// Other processors never choose this kernel (MaxVectorTier() is Plain there);
// the stand-in runs the plain routine.
void VFilterRow_Avx2(const TVFilterDesc& d, std::int16_t* dst, int count) { VFilterRow_C(d, dst, count); }

#endif

} // namespace zel::imaging::detail
