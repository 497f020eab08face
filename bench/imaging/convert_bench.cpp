// Single-thread conversions at 1920 x 1080: our table converters (in the
// chosen, 16-byte and plain tiers) beside libyuv and libswscale on the same
// pictures, and the memory roof (a frame-sized copy kept in the last-level
// cache, and copies cycling through far more memory than the cache holds).

#include "bench/imaging/convert_bench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/imaging/convert_peers.h"
#include "imaging/picture_ops.h"
#include "imaging/rgb2yuv_table.h"
#include "imaging/yuv2rgb_table.h"

namespace zel::imaging::bench {

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kPixels = double(kWidth) * kHeight;
// Bytes an I420 <-> BGRA32 conversion moves per pixel (1.5 one way, 4 the other):
// the roof's copies are expressed in these pixels.
constexpr double kBytesPerPixel = 5.5;

struct Pair {
    const char* key;
    EPixelFormat src, dst;
    bool vectorPath; // our converter has 4:2:0 vector kernels for the pair
};

// clang-format off
const Pair kPairs[] = {
    {"I420_BGRA32", PFMT_YUV420P, PFMT_BGRA32, true},
    {"BGRA32_I420", PFMT_BGRA32, PFMT_YUV420P, true},
    {"I420_BGR24", PFMT_YUV420P, PFMT_BGR24, false},
    {"I420_RGB565LE", PFMT_YUV420P, PFMT_RGB565LE, false},
    {"BGR24_I420", PFMT_BGR24, PFMT_YUV420P, true},
    {"NV12_BGR24", PFMT_NV12, PFMT_BGR24, false},
    {"BGRA32_NV12", PFMT_BGRA32, PFMT_NV12, true},
    {"RGB565LE_I420", PFMT_RGB565LE, PFMT_YUV420P, false},
    {"I420_RGB8", PFMT_YUV420P, PFMT_RGB8, false},
};
// clang-format on

void randomise(TZelPictureBase& pic, unsigned seed)
{
    std::mt19937 rng(seed);
    for (int p = 0; p < 4; ++p) {
        if (!pic.data[p])
            continue;
        const TPixelFormatInformation& info = FormatInfo(pic.pixel_format);
        const int lines =
            (p == 1 || p == 2) ? (pic.height + (1 << info.y_chroma_shift) - 1) >> info.y_chroma_shift : pic.height;
        for (long i = 0; i < long(pic.linesize[p]) * lines; ++i)
            pic.data[p][i] = uint8_t(rng());
    }
}

std::unique_ptr<TColorConverterBase> makeOurs(const Pair& p, Tier tier)
{
    TierOverride t(tier);
    if (FormatInfo(p.src).color_space == CS_RGB)
        return std::make_unique<TRGBToYUVTable>(p.src, p.dst, 0, 1, 1, YUVSTD_SMPTE_170M);
    return std::make_unique<TYUVToRGBTable>(p.src, p.dst, 0, 1, 1, YUVSTD_SMPTE_170M);
}

template <class Body>
void loop(benchmark::State& state, double items, Body&& body)
{
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * items));
}

void registerPair(const Pair& p)
{
    const std::string base = std::string("convert/") + p.key + "/";
    struct Impl {
        const char* name;
        Tier tier;
    };
    std::vector<Impl> ours{{"zel", Tier::Chosen}, {"zel_plain", Tier::Plain}};
    if (p.vectorPath)
        ours.insert(ours.begin() + 1, Impl{"zel_sse2", Tier::Sse2});
    for (const Impl& impl : ours) {
        benchmark::RegisterBenchmark((base + impl.name).c_str(), [p, impl](benchmark::State& state) {
            OwnedPicture src(p.src, kWidth, kHeight), dst(p.dst, kWidth, kHeight);
            randomise(*src, 1);
            auto conv = makeOurs(p, impl.tier);
            if (!conv->Ready()) {
                state.SkipWithError("converter not Ready");
                return;
            }
            loop(state, kPixels, [&] { conv->Convert(*src, *dst, 0, kHeight); });
        });
    }
    benchmark::RegisterBenchmark((base + "libyuv").c_str(), [p](benchmark::State& state) {
        OwnedPicture src(p.src, kWidth, kHeight), dst(p.dst, kWidth, kHeight);
        randomise(*src, 1);
        if (!LibyuvConvert(*src, *dst)) {
            state.SkipWithError("no libyuv routine");
            return;
        }
        loop(state, kPixels, [&] { LibyuvConvert(*src, *dst); });
    });
    benchmark::RegisterBenchmark((base + "swscale").c_str(), [p](benchmark::State& state) {
        OwnedPicture src(p.src, kWidth, kHeight), dst(p.dst, kWidth, kHeight);
        randomise(*src, 1);
        SwsConverter sws(p.src, p.dst, kWidth, kHeight);
        if (!sws.valid()) {
            state.SkipWithError("no libswscale context");
            return;
        }
        loop(state, kPixels, [&] { sws.convert(*src, *dst); });
    });
}

void registerRoof()
{
    const size_t frame = size_t(kWidth) * kHeight * 4;
    benchmark::RegisterBenchmark("roof/hot", [frame](benchmark::State& state) {
        std::vector<uint8_t> a(frame, 1), b(frame);
        // A frame-sized copy, so the working set is that of one conversion.
        loop(state, 2.0 * double(frame) / kBytesPerPixel, [&] {
            std::memcpy(b.data(), a.data(), frame);
            benchmark::DoNotOptimize(b.data());
        });
    });
    benchmark::RegisterBenchmark("roof/cold", [frame](benchmark::State& state) {
        // 64 frames (530 MB): every copy misses the cache.
        constexpr int kFrames = 64;
        std::vector<uint8_t> pool(frame * (kFrames + 1), 1);
        int i = 0;
        loop(state, 2.0 * double(frame) / kBytesPerPixel, [&] {
            std::memcpy(pool.data() + frame * size_t((i + 1) % (kFrames + 1)), pool.data() + frame * size_t(i), frame);
            i = (i + 1) % kFrames;
            benchmark::DoNotOptimize(pool.data());
        });
    });
}

double mpix(const std::map<std::string, double>& r, const std::string& name)
{
    const auto it = r.find(name);
    return it == r.end() ? 0.0 : it->second / 1e6;
}

} // namespace

void RegisterConvertBenchmarks()
{
    // The line operations the converters use (the NV12 walkers' chroma
    // split among them) as the library's start-up sets them, whichever
    // benchmarks the filter selects.
    InitPictureOps();
    registerRoof();
    for (const Pair& p : kPairs)
        registerPair(p);
}

void PrintConvertSummary(const std::map<std::string, double>& r)
{
    std::printf("\nSingle thread, %d x %d, medians in MPix/s (ratios: ours / peer)\n", kWidth, kHeight);
    std::printf("%-14s %8s %8s %8s %8s %8s %9s %10s %7s\n", "pair", "zel", "sse2", "plain", "libyuv", "swscale",
                "zel/yuv", "zel/sws", "kernel");
    for (const Pair& p : kPairs) {
        const std::string base = std::string("convert/") + p.key + "/";
        const double z = mpix(r, base + "zel"), y = mpix(r, base + "libyuv"), s = mpix(r, base + "swscale");
        auto conv = makeOurs(p, Tier::Chosen);
        const char* kernel = FormatInfo(p.src).color_space == CS_RGB
                                 ? static_cast<TRGBToYUVTable*>(conv.get())->KernelName()
                                 : static_cast<TYUVToRGBTable*>(conv.get())->KernelName();
        // A column without a figure (no such variant) prints as "-".
        auto cell = [](double v) {
            char buf[16];
            std::snprintf(buf, sizeof buf, v > 0 ? "%.0f" : "-", v);
            return std::string(buf);
        };
        std::printf("%-14s %8s %8s %8s %8s %8s %9.2f %10.2f %7s\n", p.key, cell(z).c_str(),
                    cell(mpix(r, base + "zel_sse2")).c_str(), cell(mpix(r, base + "zel_plain")).c_str(),
                    cell(y).c_str(), cell(s).c_str(), y > 0 ? z / y : 0.0, s > 0 ? z / s : 0.0, kernel);
    }
    const double hot = mpix(r, "roof/hot"), cold = mpix(r, "roof/cold");
    std::printf("memory roof (copy, %.1f bytes per pixel): hot %.0f MPix/s (%.1f GB/s), cold %.0f MPix/s (%.1f GB/s)\n",
                kBytesPerPixel, hot, hot * kBytesPerPixel / 1e3, cold, cold * kBytesPerPixel / 1e3);
    const double z = mpix(r, "convert/I420_BGRA32/zel");
    if (hot > 0 && cold > 0)
        std::printf("I420_BGRA32 zel single thread: %.0f%% of the hot roof, %.0f%% of the cold roof\n", 100 * z / hot,
                    100 * z / cold);
}

} // namespace zel::imaging::bench
