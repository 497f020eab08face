// Every vector picture operation against its plain routine, byte for byte,
// for counts 1 to 67 on unaligned buffers, and the few values the
// converters rely on.

#include "imaging/converter.h"
#include "imaging/picture_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace zel::imaging {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs one operation into `out` over `in` (two source lines `stride` apart).
using OpRunner = std::function<void(const TPictureOps&, const std::uint8_t* in, int stride, std::uint8_t* out,
                                    int outStride, int count)>;

struct OpCase {
    const char* name;
    OpRunner run;
};

const std::uint8_t kOrderSwap[4] = {2, 1, 0, 3};
const std::uint8_t kOrderReverse[4] = {3, 2, 1, 0};
const std::uint8_t kOrder24[4] = {2, 1, 0, 3};

std::vector<OpCase> opCases()
{
    auto merge = [](TYUVLineMergeProc TPictureOps::*m) {
        return [m](const TPictureOps& o, const std::uint8_t* in, int st, std::uint8_t* out, int ost, int n) {
            (o.*m)(in, out, n, st, ost);
        };
    };
    return {
        {"CopyLine", merge(&TPictureOps::CopyLine)},
        {"MeanLines", merge(&TPictureOps::MeanLines)},
        {"MeanPairs", merge(&TPictureOps::MeanPairs)},
        {"MeanQuads", merge(&TPictureOps::MeanQuads)},
        {"RepeatQuads", merge(&TPictureOps::RepeatQuads)},
        {"MeanLinesRepeatPairs", merge(&TPictureOps::MeanLinesRepeatPairs)},
        {"FullToLimitedY", merge(&TPictureOps::FullToLimitedY)},
        {"MeanLinesFullToLimitedUV", merge(&TPictureOps::MeanLinesFullToLimitedUV)},
        {"SplitPairs", [](const TPictureOps& o, const std::uint8_t* in, int, std::uint8_t* out, int ost,
                          int n) { o.SplitPairs(in, out, out + ost, n); }},
        {"PackedLinePairYuyv",
         // clang-format off
         [](const TPictureOps& o, const std::uint8_t* in, int st, std::uint8_t* out, int ost,
            int n) { o.PackedLinePair(in, in + st, out, out + ost, out + 2 * ost, out + 3 * ost, n, true); }},
        {"Pack32To24", [](const TPictureOps& o, const std::uint8_t* in, int, std::uint8_t* out,
                          int, int n) { o.Pack32To24(in, out, n, kOrderSwap); }},
        {"Shuffle32Swap", [](const TPictureOps& o, const std::uint8_t* in, int, std::uint8_t* out,
                             int, int n) { o.Shuffle32(in, out, n, kOrderSwap); }},
        {"Shuffle32Reverse", [](const TPictureOps& o, const std::uint8_t* in, int,
                                std::uint8_t* out, int, int n) { o.Shuffle32(in, out, n, kOrderReverse); }},
        {"Expand24To32", [](const TPictureOps& o, const std::uint8_t* in, int, std::uint8_t* out,
                            int, int n) { o.Expand24To32(in, out, n, kOrder24); }},
        // clang-format on
    };
}

class PictureOpsTest : public ::testing::TestWithParam<KernelTier> {
protected:
    void SetUp() override { FillRangeTables(); }
};

TEST_P(PictureOpsTest, VectorMatchesPlain)
{
    const TPictureOps ops = PictureOpsForTier(GetParam());
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> d(0, 255);
    for (const OpCase& c : opCases()) {
        for (int n = 1; n <= 67; ++n) {
            const int stride = 4 * n + 37;
            Bytes in(2 * stride + 8);
            for (auto& b : in)
                b = static_cast<std::uint8_t>(d(rng));
            const int ostride = 2 * n + 9;
            Bytes want(4 * ostride + 4, 0x33), got(want);
            c.run(kPictureOpsPlain, in.data() + 3, stride, want.data() + 1, ostride, n);
            c.run(ops, in.data() + 3, stride, got.data() + 1, ostride, n);
            ASSERT_EQ(want, got) << c.name << " count " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tiers, PictureOpsTest,
                         ::testing::Values(KernelTier::Plain, KernelTier::Sse2, KernelTier::Ssse3, KernelTier::Avx2),
                         [](const auto& info) { return std::string(KernelTierName(info.param)); });

TEST(PictureOpsValues, MeansTruncateAndExpandAddsOpaqueAlpha)
{
    InitPictureOps();
    const std::uint8_t quad[] = {10, 11, 0, 0, 12, 13, 0, 0};
    std::uint8_t out[2] = {};
    PictureOps.MeanQuads(quad, out, 1, 4, 0);
    EXPECT_EQ(out[0], 11); // (10 + 11 + 12 + 13) / 4 = 11.5, truncated
    const std::uint8_t lines[] = {255, 254};
    PictureOps.MeanLines(lines, out, 1, 1, 0);
    EXPECT_EQ(out[0], 254);
    const std::uint8_t rgb[] = {1, 2, 3};
    std::uint8_t bgra[4] = {};
    PictureOps.Expand24To32(rgb, bgra, 1, kOrder24);
    EXPECT_EQ(bgra[0], 3);
    EXPECT_EQ(bgra[2], 1);
    EXPECT_EQ(bgra[3], 255);
}

} // namespace
} // namespace zel::imaging
