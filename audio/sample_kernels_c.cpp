// The plain reference row kernels.

#include "audio/sample_kernels.h"
#include "audio/sample_kernels_p.h"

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

void gainS16Row(std::uint8_t *x, std::size_t n, float gain)
{
    for (std::size_t i = 0; i < n; ++i)
        gainS16(x + 2 * i, gain);
}

void mixRow(const float *const *planes, const float *coeffs, int count, float *out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = mixOne(planes, coeffs, count, i);
}

// clang-format off
constexpr TSampleKernels kPlain{"plain",  s16ToF32Row, s24ToF32Row,  f32ToS16Row,
                                f32ToS24Row, scaleRow, clampRow, softLimitRow,
                                mixRow,      gainS16Row,  mixInterleavedPlain};
// clang-format on

} // namespace

const TSampleKernels &SampleKernelsPlain()
{
    return kPlain;
}

} // namespace zel::audio
