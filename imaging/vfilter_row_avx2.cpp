// AVX2 vertical pass. Where the weights allow it, 32 samples per step in
// 16-bit arithmetic: each weight is split into a high part and a low part
// of `bits` bits, w = high * 2^bits + low, both small enough for signed
// bytes, so that pmaddubsw multiplies two lines' bytes by them without
// widening the samples first; the two 16-bit sums then give
// (sum + bias) >> shift = (high sum + ((low sum + bias) >> bits)) >> (shift - bits)
// exactly, provided that no pair and no sum leaves the 16-bit range, which
// is checked for the largest and smallest samples before the pass. Otherwise
// sixteen samples per step with the same pairing of taps as the SSE2 kernel
// and 32-bit sums; the in-lane unpacks and the in-lane signed pack undo
// each other's lane split, so the samples come out in order without a
// permute.

#include "imaging/resample_rows_p.h"
#include "imaging/weight_splat.h"

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <immintrin.h>
#endif

#include <algorithm>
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

// The weights split for the byte form: per pair of taps, the two high and
// the two low parts as byte pairs in every 16-bit lane.
struct ByteWeights {
    __m256i high[kMaxFilterTaps / 2];
    __m256i low[kMaxFilterTaps / 2];
    int bits = 0;
};

// The split weights, from the descriptor or made here; false where the word
// form must serve.
bool byteWeights(const TVFilterDesc& d, ByteWeights& out)
{
    std::int16_t own[kMaxFilterTaps];
    const std::int16_t* parts = d.splitParts;
    int split = d.split;
    out.bits = d.splitBits;
    if (split == 0) {
        split = SplitVFilterWeights(d, out.bits, own);
        parts = own;
    }
    if (split != 1)
        return false;
    for (int p = 0; p < (d.taps + 1) / 2; ++p) {
        out.high[p] = _mm256_set1_epi16(parts[2 * p]);
        out.low[p] = _mm256_set1_epi16(parts[2 * p + 1]);
    }
    return true;
}

// The byte form, 32 samples per step with P pairs of taps (the last one
// holding a single tap when Odd); answers where it stopped.
template <int P, bool Odd>
int byteSteps(const TVFilterDesc& d, const ByteWeights& bw, std::int16_t* dst, int count)
{
    const __m256i bias = _mm256_set1_epi16(static_cast<std::int16_t>(d.bias));
    const __m128i lowShift = _mm_cvtsi32_si128(bw.bits);
    const __m128i highShift = _mm_cvtsi32_si128(d.shift - bw.bits);
    const std::uint8_t* lines[2 * P];
    for (int k = 0; k < 2 * P; ++k)
        lines[k] = d.lines[k < d.taps ? k : 0];
    int x = 0;
    for (; x + 32 <= count; x += 32) {
        // Samples 0-7 | 16-23 in the "lo" sums, 8-15 | 24-31 in the "hi" ones.
        __m256i highLo = _mm256_setzero_si256();
        __m256i highHi = _mm256_setzero_si256();
        __m256i lowLo = bias;
        __m256i lowHi = bias;
        auto pair = [&]<int Q>(std::integral_constant<int, Q>) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lines[2 * Q] + x));
            const __m256i b = Odd && Q == P - 1
                                  ? _mm256_setzero_si256()
                                  : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lines[2 * Q + 1] + x));
            const __m256i lo = _mm256_unpacklo_epi8(a, b);
            const __m256i hi = _mm256_unpackhi_epi8(a, b);
            highLo = _mm256_add_epi16(highLo, _mm256_maddubs_epi16(lo, bw.high[Q]));
            highHi = _mm256_add_epi16(highHi, _mm256_maddubs_epi16(hi, bw.high[Q]));
            lowLo = _mm256_add_epi16(lowLo, _mm256_maddubs_epi16(lo, bw.low[Q]));
            lowHi = _mm256_add_epi16(lowHi, _mm256_maddubs_epi16(hi, bw.low[Q]));
        };
        [&]<int... Q>(std::integer_sequence<int, Q...>) { (pair(std::integral_constant<int, Q>{}), ...); }
        (std::make_integer_sequence<int, P>{});
        const __m256i vLo = _mm256_sra_epi16(_mm256_add_epi16(highLo, _mm256_sra_epi16(lowLo, lowShift)), highShift);
        const __m256i vHi = _mm256_sra_epi16(_mm256_add_epi16(highHi, _mm256_sra_epi16(lowHi, lowShift)), highShift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_permute2x128_si256(vLo, vHi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x + 16), _mm256_permute2x128_si256(vLo, vHi, 0x31));
    }
    return x;
}

// One instance of a form's steps per number of tap pairs, the even tap
// counts first (P = 1 .. 16), then the odd ones.
template <class Weights, template <int, bool> class Form, int... P>
constexpr auto stepTable(std::integer_sequence<int, P...>)
{
    using Steps = int (*)(const TVFilterDesc&, const Weights&, std::int16_t*, int);
    return std::array<Steps, 2 * sizeof...(P)>{&Form<P + 1, false>::run..., &Form<P + 1, true>::run...};
}

template <int P, bool Odd>
struct PairForm {
    static int run(const TVFilterDesc& d, const WeightPairs& w, std::int16_t* dst, int count)
    {
        return pairSteps<P, Odd>(d, w, dst, count);
    }
};

template <int P, bool Odd>
struct ByteForm {
    static int run(const TVFilterDesc& d, const ByteWeights& w, std::int16_t* dst, int count)
    {
        return byteSteps<P, Odd>(d, w, dst, count);
    }
};

constexpr auto kPairSteps = stepTable<WeightPairs, PairForm>(std::make_integer_sequence<int, kMaxFilterTaps / 2>{});
constexpr auto kByteSteps = stepTable<ByteWeights, ByteForm>(std::make_integer_sequence<int, kMaxFilterTaps / 2>{});

// The word form over the whole line, the SSE2 kernel finishing the last 0 to
// 15 samples the same way.
void wordRow(const TVFilterDesc& d, std::int16_t* dst, int count)
{
    if (count < 16) {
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
        TVFilterDesc rest = d;
        for (int k = 0; k < d.taps; ++k)
            rest.lines[k] = d.lines[k] + x;
        VFilterRow_Sse2(rest, dst + x, count - x);
    }
}

} // namespace

void VFilterRow_Avx2(const TVFilterDesc& d, std::int16_t* dst, int count)
{
    if (d.taps < 1 || d.taps > kMaxFilterTaps || count <= 0)
        return;
    if (vfilterIsCopy(d)) {
        VFilterRow_Sse2(d, dst, count);
        return;
    }
    int x = 0;
    ByteWeights bw;
    if (count >= 32 && byteWeights(d, bw))
        x = kByteSteps[(d.taps % 2) * (kMaxFilterTaps / 2) + (d.taps + 1) / 2 - 1](d, bw, dst, count);
    if (x == 0) {
        wordRow(d, dst, count);
    } else if (x < count) {
        // The last 0 to 31 samples in the word form.
        TVFilterDesc rest = d;
        for (int k = 0; k < d.taps; ++k)
            rest.lines[k] = d.lines[k] + x;
        wordRow(rest, dst + x, count - x);
    }
}

#else

// Other processors never choose this kernel (MaxVectorTier() is Plain there);
// the stand-in runs the plain routine.
void VFilterRow_Avx2(const TVFilterDesc& d, std::int16_t* dst, int count) { VFilterRow_C(d, dst, count); }

#endif

} // namespace zel::imaging::detail
