// SSE2 vertical pass: eight samples per step. Taps are taken in pairs so
// that one pmaddwd multiplies and adds two lines at once into 32-bit sums;
// the weight pair comes from two WeightSplatTable entries interleaved (or
// weights splatted here where the table does not reach). An odd
// last tap is paired with a zero weight. The tail goes sample by sample with
// the plain arithmetic.

#include "imaging/resample_rows_p.h"
#include "imaging/weight_splat.h"

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <emmintrin.h>
#endif

namespace zel::imaging::detail {

#if ZEL_IMAGING_X86

namespace {

// Four copies of w: from the table where it holds w, made here otherwise
// (the resize front-end's weights in 1/4096 go beyond it).
__m128i splat(int w)
{
    if (w >= kWeightSplatMin && w <= kWeightSplatMax)
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(WeightSplatEntry(w)));
    return _mm_set1_epi16(static_cast<std::int16_t>(w));
}

__m128i weightPair(int w0, int w1) { return _mm_unpacklo_epi16(splat(w0), splat(w1)); }

void tail(const TVFilterDesc& d, std::int16_t* dst, int from, int count)
{
    for (int x = from; x < count; ++x) {
        std::int32_t sum = 0;
        for (int k = 0; k < d.taps; ++k)
            sum += d.lines[k][x] * d.weights[k];
        dst[x] = vfilterIsCopy(d) ? d.lines[0][x] : vfilterSample(sum, d);
    }
}

} // namespace

void VFilterRow_Sse2(const TVFilterDesc& d, std::int16_t* dst, int count)
{
    if (d.taps < 1 || d.taps > kMaxFilterTaps || count <= 0)
        return;
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    if (vfilterIsCopy(d)) {
        for (; x + 16 <= count; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d.lines[0] + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x + 8), _mm_unpackhi_epi8(v, zero));
        }
        tail(d, dst, x, count);
        return;
    }
    __m128i pairs[kMaxFilterTaps / 2];
    const int npairs = (d.taps + 1) / 2;
    for (int p = 0; p < npairs; ++p)
        pairs[p] = weightPair(d.weights[2 * p], 2 * p + 1 < d.taps ? d.weights[2 * p + 1] : 0);
    const __m128i bias = _mm_set1_epi32(d.bias);
    const __m128i shift = _mm_cvtsi32_si128(d.shift);
    for (; x + 8 <= count; x += 8) {
        __m128i lo = bias;
        __m128i hi = bias;
        for (int p = 0; p < npairs; ++p) {
            const __m128i a =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d.lines[2 * p] + x)), zero);
            const __m128i b =
                2 * p + 1 < d.taps
                    ? _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d.lines[2 * p + 1] + x)), zero)
                    : zero;
            lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pairs[p]));
            hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pairs[p]));
        }
        const __m128i packed = _mm_packs_epi32(_mm_sra_epi32(lo, shift), _mm_sra_epi32(hi, shift));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), packed);
    }
    tail(d, dst, x, count);
}

#else

// Other processors never choose this kernel (MaxVectorTier() is Plain there);
// the stand-in runs the plain routine.
void VFilterRow_Sse2(const TVFilterDesc& d, std::int16_t* dst, int count) { VFilterRow_C(d, dst, count); }

#endif

} // namespace zel::imaging::detail
