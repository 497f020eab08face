// The in-house kernels' weight tables: exact sums, windows inside the
// source, flat areas kept flat and identity at scale 1 for the
// interpolating kernels, across up- and downscaling.

#include "imaging/resample_ops.h"
#include "imaging/resize_filters.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zel::imaging {
namespace {

struct SizeCase {
    int src;
    int dst;
};

const SizeCase kSizes[] = {{1, 1}, {1, 7}, {7, 1}, {5, 5}, {13, 31}, {31, 13}, {640, 97}, {100, 1920}, {1920, 40}};

TEST(ResizeFilters, WeightsSumToUnitAndWindowsStayInside)
{
    for (int k = 0; k < kResizeKernelCount; ++k) {
        for (const SizeCase& s : kSizes) {
            for (bool even : {false, true}) {
                const auto kernel = static_cast<ResizeKernel>(k);
                const AxisFilter f = BuildAxisFilter(kernel, s.src, s.dst, 256, even);
                ASSERT_GE(f.taps, 1);
                ASSERT_LE(f.taps, kMaxFilterTaps);
                if (even) {
                    EXPECT_EQ(f.taps % 2, 0);
                }
                for (int i = 0; i < s.dst; ++i) {
                    const auto* w = f.weights.data() + i * f.taps;
                    EXPECT_EQ(std::accumulate(w, w + f.taps, 0), 256) << k << " " << s.src << "->" << s.dst;
                    EXPECT_GE(f.start[i], 0);
                    // Taps past the source only carry zero weight.
                    for (int t = 0; t < f.taps; ++t) {
                        if (f.start[i] + t >= s.src) {
                            EXPECT_EQ(w[t], 0);
                        }
                    }
                }
            }
        }
    }
}

TEST(ResizeFilters, SameSizeIsIdentityForInterpolatingKernels)
{
    for (ResizeKernel kernel : {ResizeKernel::Box, ResizeKernel::Linear, ResizeKernel::FastLinear, ResizeKernel::Cubic,
                                ResizeKernel::Hermite, ResizeKernel::Lanczos, ResizeKernel::Hann}) {
        const AxisFilter f = BuildAxisFilter(kernel, 37, 37, 64, false);
        for (int i = 0; i < 37; ++i) {
            const int rel = i - f.start[i];
            ASSERT_GE(rel, 0);
            ASSERT_LT(rel, f.taps);
            EXPECT_EQ(f.weights[i * f.taps + rel], 64) << static_cast<int>(kernel) << " at " << i;
        }
    }
}

TEST(ResizeFilters, NearestMapCentresSamples)
{
    EXPECT_EQ(BuildNearestMap(4, 2), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(BuildNearestMap(2, 4), (std::vector<std::int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(BuildNearestMap(3, 1), (std::vector<std::int32_t>{1}));
}

} // namespace
} // namespace zel::imaging
