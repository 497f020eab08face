// TYUVtoYUVConverter: every served source against a reference written from
// the conversion rules (copies, truncated means, repetition, range mapping),
// on odd sizes and unaligned planes, with the plain and the vector line
// operations; alpha copy and fill; the unserved sources.

#include "imaging/converter.h"
#include "imaging/picture_ops.h"
#include "imaging/yuv2yuv.h"
#include "imaging/guarded_picture.h"

#include <gtest/gtest.h>

#include <functional>

namespace zel::imaging {
namespace {

using test::GuardedPicture;

// Expected destination samples: luma at (x, y) and chroma of plane p at the
// 4:2:0 position (cx, cy), read from the source picture.
struct Reference {
    EPixelFormat src;
    std::function<int(GuardedPicture&, int x, int y)> luma;
    std::function<int(GuardedPicture&, int p, int cx, int cy)> chroma;
};

std::vector<Reference> references()
{
    auto copyY = [](GuardedPicture& s, int x, int y) { return int{s.at(0, x, y)}; };
    auto fullY = [](GuardedPicture& s, int x, int y) { return int{Y_FullToLimited[s.at(0, x, y)]}; };
    auto packedY = [](int offset) {
        return [offset](GuardedPicture& s, int x, int y) { return int{s.at(0, 2 * x + offset, y)}; };
    };
    auto packedC = [](int uOffset) {
        return [uOffset](GuardedPicture& s, int p, int cx, int cy) {
            const int o = 4 * cx + uOffset + (p == 2 ? 2 : 0);
            return (s.at(0, o, 2 * cy) + s.at(0, o, 2 * cy + 1)) >> 1;
        };
    };
    return {
        {PFMT_YUV420P, copyY, [](GuardedPicture& s, int p, int cx, int cy) { return int{s.at(p, cx, cy)}; }},
        {PFMT_YUV422P, copyY,
         [](GuardedPicture& s, int p, int cx, int cy) { return (s.at(p, cx, 2 * cy) + s.at(p, cx, 2 * cy + 1)) >> 1; }},
        {PFMT_YUV440P, copyY,
         [](GuardedPicture& s, int p, int cx, int cy) { return (s.at(p, 2 * cx, cy) + s.at(p, 2 * cx + 1, cy)) >> 1; }},
        {PFMT_YUV444P, copyY,
         [](GuardedPicture& s, int p, int cx, int cy) {
             return (s.at(p, 2 * cx, 2 * cy) + s.at(p, 2 * cx + 1, 2 * cy) + s.at(p, 2 * cx, 2 * cy + 1) +
                     s.at(p, 2 * cx + 1, 2 * cy + 1)) >>
                    2;
         }},
        {PFMT_YUV410P, copyY, [](GuardedPicture& s, int p, int cx, int cy) { return int{s.at(p, cx / 2, cy / 2)}; }},
        {PFMT_YUV411P, copyY,
         [](GuardedPicture& s, int p, int cx, int cy) {
             return (s.at(p, cx / 2, 2 * cy) + s.at(p, cx / 2, 2 * cy + 1)) >> 1;
         }},
        {PFMT_NV12, copyY, [](GuardedPicture& s, int p, int cx, int cy) { return int{s.at(1, 2 * cx + p - 1, cy)}; }},
        {PFMT_YUYV422, packedY(0), packedC(1)},
        {PFMT_UYVY422, packedY(1), packedC(0)},
        {PFMT_YUVJ420P, fullY,
         [](GuardedPicture& s, int p, int cx, int cy) { return int{UV_FullToLimited[s.at(p, cx, cy)]}; }},
        {PFMT_YUVJ422P, fullY,
         [](GuardedPicture& s, int p, int cx, int cy) {
             return int{UV_FullToLimited[(s.at(p, cx, 2 * cy) + s.at(p, cx, 2 * cy + 1)) >> 1]};
         }},
    };
}

class YuvToYuvSources : public ::testing::TestWithParam<KernelTier> {
protected:
    void SetUp() override
    {
        FillRangeTables();
        PictureOps = PictureOpsForTier(GetParam());
    }
    void TearDown() override { InitPictureOps(); }
};

TEST_P(YuvToYuvSources, MatchTheReference)
{
    std::mt19937 rng(11);
    for (const Reference& r : references()) {
        // Sizes that are whole 4 x 4 cells, odd ones and a wide one.
        for (auto [w, h] : {std::pair{8, 8}, std::pair{13, 9}, std::pair{67, 5}}) {
            GuardedPicture src(r.src, w, h), dst(PFMT_YUV420P, w, h);
            src.randomise(rng);
            TYUVtoYUVConverter conv(r.src, PFMT_YUV420P, 0, 1, 1, YUVSTD_SMPTE_170M);
            ASSERT_TRUE(conv.Ready()) << FormatInfo(r.src).name;
            conv.Convert(*src, *dst, 0, h);
            ASSERT_TRUE(dst.guardsIntact()) << FormatInfo(r.src).name;
            const TPixelFormatInformation& si = FormatInfo(r.src);
            const bool packed = si.pixel_type == PT_PACKED;
            // Packed sources convert whole line pairs only.
            const int lumaLines = packed ? h & ~1 : h;
            const int lumaCols = packed ? w & ~1 : w;
            for (int y = 0; y < lumaLines; ++y)
                for (int x = 0; x < lumaCols; ++x)
                    ASSERT_EQ(dst.at(0, x, y), r.luma(src, x, y)) << si.name << " luma " << x << "," << y;
            const int yShift = std::max<int>(si.y_chroma_shift, 1);
            const int xShift = std::max<int>(si.x_chroma_shift, 1);
            // Whole source cells only; the rest of the destination stays as it was.
            const int cellsY = (h >> yShift) << (yShift - 1);
            const int cellsX = (w >> xShift) << (xShift - 1);
            for (int p = 1; p <= 2; ++p)
                for (int cy = 0; cy < dst.lines(p); ++cy)
                    for (int cx = 0; cx < dst.bytes(p); ++cx) {
                        const int want = cy < cellsY && cx < cellsX ? r.chroma(src, p, cx, cy) : test::kGuard;
                        ASSERT_EQ(dst.at(p, cx, cy), want)
                            << si.name << " plane " << p << " " << cx << "," << cy << " size " << w << "x" << h;
                    }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tiers, YuvToYuvSources, ::testing::Values(KernelTier::Plain, KernelTier::Avx2),
                         [](const auto& info) { return std::string(KernelTierName(info.param)); });

TEST(YuvToYuv, RuleValues)
{
    FillRangeTables();
    // 4:4:4 chroma 10, 11, 12, 13 in a 2 x 2 block: truncated mean 11.
    GuardedPicture s444(PFMT_YUV444P, 2, 2), d(PFMT_YUV420P, 2, 2);
    s444.fill(0, 0);
    const std::uint8_t block[] = {10, 11, 12, 13};
    for (int i = 0; i < 4; ++i)
        s444.at(1, i % 2, i / 2) = s444.at(2, i % 2, i / 2) = block[i];
    TYUVtoYUVConverter(PFMT_YUV444P, PFMT_YUV420P, 0, 1, 1, YUVSTD_SMPTE_170M).Convert(*s444, *d, 0, 2);
    EXPECT_EQ(d.at(1, 0, 0), 11);
    EXPECT_EQ(d.at(2, 0, 0), 11);
    // Full-range luma 0 and 255 become 16 and 235.
    GuardedPicture j(PFMT_YUVJ420P, 2, 2);
    j.fill(1, 128);
    j.fill(2, 128);
    j.at(0, 0, 0) = 0;
    j.at(0, 1, 0) = 255;
    TYUVtoYUVConverter(PFMT_YUVJ420P, PFMT_YUV420P, 0, 1, 1, YUVSTD_SMPTE_170M).Convert(*j, *d, 0, 2);
    EXPECT_EQ(d.at(0, 0, 0), 16);
    EXPECT_EQ(d.at(0, 1, 0), 235);
    EXPECT_EQ(d.at(1, 0, 0), 128);
}

TEST(YuvToYuv, AlphaIsCopiedOrMadeOpaque)
{
    FillRangeTables();
    std::mt19937 rng(2);
    for (EPixelFormat s : {PFMT_YUV444P, PFMT_YUVJ420P, PFMT_NV12, PFMT_YUYV422}) {
        for (bool srcAlpha : {false, true}) {
            const bool planar = FormatInfo(s).pixel_type == PT_PLANAR;
            GuardedPicture src(s, 6, 4, srcAlpha && planar), dst(PFMT_YUV420P, 6, 4, true);
            src.randomise(rng);
            TYUVtoYUVConverter(s, PFMT_YUV420P, 0, 1, 1, YUVSTD_SMPTE_170M).Convert(*src, *dst, 0, 4);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x)
                    ASSERT_EQ(dst.at(3, x, y), srcAlpha && planar ? src.at(3, x, y) : 255) << FormatInfo(s).name;
        }
    }
}

TEST(YuvToYuv, UnservedSourcesAreNotReady)
{
    for (EPixelFormat s : {PFMT_NV21, PFMT_UYYVYY411, PFMT_AYUV, PFMT_YUVJ444P, PFMT_YUV420P16LE}) {
        EXPECT_TRUE(TYUVtoYUVConverter::CanConvert(s, PFMT_YUV420P));
        EXPECT_FALSE(TYUVtoYUVConverter(s, PFMT_YUV420P, 0, 1, 1, YUVSTD_SMPTE_170M).Ready()) << FormatInfo(s).name;
    }
    EXPECT_FALSE(TYUVtoYUVConverter::CanConvert(PFMT_YUV420P, PFMT_YUV422P));
    EXPECT_FALSE(TYUVtoYUVConverter::CanConvert(PFMT_BGRA32, PFMT_YUV420P));
}

} // namespace
} // namespace zel::imaging
