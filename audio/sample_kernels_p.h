#pragma once
// One-sample forms of the row kernels, shared by the plain table, the strided
// paths of samples.cpp and the tails of the vector kernels, so that every
// path rounds and limits identically. The min/max helpers answer as the
// vector min/max instructions do (the second operand when either is NaN).

#include "audio/sample_kernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zel::audio::detail {

constexpr float kS16Scale = 32768.0f;
constexpr float kS24Scale = 8388608.0f;
constexpr float kSoftKnee = 0.5f;
constexpr float kSoftSlope = 2.0f; // 1 / (1 - knee)
// Magnitudes are capped here before the limit, so that infinities (and NaN,
// which the vector min turns into the cap) come out as full scale.
constexpr float kSoftCap = 1e30f;

inline float vmax(float a, float b)
{
    return a > b ? a : b;
}
inline float vmin(float a, float b)
{
    return a < b ? a : b;
}

inline float s16ToF32(const std::uint8_t *p)
{
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return static_cast<float>(v) * (1.0f / kS16Scale);
}

inline float s24ToF32(const std::uint8_t *p)
{
    std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
    v = (v ^ 0x800000) - 0x800000;
    return static_cast<float>(v) * (1.0f / kS24Scale);
}

inline void f32ToS16(float v, std::uint8_t *p)
{
    const float s = vmin(vmax(v * kS16Scale, -32768.0f), 32767.0f);
    const auto r = static_cast<std::int16_t>(std::lrintf(s));
    std::memcpy(p, &r, 2);
}

inline void f32ToS24(float v, std::uint8_t *p)
{
    const float s = vmin(vmax(v * kS24Scale, -8388608.0f), 8388607.0f);
    const auto r = static_cast<std::int32_t>(std::lrintf(s));
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(r >> 8);
    p[2] = static_cast<std::uint8_t>(r >> 16);
}

inline void gainS16(std::uint8_t *p, float gain)
{
    f32ToS16(s16ToF32(p) * gain, p);
}

inline float clampUnit(float v)
{
    return vmin(vmax(v, -1.0f), 1.0f);
}

inline float softLimit(float v)
{
    const float a = vmin(std::fabs(v), kSoftCap);
    const float u = (a - kSoftKnee) * kSoftSlope;
    const float y = kSoftKnee + (1.0f - kSoftKnee) * (u / (1.0f + u));
    return a <= kSoftKnee ? v : std::copysign(y, v);
}

inline float mixOne(const float *const *planes, const float *coeffs, int count, std::size_t i)
{
    float acc = coeffs[0] * planes[0][i];
    for (int c = 1; c < count; ++c)
        acc = acc + coeffs[c] * planes[c][i];
    return acc;
}

// One output of one interleaved frame, as mixOne sums it.
inline float mixFrame(const float *frame, const TMixPlan &plan, int o)
{
    if (plan.count[o] == 0)
        return 0.0f;
    float acc = plan.coeff[o][0] * frame[plan.index[o][0]];
    for (int k = 1; k < plan.count[o]; ++k)
        acc = acc + plan.coeff[o][k] * frame[plan.index[o][k]];
    return acc;
}

inline void mixInterleavedPlain(const float *src, float *dst, std::size_t n, const TMixPlan &plan)
{
    for (std::size_t f = 0; f < n; ++f) {
        for (int o = 0; o < plan.outCount; ++o)
            dst[f * plan.outCount + o] = mixFrame(src + f * plan.inCount, plan, o);
    }
}

const TSampleKernels *sampleKernelsSse2();
const TSampleKernels *sampleKernelsAvx2();

} // namespace zel::audio::detail
