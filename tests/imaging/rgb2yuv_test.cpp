#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/rgb2yuv_row_p.h"
#include "imaging/rgb2yuv_table.h"
#include "imaging_test_support.h"
#include "picture_builder.h"

namespace zel::imaging {
namespace {

using test::TestPicture;
using test::Cell;
using test::MatrixCase;

uint8_t sat(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// ---- the per-pixel rule, read from the converter's public tables ----------

struct Contribution {
    int y, u, v;
};

Contribution contributionAt(const TRGBToYUVTable& t, const TZelPictureBase& s, int x, int line)
{
    const TPixelFormatInformation& info = PixelFormatInfo[s.pixel_format];
    const uint8_t* l = s.data[0] + ptrdiff_t(line) * s.linesize[0];
    if (info.bpp == 32 || info.bpp == 24) {
        const uint8_t* p = l + (info.bpp / 8) * x + (t.AlphaIsFirstByte ? 1 : 0);
        Contribution c{0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            c.y += t.RGBY[k][p[k]];
            c.u += t.RGBU[k][p[k]];
            c.v += t.RGBV[k][p[k]];
        }
        return c;
    }
    if (info.bpp == 16) {
        const EPixelFormat f = s.pixel_format;
        const bool be = f == PFMT_RGB565BE || f == PFMT_RGB555BE || f == PFMT_BGR565BE || f == PFMT_BGR555BE ||
                        f == PFMT_RGB444BE || f == PFMT_BGR444BE;
        const int lo = l[2 * x + (be ? 1 : 0)], hi = l[2 * x + (be ? 0 : 1)];
        return {t.RGBY[0][lo] + t.RGBY[1][hi], t.RGBU[0][lo] + t.RGBU[1][hi], t.RGBV[0][lo] + t.RGBV[1][hi]};
    }
    return {t.RGBY[0][l[x]], t.RGBU[0][l[x]], t.RGBV[0][l[x]]};
}

struct Layout {
    int xs, ys;     // chroma cell shifts
    int kind;       // 0 planar, 1 NV12, 2 NV21, 3 packed
    int groupBytes; // packed: bytes per cell
    int uo, vo, yo[4];
};

Layout layoutOf(EPixelFormat d)
{
    switch (d) {
    case PFMT_NV12: return {1, 1, 1, 0, 0, 0, {}};
    case PFMT_NV21: return {1, 1, 2, 0, 0, 0, {}};
    case PFMT_YUYV422: return {1, 0, 3, 4, 1, 3, {0, 2}};
    case PFMT_UYVY422: return {1, 0, 3, 4, 0, 2, {1, 3}};
    case PFMT_UYYVYY411: return {2, 0, 3, 6, 0, 3, {1, 2, 4, 5}};
    default: return {PixelFormatInfo[d].x_chroma_shift, PixelFormatInfo[d].y_chroma_shift, 0, 0, 0, 0, {}};
    }
}

// Builds the expected destination from `before` by the cell rule.
void applyRule(const TRGBToYUVTable& t, const TestPicture& src, TestPicture& expect, int start, int stripe)
{
    const TZelPictureBase& s = src.pic();
    TZelPictureBase& d = expect.pic();
    const Layout lay = layoutOf(d.pixel_format);
    const int n = 1 << (lay.xs + lay.ys);
    for (int r = 0; r < (stripe >> lay.ys); ++r) {
        for (int c = 0; c < (s.width >> lay.xs); ++c) {
            int su = 0, sv = 0;
            for (int ly = 0; ly < (1 << lay.ys); ++ly) {
                const int line = start + (r << lay.ys) + ly;
                for (int lx = 0; lx < (1 << lay.xs); ++lx) {
                    const int x = (c << lay.xs) + lx;
                    const Contribution k = contributionAt(t, s, x, line);
                    su += k.u;
                    sv += k.v;
                    uint8_t* yl = d.data[0] + ptrdiff_t(line) * d.linesize[0];
                    if (lay.kind == 3)
                        yl[c * lay.groupBytes + lay.yo[lx]] = sat(k.y);
                    else
                        yl[x] = sat(k.y);
                }
            }
            const uint8_t u = sat((su + 128 * n) >> (lay.xs + lay.ys));
            const uint8_t v = sat((sv + 128 * n) >> (lay.xs + lay.ys));
            if (lay.kind == 3) {
                uint8_t* g = d.data[0] + ptrdiff_t(start + r) * d.linesize[0] + c * lay.groupBytes;
                g[lay.uo] = u;
                g[lay.vo] = v;
            } else if (lay.kind > 0) {
                uint8_t* g = d.data[1] + ptrdiff_t((start >> 1) + r) * d.linesize[1] + 2 * c;
                g[lay.kind == 1 ? 0 : 1] = u;
                g[lay.kind == 1 ? 1 : 0] = v;
            } else {
                d.data[1][ptrdiff_t((start >> lay.ys) + r) * d.linesize[1] + c] = u;
                d.data[2][ptrdiff_t((start >> lay.ys) + r) * d.linesize[2] + c] = v;
            }
        }
    }
    // Alpha goes to plane 3 of planar destinations only.
    if (d.data[3] && lay.kind == 0 && PixelFormatInfo[s.pixel_format].bpp == 32) {
        for (int line = start; line < start + stripe; ++line)
            for (int x = 0; x < s.width; ++x)
                d.data[3][ptrdiff_t(line) * d.linesize[3] + x] =
                    s.data[0][ptrdiff_t(line) * s.linesize[0] + 4 * x + (t.AlphaIsFirstByte ? 0 : 3)];
    }
}

// ---- every vector tier gives the plain routine's bytes ---------------------

struct TierCase {
    EPixelFormat src, dst;
    KernelTier tier;
};

class RgbToYuvKernels : public ::testing::TestWithParam<TierCase> {};

TEST_P(RgbToYuvKernels, MatchThePlainRoutineByteForByte)
{
    const TierCase& c = GetParam();
    for (TYUVStandard standard : {YUVSTD_SMPTE_170M, YUVSTD_ITU_709, YUVSTD_FCC, YUVSTD_SMPTE_240M, YUVSTD_ITU_624_4}) {
        std::unique_ptr<TRGBToYUVTable> plain, vec;
        {
            test::ScopedTier t(KernelTier::Plain);
            plain = std::make_unique<TRGBToYUVTable>(c.src, c.dst, 0.0f, 1.0f, 1.0f, standard);
        }
        {
            test::ScopedTier t(c.tier);
            vec = std::make_unique<TRGBToYUVTable>(c.src, c.dst, 0.0f, 1.0f, 1.0f, standard);
        }
        ASSERT_TRUE(plain->Ready());
        ASSERT_TRUE(vec->Ready());
        // 16-bit sources have the 32-byte kernel only.
        const bool wide = PixelFormatInfo[c.src].bpp >= 24;
        if (c.tier == KernelTier::Avx2 || (c.tier == KernelTier::Sse2 && wide)) {
            EXPECT_STREQ(vec->KernelName(), KernelTierName(c.tier)) << "standard " << standard;
        }
        for (int width = 1; width <= 67; ++width) {
            const int height = 5 + 2 * (width % 3);
            TestPicture src(c.src, width, height, width % 5 * 4, width % 4);
            src.fillNoise(uint32_t(width) * 3);
            const bool alpha = width % 2 == 1;
            TestPicture a(c.dst, width, height, width % 3, 3 - width % 4, alpha);
            a.fillNoise(5);
            TestPicture b = a, expect = a;
            const int start = width % 3 == 0 ? 2 : 0;
            plain->Convert(src.pic(), a.pic(), start, height - start);
            vec->Convert(src.pic(), b.pic(), start, height - start);
            ASSERT_TRUE(a.sameBytes(b)) << "width " << width << " standard " << standard;
            if (c.tier == KernelTier::Plain) {
                applyRule(*plain, src, expect, start, height - start);
                ASSERT_TRUE(a.sameBytes(expect)) << "width " << width;
            }
        }
    }
}

std::vector<TierCase> tierCases()
{
    std::vector<TierCase> cases;
    for (KernelTier t : test::availableTiers())
        for (EPixelFormat s :
             {PFMT_BGRA32, PFMT_RGBA32, PFMT_ARGB32, PFMT_ABGR32, PFMT_RGB24, PFMT_BGR24, PFMT_RGB565LE, PFMT_RGB565BE,
              PFMT_BGR565LE, PFMT_BGR565BE, PFMT_RGB555LE, PFMT_RGB555BE, PFMT_BGR555LE, PFMT_BGR555BE, PFMT_Y400A})
            for (EPixelFormat d : {PFMT_YUV420P, PFMT_YUVJ420P, PFMT_NV12, PFMT_NV21})
                cases.push_back({s, d, t});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tiers, RgbToYuvKernels, ::testing::ValuesIn(tierCases()), [](const auto& info) {
    return test::pairName(info.param.src, info.param.dst) + "_" + KernelTierName(info.param.tier);
});

// Every value of a 16-bit pixel, in both lines of a cell and beside every
// other value, through the 32-byte kernel and the plain routine.
TEST(RgbToYuvKernels, SixteenBitKernelCoversEveryPixelValue)
{
    if (!CpuAllowsAvx2())
        GTEST_SKIP() << "no AVX2 here";
    for (EPixelFormat src : {PFMT_RGB565LE, PFMT_BGR565BE, PFMT_RGB555LE, PFMT_BGR555BE}) {
        for (TYUVStandard standard :
             {YUVSTD_SMPTE_170M, YUVSTD_ITU_709, YUVSTD_FCC, YUVSTD_SMPTE_240M, YUVSTD_ITU_624_4}) {
            for (EPixelFormat dst : {PFMT_YUV420P, PFMT_YUVJ420P, PFMT_NV21}) {
                std::unique_ptr<TRGBToYUVTable> plain, vec;
                {
                    test::ScopedTier t(KernelTier::Plain);
                    plain = std::make_unique<TRGBToYUVTable>(src, dst, 0.0f, 1.0f, 1.0f, standard);
                }
                {
                    test::ScopedTier t(KernelTier::Avx2);
                    vec = std::make_unique<TRGBToYUVTable>(src, dst, 0.0f, 1.0f, 1.0f, standard);
                }
                ASSERT_STREQ(vec->KernelName(), "avx2") << test::pairName(src, dst) << " standard " << standard;
                // Line 2r holds the values r * 256 + x; line 2r + 1 the same, rotated by 37.
                TestPicture s(src, 256, 512);
                for (int line = 0; line < 512; ++line) {
                    uint8_t* l = s.pic().data[0] + ptrdiff_t(line) * s.pic().linesize[0];
                    for (int x = 0; x < 256; ++x) {
                        const int value = (line >> 1) * 256 + ((x + (line & 1) * 37) & 255);
                        l[2 * x] = uint8_t(value);
                        l[2 * x + 1] = uint8_t(value >> 8);
                    }
                }
                TestPicture a(dst, 256, 512);
                a.fillNoise(3);
                TestPicture b = a;
                plain->Convert(s.pic(), a.pic(), 0, 512);
                vec->Convert(s.pic(), b.pic(), 0, 512);
                ASSERT_TRUE(a.sameBytes(b)) << test::pairName(src, dst) << " standard " << standard;
            }
        }
    }
}

// ---- the 32-byte kernel's rounding-multiply form ----------------------------

// Where the constructor took the shorter form, it reproduces every entry of
// the nine tables (the byte-for-byte test above then runs that kernel); the
// BT.601 tables of both ranges have it, the limited one with an input offset.
TEST(RgbToYuvFixedPoint, RoundingFormReproducesEveryTableEntry)
{
    auto mulhrs = [](int c, int r) { return ((c * r >> 14) + 1) >> 1; };
    for (EPixelFormat src : {PFMT_BGRA32, PFMT_RGB24}) {
        for (TYUVStandard standard :
             {YUVSTD_SMPTE_170M, YUVSTD_ITU_709, YUVSTD_FCC, YUVSTD_SMPTE_240M, YUVSTD_ITU_624_4}) {
            for (EPixelFormat dst : {PFMT_YUV420P, PFMT_YUVJ420P}) {
                const TRGBToYUVTable t(src, dst, 0, 1, 1, standard);
                const auto* fp = t.fixedPoint();
                ASSERT_NE(fp, nullptr);
                if (standard == YUVSTD_SMPTE_170M) {
                    EXPECT_TRUE(fp->rounding) << standard << " " << dst;
                    EXPECT_EQ(fp->offsets, dst == PFMT_YUV420P);
                }
                if (!fp->rounding)
                    continue;
                const int lumaOffset = dst == PFMT_YUVJ420P ? 0 : 16;
                int lumaN = 0, biasU = 0, biasV = 0;
                for (int c = 0; c < 3; ++c) {
                    const int k = fp->blueFirst ? 2 - c : c;
                    // Y: h - n; the n follow from the luma offset after the loop.
                    const int yBias = k == 0 ? lumaOffset : 0;
                    const int nY = mulhrs(fp->offset[c], fp->rY[c]) - (t.RGBY[k][0] - yBias);
                    lumaN += nY;
                    for (int i = 0; i < 256; ++i) {
                        const int d = i + fp->offset[c];
                        const int y = mulhrs(d, fp->rY[c]) - nY + yBias;
                        ASSERT_EQ(y, t.RGBY[k][i]) << standard << " Y component " << c << " entry " << i;
                        // U takes blue positively, V red; the other tables are negative.
                        const struct {
                            const int16_t* table;
                            int16_t r;
                            uint16_t clip;
                            bool positive;
                            int* bias;
                        } chroma[2] = {{t.RGBU[k], fp->rU[c], fp->clipU[c], c == 2, &biasU},
                                       {t.RGBV[k], fp->rV[c], fp->clipV[c], c == 0, &biasV}};
                        for (const auto& q : chroma) {
                            const int h = mulhrs(d, q.r);
                            const int n = mulhrs(fp->offset[c], q.r) - q.table[0];
                            if (q.positive)
                                *q.bias = 512 - 4 * n;
                            ASSERT_EQ(q.positive ? h - n : -std::max(h - int(q.clip), 0), q.table[i])
                                << standard << " chroma component " << c << " entry " << i;
                        }
                    }
                }
                EXPECT_EQ(fp->roundLumaOffset, lumaOffset - lumaN);
                EXPECT_EQ(fp->roundBiasU, biasU);
                EXPECT_EQ(fp->roundBiasV, biasV);
            }
        }
    }
}

// ---- which routines exist -------------------------------------------------

// clang-format off
const MatrixCase kMatrix[] = {
    {PFMT_BGRA32, PFMT_YUV422P, Cell::Writes},    {PFMT_ARGB32, PFMT_YUV440P, Cell::Writes},
    {PFMT_RGBA32, PFMT_YUVJ444P, Cell::Writes},   {PFMT_ABGR32, PFMT_YUV410P, Cell::Writes},
    {PFMT_BGRA32, PFMT_YUVJ411P, Cell::Writes},   {PFMT_BGRA32, PFMT_NV12, Cell::Writes},
    {PFMT_RGBA32, PFMT_NV21, Cell::Writes},       {PFMT_BGRA32, PFMT_YUYV422, Cell::Writes},
    {PFMT_ARGB32, PFMT_UYVY422, Cell::Writes},    {PFMT_BGRA32, PFMT_UYYVYY411, Cell::Writes},
    {PFMT_RGB24, PFMT_YUV411P, Cell::Writes},     {PFMT_BGR24, PFMT_NV12, Cell::Writes},
    {PFMT_RGB24, PFMT_AYUV, Cell::None},          {PFMT_RGB24, PFMT_YUVJ411P, Cell::None},
    {PFMT_RGB565LE, PFMT_YUV420P, Cell::Writes},  {PFMT_BGR555LE, PFMT_YUYV422, Cell::Writes},
    {PFMT_RGB565BE, PFMT_YUV444P, Cell::Writes},  {PFMT_RGB565LE, PFMT_AYUV, Cell::None},
    {PFMT_RGB8, PFMT_YUV420P, Cell::Writes},      {PFMT_BGR4_BYTE, PFMT_UYVY422, Cell::Writes},
    {PFMT_RGB4, PFMT_YUV420P, Cell::Empty},       {PFMT_BGR4, PFMT_NV12, Cell::Empty},
    {PFMT_MONOWHITE, PFMT_YUV420P, Cell::Empty},  {PFMT_MONOBLACK, PFMT_AYUV, Cell::None},
    {PFMT_RGB48LE, PFMT_YUV420P, Cell::None},     {PFMT_ARGB64BE, PFMT_YUV420P, Cell::None},
    {PFMT_GRAY8, PFMT_YUYV422, Cell::None},       {PFMT_GRAY8, PFMT_YUVJ411P, Cell::None},
    {PFMT_BGRA32, PFMT_YUV420P16LE, Cell::None},  {PFMT_BGRA32, PFMT_YUV16J422P, Cell::None},
};
// clang-format on

class RgbToYuvMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(RgbToYuvMatrix, ServesTheCellOfThePair)
{
    const MatrixCase& c = GetParam();
    ASSERT_TRUE(TRGBToYUVTable::CanConvert(c.src, c.dst));
    TRGBToYUVTable conv(c.src, c.dst, 0.0f, 1.0f, 1.0f, YUVSTD_ITU_709);
    EXPECT_EQ(conv.Ready(), c.cell != Cell::None);
    if (!conv.Ready())
        return;
    for (int width : {1, 6, 13}) {
        TestPicture src(c.src, width, 9, 3, 1);
        src.fillNoise(uint32_t(width) + 11);
        TestPicture dst(c.dst, width, 9, 2, 2, true);
        dst.fillNoise(7);
        TestPicture expect = dst;
        conv.Convert(src.pic(), dst.pic(), 4, 5);
        if (c.cell == Cell::Writes)
            applyRule(conv, src, expect, 4, 5);
        EXPECT_TRUE(dst.sameBytes(expect)) << "width " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, RgbToYuvMatrix, ::testing::ValuesIn(kMatrix),
                         [](const auto& info) { return test::pairName(info.param.src, info.param.dst); });

// The 4:2:0 routine of the 8- and 16-bit sources, which sums packed
// contributions, gives the per-pixel rule's bytes.
TEST(RgbToYuvNarrowSources, FourTwoZeroFollowsTheRule)
{
    for (EPixelFormat s : {PFMT_RGB565LE, PFMT_RGB565BE, PFMT_BGR565LE, PFMT_BGR565BE, PFMT_RGB555LE, PFMT_RGB555BE,
                           PFMT_BGR555LE, PFMT_BGR555BE, PFMT_RGB444LE, PFMT_RGB444BE, PFMT_BGR444LE, PFMT_BGR444BE,
                           PFMT_Y400A, PFMT_RGB8, PFMT_BGR8, PFMT_RGB4_BYTE, PFMT_BGR4_BYTE}) {
        for (EPixelFormat d : {PFMT_YUV420P, PFMT_YUVJ420P, PFMT_NV12, PFMT_NV21}) {
            for (TYUVStandard standard : {YUVSTD_SMPTE_170M, YUVSTD_ITU_709}) {
                TRGBToYUVTable conv(s, d, 0.0f, 1.0f, 1.0f, standard);
                ASSERT_TRUE(conv.Ready()) << test::pairName(s, d);
                for (int width : {1, 2, 7, 16, 33}) {
                    TestPicture src(s, width, 10, 3, 1);
                    src.fillNoise(uint32_t(width) * 5 + s);
                    TestPicture dst(d, width, 10, 2, 2);
                    dst.fillNoise(9);
                    TestPicture expect = dst;
                    const int start = width % 2 ? 2 : 0;
                    conv.Convert(src.pic(), dst.pic(), start, 10 - start - (width % 3 == 1));
                    applyRule(conv, src, expect, start, 10 - start - (width % 3 == 1));
                    ASSERT_TRUE(dst.sameBytes(expect)) << test::pairName(s, d) << " width " << width;
                }
            }
        }
    }
}

// ---- values ---------------------------------------------------------------

struct Yuv {
    int y, u, v;
    bool operator==(const Yuv&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Yuv& c) { return os << c.y << "," << c.u << "," << c.v; }

// Converts a 2x2 picture of one colour (bytes in the source's memory order).
Yuv convertColour(EPixelFormat src, EPixelFormat dst, std::vector<uint8_t> pixel,
                  TYUVStandard standard = YUVSTD_SMPTE_170M)
{
    TRGBToYUVTable conv(src, dst, 0, 1, 1, standard);
    EXPECT_TRUE(conv.Ready());
    TestPicture s(src, 2, 2), d(dst, 2, 2);
    for (int line = 0; line < 2; ++line)
        for (int x = 0; x < 2; ++x)
            std::memcpy(s.pic().data[0] + line * s.pic().linesize[0] + x * pixel.size(), pixel.data(), pixel.size());
    conv.Convert(s.pic(), d.pic(), 0, 2);
    return {d.pic().data[0][d.pic().linesize[0] + 1], d.pic().data[1][0], d.pic().data[2][0]};
}

TEST(RgbToYuvValues, PrimariesAndRangeEnds)
{
    struct Case {
        EPixelFormat src, dst;
        std::vector<uint8_t> pixel;
        Yuv want;
    };
    const Case cases[] = {
        {PFMT_RGB24, PFMT_YUV420P, {255, 255, 255}, {235, 130, 131}},
        {PFMT_RGB24, PFMT_YUV420P, {0, 0, 0}, {16, 128, 128}},
        {PFMT_RGB24, PFMT_YUV420P, {0, 0, 255}, {41, 240, 111}},
        {PFMT_BGR24, PFMT_YUV420P, {255, 0, 0}, {41, 240, 111}},
        {PFMT_RGB24, PFMT_YUVJ420P, {0, 0, 255}, {29, 255, 108}},
        {PFMT_RGB24, PFMT_YUVJ420P, {255, 0, 0}, {76, 86, 255}},
        {PFMT_BGRA32, PFMT_YUV420P, {255, 0, 0, 9}, {41, 240, 111}},
        {PFMT_RGBA32, PFMT_YUV420P, {0, 0, 255, 9}, {41, 240, 111}},
        {PFMT_ARGB32, PFMT_YUV420P, {9, 0, 0, 255}, {41, 240, 111}},
        {PFMT_ABGR32, PFMT_YUV420P, {9, 255, 0, 0}, {41, 240, 111}},
        // 16-bit: RGB565LE carries red in the high bits. Each byte's share of a
        // component is rounded on its own, so 5-5-5 white has chroma 129.
        {PFMT_RGB565LE, PFMT_YUV420P, {0x1F, 0x00}, {41, 240, 111}},
        {PFMT_BGR565LE, PFMT_YUV420P, {0x00, 0xF8}, {41, 240, 111}},
        {PFMT_RGB565BE, PFMT_YUV420P, {0x00, 0x1F}, {41, 240, 111}},
        {PFMT_RGB555LE, PFMT_YUVJ420P, {0xFF, 0x7F}, {255, 129, 129}},
        {PFMT_RGB8, PFMT_YUVJ420P, {0xFF}, {255, 128, 128}},
        {PFMT_BGR8, PFMT_YUVJ420P, {0xC0}, {29, 255, 108}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertColour(c.src, c.dst, c.pixel), c.want)
            << PixelFormatInfo[c.src].name << " to " << PixelFormatInfo[c.dst].name;
}

TEST(RgbToYuvValues, GreyAlphaAndRemainders)
{
    // Grey writes luma only, through the full-to-limited table for limited range.
    TRGBToYUVTable grey(PFMT_GRAY8, PFMT_YUV420P, 0, 1, 1, YUVSTD_SMPTE_170M);
    TestPicture g(PFMT_GRAY8, 4, 2), d(PFMT_YUV420P, 4, 2);
    std::memset(g.pic().data[0], 0, size_t(g.pic().linesize[0]) * 2);
    g.pic().data[0][1] = 255;
    d.fillNoise(1);
    const TestPicture before = d;
    grey.Convert(g.pic(), d.pic(), 0, 2);
    EXPECT_EQ(d.pic().data[0][0], 16);
    EXPECT_EQ(d.pic().data[0][1], 235);
    EXPECT_EQ(0, std::memcmp(d.pic().data[1], before.pic().data[1], size_t(d.pic().linesize[1])));

    TRGBToYUVTable grey16(PFMT_GRAY16LE, PFMT_YUVJ444P, 0, 1, 1, YUVSTD_SMPTE_170M);
    TestPicture g16(PFMT_GRAY16LE, 1, 1), d16(PFMT_YUVJ444P, 1, 1);
    g16.pic().data[0][0] = 0x11;
    g16.pic().data[0][1] = 0xAB;
    grey16.Convert(g16.pic(), d16.pic(), 0, 1);
    EXPECT_EQ(d16.pic().data[0][0], 0xAB);

    // A 3x3 picture converts the top-left 2x2 block only.
    TRGBToYUVTable conv(PFMT_RGB24, PFMT_YUV420P, 0, 1, 1, YUVSTD_SMPTE_170M);
    TestPicture s(PFMT_RGB24, 3, 3), o(PFMT_YUV420P, 3, 3);
    std::memset(s.pic().data[0], 0, size_t(s.pic().linesize[0]) * 3);
    o.fillNoise(2);
    const TestPicture was = o;
    conv.Convert(s.pic(), o.pic(), 0, 3);
    for (int line = 0; line < 3; ++line) {
        for (int x = 0; x < 3; ++x) {
            const uint8_t got = o.pic().data[0][line * o.pic().linesize[0] + x];
            const uint8_t old = was.pic().data[0][line * was.pic().linesize[0] + x];
            EXPECT_EQ(got, line < 2 && x < 2 ? 16 : old) << line << "," << x;
        }
    }
    EXPECT_EQ(o.pic().data[1][0], 128);
    EXPECT_EQ(o.pic().data[1][1], was.pic().data[1][1]);

    // Monochrome into NV12 fills luma only, most significant bit first.
    TRGBToYUVTable mono(PFMT_MONOWHITE, PFMT_NV12, 0, 1, 1, YUVSTD_SMPTE_170M);
    TestPicture m(PFMT_MONOWHITE, 8, 1), n(PFMT_NV12, 8, 1);
    m.pic().data[0][0] = 0x81;
    mono.Convert(m.pic(), n.pic(), 0, 1);
    EXPECT_EQ(n.pic().data[0][0], 16);
    EXPECT_EQ(n.pic().data[0][1], 235);
    EXPECT_EQ(n.pic().data[0][7], 16);
}

TEST(RgbToYuvValues, AlphaPlaneAndAyuv)
{
    for (KernelTier t : test::availableTiers()) {
        test::ScopedTier tier(t);
        TRGBToYUVTable conv(PFMT_BGRA32, PFMT_YUV420P, 0, 1, 1, YUVSTD_SMPTE_170M);
        TestPicture s(PFMT_BGRA32, 18, 4), d(PFMT_YUV420P, 18, 4, 0, 0, true);
        s.fillNoise(8);
        conv.Convert(s.pic(), d.pic(), 0, 4);
        for (int x = 0; x < 18; ++x)
            EXPECT_EQ(d.pic().data[3][2 * d.pic().linesize[3] + x],
                      s.pic().data[0][2 * s.pic().linesize[0] + 4 * x + 3]);
    }
    TRGBToYUVTable ayuv(PFMT_ARGB32, PFMT_AYUV, 0, 1, 1, YUVSTD_SMPTE_170M);
    TestPicture s(PFMT_ARGB32, 1, 1), d(PFMT_AYUV, 1, 1);
    const uint8_t px[4] = {77, 0, 0, 255};
    std::memcpy(s.pic().data[0], px, 4);
    ayuv.Convert(s.pic(), d.pic(), 0, 1);
    EXPECT_EQ(std::vector<uint8_t>(d.pic().data[0], d.pic().data[0] + 4), (std::vector<uint8_t>{111, 240, 41, 77}));
}

} // namespace
} // namespace zel::imaging
