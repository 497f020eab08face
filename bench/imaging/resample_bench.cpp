// Resizing and the other converters against their peers, single thread:
// the row kernels at each vector level against the plain ones, the in-house
// separable kernels against libswscale (loaded at run time, same method),
// RGB reorderings and 4:2:2 to 4:2:0 against libyuv.

#include "imaging/converter.h"
#include "imaging/cpuinfo.h"
#include "imaging/picture_ops.h"
#include "imaging/resample_ops.h"
#include "imaging/resize.h"
#include "imaging/resize_filters.h"
#include "imaging/rgb2rgb.h"
#include "imaging/scaler_loaders.h"
#include "imaging/yuv2yuv.h"
#include "bench/imaging/resample_bench_util.h"

#include <libyuv.h>

#include <vector>

namespace zel::imaging::bench {
namespace {

void setUp()
{
    InitialiseCpuInfo();
    FillRangeTables();
    InitPictureOps();
    InitResampleOps();
    InitScalerLibraries();
}

constexpr int kSrcW = 1920, kSrcH = 1080, kDstW = 1280, kDstH = 720;

struct ResizeRow {
    EScaler inHouse;
    EScaler sws;
    const char* name;
};

const ResizeRow kRows[] = {
    {SCALER_ZEL_LINEAR, SCALER_SWS_BILINEAR, "linear"},
    {SCALER_ZEL_CUBIC, SCALER_SWS_BICUBIC, "cubic"},
    {SCALER_ZEL_LANCZOS, SCALER_SWS_LANCZOS, "lanczos"},
};

void resizeBench(benchmark::State& state, EPixelFormat fmt, bool viaSws)
{
    setUp();
    const ResizeRow& row = kRows[state.range(0)];
    const EScaler scaler = viaSws ? row.sws : row.inHouse;
    OwnedPicture src(fmt, kSrcW, kSrcH), dst(fmt, kDstW, kDstH);
    randomise(*src, 2);
    TPictureResizer r(fmt, kSrcW, kSrcH, kDstW, kDstH, scaler);
    if (viaSws && r.provider() != SCALER_PROVIDER_SWS) {
        state.SkipWithError("libswscale is not available");
        return;
    }
    const std::string key = std::string(FormatInfo(fmt).name) + "_" + row.name;
    timedLoop(state, double(kDstW) * kDstH, (viaSws ? "sws_" : "zel_") + key, viaSws ? std::string() : "sws_" + key,
              [&] {
                  r.Resize(*src, *dst);
                  benchmark::DoNotOptimize(dst->data[0]);
              });
    state.SetLabel(std::string(row.name) + (viaSws ? " libswscale" : " in-house"));
}

void BM_ResizeBgraSws(benchmark::State& s) { resizeBench(s, PFMT_BGRA32, true); }
void BM_ResizeBgra(benchmark::State& s) { resizeBench(s, PFMT_BGRA32, false); }
void BM_ResizeI420Sws(benchmark::State& s) { resizeBench(s, PFMT_YUV420P, true); }
void BM_ResizeI420(benchmark::State& s) { resizeBench(s, PFMT_YUV420P, false); }

// The row kernels alone at each kernel tier: a 6-tap vertical pass over a
// BGRA line of 1920 pixels, and the 6-tap horizontal passes down to 1280.
void rowBench(benchmark::State& state, bool vertical, int channels)
{
    setUp();
    const auto tier = static_cast<KernelTier>(state.range(0));
    const TResampleOps ops = ResampleOpsForTier(tier);
    const int srcW = 1920, dstW = 1280, taps = 6;
    std::vector<std::vector<std::uint8_t>> lines(taps, std::vector<std::uint8_t>(srcW * 4, 77));
    TVFilterDesc v;
    v.taps = taps;
    const std::int16_t w[taps] = {-3, 9, 26, 26, 9, -3};
    for (int k = 0; k < taps; ++k) {
        v.lines[k] = lines[k].data();
        v.weights[k] = w[k];
    }
    const AxisFilter h = BuildAxisFilter(ResizeKernel::Cubic, srcW, dstW, 256, true);
    int paddedTaps = 0;
    const std::vector<std::int16_t> padded = PadFilterWeights(h, paddedTaps);
    const std::vector<std::int16_t> grouped = GroupPaddedWeights(padded, paddedTaps);
    THFilterDesc hd{h.taps, h.start.data(), h.weights.data(), channels == 1 ? padded.data() : nullptr, paddedTaps};
    hd.groupedWeights = grouped.empty() ? nullptr : grouped.data();
    std::vector<std::int16_t> mid(srcW * 4 + 64, 100);
    std::vector<std::uint8_t> out(dstW * 4);
    const std::string key = std::string(vertical ? "vrow" : "hrow") + std::to_string(channels);
    timedLoop(state, vertical ? srcW : dstW, key + "_" + KernelTierName(tier),
              tier != KernelTier::Plain ? key + "_plain" : std::string(), [&] {
                  if (vertical)
                      ops.VFilterRow(v, mid.data(), srcW * channels);
                  else
                      (channels == 1 ? ops.HFilterRow1 : ops.HFilterRow4)(mid.data(), out.data(), dstW, hd);
                  benchmark::DoNotOptimize(mid.data());
                  benchmark::DoNotOptimize(out.data());
              });
    state.SetLabel(KernelTierName(tier));
}

void BM_VFilterRowBgra(benchmark::State& s) { rowBench(s, true, 4); }
void BM_HFilterRow1(benchmark::State& s) { rowBench(s, false, 1); }
void BM_HFilterRow4(benchmark::State& s) { rowBench(s, false, 4); }
constexpr int kPlain = int(KernelTier::Plain), kSse2 = int(KernelTier::Sse2), kAvx2 = int(KernelTier::Avx2);
BENCHMARK(BM_VFilterRowBgra)->Arg(kPlain)->Arg(kSse2)->Arg(kAvx2);
BENCHMARK(BM_HFilterRow1)->Arg(kPlain)->Arg(kSse2)->Arg(kAvx2);
BENCHMARK(BM_HFilterRow4)->Arg(kPlain)->Arg(kSse2);

BENCHMARK(BM_ResizeBgraSws)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeBgra)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeI420Sws)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeI420)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Converters of the same pair against libyuv: libyuv's "ARGB" is our BGRA32
// in memory, its "ABGR" our RGBA32 and its "RGB24" our BGR24.
constexpr int kW = 1920, kH = 1080;

void BM_LibyuvArgbToAbgr(benchmark::State& state)
{
    OwnedPicture src(PFMT_BGRA32, kW, kH), dst(PFMT_RGBA32, kW, kH);
    randomise(*src, 3);
    timedLoop(state, double(kW) * kH, "yuv_bgra_rgba", {}, [&] {
        libyuv::ARGBToABGR(src->data[0], src->linesize[0], dst->data[0], dst->linesize[0], kW, kH);
        benchmark::DoNotOptimize(dst->data[0]);
    });
}

void BM_LibyuvArgbToRgb24(benchmark::State& state)
{
    OwnedPicture src(PFMT_BGRA32, kW, kH), dst(PFMT_BGR24, kW, kH);
    randomise(*src, 3);
    timedLoop(state, double(kW) * kH, "yuv_bgra_bgr24", {}, [&] {
        libyuv::ARGBToRGB24(src->data[0], src->linesize[0], dst->data[0], dst->linesize[0], kW, kH);
        benchmark::DoNotOptimize(dst->data[0]);
    });
}

void BM_LibyuvI422ToI420(benchmark::State& state)
{
    OwnedPicture src(PFMT_YUV422P, kW, kH), dst(PFMT_YUV420P, kW, kH);
    randomise(*src, 3);
    timedLoop(state, double(kW) * kH, "yuv_i422_i420", {}, [&] {
        libyuv::I422ToI420(src->data[0], src->linesize[0], src->data[1], src->linesize[1], src->data[2],
                           src->linesize[2], dst->data[0], dst->linesize[0], dst->data[1], dst->linesize[1],
                           dst->data[2], dst->linesize[2], kW, kH);
        benchmark::DoNotOptimize(dst->data[0]);
    });
}

template <class Conv>
void converterBench(benchmark::State& state, EPixelFormat s, EPixelFormat d, const char* key, const char* peer)
{
    setUp();
    OwnedPicture src(s, kW, kH), dst(d, kW, kH);
    randomise(*src, 3);
    Conv conv(s, d, 0, 1, 1, YUVSTD_SMPTE_170M);
    timedLoop(state, double(kW) * kH, key, peer, [&] {
        conv.Convert(*src, *dst, 0, kH);
        benchmark::DoNotOptimize(dst->data[0]);
    });
}

void BM_RgbBgraToRgba(benchmark::State& s)
{
    converterBench<TRGBtoRGBConverter>(s, PFMT_BGRA32, PFMT_RGBA32, "zel_bgra_rgba", "yuv_bgra_rgba");
}
void BM_RgbBgraToBgr24(benchmark::State& s)
{
    converterBench<TRGBtoRGBConverter>(s, PFMT_BGRA32, PFMT_BGR24, "zel_bgra_bgr24", "yuv_bgra_bgr24");
}
void BM_RgbBgraToRgb8Dithered(benchmark::State& s)
{
    converterBench<TRGBtoRGBConverter>(s, PFMT_BGRA32, PFMT_RGB8, "zel_bgra_rgb8", "");
}
void BM_YuvI422ToI420(benchmark::State& s)
{
    converterBench<TYUVtoYUVConverter>(s, PFMT_YUV422P, PFMT_YUV420P, "zel_i422_i420", "yuv_i422_i420");
}

BENCHMARK(BM_LibyuvArgbToAbgr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbBgraToRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibyuvArgbToRgb24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbBgraToBgr24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RgbBgraToRgb8Dithered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibyuvI422ToI420)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YuvI422ToI420)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zel::imaging::bench
