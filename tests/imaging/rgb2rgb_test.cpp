// TRGBtoRGBConverter: every served pair checked pixel by pixel against the
// layouts' own descriptions (an independent decoder of each destination),
// with the plain and the vector line operations; plus copies, palettes,
// dithering by stripe and the unserved pairs.

#include "imaging/picture_ops.h"
#include "imaging/rgb2rgb.h"
#include "imaging/guarded_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace zel::imaging {
namespace {

using test::GuardedPicture;

struct Rgb {
    int r, g, b, a;
};

// Byte positions of R, G, B, A (-1: none) for the byte-aligned layouts.
bool bytePositions(EPixelFormat f, int pos[4])
{
    const struct {
        EPixelFormat f;
        int p[4];
    } table[] = {
        {PFMT_ARGB32, {1, 2, 3, 0}}, {PFMT_RGBA32, {0, 1, 2, 3}}, {PFMT_ABGR32, {3, 2, 1, 0}},
        {PFMT_BGRA32, {2, 1, 0, 3}}, {PFMT_RGB24, {0, 1, 2, -1}}, {PFMT_BGR24, {2, 1, 0, -1}},
    };
    for (const auto& t : table)
        if (t.f == f) {
            std::copy(t.p, t.p + 4, pos);
            return true;
        }
    return false;
}

// Bits of red, green, blue per destination, and where they sit.
struct Packing {
    EPixelFormat f;
    int bits;       // pixel size
    int rb, gb, bb; // component widths
    int rs, gs, bs; // shifts
};

const Packing kPackings[] = {
    {PFMT_RGB565LE, 16, 5, 6, 5, 11, 5, 0}, {PFMT_BGR565LE, 16, 5, 6, 5, 0, 5, 11},
    {PFMT_RGB555LE, 16, 5, 5, 5, 10, 5, 0}, {PFMT_BGR555LE, 16, 5, 5, 5, 0, 5, 10},
    {PFMT_RGB8, 8, 3, 3, 2, 5, 2, 0},       {PFMT_BGR8, 8, 3, 3, 2, 0, 3, 6},
    {PFMT_RGB4_BYTE, 8, 1, 2, 1, 3, 1, 0},  {PFMT_BGR4_BYTE, 8, 1, 2, 1, 0, 1, 3},
    {PFMT_RGB4, 4, 1, 2, 1, 3, 1, 0},       {PFMT_BGR4, 4, 1, 2, 1, 0, 1, 3},
};

const Packing* packing(EPixelFormat f)
{
    for (const Packing& p : kPackings)
        if (p.f == f)
            return &p;
    return nullptr;
}

Rgb readPixel(EPixelFormat f, const std::uint8_t* line, int x)
{
    int pos[4];
    if (bytePositions(f, pos)) {
        const int size = pos[3] < 0 ? 3 : 4;
        const std::uint8_t* p = line + size * x;
        return {p[pos[0]], p[pos[1]], p[pos[2]], pos[3] < 0 ? 255 : p[pos[3]]};
    }
    const Packing* k = packing(f);
    int v = 0;
    if (k->bits == 16)
        v = line[2 * x] | (line[2 * x + 1] << 8);
    else if (k->bits == 8)
        v = line[x];
    else
        v = x & 1 ? line[x >> 1] & 15 : line[x >> 1] >> 4;
    auto part = [v](int shift, int width) { return (v >> shift) & ((1 << width) - 1); };
    return {part(k->rs, k->rb), part(k->gs, k->gb), part(k->bs, k->bb), -1};
}

const EPixelFormat k32[] = {PFMT_ARGB32, PFMT_RGBA32, PFMT_ABGR32, PFMT_BGRA32};
// clang-format off
const EPixelFormat kRgbDestinations[] = {
    PFMT_ARGB32,   PFMT_RGBA32,   PFMT_ABGR32,    PFMT_BGRA32,    PFMT_RGB24,     PFMT_BGR24,
    PFMT_RGB565LE, PFMT_RGB555LE, PFMT_BGR565LE,  PFMT_BGR555LE,  PFMT_RGB8,      PFMT_RGB4_BYTE,
    PFMT_BGR8,     PFMT_BGR4_BYTE, PFMT_RGB4,     PFMT_BGR4,
};
// clang-format on

// Converts the single pixel `in` of format s into `out` of format d.
void convertOnePixel(EPixelFormat s, std::uint8_t* in, EPixelFormat d, std::uint8_t* out)
{
    TZelPictureBase src, dst;
    src.width = src.height = dst.width = dst.height = 1;
    src.pixel_format = s;
    src.data[0] = in;
    src.linesize[0] = 4;
    dst.pixel_format = d;
    dst.data[0] = out;
    dst.linesize[0] = 4;
    TRGBtoRGBConverter conv(s, d, 0, 1, 1, YUVSTD_SMPTE_170M);
    ASSERT_TRUE(conv.Ready()) << FormatInfo(s).name << " -> " << FormatInfo(d).name;
    conv.Convert(src, dst, 0, 1);
}

class RgbToRgbPairs : public ::testing::TestWithParam<KernelTier> {
protected:
    void SetUp() override { PictureOps = PictureOpsForTier(GetParam()); }
    void TearDown() override { InitPictureOps(); }
};

TEST_P(RgbToRgbPairs, EveryServedPairPlacesTheComponents)
{
    std::mt19937 rng(5);
    const EPixelFormat sources[] = {PFMT_ARGB32, PFMT_RGBA32, PFMT_ABGR32, PFMT_BGRA32, PFMT_RGB24, PFMT_BGR24};
    for (EPixelFormat s : sources) {
        for (EPixelFormat d : kRgbDestinations) {
            if (s == d)
                continue;
            TRGBtoRGBConverter conv(s, d, 0, 1, 1, YUVSTD_SMPTE_170M);
            ASSERT_TRUE(conv.Ready()) << FormatInfo(s).name << " -> " << FormatInfo(d).name;
            for (int w : {1, 2, 3, 5, 8, 19, 33, 67}) {
                const int h = 11;
                GuardedPicture src(s, w, h), dst(d, w, h);
                src.randomise(rng);
                conv.Convert(*src, *dst, 0, h);
                ASSERT_TRUE(dst.guardsIntact());
                const bool from32 = FormatInfo(s).bpp == 32;
                const Packing* k = packing(d);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const Rgb in = readPixel(s, &src.at(0, 0, y), x);
                        const Rgb out = readPixel(d, &dst.at(0, 0, y), x);
                        Rgb want = in;
                        if (k) {
                            const bool dither = from32 && k->bits == 8 && k->rb == 3;
                            const int m32 = dither ? kDither32[y & 7][x & 7] : 0;
                            const int m73 = dither ? kDither73[y & 7][x & 7] : 0;
                            want = {std::min(255, in.r + m32) >> (8 - k->rb), std::min(255, in.g + m32) >> (8 - k->gb),
                                    std::min(255, in.b + m73) >> (8 - k->bb), -1};
                        } else if (FormatInfo(d).bpp == 24) {
                            want.a = 255;
                        }
                        ASSERT_EQ(std::tie(out.r, out.g, out.b, out.a), std::tie(want.r, want.g, want.b, want.a))
                            << FormatInfo(s).name << " -> " << FormatInfo(d).name << " at " << x << "," << y
                            << " width " << w;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tiers, RgbToRgbPairs, ::testing::Values(KernelTier::Plain, KernelTier::Avx2),
                         [](const auto& info) { return std::string(KernelTierName(info.param)); });

TEST(RgbToRgb, GreenMidValueFillsTheSixAndFiveBitFields)
{
    for (EPixelFormat s : k32) {
        int pos[4];
        bytePositions(s, pos);
        std::uint8_t px[4] = {0, 0, 0, 0};
        px[pos[1]] = 128;
        for (auto [d, field] : {std::pair{PFMT_RGB565LE, 32 << 5}, std::pair{PFMT_RGB555LE, 16 << 5}}) {
            std::uint8_t out[2] = {};
            convertOnePixel(s, px, d, out);
            EXPECT_EQ(out[0] | (out[1] << 8), field) << FormatInfo(s).name;
        }
    }
}

TEST(RgbToRgb, SameFormatCopiesExactlyTheLineBytes)
{
    std::mt19937 rng(1);
    for (EPixelFormat f : {PFMT_RGB24, PFMT_BGRA32, PFMT_RGB565LE, PFMT_RGB4}) {
        GuardedPicture src(f, 7, 3), dst(f, 7, 3);
        src.randomise(rng);
        TRGBtoRGBConverter conv(f, f, 0, 1, 1, YUVSTD_SMPTE_170M);
        ASSERT_TRUE(conv.Ready());
        conv.Convert(*src, *dst, 0, 3);
        EXPECT_TRUE(dst.guardsIntact()) << FormatInfo(f).name;
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(&src.at(0, 0, y), &dst.at(0, 0, y), dst.bytes(0)));
    }
}

TEST(RgbToRgb, DitherRestartsWithEachStripe)
{
    // A flat colour dithers into the matrix pattern; a stripe starting at line
    // 3 starts the pattern again from its first row.
    GuardedPicture src(PFMT_BGRA32, 16, 12), whole(PFMT_RGB8, 16, 12), striped(PFMT_RGB8, 16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 64; ++x)
            src.at(0, x, y) = 100;
    TRGBtoRGBConverter conv(PFMT_BGRA32, PFMT_RGB8, 0, 1, 1, YUVSTD_SMPTE_170M);
    conv.Convert(*src, *whole, 0, 12);
    conv.Convert(*src, *striped, 3, 9);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(striped.at(0, x, 3), whole.at(0, x, 0));
        EXPECT_EQ(whole.at(0, x, 0) >> 5, std::min(255, 100 + kDither32[0][x & 7]) >> 5);
    }
    EXPECT_NE(std::memcmp(&whole.at(0, 0, 0), &whole.at(0, 0, 1), 16), 0);
}

TEST(RgbToRgb, Rgb555WidensToEightBitsInEveryLayout)
{
    // Red 31, green 1, blue 17 (red high): 255, 9, 137.
    const std::uint16_t v = (31 << 10) | (1 << 5) | 17;
    std::uint8_t px[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    for (EPixelFormat d : k32) {
        std::uint8_t out[4] = {};
        convertOnePixel(PFMT_RGB555LE, px, d, out);
        const Rgb c = readPixel(d, out, 0);
        EXPECT_EQ(std::tie(c.r, c.g, c.b, c.a), std::make_tuple(255, 9, 137, 255)) << FormatInfo(d).name;
    }
}

TEST(RgbToRgb, PaletteEntriesAreWrittenUnchanged)
{
    std::mt19937 rng(3);
    for (auto [s, d] : {std::pair{PFMT_PAL8, PFMT_BGRA32}, std::pair{PFMT_PAL4, PFMT_RGB24},
                        std::pair{PFMT_PAL16, PFMT_ARGB32}, std::pair{PFMT_PAL2, PFMT_BGR24}}) {
        GuardedPicture src(s, 9, 5), dst(d, 9, 5);
        src.randomise(rng);
        TRGBtoRGBConverter conv(s, d, 0, 1, 1, YUVSTD_SMPTE_170M);
        ASSERT_TRUE(conv.Ready());
        conv.Convert(*src, *dst, 0, 5);
        ASSERT_TRUE(dst.guardsIntact());
        const int colours = 1 << FormatInfo(s).cbits;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 9; ++x) {
                const int index = s == PFMT_PAL16 ? src.at(0, 2 * x, y) | (src.at(0, 2 * x + 1, y) << 8)
                                                  : src.at(0, x, y) & (colours - 1);
                const std::uint8_t* e = &src.at(1, 4 * index, 0);
                const Rgb want{e[2], e[1], e[0], FormatInfo(d).bpp == 32 ? e[3] : 255};
                const Rgb got = readPixel(d, &dst.at(0, 0, y), x);
                ASSERT_EQ(std::tie(got.r, got.g, got.b, got.a), std::tie(want.r, want.g, want.b, want.a));
            }
    }
}

TEST(RgbToRgb, UnservedPairsAreNotReady)
{
    const std::pair<EPixelFormat, EPixelFormat> pairs[] = {
        {PFMT_RGB565LE, PFMT_BGRA32}, {PFMT_RGB555LE, PFMT_RGB24}, {PFMT_PAL8, PFMT_RGB565LE},
        {PFMT_YUVPAL8, PFMT_BGRA32},  {PFMT_RGB48LE, PFMT_BGRA32}, {PFMT_BGRA32, PFMT_RGB48LE},
    };
    for (auto [s, d] : pairs) {
        EXPECT_TRUE(TRGBtoRGBConverter::CanConvert(s, d));
        EXPECT_FALSE(TRGBtoRGBConverter(s, d, 0, 1, 1, YUVSTD_SMPTE_170M).Ready())
            << FormatInfo(s).name << " -> " << FormatInfo(d).name;
    }
    EXPECT_FALSE(TRGBtoRGBConverter::CanConvert(PFMT_YUV420P, PFMT_BGRA32));
}

} // namespace
} // namespace zel::imaging
