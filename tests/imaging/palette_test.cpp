// TPaletteToYUVConverter: palette entries (B, G, R, A) turned into Y, U, V
// by the RGB-to-YUV matrix, saturated, and mapped through the index plane
// into each destination layout.

#include "imaging/palette2yuv.h"
#include "imaging/rgb2yuv_table.h"
#include "imaging/guarded_picture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zel::imaging {
namespace {

using test::GuardedPicture;

int weigh(const std::array<float, 9>& m, int row, int r, int g, int b)
{
    return static_cast<int>(m[3 * row] * r + m[3 * row + 1] * g + m[3 * row + 2] * b + 0.5f);
}

TEST(PaletteToYuv, EntriesFollowTheMatrixAndSaturate)
{
    struct Case {
        EPixelFormat dst;
        bool full;
    };
    for (Case c : {Case{PFMT_YUV444P, false}, Case{PFMT_YUVJ444P, true}}) {
        GuardedPicture src(PFMT_PAL8, 4, 1), dst(c.dst, 4, 1);
        // Entries 0..3: black, white, pure blue, pure red (bytes B, G, R, A).
        const std::uint8_t entries[4][4] = {{0, 0, 0, 9}, {255, 255, 255, 9}, {255, 0, 0, 9}, {0, 0, 255, 9}};
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 4; ++k)
                src.at(1, 4 * i + k, 0) = entries[i][k];
            src.at(0, i, 0) = static_cast<std::uint8_t>(i);
        }
        TPaletteToYUVConverter conv(PFMT_PAL8, c.dst, 0, 1, 1, YUVSTD_SMPTE_170M);
        ASSERT_TRUE(conv.Ready());
        conv.Convert(*src, *dst, 0, 1);
        const auto m = RGBToYUVMatrix(YUVSTD_SMPTE_170M, c.full);
        for (int i = 0; i < 4; ++i) {
            const int r = entries[i][2], g = entries[i][1], b = entries[i][0];
            EXPECT_EQ(dst.at(0, i, 0), std::clamp(weigh(m, 0, r, g, b) + (c.full ? 0 : 16), 0, 255));
            EXPECT_EQ(dst.at(1, i, 0), std::clamp(weigh(m, 1, r, g, b) + 128, 0, 255));
            EXPECT_EQ(dst.at(2, i, 0), std::clamp(weigh(m, 2, r, g, b) + 128, 0, 255));
        }
        EXPECT_EQ(dst.at(0, 0, 0), c.full ? 0 : 16);
        if (c.full) {
            EXPECT_EQ(dst.at(1, 2, 0), 255); // blue's U reaches 256 before saturation
            EXPECT_EQ(dst.at(2, 3, 0), 255); // and red's V
        }
    }
}

TEST(PaletteToYuv, LayoutsMapEveryIndex)
{
    std::mt19937 rng(4);
    for (EPixelFormat s : {PFMT_PAL8, PFMT_PAL4, PFMT_PAL16}) {
        GuardedPicture src(s, 7, 5);
        src.randomise(rng);
        TPaletteToYUVConverter ref(s, PFMT_AYUV, 0, 1, 1, YUVSTD_ITU_709);
        ref.BuildPalette(src->data[1]);
        auto entry = [&](int x, int y) {
            const int i = s == PFMT_PAL16 ? src.at(0, 2 * x, y) | (src.at(0, 2 * x + 1, y) << 8)
                                          : src.at(0, x, y) & (ref.FNColors - 1);
            return ref.FPalette + 4 * i; // V, U, Y, A
        };
        GuardedPicture ayuv(PFMT_AYUV, 7, 5), p420(PFMT_YUV420P, 7, 5, true);
        TPaletteToYUVConverter(s, PFMT_AYUV, 0, 1, 1, YUVSTD_ITU_709).Convert(*src, *ayuv, 0, 5);
        TPaletteToYUVConverter(s, PFMT_YUV420P, 0, 1, 1, YUVSTD_ITU_709).Convert(*src, *p420, 0, 5);
        ASSERT_TRUE(p420.guardsIntact());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(ayuv.at(0, 4 * x + k, y), entry(x, y)[k]);
        for (int cy = 0; cy < 2; ++cy)
            for (int cx = 0; cx < 3; ++cx) {
                for (int k = 0; k < 4; ++k) {
                    const int x = 2 * cx + (k & 1), y = 2 * cy + (k >> 1);
                    ASSERT_EQ(p420.at(0, x, y), entry(x, y)[2]);
                    ASSERT_EQ(p420.at(3, x, y), entry(x, y)[3]);
                }
                int u = 2;
                for (int k = 0; k < 4; ++k)
                    u += entry(2 * cx + (k & 1), 2 * cy + (k >> 1))[1];
                ASSERT_EQ(p420.at(1, cx, cy), u >> 2);
            }
    }
}

TEST(PaletteToYuv, DestinationsServedWrittenNothingOrNotReady)
{
    GuardedPicture src(PFMT_PAL8, 4, 2), dst(PFMT_YUV422P, 4, 2);
    TPaletteToYUVConverter quiet(PFMT_PAL8, PFMT_YUV422P, 0, 1, 1, YUVSTD_SMPTE_170M);
    ASSERT_TRUE(quiet.Ready());
    quiet.Convert(*src, *dst, 0, 2);
    EXPECT_EQ(dst.at(0, 0, 0), test::kGuard);
    for (EPixelFormat d : {PFMT_NV12, PFMT_YUYV422, PFMT_YUV410P})
        EXPECT_FALSE(TPaletteToYUVConverter(PFMT_PAL8, d, 0, 1, 1, YUVSTD_SMPTE_170M).Ready());
    EXPECT_FALSE(TPaletteToYUVConverter::CanConvert(PFMT_BGRA32, PFMT_YUV420P));
}

} // namespace
} // namespace zel::imaging
