// 32-byte row kernels (eight floats a step). Compiled with -mavx2 (no FMA:
// a fused multiply-add would round differently from the plain form). The
// 24-bit rows gather their bytes with SSSE3 shuffles, which every AVX2
// processor has.

#include "audio/sample_kernels_p.h"
#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <immintrin.h>
#endif

namespace zel::audio::detail {

#if ZEL_IMAGING_X86

namespace {

void s16ToF32Row(const std::uint8_t *src, float *dst, std::size_t n)
{
    const __m256 k = _mm256_set1_ps(1.0f / kS16Scale);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 2 * i));
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(v)), k));
    }
    for (; i < n; ++i)
        dst[i] = s16ToF32(src + 2 * i);
}

// Places the three bytes of four packed samples in the top of four lanes;
// an arithmetic shift by 8 then extends the sign.
inline __m128i unpack24(const std::uint8_t *p)
{
    const __m128i order = _mm_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return _mm_srai_epi32(_mm_shuffle_epi8(v, order), 8);
}

void s24ToF32Row(const std::uint8_t *src, float *dst, std::size_t n)
{
    const __m256 k = _mm256_set1_ps(1.0f / kS24Scale);
    std::size_t i = 0;
    // Each 16-byte load reads four bytes past the samples it uses, so the
    // loop stops while 16 bytes remain after the second load's start.
    for (; n - i >= 10 && i + 8 <= n; i += 8) {
        const __m256i v = _mm256_set_m128i(unpack24(src + 3 * i + 12), unpack24(src + 3 * i));
        _mm256_storeu_ps(dst + i, _mm256_mul_ps(_mm256_cvtepi32_ps(v), k));
    }
    for (; i < n; ++i)
        dst[i] = s24ToF32(src + 3 * i);
}

inline __m256i toInt(__m256 v, __m256 scale, __m256 lo, __m256 hi)
{
    return _mm256_cvtps_epi32(_mm256_min_ps(_mm256_max_ps(_mm256_mul_ps(v, scale), lo), hi));
}

void f32ToS16Row(const float *src, std::uint8_t *dst, std::size_t n)
{
    const __m256 scale = _mm256_set1_ps(kS16Scale), lo = _mm256_set1_ps(-32768.0f), hi = _mm256_set1_ps(32767.0f);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = toInt(_mm256_loadu_ps(src + i), scale, lo, hi);
        const __m128i s = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 2 * i), s);
    }
    for (; i < n; ++i)
        f32ToS16(src[i], dst + 2 * i);
}

void f32ToS24Row(const float *src, std::uint8_t *dst, std::size_t n)
{
    const __m256 scale = _mm256_set1_ps(kS24Scale), lo = _mm256_set1_ps(-8388608.0f), hi = _mm256_set1_ps(8388607.0f);
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    std::size_t i = 0;
    // Each 16-byte store writes four bytes past its samples, which the next
    // store (or the tail) overwrites; stop while 16 bytes remain.
    for (; n - i >= 12 && i + 8 <= n; i += 8) {
        const __m256i v = toInt(_mm256_loadu_ps(src + i), scale, lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 3 * i), _mm_shuffle_epi8(_mm256_castsi256_si128(v), order));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + 3 * i + 12),
                         _mm_shuffle_epi8(_mm256_extracti128_si256(v, 1), order));
    }
    for (; i < n; ++i)
        f32ToS24(src[i], dst + 3 * i);
}

void gainS16Row(std::uint8_t *x, std::size_t n, float gain)
{
    const __m256 k = _mm256_set1_ps(1.0f / kS16Scale), g = _mm256_set1_ps(gain);
    const __m256 scale = _mm256_set1_ps(kS16Scale), lo = _mm256_set1_ps(-32768.0f), hi = _mm256_set1_ps(32767.0f);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        auto *p = reinterpret_cast<__m256i *>(x + 2 * i);
        const __m256i v = _mm256_loadu_si256(p);
        const __m256 a =
            _mm256_mul_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(v))), k), g);
        const __m256 b = _mm256_mul_ps(
            _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(v, 1))), k), g);
        // packs works per lane; the permute puts the eight words of each half back in order.
        const __m256i packed = _mm256_packs_epi32(toInt(a, scale, lo, hi), toInt(b, scale, lo, hi));
        _mm256_storeu_si256(p, _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
    for (; i < n; ++i)
        gainS16(x + 2 * i, gain);
}

void scaleRow(float *x, std::size_t n, float gain)
{
    const __m256 g = _mm256_set1_ps(gain);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(x + i, _mm256_mul_ps(_mm256_loadu_ps(x + i), g));
    for (; i < n; ++i)
        x[i] = x[i] * gain;
}

void clampRow(float *x, std::size_t n)
{
    const __m256 lo = _mm256_set1_ps(-1.0f), hi = _mm256_set1_ps(1.0f);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_ps(x + i, _mm256_min_ps(_mm256_max_ps(_mm256_loadu_ps(x + i), lo), hi));
    for (; i < n; ++i)
        x[i] = clampUnit(x[i]);
}

void softLimitRow(float *x, std::size_t n)
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 knee = _mm256_set1_ps(kSoftKnee), slope = _mm256_set1_ps(kSoftSlope);
    const __m256 rest = _mm256_set1_ps(1.0f - kSoftKnee), one = _mm256_set1_ps(1.0f), cap = _mm256_set1_ps(kSoftCap);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(x + i);
        const __m256 a = _mm256_min_ps(_mm256_andnot_ps(sign, v), cap);
        const __m256 u = _mm256_mul_ps(_mm256_sub_ps(a, knee), slope);
        const __m256 y = _mm256_add_ps(knee, _mm256_mul_ps(rest, _mm256_div_ps(u, _mm256_add_ps(one, u))));
        const __m256 bent = _mm256_or_ps(y, _mm256_and_ps(sign, v));
        _mm256_storeu_ps(x + i, _mm256_blendv_ps(bent, v, _mm256_cmp_ps(a, knee, _CMP_LE_OQ)));
    }
    for (; i < n; ++i)
        x[i] = softLimit(x[i]);
}

void mixRow(const float *const *planes, const float *coeffs, int count, float *out, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256 acc = _mm256_mul_ps(_mm256_set1_ps(coeffs[0]), _mm256_loadu_ps(planes[0] + i));
        for (int c = 1; c < count; ++c)
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_set1_ps(coeffs[c]), _mm256_loadu_ps(planes[c] + i)));
        _mm256_storeu_ps(out + i, acc);
    }
    for (; i < n; ++i)
        out[i] = mixOne(planes, coeffs, count, i);
}

// Six interleaved channels, eight frames a step: frames 0 to 3 in the low
// lane and 4 to 7 in the high lane, split per lane by the same twelve
// shuffles as the 16-byte kernel; one vector per channel (frames 0 to 7).
inline __m256 pair(const float *p)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 24), 1);
}

inline void splitSix(const float *p, __m256 ch[6])
{
    const __m256 a0 = pair(p), a1 = pair(p + 4), a2 = pair(p + 8);
    const __m256 a3 = pair(p + 12), a4 = pair(p + 16), a5 = pair(p + 20);
    const __m256 x01 = _mm256_shuffle_ps(a0, a1, _MM_SHUFFLE(3, 2, 1, 0));
    const __m256 y01 = _mm256_shuffle_ps(a3, a4, _MM_SHUFFLE(3, 2, 1, 0));
    const __m256 x23 = _mm256_shuffle_ps(a0, a2, _MM_SHUFFLE(1, 0, 3, 2));
    const __m256 y23 = _mm256_shuffle_ps(a3, a5, _MM_SHUFFLE(1, 0, 3, 2));
    const __m256 x45 = _mm256_shuffle_ps(a1, a2, _MM_SHUFFLE(3, 2, 1, 0));
    const __m256 y45 = _mm256_shuffle_ps(a4, a5, _MM_SHUFFLE(3, 2, 1, 0));
    ch[0] = _mm256_shuffle_ps(x01, y01, _MM_SHUFFLE(2, 0, 2, 0));
    ch[1] = _mm256_shuffle_ps(x01, y01, _MM_SHUFFLE(3, 1, 3, 1));
    ch[2] = _mm256_shuffle_ps(x23, y23, _MM_SHUFFLE(2, 0, 2, 0));
    ch[3] = _mm256_shuffle_ps(x23, y23, _MM_SHUFFLE(3, 1, 3, 1));
    ch[4] = _mm256_shuffle_ps(x45, y45, _MM_SHUFFLE(2, 0, 2, 0));
    ch[5] = _mm256_shuffle_ps(x45, y45, _MM_SHUFFLE(3, 1, 3, 1));
}

inline __m256 mixVector(const __m256 ch[6], const TMixPlan &plan, int o)
{
    if (plan.count[o] == 0)
        return _mm256_setzero_ps();
    __m256 acc = _mm256_mul_ps(_mm256_set1_ps(plan.coeff[o][0]), ch[plan.index[o][0]]);
    for (int k = 1; k < plan.count[o]; ++k)
        acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_set1_ps(plan.coeff[o][k]), ch[plan.index[o][k]]));
    return acc;
}

void mixInterleavedRow(const float *src, float *dst, std::size_t n, const TMixPlan &plan)
{
    if (plan.inCount != 6 || plan.outCount > 2) {
        mixInterleavedPlain(src, dst, n, plan);
        return;
    }
    std::size_t f = 0;
    __m256 ch[6];
    for (; f + 8 <= n; f += 8) {
        splitSix(src + f * 6, ch);
        const __m256 l = mixVector(ch, plan, 0);
        if (plan.outCount == 1) {
            _mm256_storeu_ps(dst + f, l);
        } else {
            const __m256 r = mixVector(ch, plan, 1);
            const __m256 lo = _mm256_unpacklo_ps(l, r), hi = _mm256_unpackhi_ps(l, r);
            _mm256_storeu_ps(dst + 2 * f, _mm256_permute2f128_ps(lo, hi, 0x20));
            _mm256_storeu_ps(dst + 2 * f + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
        }
    }
    mixInterleavedPlain(src + f * 6, dst + f * plan.outCount, n - f, plan);
}

// clang-format off
constexpr TSampleKernels kAvx2{"avx2",      s16ToF32Row, s24ToF32Row,  f32ToS16Row,
                               f32ToS24Row, scaleRow,    clampRow,     softLimitRow,
                               mixRow,      gainS16Row,  mixInterleavedRow};
// clang-format on

} // namespace

const TSampleKernels *sampleKernelsAvx2()
{
    return &kAvx2;
}

#else

// Other processors never choose this table (SampleKernelLevel() is 0 there,
// as the instruction level is); the stand-in is the plain table.
const TSampleKernels *sampleKernelsAvx2()
{
    return &SampleKernelsPlain();
}

#endif

} // namespace zel::audio::detail
