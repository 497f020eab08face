// The plain reference row kernels, and the choice of the table in use.

#include "audio/sample_kernels.h"
#include "audio/sample_kernels_p.h"
#include "imaging/cpuinfo.h"

namespace zel::audio {

namespace {

using namespace detail;

void s16ToF32Row(const std::uint8_t *src, float *dst, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = s16ToF32(src + 2 * i);
}

void s24ToF32Row(const std::uint8_t *src, float *dst, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = s24ToF32(src + 3 * i);
}

void f32ToS16Row(const float *src, std::uint8_t *dst, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        f32ToS16(src[i], dst + 2 * i);
}

void f32ToS24Row(const float *src, std::uint8_t *dst, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        f32ToS24(src[i], dst + 3 * i);
}

void scaleRow(float *x, std::size_t n, float gain)
{
    for (std::size_t i = 0; i < n; ++i)
        x[i] = x[i] * gain;
}

void clampRow(float *x, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        x[i] = clampUnit(x[i]);
}

void softLimitRow(float *x, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        x[i] = softLimit(x[i]);
}

void mixRow(const float *const *planes, const float *coeffs, int count, float *out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = mixOne(planes, coeffs, count, i);
}

constexpr TSampleKernels kPlain{"plain", s16ToF32Row, s24ToF32Row, f32ToS16Row, f32ToS24Row,
                                scaleRow, clampRow, softLimitRow, mixRow};

int detectLevel()
{
    using namespace zel::imaging;
    InitialiseCpuInfo();
    if (CpuInstructionLevel < 5 || !CpuInfo.has(SIMD_SSE2) || !sampleKernelsSse2())
        return 0;
    return CpuAllowsAvx2() && sampleKernelsAvx2() ? 2 : 1;
}

} // namespace

const TSampleKernels &SampleKernelsPlain()
{
    return kPlain;
}

int SampleKernelLevel()
{
    static const int level = detectLevel();
    return level;
}

const TSampleKernels *SampleKernelsForLevel(int level)
{
    if (level < 0 || level > SampleKernelLevel())
        return nullptr;
    if (level == 0)
        return &kPlain;
    return level == 1 ? sampleKernelsSse2() : sampleKernelsAvx2();
}

const TSampleKernels &ActiveSampleKernels()
{
    static const TSampleKernels *active = SampleKernelsForLevel(SampleKernelLevel());
    return *active;
}

} // namespace zel::audio
