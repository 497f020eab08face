#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/yuv2rgb_row_p.h"
#include "imaging/yuv2rgb_table.h"
#include "imaging_test_support.h"
#include "picture_builder.h"
#include "rgb_layout.h"

namespace zel::imaging {
namespace {

using test::TestPicture;
using test::Cell;
using test::MatrixCase;

struct Adjust {
    float brightness, contrast, saturation;
    TYUVStandard standard;
};
// clang-format off
const Adjust kAdjustments[] = {
    {0.0f, 1.0f, 1.0f, YUVSTD_SMPTE_170M},
    {16.0f, 1.2f, 0.7f, YUVSTD_ITU_709},
    {-23.5f, 0.8f, 1.6f, YUVSTD_SMPTE_240M},
    {5.0f, 1.0f, 0.0f, YUVSTD_FCC},
    {-7.0f, 1.0f, -1.0f, YUVSTD_ITU_709},
};
// clang-format on

// ---- the per-pixel rule, read from the converter's public tables ----------

struct Sample {
    int y, u, v, a;
    bool covered; // inside a whole chroma cell
};

Sample sampleAt(const TZelPictureBase& s, int x, int line)
{
    const TPixelFormatInformation& info = PixelFormatInfo[s.pixel_format];
    const uint8_t* l0 = s.data[0] + ptrdiff_t(line) * s.linesize[0];
    Sample r{0, 0, 0, -1, true};
    auto cellCovered = [&](int xs, int ys) { return x < ((s.width >> xs) << xs) && line < ((s.height >> ys) << ys); };
    switch (s.pixel_format) {
    case PFMT_NV12:
    case PFMT_NV21: {
        const uint8_t* c = s.data[1] + ptrdiff_t(line >> 1) * s.linesize[1] + 2 * (x >> 1);
        const bool vFirst = s.pixel_format == PFMT_NV21;
        return {l0[x], c[vFirst ? 1 : 0], c[vFirst ? 0 : 1], -1, cellCovered(1, 1)};
    }
    case PFMT_YUYV422: {
        const uint8_t* g = l0 + 4 * (x / 2);
        return {g[x % 2 ? 2 : 0], g[1], g[3], -1, cellCovered(1, 0)};
    }
    case PFMT_UYVY422: {
        const uint8_t* g = l0 + 4 * (x / 2);
        return {g[x % 2 ? 3 : 1], g[0], g[2], -1, cellCovered(1, 0)};
    }
    case PFMT_UYYVYY411: {
        static constexpr int kY[4] = {1, 2, 4, 5};
        const uint8_t* g = l0 + 6 * (x / 4);
        return {g[kY[x % 4]], g[0], g[3], -1, cellCovered(2, 0)};
    }
    case PFMT_AYUV: {
        const uint8_t* g = l0 + 4 * x;
        return {g[2], g[1], g[0], g[3], true};
    }
    default: {
        const int xs = info.x_chroma_shift, ys = info.y_chroma_shift;
        r.y = l0[x];
        r.u = s.data[1][ptrdiff_t(line >> ys) * s.linesize[1] + (x >> xs)];
        r.v = s.data[2][ptrdiff_t(line >> ys) * s.linesize[2] + (x >> xs)];
        if (s.data[3])
            r.a = s.data[3][ptrdiff_t(line) * s.linesize[3] + x];
        r.covered = cellCovered(xs, ys);
        return r;
    }
    }
}

// Writes the expected bytes of one pixel by the OR-of-entries rule.
void expectedPixel(const TYUVToRGBTable& t, EPixelFormat dst, const Sample& s, uint8_t* out)
{
    const int bpp = PixelFormatInfo[dst].bpp;
    const int is = t.itemSize();
    const uint8_t* r = t.rV[s.v] + is * s.y;
    const uint8_t* g = t.gU[s.u] + t.gV[s.v] + is * s.y;
    const uint8_t* b = t.bU[s.u] + is * s.y;
    if (bpp == 24) {
        const bool rgb = dst == PFMT_RGB24;
        out[0] = rgb ? *r : *b;
        out[1] = *g;
        out[2] = rgb ? *b : *r;
        return;
    }
    for (int k = 0; k < is; ++k)
        out[k] = uint8_t(r[k] | g[k] | b[k]);
}

// Checks every pixel of the stripe against the rule, and that nothing else changed.
void checkAgainstRule(const TYUVToRGBTable& conv, const TestPicture& src, const TestPicture& before,
                      const TestPicture& after, int start, int stripe, bool writes)
{
    const EPixelFormat dst = after.pic().pixel_format;
    const int bytes = test::rgbBytes(dst);
    const TZelPictureBase& s = src.pic();
    const bool planarAlpha = s.data[3] && PixelFormatInfo[dst].bpp == 32;
    const int alphaAt = conv.Alpha_lsb ? 0 : 3;
    for (int line = 0; line < after.lines(0); ++line) {
        const uint8_t* was = before.pic().data[0] + ptrdiff_t(line) * before.pic().linesize[0];
        const uint8_t* got = after.pic().data[0] + ptrdiff_t(line) * after.pic().linesize[0];
        const bool inStripe = line >= start && line < start + stripe;
        for (int x = 0; x < after.pic().linesize[0] / bytes; ++x) {
            uint8_t want[4];
            std::memcpy(want, was + x * bytes, bytes);
            if (inStripe && x < s.width && writes) {
                // The cell walk is relative to the stripe's first line.
                Sample smp = sampleAt(s, x, line);
                const int ys = PixelFormatInfo[s.pixel_format].y_chroma_shift;
                smp.covered = smp.covered && (line - start) < ((stripe >> ys) << ys);
                if (smp.covered)
                    expectedPixel(conv, dst, smp, want);
                if (smp.a >= 0 && (planarAlpha || s.pixel_format == PFMT_AYUV))
                    want[alphaAt] = uint8_t(smp.a);
            }
            ASSERT_EQ(0, std::memcmp(want, got + x * bytes, bytes))
                << PixelFormatInfo[dst].name << " line " << line << " x " << x;
        }
    }
}

// ---- every vector tier gives the plain routine's bytes ---------------------

struct TierCase {
    EPixelFormat src;
    EPixelFormat dst;
    KernelTier tier;
};

class YuvToRgbKernels : public ::testing::TestWithParam<TierCase> {};

TEST_P(YuvToRgbKernels, MatchThePlainRoutineByteForByte)
{
    const TierCase& c = GetParam();
    for (const Adjust& adj : kAdjustments) {
        std::unique_ptr<TYUVToRGBTable> plain, vec;
        {
            test::ScopedTier t(KernelTier::Plain);
            plain = std::make_unique<TYUVToRGBTable>(c.src, c.dst, adj.brightness, adj.contrast, adj.saturation,
                                                     adj.standard);
        }
        {
            test::ScopedTier t(c.tier);
            vec = std::make_unique<TYUVToRGBTable>(c.src, c.dst, adj.brightness, adj.contrast, adj.saturation,
                                                   adj.standard);
        }
        ASSERT_TRUE(plain->Ready());
        ASSERT_TRUE(vec->Ready());
        const bool wide = PixelFormatInfo[c.dst].bpp == 32 || c.tier == KernelTier::Avx2;
        if ((c.tier == KernelTier::Sse2 || c.tier == KernelTier::Avx2) && wide) {
            // The fixed-point form matches these tables; otherwise the table kernel would run.
            EXPECT_STREQ(vec->KernelName(), KernelTierName(c.tier)) << adj.brightness;
            // The default adjustments also get the chroma offsets computed, not read.
            if (&adj == &kAdjustments[0]) {
                EXPECT_TRUE(vec->fixedPoint()->arithmeticChroma);
            }
            // Unit contrast (any saturation sign) takes the 16-bit word kernel
            // on the 32-, 24- and 16-bit layouts; the widths below cover its
            // steps and tails.
            if (c.tier == KernelTier::Avx2 && VectorLayout(c.dst) < 10 && adj.contrast == 1.0f) {
                EXPECT_TRUE(vec->fixedPoint()->word.valid) << adj.saturation;
            }
        }
        for (int width = 1; width <= 67; ++width) {
            const int height = 5 + 2 * (width % 3);
            const int pad = width % 5 * 3;
            const int mis = width % 4;
            const bool alpha = width % 2 == 0;
            TestPicture src(c.src, width, height, pad, mis, alpha);
            src.fillNoise(uint32_t(width));
            TestPicture a(c.dst, width, height, pad + 1, 3 - mis), b(c.dst, width, height, pad + 1, 3 - mis);
            a.fillNoise(99);
            b.fillNoise(99);
            const TestPicture before = a;
            const int start = width % 3 == 0 ? 2 : 0;
            const int stripe = height - start;
            plain->Convert(src.pic(), a.pic(), start, stripe);
            vec->Convert(src.pic(), b.pic(), start, stripe);
            ASSERT_TRUE(a.sameBytes(b)) << "width " << width << " tier " << KernelTierName(c.tier);
            if (c.tier == KernelTier::Plain)
                checkAgainstRule(*plain, src, before, a, start, stripe, true);
        }
    }
}

std::vector<TierCase> tierCases()
{
    std::vector<TierCase> cases;
    for (KernelTier t : test::availableTiers()) {
        for (EPixelFormat d : {PFMT_BGRA32, PFMT_RGBA32, PFMT_ARGB32, PFMT_ABGR32, PFMT_RGB24, PFMT_BGR24,
                               PFMT_RGB565LE, PFMT_BGR565LE, PFMT_RGB555LE, PFMT_BGR555LE, PFMT_RGB8, PFMT_BGR8}) {
            cases.push_back({PFMT_YUV420P, d, t});
            cases.push_back({PFMT_YUVJ420P, d, t});
        }
        cases.push_back({PFMT_NV12, PFMT_BGR24, t});
        cases.push_back({PFMT_NV21, PFMT_RGB24, t});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tiers, YuvToRgbKernels, ::testing::ValuesIn(tierCases()), [](const auto& info) {
    return test::pairName(info.param.src, info.param.dst) + "_" + KernelTierName(info.param.tier);
});

// Every (U, V) pair once per 2x2 block: U runs along a chroma line and V down
// the chroma lines, with noise luma, so each chroma term of the vector
// kernels is checked for all 65536 pairs, not only the ones noise hits.
TEST(YuvToRgbKernelsExhaustive, EveryChromaPairMatchesThePlainRoutine)
{
    const Adjust cases[] = {kAdjustments[0], kAdjustments[4], {0.0f, 1.0f, 1.0f, YUVSTD_ITU_709}};
    TestPicture src(PFMT_YUV420P, 512, 512);
    src.fillNoise(7);
    TZelPictureBase& s = src.pic();
    for (int r = 0; r < 256; ++r) {
        for (int k = 0; k < 256; ++k) {
            s.data[1][r * s.linesize[1] + k] = uint8_t(k);
            s.data[2][r * s.linesize[2] + k] = uint8_t(r);
        }
    }
    for (EPixelFormat full : {PFMT_YUV420P, PFMT_YUVJ420P}) {
        s.pixel_format = full;
        for (const Adjust& adj : cases) {
            for (EPixelFormat dst : {PFMT_BGRA32, PFMT_ABGR32, PFMT_BGR24, PFMT_RGB565LE, PFMT_BGR555LE}) {
                TYUVToRGBTable plain = [&] {
                    test::ScopedTier t(KernelTier::Plain);
                    return TYUVToRGBTable(full, dst, adj.brightness, adj.contrast, adj.saturation, adj.standard);
                }();
                for (KernelTier tier : test::availableTiers()) {
                    test::ScopedTier t(tier);
                    TYUVToRGBTable vec(full, dst, adj.brightness, adj.contrast, adj.saturation, adj.standard);
                    TestPicture a(dst, 512, 512), b(dst, 512, 512);
                    plain.Convert(s, a.pic(), 0, 512);
                    vec.Convert(s, b.pic(), 0, 512);
                    ASSERT_TRUE(a.sameBytes(b))
                        << PixelFormatInfo[dst].name << " " << KernelTierName(tier) << " " << adj.saturation;
                }
            }
        }
    }
}

// Adjustments far from the defaults (zero or negative contrast, strong
// saturation) keep every table read inside the tables and every tier equal.
TEST(YuvToRgbKernelsExtreme, StayInsideTheTablesAndAgree)
{
    const Adjust extremes[] = {{0, 0.0f, 1.0f, YUVSTD_SMPTE_170M},
                               {10, -1.0f, 1.0f, YUVSTD_ITU_709},
                               {-40, 2.5f, 3.0f, YUVSTD_FCC},
                               {300, 1.0f, -2.0f, YUVSTD_SMPTE_240M}};
    for (const Adjust& adj : extremes) {
        for (EPixelFormat dst : {PFMT_BGRA32, PFMT_RGB24, PFMT_RGB565LE}) {
            TestPicture src(PFMT_YUV420P, 37, 6);
            src.fillNoise(17);
            std::vector<TestPicture> outs;
            for (KernelTier t : test::availableTiers()) {
                test::ScopedTier tier(t);
                TYUVToRGBTable conv(PFMT_YUV420P, dst, adj.brightness, adj.contrast, adj.saturation, adj.standard);
                ASSERT_TRUE(conv.Ready());
                outs.emplace_back(dst, 37, 6);
                conv.Convert(src.pic(), outs.back().pic(), 0, 6);
            }
            for (const TestPicture& o : outs)
                EXPECT_TRUE(o.sameBytes(outs.front())) << adj.contrast << " " << PixelFormatInfo[dst].name;
        }
    }
    // Zero contrast makes every pixel black (no gain), whatever the chroma.
    TYUVToRGBTable flat(PFMT_YUV420P, PFMT_RGB24, 0, 0.0f, 1.0f, YUVSTD_SMPTE_170M);
    TestPicture s(PFMT_YUV420P, 2, 2), d(PFMT_RGB24, 2, 2);
    s.fillNoise(3);
    flat.Convert(s.pic(), d.pic(), 0, 2);
    EXPECT_EQ(test::readRgb(PFMT_RGB24, d.pic().data[0]), (std::array<int, 3>{0, 0, 0}));
}

// ---- the routine matrix ---------------------------------------------------

// clang-format off
const MatrixCase kMatrix[] = {
    {PFMT_YUV420P, PFMT_RGB24, Cell::Writes},     {PFMT_YUV420P, PFMT_BGR565LE, Cell::Writes},
    {PFMT_YUV420P, PFMT_RGB8, Cell::Writes},      {PFMT_YUVJ420P, PFMT_BGR24, Cell::Writes},
    {PFMT_YUV422P, PFMT_BGRA32, Cell::Writes},    {PFMT_YUV422P, PFMT_RGB24, Cell::Writes},
    {PFMT_YUVJ422P, PFMT_RGB565LE, Cell::Empty},  {PFMT_YUV422P, PFMT_BGR8, Cell::Empty},
    {PFMT_YUV440P, PFMT_ARGB32, Cell::Writes},    {PFMT_YUVJ440P, PFMT_BGR24, Cell::Writes},
    {PFMT_YUV444P, PFMT_RGBA32, Cell::Writes},    {PFMT_YUVJ444P, PFMT_RGB24, Cell::Writes},
    {PFMT_YUV444P, PFMT_RGB555LE, Cell::Empty},   {PFMT_YUV410P, PFMT_ABGR32, Cell::Writes},
    {PFMT_YUV410P, PFMT_BGR24, Cell::Writes},     {PFMT_YUV411P, PFMT_BGRA32, Cell::Writes},
    {PFMT_YUV411P, PFMT_RGB8, Cell::Empty},       {PFMT_YUVJ411P, PFMT_BGRA32, Cell::Writes},
    {PFMT_YUVJ411P, PFMT_RGB24, Cell::None},      {PFMT_YUVJ411P, PFMT_RGB565LE, Cell::None},
    {PFMT_NV12, PFMT_BGRA32, Cell::None},         {PFMT_NV12, PFMT_RGB24, Cell::Writes},
    {PFMT_NV21, PFMT_BGR24, Cell::Writes},        {PFMT_NV21, PFMT_RGB565LE, Cell::Empty},
    {PFMT_YUYV422, PFMT_BGRA32, Cell::Writes},    {PFMT_YUYV422, PFMT_RGB24, Cell::Writes},
    {PFMT_UYVY422, PFMT_ARGB32, Cell::Writes},    {PFMT_UYVY422, PFMT_BGR8, Cell::Empty},
    {PFMT_UYYVYY411, PFMT_RGBA32, Cell::Writes},  {PFMT_UYYVYY411, PFMT_BGR24, Cell::Writes},
    {PFMT_AYUV, PFMT_BGRA32, Cell::Writes},       {PFMT_AYUV, PFMT_ARGB32, Cell::Writes},
    {PFMT_AYUV, PFMT_RGB24, Cell::None},          {PFMT_YUV420P16LE, PFMT_BGRA32, Cell::None},
    {PFMT_YUV420P, PFMT_RGB48LE, Cell::None},     {PFMT_YUV420P, PFMT_ARGB64LE, Cell::None},
    {PFMT_YUV420P, PFMT_RGB4, Cell::None},        {PFMT_YUV420P, PFMT_BGR4, Cell::None},
    {PFMT_YUV420P, PFMT_DXVA2_VLD, Cell::None},   {PFMT_YUV16J422P, PFMT_BGRA32, Cell::None},
};
// clang-format on

class YuvToRgbMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(YuvToRgbMatrix, ServesTheCellOfThePair)
{
    const MatrixCase& c = GetParam();
    ASSERT_TRUE(TYUVToRGBTable::CanConvert(c.src, c.dst));
    TYUVToRGBTable conv(c.src, c.dst, 0.0f, 1.0f, 1.0f, YUVSTD_SMPTE_170M);
    EXPECT_EQ(conv.Ready(), c.cell != Cell::None);
    if (!conv.Ready())
        return;
    for (int width : {1, 6, 13}) {
        const int height = 9;
        TestPicture src(c.src, width, height, 3, 1, true);
        src.fillNoise(uint32_t(width) + 5);
        TestPicture dst(c.dst, width, height, 2, 2);
        dst.fillNoise(7);
        const TestPicture before = dst;
        // A stripe starting on a whole cell of every format, of odd size.
        conv.Convert(src.pic(), dst.pic(), 4, 5);
        if (c.cell == Cell::Empty)
            EXPECT_TRUE(dst.sameBytes(before));
        else
            checkAgainstRule(conv, src, before, dst, 4, 5, true);
        conv.Convert(src.pic(), dst.pic(), 0, 0); // an empty stripe writes nothing
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, YuvToRgbMatrix, ::testing::ValuesIn(kMatrix),
                         [](const auto& info) { return test::pairName(info.param.src, info.param.dst); });

// ---- values ---------------------------------------------------------------

std::array<int, 3> convertOne(EPixelFormat src, EPixelFormat dst, int y, int u, int v, float brightness = 0,
                              float saturation = 1)
{
    TYUVToRGBTable conv(src, dst, brightness, 1.0f, saturation, YUVSTD_SMPTE_170M);
    EXPECT_TRUE(conv.Ready());
    TestPicture s(src, 2, 2), d(dst, 2, 2);
    std::memset(s.pic().data[0], y, size_t(s.pic().linesize[0]) * 2);
    s.pic().data[1][0] = uint8_t(u);
    s.pic().data[2][0] = uint8_t(v);
    conv.Convert(s.pic(), d.pic(), 0, 2);
    return test::readRgb(dst, d.pic().data[0] + d.pic().linesize[0] + test::rgbBytes(dst));
}

TEST(YuvToRgbValues, BlackAndWhiteInEveryDepth)
{
    for (EPixelFormat dst : test::kRgbOutputs) {
        SCOPED_TRACE(PixelFormatInfo[dst].name);
        const auto bits = test::rgbFieldBits(dst);
        const std::array<int, 3> white{(1 << bits[0]) - 1, (1 << bits[1]) - 1, (1 << bits[2]) - 1};
        const std::array<int, 3> black{0, 0, 0};
        EXPECT_EQ(convertOne(PFMT_YUV420P, dst, 16, 128, 128), black);
        EXPECT_EQ(convertOne(PFMT_YUV420P, dst, 235, 128, 128), white);
        EXPECT_EQ(convertOne(PFMT_YUV420P, dst, 0, 128, 128), black);
        EXPECT_EQ(convertOne(PFMT_YUV420P, dst, 255, 128, 128), white);
        EXPECT_EQ(convertOne(PFMT_YUVJ420P, dst, 0, 128, 128), black);
        EXPECT_EQ(convertOne(PFMT_YUVJ420P, dst, 255, 128, 128), white);
    }
}

TEST(YuvToRgbValues, GreyAdjustmentsAndPrimaries)
{
    using A = std::array<int, 3>;
    EXPECT_EQ(convertOne(PFMT_YUVJ420P, PFMT_BGRA32, 128, 128, 128), (A{128, 128, 128}));
    // Brightness 16 moves limited-range black to Y = 0 and white to Y = 219.
    EXPECT_EQ(convertOne(PFMT_YUV420P, PFMT_BGRA32, 0, 128, 128, 16.0f), (A{0, 0, 0}));
    EXPECT_EQ(convertOne(PFMT_YUV420P, PFMT_BGRA32, 219, 128, 128, 16.0f), (A{255, 255, 255}));
    // Saturation 0 gives grey whatever the chroma.
    const A grey = convertOne(PFMT_YUV420P, PFMT_RGB24, 120, 128, 128);
    EXPECT_EQ(convertOne(PFMT_YUV420P, PFMT_RGB24, 120, 20, 240, 0.0f, 0.0f), grey);
    EXPECT_EQ(grey[0], grey[1]);
    // Full-range red by the BT.601 formula: (76, 84, 255) is pure red.
    const A red = convertOne(PFMT_YUVJ420P, PFMT_RGB24, 76, 85, 255);
    EXPECT_GE(red[0], 253);
    EXPECT_LE(red[1], 2);
    EXPECT_LE(red[2], 2);
}

TEST(YuvToRgbValues, ByteLayoutsAndBitFields)
{
    struct Case {
        EPixelFormat dst;
        std::vector<uint8_t> bytes; // of limited-range white with alpha
    };
    // clang-format off
    const Case cases[] = {
        {PFMT_BGRA32, {255, 255, 255, 255}}, {PFMT_ARGB32, {255, 255, 255, 255}},
        {PFMT_RGB565LE, {0xFF, 0xFF}},       {PFMT_RGB555LE, {0xFF, 0x7F}},
        {PFMT_RGB565BE, {0xFF, 0xFF}},       {PFMT_RGB444LE, {0xFF, 0x0F}},
        {PFMT_RGB8, {0xFF}},                 {PFMT_RGB4_BYTE, {0x0F}},
    };
    // clang-format on
    for (const Case& c : cases) {
        TYUVToRGBTable conv(PFMT_YUV420P, c.dst, 0, 1, 1, YUVSTD_SMPTE_170M);
        TestPicture s(PFMT_YUV420P, 2, 2), d(c.dst, 2, 2);
        std::memset(s.pic().data[0], 235, size_t(s.pic().linesize[0]) * 2);
        s.pic().data[1][0] = s.pic().data[2][0] = 128;
        conv.Convert(s.pic(), d.pic(), 0, 2);
        EXPECT_EQ(std::vector<uint8_t>(d.pic().data[0], d.pic().data[0] + c.bytes.size()), c.bytes)
            << PixelFormatInfo[c.dst].name;
    }
    // A mid grey keeps green in bits 5-10 (565) or 5-9 (555) with bit 15 clear.
    TYUVToRGBTable c565(PFMT_YUVJ420P, PFMT_RGB565LE, 0, 1, 1, YUVSTD_SMPTE_170M);
    EXPECT_EQ(test::readRgb(PFMT_RGB565LE, c565.gU[128] + c565.gV[128] + 2 * 128)[1], 32);
    TestPicture s(PFMT_YUVJ420P, 2, 2), d(PFMT_BGR555LE, 2, 2);
    std::memset(s.pic().data[0], 128, size_t(s.pic().linesize[0]) * 2);
    s.pic().data[1][0] = s.pic().data[2][0] = 128;
    TYUVToRGBTable c555(PFMT_YUVJ420P, PFMT_BGR555LE, 0, 1, 1, YUVSTD_SMPTE_170M);
    c555.Convert(s.pic(), d.pic(), 0, 2);
    const int px = d.pic().data[0][0] | d.pic().data[0][1] << 8;
    EXPECT_EQ((px >> 5) & 31, 16);
    EXPECT_EQ(px >> 15, 0);
}

TEST(YuvToRgbValues, PlaneThreeBecomesAlpha)
{
    for (EPixelFormat dst : test::kRgb32Layouts) {
        for (KernelTier t : test::availableTiers()) {
            test::ScopedTier tier(t);
            TYUVToRGBTable conv(PFMT_YUV420P, dst, 0, 1, 1, YUVSTD_SMPTE_170M);
            TestPicture s(PFMT_YUV420P, 9, 4, 0, 0, true), d(dst, 9, 4);
            s.fillNoise(3);
            conv.Convert(s.pic(), d.pic(), 0, 4);
            const int at = PixelFormatInfo[dst].alpha_bytepos;
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(d.pic().data[0][3 * d.pic().linesize[0] + 4 * x + at],
                          s.pic().data[3][3 * s.pic().linesize[3] + x]);
            // Without plane 3 the alpha stays opaque.
            TestPicture s2(PFMT_YUV420P, 8, 2), d2(dst, 8, 2);
            s2.fillNoise(4);
            conv.Convert(s2.pic(), d2.pic(), 0, 2);
            EXPECT_EQ(d2.pic().data[0][4 * 5 + at], 255);
        }
    }
}

} // namespace
} // namespace zel::imaging
