// The resize front-end: flat pictures stay flat, results follow the
// continuous kernels, the vector kernels give the plain bytes, output
// stripes add up to the whole, and catalogue rows pick libswscale or their
// in-house alternative depending on what is loaded.

#include "imaging/resample_ops.h"
#include "imaging/resize.h"
#include "imaging/scaler_loaders.h"
#include "tasks/assertion.h"
#include "imaging/guarded_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace zel::imaging {
namespace {

using test::GuardedPicture;

const EPixelFormat kFormats[] = {PFMT_YUV420P, PFMT_NV12,  PFMT_YUV411P, PFMT_BGRA32,
                                 PFMT_RGB24,   PFMT_Y400A, PFMT_GRAY8};

struct Size {
    int sw, sh, dw, dh;
};

const Size kSizes[] = {{16, 12, 16, 12}, {13, 7, 40, 21}, {64, 48, 9, 5}, {3, 1, 1, 3}, {1, 1, 5, 4}};

class ResizeTest : public ::testing::Test {
protected:
    void SetUp() override { InitResampleOps(); }
};

TEST_F(ResizeTest, FlatPicturesStayFlatWithEveryInHouseKernel)
{
    for (int k = 0; k < kScalerCount; ++k) {
        const auto scaler = static_cast<EScaler>(k);
        if (ScalerCatalogue[k].provider != SCALER_PROVIDER_ZEL)
            continue;
        for (EPixelFormat f : kFormats) {
            for (const Size& s : kSizes) {
                GuardedPicture src(f, s.sw, s.sh), dst(f, s.dw, s.dh);
                for (int p = 0; p < 4; ++p)
                    if (src->data[p])
                        src.fill(p, static_cast<std::uint8_t>(37 + 50 * p));
                TPictureResizer r(f, s.sw, s.sh, s.dw, s.dh, scaler);
                ASSERT_TRUE(r.Ready());
                ASSERT_TRUE(r.Resize(*src, *dst));
                ASSERT_TRUE(dst.guardsIntact()) << ScalerCatalogue[k].name << " " << FormatInfo(f).name;
                for (int p = 0; p < 4; ++p)
                    for (int y = 0; dst->data[p] && y < dst.lines(p); ++y)
                        for (int x = 0; x < dst.bytes(p); ++x)
                            ASSERT_EQ(dst.at(p, x, y), 37 + 50 * p)
                                << ScalerCatalogue[k].name << " " << FormatInfo(f).name << " " << s.sw << "x" << s.sh
                                << "->" << s.dw << "x" << s.dh;
            }
        }
    }
}

// The continuous kernel in double precision, with the same edge rule.
double reference(ResizeKernel kernel, const GuardedPicture& pic, GuardedPicture& mut, int sw, int sh, int dw, int dh,
                 int x, int y)
{
    auto axis = [&](int src, int dst, int i, std::vector<std::pair<int, double>>& taps) {
        const double scale = double(src) / dst;
        const double widen = std::max(1.0, scale);
        const double centre = (i + 0.5) * scale - 0.5;
        const double support = ResizeKernelRadius(kernel) * widen;
        double sum = 0;
        for (int k = int(std::ceil(centre - support)); k <= int(std::floor(centre + support)); ++k) {
            const double w = ResizeKernelValue(kernel, (k - centre) / widen);
            taps.push_back({std::clamp(k, 0, src - 1), w});
            sum += w;
        }
        for (auto& t : taps)
            t.second /= sum;
    };
    (void)pic;
    std::vector<std::pair<int, double>> tx, ty;
    axis(sw, dw, x, tx);
    axis(sh, dh, y, ty);
    double v = 0;
    for (auto [sy, wy] : ty)
        for (auto [sx, wx] : tx)
            v += wy * wx * mut.at(0, sx, sy);
    return std::clamp(v, 0.0, 255.0);
}

TEST_F(ResizeTest, ResultsFollowTheContinuousKernels)
{
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> d(0, 255);
    for (EScaler scaler : {SCALER_ZEL_LINEAR, SCALER_ZEL_CUBIC, SCALER_ZEL_LANCZOS, SCALER_ZEL_BOX}) {
        const auto kernel = static_cast<ResizeKernel>(ScalerCatalogue[scaler].enum_);
        // Enlargement, and reductions of 2.8, 3 and 4 (Lanczos then needs 17 to 25 taps).
        for (const Size& s :
             {Size{20, 14, 47, 33}, Size{48, 40, 17, 13}, Size{96, 60, 32, 20}, Size{128, 96, 32, 24}}) {
            GuardedPicture src(PFMT_GRAY8, s.sw, s.sh), dst(PFMT_GRAY8, s.dw, s.dh);
            // Picture-like content: a smooth pattern with some noise.
            for (int y = 0; y < s.sh; ++y)
                for (int x = 0; x < s.sw; ++x)
                    src.at(0, x, y) = static_cast<std::uint8_t>(
                        std::clamp(128 + 90 * std::sin(0.45 * x + 0.3 * y) + d(rng) % 25 - 12, 0.0, 255.0));
            ASSERT_TRUE(ResizePicture(*src, *dst, scaler));
            double total = 0, bias = 0;
            for (int y = 0; y < s.dh; ++y)
                for (int x = 0; x < s.dw; ++x) {
                    const double want = reference(kernel, src, src, s.sw, s.sh, s.dw, s.dh, x, y);
                    const double err = dst.at(0, x, y) - want;
                    total += std::fabs(err);
                    bias += err;
                    // The final rounding, plus what the fixed-point weights
                    // and the intermediate's four fractional bits add.
                    ASSERT_LE(std::fabs(err), 1.5)
                        << ScalerCatalogue[scaler].name << " " << s.sw << "->" << s.dw << " at " << x << "," << y;
                }
            const double n = s.dw * s.dh;
            EXPECT_LE(total / n, 0.4) << ScalerCatalogue[scaler].name << " " << s.sw << "->" << s.dw;
            // Rounding, not truncation: no drift to darker values.
            EXPECT_LE(std::fabs(bias / n), 0.05) << ScalerCatalogue[scaler].name << " " << s.sw << "->" << s.dw;
        }
    }
}

TEST_F(ResizeTest, VectorKernelsGiveThePlainBytes)
{
    std::mt19937 rng(9);
    for (EPixelFormat f : {PFMT_BGRA32, PFMT_YUV420P, PFMT_RGB24}) {
        for (int w = 1; w <= 67; w += 6) {
            for (EScaler scaler : {SCALER_ZEL_LANCZOS, SCALER_ZEL_LINEAR, SCALER_ZEL_SPLINE}) {
                const int h = 2 * (w % 5) + 3;
                GuardedPicture src(f, w, h), plain(f, 71 - w, h + 4), vec(f, 71 - w, h + 4);
                src.randomise(rng);
                const TPictureResizer r(f, w, h, 71 - w, h + 4, scaler);
                ResampleOps = ResampleOpsForTier(KernelTier::Plain);
                r.Resize(*src, *plain);
                ResampleOps = ResampleOpsForTier(KernelTier::Avx2);
                r.Resize(*src, *vec);
                for (int p = 0; p < 4; ++p)
                    ASSERT_EQ(plain.buffer(p), vec.buffer(p)) << FormatInfo(f).name << " width " << w;
            }
        }
    }
    InitResampleOps();
}

TEST_F(ResizeTest, OutputStripesAddUpToTheWhole)
{
    std::mt19937 rng(10);
    GuardedPicture src(PFMT_YUV420P, 50, 37), whole(PFMT_YUV420P, 31, 45), parts(PFMT_YUV420P, 31, 45);
    src.randomise(rng);
    const TPictureResizer r(PFMT_YUV420P, 50, 37, 31, 45, SCALER_ZEL_CUBIC);
    r.ResizeLines(*src, *whole, 0, 45);
    for (int first = 0; first < 45; first += 7)
        r.ResizeLines(*src, *parts, first, std::min(7, 45 - first));
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(whole.buffer(p), parts.buffer(p)) << "plane " << p;
}

TEST_F(ResizeTest, RowsUseLibswscaleOrTheirAlternative)
{
    FinalizeScalerLibraries();
    const char* missing[] = {"libzel-no-such-scaler.so", nullptr};
    EXPECT_FALSE(LoadSwsLibraryFrom(missing));
    {
        TPictureResizer r(PFMT_BGRA32, 32, 32, 16, 16, SCALER_SWS_BICUBIC);
        EXPECT_EQ(r.provider(), SCALER_PROVIDER_ZEL);
        EXPECT_EQ(r.kernelRow(), SCALER_ZEL_CUBIC);
    }
    EXPECT_EQ(TPictureResizer(PFMT_BGRA32, 8, 8, 4, 4, SCALER_IPP_SUPER).kernelRow(), SCALER_ZEL_LANCZOS);

    const int loaded = InitScalerLibraries();
    EXPECT_EQ(loaded & 2, 0); // the maker's library is not installed here
    if (!(loaded & 4))
        GTEST_SKIP() << "libswscale is not installed";
    // Every format the back-end names: smooth gradients that differ per byte
    // position and plane, so that a name standing for another layout shows.
    for (EPixelFormat f : {PFMT_BGRA32, PFMT_ARGB32, PFMT_RGB24, PFMT_BGR24, PFMT_YUV420P, PFMT_YUV422P, PFMT_YUV444P,
                           PFMT_NV12, PFMT_NV21, PFMT_GRAY8}) {
        ASSERT_NE(SwsPixelFormatName(f), nullptr);
        GuardedPicture src(f, 40, 32), viaSws(f, 20, 16), inHouse(f, 20, 16);
        const TPixelFormatInformation& info = FormatInfo(f);
        for (int p = 0; p < 4; ++p) {
            // Interleaved samples per pixel of the plane.
            const int c = p == 0 && info.nb_planes == 1 ? info.bpp / 8 : (p == 1 && info.nb_planes == 2 ? 2 : 1);
            for (int y = 0; src->data[p] && y < src.lines(p); ++y)
                for (int x = 0; x < src.bytes(p); ++x)
                    src.at(p, x, y) = static_cast<std::uint8_t>(20 + 40 * p + (x % c) * 30 + (x / c) + 2 * y);
        }
        TPictureResizer sws(f, 40, 32, 20, 16, SCALER_SWS_BILINEAR);
        ASSERT_EQ(sws.provider(), SCALER_PROVIDER_SWS) << FormatInfo(f).name;
        ASSERT_TRUE(sws.Resize(*src, *viaSws));
        ASSERT_TRUE(ResizePicture(*src, *inHouse, SCALER_ZEL_LINEAR));
        for (int p = 0; p < 4; ++p)
            for (int y = 0; viaSws->data[p] && y < viaSws.lines(p); ++y)
                for (int x = 0; x < viaSws.bytes(p); ++x)
                    ASSERT_NEAR(viaSws.at(p, x, y), inHouse.at(p, x, y), 6)
                        << FormatInfo(f).name << " plane " << p << " at " << x << "," << y;
    }
}

TEST(ScalerLoaderDeathTest, LibraryWithoutTheExportsIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FinalizeScalerLibraries();
    const char* impostor[] = {"libz.so.1", nullptr};
    EXPECT_DEATH(LoadSwsLibraryFrom(impostor), "missing export sws_freeContext.*U_AllResamplers, line 656");
    EXPECT_DEATH(LoadZelScalerLibraryFrom(impostor), "missing export zels_freeContext.*U_AllResamplers, line 617");
    // The other tests of this program expect the library's start-up state.
    InitScalerLibraries();
}

namespace {
std::vector<std::string> g_failures;
void recordFailure(const char* message, const char*, int) { g_failures.emplace_back(message); }
} // namespace

TEST(ScalerLoader, HostHookThatReturnsLeavesTheLibraryAbsent)
{
    FinalizeScalerLibraries();
    g_failures.clear();
    const auto previous = tasks::SetAssertionHook(&recordFailure);
    const char* impostor[] = {"libz.so.1", nullptr};
    EXPECT_FALSE(LoadSwsLibraryFrom(impostor));
    tasks::SetAssertionHook(previous);
    EXPECT_FALSE(SwsLibraryLoaded());
    EXPECT_EQ(SwsLibrary.sws_scale, nullptr);
    // Every missing export is named, in the order they are resolved.
    ASSERT_EQ(g_failures.size(), 3u);
    EXPECT_NE(g_failures[0].find("sws_freeContext"), std::string::npos);
    EXPECT_NE(g_failures[2].find("line 660"), std::string::npos);
    InitScalerLibraries();
}

TEST(ScalerCatalogueTest, RowsKeepTheirProvidersAndFallBackInHouse)
{
    EXPECT_STREQ(ScalerCatalogue[SCALER_ZEL_LANCZOS].name, "Windowed sinc Lanczos (Zel)");
    EXPECT_EQ(ScalerCatalogue[SCALER_SWS_SPLINE].enum_, 1024);
    for (int k = 0; k < kScalerCount; ++k) {
        const TScalerInformation& row = ScalerCatalogue[k];
        EXPECT_EQ(ScalerCatalogue[row.alternative].provider, SCALER_PROVIDER_ZEL) << row.name;
        EXPECT_FALSE(row.omp);
        if (row.provider == SCALER_PROVIDER_ZEL) {
            EXPECT_EQ(row.alternative, k);
            EXPECT_EQ(row.enum_, k);
        }
    }
}

} // namespace
} // namespace zel::imaging
