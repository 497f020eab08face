#pragma once
// The converter benchmarks and their summary table.

#include <map>
#include <string>

namespace zel::imaging::bench {

/// Registers the conversions (ours in each tier, libyuv, libswscale) and the
/// memory roof at 1920 x 1080.
void RegisterConvertBenchmarks();

/// Prints MPix/s medians and the ratios to the peers, by benchmark name.
void PrintConvertSummary(const std::map<std::string, double>& itemsPerSecond);

/// Prints the accuracy of the YUV to RGB paths against the BT.601 formula.
void PrintYuvToRgbAccuracy();

/// Prints PSNR and mean bias of the in-house resize kernels and libswscale's
/// against a floating-point resize (resample_accuracy.cpp).
void PrintResampleAccuracy();

} // namespace zel::imaging::bench
