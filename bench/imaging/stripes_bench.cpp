// Stripe-parallel conversion on all cores against the memory roof measured
// in the same run: the roof copies a BGRA frame in the same stripes on the
// same pool, counted in the conversion's pixels (5.5 bytes each), so the
// ratio says how much of the machine's bandwidth the conversion uses. The
// single-thread conversion follows for the scaling.

#include "imaging/cpuinfo.h"
#include "imaging/picture_ops.h"
#include "imaging/stripes.h"
#include "imaging/yuv2rgb_table.h"
#include "platform/cpu_affinity.h"
#include "tasks/taskpool.h"
#include "bench/imaging/resample_bench_util.h"

#include <chrono>
#include <cstring>
#include <map>
#include <vector>

namespace zel::imaging::bench {
namespace {

// One pool per worker count (0: all cores), kept for the whole run.
tasks::TTaskPool& benchPool(int workers)
{
    static std::map<int, tasks::Ref<tasks::TTaskPool>> pools;
    if (workers <= 0)
        workers = platform::processorCount();
    auto& pool = pools[workers];
    if (!pool)
        pool = tasks::Ref<tasks::TTaskPool>(new tasks::TTaskPool(workers));
    return *pool;
}

// Bytes an I420 to BGRA32 conversion moves per pixel.
constexpr double kConversionBytesPerPixel = 5.5;

std::string sizeKey(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// One iteration runs the roof copy and then the conversion, each timed on
// its own, so that both see the same machine state (other processes, clock
// changes) and their ratio stays meaningful on a busy machine.
void BM_StripesYuv420ToBgra(benchmark::State& state)
{
    InitialiseCpuInfo();
    FillRangeTables();
    InitPictureOps();
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OwnedPicture src(PFMT_YUV420P, w, h), dst(PFMT_BGRA32, w, h);
    randomise(*src, 1);
    TYUVToRGBTable conv(PFMT_YUV420P, PFMT_BGRA32, 0, 1, 1, YUVSTD_SMPTE_170M);
    tasks::TTaskPool& pool = benchPool(static_cast<int>(state.range(2)));
    // The stripes ConvertInStripes chooses by default: two per thread.
    const auto plan = PlanStripes(h, 2 * (pool.Getnb_thread() + 1));
    const std::size_t frame = static_cast<std::size_t>(dst->linesize[0]) * h;
    std::vector<std::uint8_t> from(frame, 1), to(frame, 0);
    const std::size_t line = dst->linesize[0];
    using Clock = std::chrono::steady_clock;
    double roofSecs = 0, convSecs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The same division of work as the conversion.
        RunStripes(&pool, static_cast<int>(plan.size()), [&](int i) {
            const std::size_t off = plan[i].StartLine * line;
            std::memcpy(to.data() + off, from.data() + off, plan[i].StripeSize * line);
        });
        const auto t1 = Clock::now();
        ConvertInStripes(conv, *src, *dst, 0, &pool);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(to.data());
        benchmark::DoNotOptimize(dst->data[0]);
        roofSecs += std::chrono::duration<double>(t1 - t0).count();
        convSecs += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double pixels = double(w) * h * state.iterations();
    // The roof in the pixels of this conversion: it moves 1.5 + 4 bytes per
    // pixel, the copy 2 x 4 bytes per frame pixel (the unit of the
    // single-thread roof of the converter benchmarks too).
    const double roofPixels = pixels * 2 * 4 / kConversionBytesPerPixel;
    state.counters["MPix/s"] = pixels / convSecs / 1e6;
    state.counters["roof_MPix/s"] = roofPixels / roofSecs / 1e6;
    state.counters["x_roof"] = (pixels / convSecs) / (roofPixels / roofSecs);
    if (state.range(2) == 0)
        rates()["stripes_" + sizeKey(w, h)] = pixels / convSecs;
    state.SetLabel(std::to_string(pool.Getnb_thread()) + " workers, roof: copy of the BGRA frame");
}

void BM_SingleYuv420ToBgra(benchmark::State& state)
{
    InitialiseCpuInfo();
    FillRangeTables();
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    OwnedPicture src(PFMT_YUV420P, w, h), dst(PFMT_BGRA32, w, h);
    randomise(*src, 1);
    TYUVToRGBTable conv(PFMT_YUV420P, PFMT_BGRA32, 0, 1, 1, YUVSTD_SMPTE_170M);
    timedLoop(state, double(w) * h, "single_" + sizeKey(w, h), "stripes_" + sizeKey(w, h), [&] {
        conv.Convert(*src, *dst, 0, h);
        benchmark::DoNotOptimize(dst->data[0]);
    });
}

BENCHMARK(BM_StripesYuv420ToBgra)
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 4})
    ->Args({1920, 1080, 8})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleYuv420ToBgra)->Args({1920, 1080})->Args({3840, 2160})->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zel::imaging::bench
