// bench_audio: a 5.1 to stereo down-mix and a gain of one minute of 48 kHz
// audio, in 16-bit and float, with our kernels (the vector rows in use and
// the plain rows), a plain scalar loop, libswresample (swr_convert with the
// same matrix, one thread) and a memory-copy roof of the same input, all in
// one run; then a table of MSamples/s (samples per channel, i.e. frames) and
// ratios.
//   bench_audio [Google Benchmark flags]

#include "audio/channels.h"
#include "audio/sample_kernels.h"
#include "audio/samples.h"
#include "bench/support/median_reporter.h"
#include "imaging/cpuinfo.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zel::audio;

constexpr std::size_t kFrames = 48000 * 60;
constexpr int kIn = 6, kOut = 2;
constexpr std::size_t kSwrChunk = 4096;

struct TData {
    ESampleType type;
    std::vector<std::uint8_t> in, out;
    std::vector<float> matrix; // [out][in]
    std::vector<double> matrixD;
};

TData &data(ESampleType type)
{
    static std::map<ESampleType, TData> all;
    auto it = all.find(type);
    if (it != all.end())
        return it->second;
    TData &d = all[type];
    d.type = type;
    const int size = SampleTypeSize(type);
    d.in.resize(kFrames * kIn * size);
    d.out.resize(kFrames * kIn * size);
    std::vector<float> row(kFrames * kIn);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = 0.3f * std::sin(0.001f * static_cast<float>(i % 100000)) + noise(rng);
    if (type == ESampleType::S16)
        SampleKernelsPlain().F32ToS16(row.data(), d.in.data(), row.size());
    else
        std::memcpy(d.in.data(), row.data(), d.in.size());
    const std::uint8_t defs[kIn] = {0, 1, 2, 3, 4, 5};
    d.matrixD = DownmixMatrix(defs, kIn, EDownmixTarget::Stereo, false);
    d.matrix.assign(d.matrixD.begin(), d.matrixD.end());
    return d;
}

std::vector<TConstChannelRef> inRefs(const TData &d)
{
    const int size = SampleTypeSize(d.type);
    std::vector<TConstChannelRef> r;
    for (int c = 0; c < kIn; ++c)
        r.push_back({d.in.data() + c * size, kIn * size});
    return r;
}

std::vector<TChannelRef> outRefs(TData &d, int channels)
{
    const int size = SampleTypeSize(d.type);
    std::vector<TChannelRef> r;
    for (int c = 0; c < channels; ++c)
        r.push_back({d.out.data() + c * size, channels * size});
    return r;
}

const TSampleKernels &kernels(bool plain)
{
    return plain ? SampleKernelsPlain() : ActiveSampleKernels();
}

void finish(benchmark::State &state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFrames);
}

// --- Down-mix ---

void downmixOurs(benchmark::State &state, ESampleType type, bool plain)
{
    TData &d = data(type);
    const auto in = inRefs(d);
    const auto out = outRefs(d, kOut);
    for (auto _ : state) {
        MixChannels(kernels(plain), type, in.data(), kIn, type, out.data(), kOut, d.matrix.data(), kFrames);
        benchmark::DoNotOptimize(d.out.data());
    }
    finish(state);
}

// The loop anyone would write first: one frame at a time, each output the
// weighted sum of the six inputs.
void downmixScalar(benchmark::State &state, ESampleType type)
{
    TData &d = data(type);
    const float *m = d.matrix.data();
    for (auto _ : state) {
        if (type == ESampleType::S16) {
            const auto *in = reinterpret_cast<const std::int16_t *>(d.in.data());
            auto *out = reinterpret_cast<std::int16_t *>(d.out.data());
            for (std::size_t f = 0; f < kFrames; ++f) {
                for (int o = 0; o < kOut; ++o) {
                    float acc = 0;
                    for (int c = 0; c < kIn; ++c)
                        acc += m[o * kIn + c] * (in[f * kIn + c] * (1.0f / 32768));
                    out[f * kOut + o] =
                        static_cast<std::int16_t>(std::lrintf(std::clamp(acc * 32768, -32768.f, 32767.f)));
                }
            }
        } else {
            const auto *in = reinterpret_cast<const float *>(d.in.data());
            auto *out = reinterpret_cast<float *>(d.out.data());
            for (std::size_t f = 0; f < kFrames; ++f) {
                for (int o = 0; o < kOut; ++o) {
                    float acc = 0;
                    for (int c = 0; c < kIn; ++c)
                        acc += m[o * kIn + c] * in[f * kIn + c];
                    out[f * kOut + o] = acc;
                }
            }
        }
        benchmark::DoNotOptimize(d.out.data());
    }
    finish(state);
}

SwrContext *makeSwr(ESampleType type, int outChannels, const double *matrix)
{
    AVChannelLayout inLayout, outLayout;
    av_channel_layout_default(&inLayout, kIn);
    av_channel_layout_default(&outLayout, outChannels);
    const AVSampleFormat fmt = type == ESampleType::S16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    SwrContext *swr = nullptr;
    if (swr_alloc_set_opts2(&swr, &outLayout, fmt, 48000, &inLayout, fmt, 48000, 0, nullptr) < 0)
        return nullptr;
    av_opt_set_int(swr, "threads", 1, 0);
    if (swr_set_matrix(swr, matrix, kIn) < 0 || swr_init(swr) < 0) {
        swr_free(&swr);
        return nullptr;
    }
    return swr;
}

void swrRun(benchmark::State &state, ESampleType type, int outChannels, const std::vector<double> &matrix)
{
    TData &d = data(type);
    SwrContext *swr = makeSwr(type, outChannels, matrix.data());
    if (!swr) {
        state.SkipWithError("libswresample refused the matrix");
        return;
    }
    const int size = SampleTypeSize(type);
    for (auto _ : state) {
        for (std::size_t f = 0; f < kFrames; f += kSwrChunk) {
            const int n = static_cast<int>(std::min(kSwrChunk, kFrames - f));
            const std::uint8_t *in[1] = {d.in.data() + f * kIn * size};
            std::uint8_t *out[1] = {d.out.data() + f * outChannels * size};
            swr_convert(swr, out, n, in, n);
        }
        benchmark::DoNotOptimize(d.out.data());
    }
    swr_free(&swr);
    finish(state);
}

void downmixSwr(benchmark::State &state, ESampleType type)
{
    swrRun(state, type, kOut, data(type).matrixD);
}

// The roof: copying the same input once.
void copyRoof(benchmark::State &state, ESampleType type)
{
    TData &d = data(type);
    for (auto _ : state) {
        std::memcpy(d.out.data(), d.in.data(), d.in.size());
        benchmark::DoNotOptimize(d.out.data());
    }
    finish(state);
}

// --- Gain (-3 dB, in place; the next run undoes it with +3 dB) ---

const float kGain = static_cast<float>(std::pow(10.0, -3.0 / 20));

void gainOurs(benchmark::State &state, ESampleType type, bool plain)
{
    TData &d = data(type);
    std::memcpy(d.out.data(), d.in.data(), d.in.size());
    const auto ch = outRefs(d, kIn);
    bool down = true;
    for (auto _ : state) {
        ApplyGain(kernels(plain), type, ch.data(), kIn, kFrames, down ? kGain : 1 / kGain, EGainLaw::HardClip);
        down = !down;
        benchmark::DoNotOptimize(d.out.data());
    }
    finish(state);
}

void gainScalar(benchmark::State &state, ESampleType type)
{
    TData &d = data(type);
    std::memcpy(d.out.data(), d.in.data(), d.in.size());
    bool down = true;
    for (auto _ : state) {
        const float g = down ? kGain : 1 / kGain;
        if (type == ESampleType::S16) {
            auto *x = reinterpret_cast<std::int16_t *>(d.out.data());
            for (std::size_t i = 0; i < kFrames * kIn; ++i)
                x[i] = static_cast<std::int16_t>(std::lrintf(std::clamp(x[i] * g, -32768.f, 32767.f)));
        } else {
            auto *x = reinterpret_cast<float *>(d.out.data());
            for (std::size_t i = 0; i < kFrames * kIn; ++i)
                x[i] = std::clamp(x[i] * g, -1.f, 1.f);
        }
        down = !down;
        benchmark::DoNotOptimize(d.out.data());
    }
    finish(state);
}

void gainSwr(benchmark::State &state, ESampleType type)
{
    std::vector<double> diagonal(kIn * kIn, 0.0);
    for (int c = 0; c < kIn; ++c)
        diagonal[c * kIn + c] = kGain;
    swrRun(state, type, kIn, diagonal);
}

const char *typeName(ESampleType t)
{
    return t == ESampleType::S16 ? "s16" : "f32";
}

void registerAll()
{
    for (ESampleType t : {ESampleType::S16, ESampleType::F32}) {
        const std::string p = typeName(t);
        benchmark::RegisterBenchmark(("downmix/" + p + "/ours").c_str(), downmixOurs, t, false);
        benchmark::RegisterBenchmark(("downmix/" + p + "/ours_plain").c_str(), downmixOurs, t, true);
        benchmark::RegisterBenchmark(("downmix/" + p + "/scalar").c_str(), downmixScalar, t);
        benchmark::RegisterBenchmark(("downmix/" + p + "/swr").c_str(), downmixSwr, t);
        benchmark::RegisterBenchmark(("gain/" + p + "/ours").c_str(), gainOurs, t, false);
        benchmark::RegisterBenchmark(("gain/" + p + "/ours_plain").c_str(), gainOurs, t, true);
        benchmark::RegisterBenchmark(("gain/" + p + "/scalar").c_str(), gainScalar, t);
        benchmark::RegisterBenchmark(("gain/" + p + "/swr").c_str(), gainSwr, t);
        benchmark::RegisterBenchmark(("copy/" + p + "/memcpy").c_str(), copyRoof, t);
    }
}

void printSummary(const std::map<std::string, double> &m)
{
    const auto get = [&](const std::string &k) {
        const auto it = m.find(k);
        return it == m.end() ? 0.0 : it->second / 1e6;
    };
    std::printf("\nMSamples/s (samples per channel), one minute of 48 kHz 5.1, medians; kernels: %s\n",
                ActiveSampleKernels().name);
    std::printf("| operation | ours | plain rows | scalar loop | libswresample | memcpy roof | ours/swr | ours/scalar "
                "| roof/ours |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const char *op : {"downmix", "gain"}) {
        for (const char *t : {"s16", "f32"}) {
            const std::string b = std::string(op) + "/" + t + "/";
            const double ours = get(b + "ours"), swr = get(b + "swr"), scalar = get(b + "scalar");
            const double roof = get(std::string("copy/") + t + "/memcpy");
            std::printf("| %s %s | %.0f | %.0f | %.0f | %.0f | %.0f | %.2f | %.2f | %.2f |\n", op, t, ours,
                        get(b + "ours_plain"), scalar, swr, roof, swr > 0 ? ours / swr : 0,
                        scalar > 0 ? ours / scalar : 0, ours > 0 ? roof / ours : 0);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> args(argv, argv + argc);
    static char reps[] = "--benchmark_repetitions=5";
    static char aggOnly[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {reps, aggOnly});
    int n = static_cast<int>(args.size());
    zel::imaging::InitialiseCpuInfo();
    std::printf("CPU %s (%s), audio kernels %s\n", zel::imaging::CpuInfo.vendor, zel::imaging::CpuInfo.name,
                ActiveSampleKernels().name);
    benchmark::Initialize(&n, args.data());
    registerAll();
    zel::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter.medians);
    benchmark::Shutdown();
    return 0;
}
