#pragma once
// Weight tables of the in-house separable kernels: for a source and a
// destination length and an in-house kernel number (the `enum_` column of
// the in-house catalogue rows), which source samples each output sample
// mixes and with which fixed-point weights.

#include <cstdint>
#include <vector>

namespace zel::imaging {

/// In-house kernel numbers (the `enum_` of the SCALER_ZEL_* rows).
enum class ResizeKernel : int {
    Box = 0,
    FastBox = 1,
    Linear = 2,
    FastLinear = 3,
    Cosine = 4,
    Spline = 5,
    Mitchell = 6,
    Cubic = 7,
    Hermite = 8,
    Lanczos = 9,
    Gaussian = 10,
    Blackman = 11,
    Hann = 12,
    Hamming = 13,
    SinSh = 14,
};

/// Number of in-house kernels.
inline constexpr int kResizeKernelCount = 15;

/// The continuous kernel: its value at x (in source samples at scale 1) and
/// its support radius.
double ResizeKernelValue(ResizeKernel kernel, double x);
double ResizeKernelRadius(ResizeKernel kernel);

/// Fixed-point filter of one axis. Output i reads `taps` consecutive source
/// samples from start[i] on, with weights[i * taps + k] summing to `unit`.
/// Edge samples are repeated (weights of taps outside the source fold onto
/// the first or last sample), and every window lies inside the source when
/// the source has at least `taps` samples.
struct AxisFilter {
    int taps = 0;
    int unit = 0;
    std::vector<std::int32_t> start;
    std::vector<std::int16_t> weights;
};

/// Builds the filter that maps srcLen samples onto dstLen samples. Downscaling
/// widens the kernel by the ratio, up to 32 taps (beyond that the kernel is
/// narrowed, trading some aliasing for the fixed tap limit), except for the
/// fast kernels, which always sample at scale 1. `evenTaps` pads the tap
/// count to an even number with zero weights (the horizontal kernels read
/// taps in pairs). Each weight is rounded to 1/unit; they sum to exactly unit.
AxisFilter BuildAxisFilter(ResizeKernel kernel, int srcLen, int dstLen, int unit, bool evenTaps);

/// The weights of a filter with each output's taps padded with zeros to a
/// 4 when there are at most 4, else a multiple of 8 (8 to 32), for the
/// one-channel vector kernel; the padded
/// tap count is stored in `paddedTaps`.
std::vector<std::int16_t> PadFilterWeights(const AxisFilter& filter, int& paddedTaps);

/// Padded weights regrouped for the AVX2 one-channel kernel, which mixes
/// sixteen output pixels x .. x + 15 per step (x a multiple of 16) with pixel
/// x + j and pixel x + 8 + j side by side. For paddedTaps of 8 or more: for
/// each such group and j = 0 .. 7, each run of 8 taps of pixel x + j followed
/// by the same run of pixel x + 8 + j. For 4: for j = 0, 2, 4, 6, the taps of
/// pixels x + j and x + j + 1, then those of x + 8 + j and x + 9 + j. A last
/// group of fewer than 16 pixels is left out.
std::vector<std::int16_t> GroupPaddedWeights(const std::vector<std::int16_t>& padded, int paddedTaps);

/// For filters padded to four taps whose neighbouring windows start at most
/// four samples apart: per group of sixteen output pixels x .. x + 15 and
/// j = 0, 2, 4, 6, the 16-byte shuffle that takes the windows of pixels x + j
/// and x + j + 1 (four 16-bit samples each) out of the eight samples from
/// start[x + j] on, then the same for x + 8 + j and x + 9 + j. Empty where
/// some pair of a group is farther apart (or for other tap counts).
std::vector<std::uint8_t> GroupWindowShuffles(const std::vector<std::int32_t>& start, int paddedTaps);

/// Point sampling map of FastBox: output i takes source sample map[i].
std::vector<std::int32_t> BuildNearestMap(int srcLen, int dstLen);

} // namespace zel::imaging
