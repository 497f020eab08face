#pragma once
// Scalar arithmetic of the resampling kernels, shared by the plain routines
// and the tails of the vector ones so that both give the same values.

#include "imaging/resample_ops.h"

#include <algorithm>
#include <cstdint>

namespace zel::imaging::detail {

/// Vertical pass result of one sum: biased, shifted to the intermediate's
/// scale and kept in the 16-bit range, as the vector kernels' signed pack does.
inline std::int16_t vfilterSample(std::int32_t sum, const TVFilterDesc& d)
{
    return static_cast<std::int16_t>(std::clamp((sum + d.bias) >> d.shift, -32768, 32767));
}

/// Whether a one-tap vertical pass copies the bytes unchanged.
inline bool vfilterIsCopy(const TVFilterDesc& d)
{
    return d.taps == 1 && d.weights[0] == (1 << d.shift) && d.bias >= 0 && d.bias < (1 << d.shift);
}

/// Horizontal pass result of one sum: rounded and clamped to a byte.
inline std::uint8_t hfilterSample(std::int32_t sum, int shift)
{
    return static_cast<std::uint8_t>(std::clamp((sum + (1 << (shift - 1))) >> shift, 0, 255));
}

/// One output pixel of the horizontal pass over C interleaved channels.
template <int C>
inline void hfilterPixel(const std::int16_t* src, std::uint8_t* dst, int x, const THFilterDesc& f)
{
    const std::int16_t* s = src + C * f.start[x];
    const std::int16_t* w = f.weights + static_cast<std::ptrdiff_t>(x) * f.taps;
    for (int c = 0; c < C; ++c) {
        std::int32_t sum = 0;
        for (int k = 0; k < f.taps; ++k)
            sum += s[C * k + c] * w[k];
        dst[C * x + c] = hfilterSample(sum, f.shift);
    }
}

/// The AVX2 vertical pass's split of the weights (what PrepareVFilterSplit
/// stores): 1 and the parts and their bits, or -1 where the 16-bit form could
/// overflow.
int SplitVFilterWeights(const TVFilterDesc& d, int& bits, std::int16_t* parts);

// Vector variants, defined in files compiled for their instruction sets.
void VFilterRow_Sse2(const TVFilterDesc& desc, std::int16_t* dst, int count);
void VFilterRow_Avx2(const TVFilterDesc& desc, std::int16_t* dst, int count);
void HFilterRow1_Sse2(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f);
void HFilterRow1_Avx2(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f);
void HFilterRow4_Sse2(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f);

} // namespace zel::imaging::detail
