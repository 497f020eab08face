// 16-byte row kernels (four floats a step). Compiled with -msse2; the tails
// and the 24-bit rows use the one-sample forms of sample_kernels_p.h.

#include "audio/sample_kernels_p.h"
#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <emmintrin.h>
#endif

namespace zel::audio::detail {

#if ZEL_IMAGING_X86

namespace {

void s16ToF32Row(const std::uint8_t *src, float *dst, std::size_t n)
{
    const __m128 k = _mm_set1_ps(1.0f / kS16Scale);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 2 * i));
        const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
        const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
        _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_cvtepi32_ps(lo), k));
        _mm_storeu_ps(dst + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), k));
    }
    for (; i < n; ++i)
        dst[i] = s16ToF32(src + 2 * i);
}

void s24ToF32Row(const std::uint8_t *src, float *dst, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = s24ToF32(src + 3 * i);
}

inline __m128i toInt(__m128 v, __m128 scale, __m128 lo, __m128 hi)
{
    return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(v, scale), lo), hi));
}

void f32ToS16Row(const float *src, std::uint8_t *dst, std::size_t n)
{
    const __m128 scale = _mm_set1_ps(kS16Scale), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i a = toInt(_mm_loadu_ps(src + i), scale, lo, hi);
        const __m128i b = toInt(_mm_loadu_ps(src + i + 4), scale, lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 2 * i), _mm_packs_epi32(a, b));
    }
    for (; i < n; ++i)
        f32ToS16(src[i], dst + 2 * i);
}

void f32ToS24Row(const float *src, std::uint8_t *dst, std::size_t n)
{
    const __m128 scale = _mm_set1_ps(kS24Scale), lo = _mm_set1_ps(-8388608.0f), hi = _mm_set1_ps(8388607.0f);
    std::size_t i = 0;
    alignas(16) std::int32_t v[4];
    for (; i + 4 <= n; i += 4) {
        _mm_store_si128(reinterpret_cast<__m128i *>(v), toInt(_mm_loadu_ps(src + i), scale, lo, hi));
        for (int k = 0; k < 4; ++k) {
            std::uint8_t *p = dst + 3 * (i + k);
            p[0] = static_cast<std::uint8_t>(v[k]);
            p[1] = static_cast<std::uint8_t>(v[k] >> 8);
            p[2] = static_cast<std::uint8_t>(v[k] >> 16);
        }
    }
    for (; i < n; ++i)
        f32ToS24(src[i], dst + 3 * i);
}

void gainS16Row(std::uint8_t *x, std::size_t n, float gain)
{
    const __m128 k = _mm_set1_ps(1.0f / kS16Scale), g = _mm_set1_ps(gain);
    const __m128 scale = _mm_set1_ps(kS16Scale), lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        auto *p = reinterpret_cast<__m128i *>(x + 2 * i);
        const __m128i v = _mm_loadu_si128(p);
        const __m128 a = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16)), k), g);
        const __m128 b = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16)), k), g);
        _mm_storeu_si128(p, _mm_packs_epi32(toInt(a, scale, lo, hi), toInt(b, scale, lo, hi)));
    }
    for (; i < n; ++i)
        gainS16(x + 2 * i, gain);
}

void scaleRow(float *x, std::size_t n, float gain)
{
    const __m128 g = _mm_set1_ps(gain);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(x + i, _mm_mul_ps(_mm_loadu_ps(x + i), g));
    for (; i < n; ++i)
        x[i] = x[i] * gain;
}

void clampRow(float *x, std::size_t n)
{
    const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(x + i, _mm_min_ps(_mm_max_ps(_mm_loadu_ps(x + i), lo), hi));
    for (; i < n; ++i)
        x[i] = clampUnit(x[i]);
}

void softLimitRow(float *x, std::size_t n)
{
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 knee = _mm_set1_ps(kSoftKnee), slope = _mm_set1_ps(kSoftSlope);
    const __m128 rest = _mm_set1_ps(1.0f - kSoftKnee), one = _mm_set1_ps(1.0f), cap = _mm_set1_ps(kSoftCap);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        const __m128 a = _mm_min_ps(_mm_andnot_ps(sign, v), cap);
        const __m128 u = _mm_mul_ps(_mm_sub_ps(a, knee), slope);
        const __m128 y = _mm_add_ps(knee, _mm_mul_ps(rest, _mm_div_ps(u, _mm_add_ps(one, u))));
        const __m128 bent = _mm_or_ps(y, _mm_and_ps(sign, v));
        const __m128 keep = _mm_cmple_ps(a, knee);
        _mm_storeu_ps(x + i, _mm_or_ps(_mm_and_ps(keep, v), _mm_andnot_ps(keep, bent)));
    }
    for (; i < n; ++i)
        x[i] = softLimit(x[i]);
}

void mixRow(const float *const *planes, const float *coeffs, int count, float *out, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128 acc = _mm_mul_ps(_mm_set1_ps(coeffs[0]), _mm_loadu_ps(planes[0] + i));
        for (int c = 1; c < count; ++c)
            acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(coeffs[c]), _mm_loadu_ps(planes[c] + i)));
        _mm_storeu_ps(out + i, acc);
    }
    for (; i < n; ++i)
        out[i] = mixOne(planes, coeffs, count, i);
}

// Six interleaved channels, four frames a step: six loads and twelve
// shuffles give one vector per channel (frames 0 to 3).
inline void splitSix(const float *p, __m128 ch[6])
{
    const __m128 a0 = _mm_loadu_ps(p), a1 = _mm_loadu_ps(p + 4), a2 = _mm_loadu_ps(p + 8);
    const __m128 a3 = _mm_loadu_ps(p + 12), a4 = _mm_loadu_ps(p + 16), a5 = _mm_loadu_ps(p + 20);
    const __m128 x01 = _mm_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 2, 1, 0)); // f0c0 f0c1 f1c0 f1c1
    const __m128 y01 = _mm_shuffle_ps(a3, a4, _MM_SHUFFLE(3, 2, 1, 0)); // f2c0 f2c1 f3c0 f3c1
    const __m128 x23 = _mm_shuffle_ps(a0, a2, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 y23 = _mm_shuffle_ps(a3, a5, _MM_SHUFFLE(1, 0, 3, 2));
    const __m128 x45 = _mm_shuffle_ps(a1, a2, _MM_SHUFFLE(3, 2, 1, 0));
    const __m128 y45 = _mm_shuffle_ps(a4, a5, _MM_SHUFFLE(3, 2, 1, 0));
    ch[0] = _mm_shuffle_ps(x01, y01, _MM_SHUFFLE(2, 0, 2, 0));
    ch[1] = _mm_shuffle_ps(x01, y01, _MM_SHUFFLE(3, 1, 3, 1));
    ch[2] = _mm_shuffle_ps(x23, y23, _MM_SHUFFLE(2, 0, 2, 0));
    ch[3] = _mm_shuffle_ps(x23, y23, _MM_SHUFFLE(3, 1, 3, 1));
    ch[4] = _mm_shuffle_ps(x45, y45, _MM_SHUFFLE(2, 0, 2, 0));
    ch[5] = _mm_shuffle_ps(x45, y45, _MM_SHUFFLE(3, 1, 3, 1));
}

inline __m128 mixVector(const __m128 ch[6], const TMixPlan &plan, int o)
{
    if (plan.count[o] == 0)
        return _mm_setzero_ps();
    __m128 acc = _mm_mul_ps(_mm_set1_ps(plan.coeff[o][0]), ch[plan.index[o][0]]);
    for (int k = 1; k < plan.count[o]; ++k)
        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_set1_ps(plan.coeff[o][k]), ch[plan.index[o][k]]));
    return acc;
}

void mixInterleavedRow(const float *src, float *dst, std::size_t n, const TMixPlan &plan)
{
    if (plan.inCount != 6 || plan.outCount > 2) {
        mixInterleavedPlain(src, dst, n, plan);
        return;
    }
    std::size_t f = 0;
    __m128 ch[6];
    for (; f + 4 <= n; f += 4) {
        splitSix(src + f * 6, ch);
        const __m128 l = mixVector(ch, plan, 0);
        if (plan.outCount == 1) {
            _mm_storeu_ps(dst + f, l);
        } else {
            const __m128 r = mixVector(ch, plan, 1);
            _mm_storeu_ps(dst + 2 * f, _mm_unpacklo_ps(l, r));
            _mm_storeu_ps(dst + 2 * f + 4, _mm_unpackhi_ps(l, r));
        }
    }
    mixInterleavedPlain(src + f * 6, dst + f * plan.outCount, n - f, plan);
}

// clang-format off
constexpr TSampleKernels kSse2{"sse2",      s16ToF32Row, s24ToF32Row,  f32ToS16Row,
                               f32ToS24Row, scaleRow,    clampRow,     softLimitRow,
                               mixRow,      gainS16Row,  mixInterleavedRow};
// clang-format on

} // namespace

const TSampleKernels *sampleKernelsSse2()
{
    return &kSse2;
}

#else

// Other processors never choose this table (SampleKernelLevel() is 0 there,
// as the instruction level is); the stand-in is the plain table.
const TSampleKernels *sampleKernelsSse2()
{
    return &SampleKernelsPlain();
}

#endif

} // namespace zel::audio::detail
