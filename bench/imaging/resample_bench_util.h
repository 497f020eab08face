#pragma once
// Shared helpers of the resampling and stripe benchmarks: pixel-rate
// counters, and ratios against a peer measured earlier in the same run
// (peers are registered before the code they are compared with).

#include "imaging/picture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <random>
#include <string>

namespace zel::imaging::bench {

/// Rates (pixels per second) of the benchmarks run so far, by key.
inline std::map<std::string, double>& rates()
{
    static std::map<std::string, double> r;
    return r;
}

/// Runs `body` once per benchmark iteration and reports MPix/s; the rate is
/// remembered under `key`, and when `peerKey` was measured before, the ratio
/// to it is reported as "x_<peerKey>".
template <class Body>
void timedLoop(benchmark::State& state, double pixels, const std::string& key, const std::string& peerKey, Body&& body)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double rate = secs > 0 ? state.iterations() * pixels / secs : 0;
    state.counters["MPix/s"] = rate / 1e6;
    rates()[key] = rate;
    if (!peerKey.empty()) {
        const auto it = rates().find(peerKey);
        if (it != rates().end() && it->second > 0)
            state.counters["x_" + peerKey] = rate / it->second;
    }
}

/// Fills every plane of a picture with random bytes.
inline void randomise(TZelPictureBase& pic, unsigned seed)
{
    std::mt19937 rng(seed);
    const TPixelFormatInformation& info = FormatInfo(pic.pixel_format);
    for (int p = 0; p < 4; ++p) {
        if (!pic.data[p])
            continue;
        const int shift = (p == 1 || p == 2) ? info.y_chroma_shift : 0;
        const int lines = (pic.height + (1 << shift) - 1) >> shift;
        for (long i = 0; i < static_cast<long>(pic.linesize[p]) * lines; ++i)
            pic.data[p][i] = static_cast<std::uint8_t>(rng());
    }
}

} // namespace zel::imaging::bench
