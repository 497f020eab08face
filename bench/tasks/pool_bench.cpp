// The pool against oneTBB, OpenMP and std::async, all in the same run:
//  - RoundTrip: a fork/join of one slice per processor, back to back;
//  - RoundTripAfterIdle: the same after 20 ms of sleep, when threads have gone to sleep;
//  - TinyTasks: many independent near-empty tasks;
//  - IdleCpu: processor time spent in the 2 s after the last task;
//  - SpeedUp: 50 ms of computation split into one slice per worker;
//  - WakeUp: what waking the sleeping threads alone costs (wakeup.cpp).
// Every peer splits into workerCount() slices, one processor fewer than the
// process may use: the pool's workers are pinned to the others and the
// benchmark's thread to that one while the pool runs, so that no worker
// shares its processor with the thread that waits for it.
// At the end a summary prints each peer beside the pool with the ratios.

#include "bench/tasks/peers.h"
#include "bench/tasks/summary.h"
#include "bench/tasks/wakeup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

using namespace zel::bench;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<uint64_t> g_sink{0};

void tinyBody(int i) { benchmark::DoNotOptimize(i); }

// A fixed amount of arithmetic; the calibration below sizes it in time.
uint64_t compute(uint64_t units)
{
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (uint64_t k = 0; k < units; ++k)
        x = x * 6364136223846793005ull + 1442695040888963407ull + (x >> 29);
    return x;
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double processCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The median of the round trips, in microseconds: on a machine shared with
// other programs the mean is dominated by the few trips that lost their
// processor for a whole time slice.
double medianUs(std::vector<double>& samples)
{
    if (samples.empty())
        return 0;
    auto mid = samples.begin() + std::ptrdiff_t(samples.size() / 2);
    std::nth_element(samples.begin(), mid, samples.end());
    return *mid * 1e6;
}

void RoundTrip(benchmark::State& state, const Peer* peer)
{
    const CallerPlacement placement(*peer);
    const int n = workerCount();
    std::vector<double> trips;
    trips.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = Clock::now();
        peer->forkJoin(n, tinyBody);
        trips.push_back(seconds(Clock::now() - start));
    }
    state.counters["slices"] = n;
    state.counters["p50_us"] = medianUs(trips);
}

void RoundTripAfterIdle(benchmark::State& state, const Peer* peer)
{
    const CallerPlacement placement(*peer);
    const int n = workerCount();
    std::vector<double> trips;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = Clock::now();
        peer->forkJoin(n, tinyBody);
        trips.push_back(seconds(Clock::now() - start));
        state.SetIterationTime(trips.back());
    }
    state.counters["slices"] = n;
    state.counters["p50_us"] = medianUs(trips);
}

void TinyTasks(benchmark::State& state, const Peer* peer)
{
    const CallerPlacement placement(*peer);
    for (auto _ : state)
        peer->tinyTasks(peer->tinyCount, tinyBody);
    state.SetItemsProcessed(int64_t(state.iterations()) * peer->tinyCount);
}

void IdleCpu(benchmark::State& state, const Peer* peer)
{
    const CallerPlacement placement(*peer);
    const int n = workerCount();
    double cpuMs = 0;
    for (auto _ : state) {
        // Let every other peer's threads settle first, so that only this
        // peer's tail after its last task is counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        peer->forkJoin(n, tinyBody);
        const double before = processCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpuMs += (processCpuSeconds() - before) * 1e3;
    }
    state.counters["cpu_ms_per_2s"] = cpuMs / double(state.iterations());
}

uint64_t unitsFor50ms()
{
    static const uint64_t units = [] {
        uint64_t u = 1 << 20;
        for (;;) {
            const auto start = Clock::now();
            g_sink += compute(u);
            const double s = seconds(Clock::now() - start);
            if (s > 0.01)
                return uint64_t(double(u) * 0.050 / s);
            u *= 2;
        }
    }();
    return units;
}

void SpeedUp(benchmark::State& state, const Peer* peer)
{
    const CallerPlacement placement(*peer);
    const int n = workerCount();
    // 50 ms of work in all, split evenly over the n slices.
    const uint64_t perSlice = unitsFor50ms() / uint64_t(n);
    auto body = [perSlice](int) { g_sink += compute(perSlice); };
    // The serial time is measured here, on the processor the parallel runs
    // start from, and both sides take medians: on a shared machine a single
    // run that lost its processor says nothing about the pool.
    std::vector<double> serial;
    for (int run = 0; run < 3; ++run) {
        const auto serialStart = Clock::now();
        for (int i = 0; i < n; ++i)
            body(i);
        serial.push_back(seconds(Clock::now() - serialStart));
    }
    std::vector<double> parallel;
    for (auto _ : state) {
        const auto start = Clock::now();
        peer->forkJoin(n, body);
        parallel.push_back(seconds(Clock::now() - start));
        state.SetIterationTime(parallel.back());
    }
    state.counters["serial_ms"] = medianUs(serial) * 1e-3;
    state.counters["speedup"] = medianUs(serial) / medianUs(parallel);
}

void registerAll()
{
    for (const Peer& p : peers()) {
        benchmark::RegisterBenchmark(("RoundTrip/" + p.name).c_str(), RoundTrip, &p)->Unit(benchmark::kMicrosecond);
    }
    for (const Peer& p : peers()) {
        benchmark::RegisterBenchmark(("RoundTripAfterIdle/" + p.name).c_str(), RoundTripAfterIdle, &p)
            ->UseManualTime()
            ->Iterations(50)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const Peer& p : peers()) {
        benchmark::RegisterBenchmark(("TinyTasks/" + p.name).c_str(), TinyTasks, &p)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5)
            ->UseRealTime();
    }
    for (const Peer& p : peers()) {
        benchmark::RegisterBenchmark(("SpeedUp/" + p.name).c_str(), SpeedUp, &p)
            ->UseManualTime()
            ->Iterations(10)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Peer& p : peers()) {
        benchmark::RegisterBenchmark(("IdleCpu/" + p.name).c_str(), IdleCpu, &p)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    registerWakeUp();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    registerAll();
    startPool();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(workerCount(), callerProcessor());
    benchmark::Shutdown();
    return 0;
}
