#pragma once
// The contiguous row kernels behind samples.h, one table per instruction
// set. The plain table is the reference; the SSE2 and AVX2 tables give
// bit-identical results (same operations in the same order, no fused
// multiply-add, round to nearest even). The table in use is chosen once from
// the imaging library's processor identification, so ZEL_CPU_LEVEL=0 forces
// the plain one.

#include <cstddef>
#include <cstdint>

namespace zel::audio {

/// Which inputs feed each output of a mix: per output, its non-zero
/// coefficients and their input channels, in ascending input order.
struct TMixPlan {
    static constexpr int kMax = 32;
    int inCount = 0, outCount = 0;
    int count[kMax] = {};
    int index[kMax][kMax] = {};
    float coeff[kMax][kMax] = {};
};

/// Row kernels over n contiguous samples. Integer rows are byte pointers
/// without alignment; float rows are float-aligned.
struct TSampleKernels {
    const char *name;
    void (*S16ToF32)(const std::uint8_t *src, float *dst, std::size_t n);
    void (*S24ToF32)(const std::uint8_t *src, float *dst, std::size_t n);
    /// Scale to full scale, clamp to the integer range, round to nearest even.
    void (*F32ToS16)(const float *src, std::uint8_t *dst, std::size_t n);
    void (*F32ToS24)(const float *src, std::uint8_t *dst, std::size_t n);
    void (*ScaleF32)(float *x, std::size_t n, float gain);
    /// Clamps to [-1, 1].
    void (*ClampF32)(float *x, std::size_t n);
    /// |x| <= 1/2 unchanged; above, 1/2 + u / (2 (1 + u)) with u = 2 |x| - 1,
    /// sign kept: continuous in value and slope, never reaching 1.
    void (*SoftLimitF32)(float *x, std::size_t n);
    /// out[i] = sum over c of coeffs[c] * planes[c][i], in ascending c
    /// (count >= 1).
    void (*MixF32)(const float *const *planes, const float *coeffs, int count, float *out, std::size_t n);
    /// 16-bit samples times gain, saturated, in place: the result of
    /// S16ToF32, ScaleF32 and F32ToS16 in one pass.
    void (*GainS16)(std::uint8_t *x, std::size_t n, float gain);
    /// The same sums over interleaved frames: n frames of plan.inCount
    /// samples in, n frames of plan.outCount samples out (an output without
    /// coefficients is 0).
    void (*MixInterleavedF32)(const float *src, float *dst, std::size_t n, const TMixPlan &plan);
};

/// The plain reference kernels.
const TSampleKernels &SampleKernelsPlain();
/// The kernels of vector level `level` (0 plain, 1 SSE2, 2 AVX2), or null
/// when this processor (or ZEL_CPU_LEVEL) does not allow them.
const TSampleKernels *SampleKernelsForLevel(int level);
/// The highest level this processor allows (0 to 2), decided once.
int SampleKernelLevel();
/// The kernels chosen for this processor, decided once.
const TSampleKernels &ActiveSampleKernels();

} // namespace zel::audio
