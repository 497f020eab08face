// The vector resampling kernels against the plain ones, byte for byte: every
// tap count, widths 1 to 67, unaligned lines, weights over the whole range
// the splat table holds and beyond it (negative lobes included) and samples at both ends
// of the byte range, so that saturation paths are exercised too.

#include "imaging/resample_ops.h"
#include "imaging/resize_filters.h"
#include "imaging/weight_splat.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zel::imaging {
namespace {

class ResampleRowsTest : public ::testing::TestWithParam<KernelTier> {
protected:
    void SetUp() override { InitResampleOps(); }
};

std::vector<std::uint8_t> randomBytes(std::mt19937& rng, std::size_t n, bool extremes)
{
    std::vector<std::uint8_t> v(n);
    std::uniform_int_distribution<int> d(0, 255);
    for (auto& b : v)
        b = extremes ? (d(rng) & 1 ? 255 : 0) : static_cast<std::uint8_t>(d(rng));
    return v;
}

TEST_P(ResampleRowsTest, VerticalPassMatchesPlain)
{
    const KernelTier tier = GetParam();
    const TResampleOps ops = ResampleOpsForTier(tier);
    std::mt19937 rng(1234 + int(tier));
    // The truncating 8-bit form (weights in 1/64), a rounding form with four
    // fractional bits and weights the splat table holds (1/256), and the
    // front-end's (1/4096: weights beyond the table, splatted by the kernels).
    struct Form {
        int unit, shift, bias, maxWeight;
    };
    for (const Form form :
         {Form{64, 6, 0, kWeightSplatMax}, Form{256, 4, 8, kWeightSplatMax}, Form{4096, 8, 128, 5400}}) {
        for (int taps = 1; taps <= kMaxFilterTaps; ++taps) {
            for (int width = 1; width <= 67; width += taps > 16 ? 3 : 1) {
                for (int pass = 0; pass < 2; ++pass) {
                    // One allocation per tap, read from an odd offset.
                    std::vector<std::vector<std::uint8_t>> lines;
                    TVFilterDesc d;
                    d.taps = taps;
                    d.shift = form.shift;
                    d.bias = form.bias;
                    std::uniform_int_distribution<int> wd(-form.maxWeight, form.maxWeight);
                    for (int k = 0; k < taps; ++k) {
                        lines.push_back(randomBytes(rng, width + 3, pass == 1));
                        d.lines[k] = lines.back().data() + 1 + (k % 3);
                        d.weights[k] = static_cast<std::int16_t>(taps == 1 && pass == 0 ? form.unit : wd(rng));
                    }
                    std::vector<std::int16_t> want(width + 2, 0x5a5a), got(width + 2, 0x5a5a);
                    VFilterRow_C(d, want.data() + 1, width);
                    ops.VFilterRow(d, got.data() + 1, width);
                    ASSERT_EQ(want, got) << "unit " << form.unit << " taps " << taps << " width " << width;
                    if (taps == 1 && pass == 0) {
                        // A one-tap pass of unit weight is the sample on the intermediate's scale.
                        for (int x = 0; x < width; ++x)
                            ASSERT_EQ(got[x + 1], d.lines[0][x] << (form.unit == 64 ? 0 : 4)) << form.unit;
                    }
                }
            }
        }
    }
}

TEST_P(ResampleRowsTest, VerticalPassMatchesPlainWithTheResizersFilters)
{
    // The weights the resize front-end builds (1/4096, shift 8, bias 128)
    // over lines long enough for the widest vector steps and their tails,
    // random samples and samples at both ends of the byte range.
    const TResampleOps ops = ResampleOpsForTier(GetParam());
    std::mt19937 rng(4321);
    struct Scale {
        int src, dst;
    };
    for (const ResizeKernel kernel : {ResizeKernel::Linear, ResizeKernel::Cubic, ResizeKernel::Lanczos,
                                      ResizeKernel::Spline, ResizeKernel::Hermite, ResizeKernel::Blackman}) {
        for (const Scale sc : {Scale{1080, 720}, Scale{540, 360}, Scale{360, 90}, Scale{120, 241}, Scale{61, 60}}) {
            const AxisFilter f = BuildAxisFilter(kernel, sc.src, sc.dst, 4096, false);
            for (int i = 0; i < sc.dst; ++i) {
                const int width = 32 + (i % 41);
                std::vector<std::vector<std::uint8_t>> lines;
                TVFilterDesc d;
                d.taps = f.taps;
                d.shift = 8;
                d.bias = 128;
                for (int k = 0; k < f.taps; ++k) {
                    lines.push_back(randomBytes(rng, width, i % 2 == 1));
                    d.lines[k] = lines.back().data();
                    d.weights[k] = f.weights[static_cast<std::size_t>(i) * f.taps + k];
                }
                std::vector<std::int16_t> want(width), got(width);
                VFilterRow_C(d, want.data(), width);
                ops.VFilterRow(d, got.data(), width);
                ASSERT_EQ(want, got) << "kernel " << int(kernel) << " " << sc.src << "->" << sc.dst << " line " << i;
            }
        }
    }
}

TEST_P(ResampleRowsTest, HorizontalPassMatchesPlain)
{
    const KernelTier tier = GetParam();
    const TResampleOps ops = ResampleOpsForTier(tier);
    const TResampleOps& plain = kResampleOpsPlain;
    std::mt19937 rng(99 + int(tier));
    std::uniform_int_distribution<int> sd(-300, 700);
    std::uniform_int_distribution<int> wd(-200, 400);
    for (int channels : {1, 2, 3, 4}) {
        for (int taps = 2; taps <= kMaxFilterTaps; taps += 2) {
            for (int width = 1; width <= 67; width += 3) {
                const int srcWidth = width + taps + 5;
                std::vector<std::int16_t> src(srcWidth * channels + 16);
                for (auto& s : src)
                    s = static_cast<std::int16_t>(sd(rng));
                std::vector<std::int32_t> start(width);
                std::vector<std::int16_t> weights(width * taps);
                std::uniform_int_distribution<int> st(0, srcWidth - taps);
                for (int x = 0; x < width; ++x)
                    start[x] = st(rng);
                // Some one-channel lines get windows in order, 0 to 4 samples
                // apart, as a resize makes them (the four-tap kernel then cuts
                // two windows out of one load).
                const bool ordered = channels == 1 && width % 8 == 5;
                for (int x = 0; ordered && x < width; ++x)
                    start[x] = x == 0 ? 0 : std::min(srcWidth - taps, start[x - 1] + (x % 7 == 3 ? 4 : int(rng() % 3)));
                for (auto& w : weights)
                    w = static_cast<std::int16_t>(wd(rng));
                THFilterDesc f{taps, start.data(), weights.data()};
                // The 8-bit form and the front-end's form (weights in 1/4096 over
                // 1/16 intermediates, shift 16; sums of 32 such taps stay in 32 bits).
                f.shift = width % 3 == 1 ? 16 : 8;
                if (f.shift == 16) {
                    for (auto& v : src)
                        v = static_cast<std::int16_t>(v * 16);
                    for (auto& w : weights)
                        w = static_cast<std::int16_t>(w * 8);
                }
                // The one-channel kernel may also read zero-padded weights.
                AxisFilter axis{taps, 256, start, weights};
                const std::vector<std::int16_t> padded = PadFilterWeights(axis, f.paddedTaps);
                const std::vector<std::int16_t> grouped = GroupPaddedWeights(padded, f.paddedTaps);
                if (channels == 1 && width % 2)
                    f.paddedWeights = padded.data();
                // ... and those regrouped for sixteen pixels per step.
                const std::vector<std::uint8_t> shuffles = GroupWindowShuffles(start, f.paddedTaps);
                if (channels == 1 && width % 4 == 1 && !grouped.empty()) {
                    f.groupedWeights = grouped.data();
                    f.groupedShuffles = shuffles.empty() ? nullptr : shuffles.data();
                }
                auto pick = [&](const TResampleOps& o) {
                    switch (channels) {
                    case 1: return o.HFilterRow1;
                    case 2: return o.HFilterRow2;
                    case 3: return o.HFilterRow3;
                    default: return o.HFilterRow4;
                    }
                };
                std::vector<std::uint8_t> want(width * channels + 2, 0xa5);
                std::vector<std::uint8_t> got(want);
                pick(plain)(src.data() + 1, want.data() + 1, width, f);
                pick(ops)(src.data() + 1, got.data() + 1, width, f);
                ASSERT_EQ(want, got) << "channels " << channels << " taps " << taps << " shift " << f.shift;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tiers, ResampleRowsTest,
                         ::testing::Values(KernelTier::Plain, KernelTier::Sse2, KernelTier::Ssse3, KernelTier::Avx2),
                         [](const auto& info) { return std::string(KernelTierName(info.param)); });

TEST(WeightSplatTest, EntriesHoldFourCopies)
{
    InitWeightSplatTable();
    for (int w : {kWeightSplatMin, -1, 0, 1, 64, kWeightSplatMax})
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(WeightSplatEntry(w)[lane], w);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(WeightSplatTable) % 8, 0u);
}

} // namespace
} // namespace zel::imaging
