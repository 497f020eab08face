// Pictures and ranges outside what exists: an empty picture (width or height
// 0 or less) at every kernel tier, formats outside the table, output lines
// before the first, and missing planes. None may touch memory, and none may
// be reported as served.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "imaging/converter.h"
#include "imaging/guarded_picture.h"
#include "imaging/imaging_test_support.h"
#include "imaging/resize.h"
#include "imaging/scaler_loaders.h"

namespace zel::imaging {
namespace {

using test::GuardedPicture;

// The vector kernels once wrote up to 280 KB before a plane for width -70000.
constexpr std::size_t kLead = std::size_t(1) << 19;

struct EmptyCase {
    EPixelFormat src, dst;
    KernelTier tier;
};

class EmptyPictures : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EmptyPictures, WriteNothingAtAnyKernelTier)
{
    const EmptyCase& c = GetParam();
    std::unique_ptr<TColorConverterBase> conv;
    {
        test::ScopedTier tier(c.tier);
        conv = TColorConverters::Converter(c.src, c.dst);
    }
    ASSERT_TRUE(conv && conv->Ready());
    GuardedPicture src(c.src, 64, 8, false, kLead), dst(c.dst, 64, 8, false, kLead);
    std::mt19937 rng(3);
    src.randomise(rng);
    std::vector<std::uint8_t> before[4];
    for (int p = 0; p < 4; ++p)
        before[p] = dst.buffer(p);
    struct Size {
        int width, height;
    };
    for (const Size s : {Size{0, 8}, Size{-1, 8}, Size{-2, 8}, Size{-69999, 8}, Size{-70000, 8}, Size{64, 0},
                         Size{64, -1}, Size{-1, -1}}) {
        src->width = dst->width = s.width;
        src->height = dst->height = s.height;
        EXPECT_NO_THROW(conv->Convert(*src, *dst, 0, 8)) << s.width << " x " << s.height;
        for (int p = 0; p < 4; ++p)
            ASSERT_TRUE(dst.buffer(p) == before[p]) << "plane " << p << " of " << s.width << " x " << s.height;
    }
}

std::vector<EmptyCase> emptyCases()
{
    // clang-format off
    const std::pair<EPixelFormat, EPixelFormat> pairs[] = {
        {PFMT_YUV420P, PFMT_BGRA32}, {PFMT_YUV420P, PFMT_BGR24},  {PFMT_YUV420P, PFMT_RGB565LE},
        {PFMT_YUV420P, PFMT_RGB8},   {PFMT_NV12, PFMT_BGR24},     {PFMT_YUYV422, PFMT_BGRA32},
        {PFMT_BGRA32, PFMT_YUV420P}, {PFMT_BGR24, PFMT_YUV420P},  {PFMT_BGRA32, PFMT_NV12},
        {PFMT_BGR24, PFMT_NV12},     {PFMT_RGB565LE, PFMT_YUV420P}, {PFMT_BGRA32, PFMT_RGB24},
        {PFMT_YUV422P, PFMT_YUV420P}, {PFMT_PAL8, PFMT_YUV420P},
    };
    // clang-format on
    std::vector<EmptyCase> cases;
    for (KernelTier t : test::availableTiers())
        for (const auto& [s, d] : pairs)
            cases.push_back({s, d, t});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tiers, EmptyPictures, ::testing::ValuesIn(emptyCases()), [](const auto& info) {
    return test::pairName(info.param.src, info.param.dst) + "_" + KernelTierName(info.param.tier);
});

// Lookups through the library's own start-up (all five classes registered).
TEST(UnknownFormats, GetNoConverterAndNoBuffer)
{
    for (const int bad : {int(PFMT_UNKNOWN), kPixelFormatCount, 1000, -1}) {
        const auto f = static_cast<EPixelFormat>(bad);
        for (int other = 0; other < kPixelFormatCount; ++other) {
            const auto o = static_cast<EPixelFormat>(other);
            EXPECT_FALSE(TColorConverters::Converter(f, o)) << bad << " -> " << other;
            EXPECT_FALSE(TColorConverters::Converter(o, f)) << other << " -> " << bad;
            EXPECT_FALSE(TColorConverters::CanConvert(f, o)) << bad << " -> " << other;
            EXPECT_FALSE(TColorConverters::CanConvert(o, f)) << other << " -> " << bad;
        }
        TZelPictureBase pic;
        EXPECT_FALSE(AllocPictureBuffer(pic, f, 16, 16)) << bad;
        EXPECT_EQ(pic.data[0], nullptr);
        EXPECT_FALSE(pic.own_buffer);
    }
    // The first and the last row of the table are formats like any other.
    TZelPictureBase pic;
    EXPECT_TRUE(AllocPictureBuffer(pic, PFMT_YUV420P, 16, 16));
    EXPECT_TRUE(AllocPictureBuffer(pic, PFMT_YUV420P10BE, 16, 16));
    FreePictureBuffer(pic);
    EXPECT_TRUE(TColorConverters::Converter(PFMT_BGRA32, PFMT_RGB24));
}

TEST(ResizeRanges, LinesBeforeTheFirstAreClipped)
{
    for (const EPixelFormat f : {PFMT_GRAY8, PFMT_YUV420P, PFMT_NV12}) {
        GuardedPicture src(f, 40, 30), whole(f, 20, 16), part(f, 20, 16);
        std::mt19937 rng(7);
        src.randomise(rng);
        const TPictureResizer r(f, 40, 30, 20, 16, SCALER_ZEL_LINEAR);
        ASSERT_TRUE(r.Ready());
        r.ResizeLines(*src, *whole, 0, 4);
        // Lines -4 .. 3: only 0 .. 3 exist.
        r.ResizeLines(*src, *part, -4, 8);
        EXPECT_TRUE(part.guardsIntact()) << FormatInfo(f).name;
        for (int p = 0; p < 4; ++p)
            EXPECT_TRUE(part.buffer(p) == whole.buffer(p)) << FormatInfo(f).name << " plane " << p;
        // Wholly outside, or a range whose end would overflow.
        r.ResizeLines(*src, *part, -100, 50);
        r.ResizeLines(*src, *part, 16, 10);
        r.ResizeLines(*src, *part, 2, 0x7fffffff);
        EXPECT_TRUE(part.guardsIntact()) << FormatInfo(f).name;
    }
}

TEST(ResizeRanges, AMissingPlaneIsAFailure)
{
    for (const EScaler scaler : {SCALER_ZEL_LINEAR, SCALER_SWS_BILINEAR}) {
        const TPictureResizer r(PFMT_YUV420P, 32, 32, 16, 16, scaler);
        ASSERT_TRUE(r.Ready());
        if (scaler == SCALER_SWS_BILINEAR && r.provider() != SCALER_PROVIDER_SWS) {
            ADD_FAILURE() << "libswscale is not loaded";
            continue;
        }
        for (int plane = 0; plane < 3; ++plane) {
            for (const bool inSource : {true, false}) {
                GuardedPicture src(PFMT_YUV420P, 32, 32), dst(PFMT_YUV420P, 16, 16);
                TZelPictureBase s = *src, d = *dst;
                (inSource ? s : d).data[plane] = nullptr;
                EXPECT_FALSE(r.Resize(s, d)) << ScalerCatalogue[scaler].name << " plane " << plane
                                             << (inSource ? " of the source" : " of the destination");
            }
        }
        // The alpha plane is optional: a picture without it still resizes.
        GuardedPicture src(PFMT_YUV420P, 32, 32), dst(PFMT_YUV420P, 16, 16, true);
        EXPECT_TRUE(r.Resize(*src, *dst)) << ScalerCatalogue[scaler].name;
    }
}

} // namespace
} // namespace zel::imaging
