// What waking sleeping threads costs on this machine, the floor under the
// pool's round trip after idle: the pool's workers sleep on futexes, and the
// first task after idle has to wake them. Threads pinned like the pool's
// workers sleep on one futex word; the benchmark's thread, on its own
// processor, wakes them all with one call and records how long that call
// takes it and when the first and the last thread run. The tree forms wake
// two or four threads, each of which wakes two or four more as it runs; the
// shared form is the pool's: the benchmark's thread and every thread woken
// so far wake the ones still posted, one each at a time.

#include "bench/tasks/wakeup.h"

#include "bench/tasks/peers.h"
#include "tasks/sync_p.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

namespace zel::bench {

namespace {

using Clock = std::chrono::steady_clock;
using tasks::detail::futexWait;
using tasks::detail::futexWake;
using tasks::kInfinite;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// One futex word per sleeper, on a cache line of its own.
struct alignas(64) Word {
    std::atomic<uint32_t> value{0};
};

// fanout 0: every thread sleeps on one word and the benchmark's thread wakes
// them all with one call. fanout f: each thread sleeps on its own word; the
// benchmark's thread wakes threads 0 to f - 1, and thread i, once it runs,
// wakes threads (i + 1) f to (i + 1) f + f - 1: the wake-ups form a tree.
// fanout kShared, the pool's form: each thread sleeps on its own word, the
// benchmark's thread posts all of them as still to wake, and it and every
// thread that runs take the next one from the posted set and wake it, until
// none is left.
constexpr int kShared = -1;

void WakeUp(benchmark::State& state, int fanout)
{
    // The posted set is one 64-bit word.
    const int n = fanout == kShared ? std::min(workerCount(), 64) : workerCount();
    std::vector<Word> words(static_cast<size_t>(n));
    std::atomic<bool> stop{false};
    std::atomic<int> ran{0};
    std::vector<std::atomic<int64_t>> stamps(static_cast<size_t>(n));
    auto wordOf = [&](int i) -> std::atomic<uint32_t>& { return words[size_t(fanout == 0 ? 0 : i)].value; };
    auto wakeOne = [&](int i) {
        wordOf(i).fetch_add(1, std::memory_order_release);
        futexWake(wordOf(i), INT_MAX);
    };
    std::atomic<uint64_t> posted{0};
    auto wakePosted = [&] {
        for (uint64_t p = posted.load(std::memory_order_acquire); p != 0; p = posted.load(std::memory_order_acquire)) {
            const uint64_t bit = p & (~p + 1);
            if (posted.fetch_and(~bit, std::memory_order_acq_rel) & bit)
                wakeOne(__builtin_ctzll(bit));
        }
    };
    std::vector<std::thread> sleepers;
    for (int i = 0; i < n; ++i) {
        sleepers.emplace_back([&, i] {
            uint32_t seen = 0;
            while (!stop.load(std::memory_order_acquire)) {
                while (wordOf(i).load(std::memory_order_acquire) == seen)
                    futexWait(wordOf(i), seen, kInfinite);
                seen = wordOf(i).load(std::memory_order_acquire);
                stamps[size_t(i)].store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
                if (fanout == kShared)
                    wakePosted();
                for (int c = (i + 1) * fanout; fanout > 0 && c < (i + 2) * fanout && c < n; ++c)
                    wakeOne(c);
                ran.fetch_add(1, std::memory_order_release);
            }
        });
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(i % 32, &one);
        pthread_setaffinity_np(sleepers.back().native_handle(), sizeof one, &one);
    }
    std::vector<double> waker, first, last;
    {
        const CallerPlacement placement(peers().front());
        for (auto _ : state) {
            // Long enough for every thread to be asleep in the kernel and its
            // processor idle, as after the pool's 20 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ran.store(0, std::memory_order_relaxed);
            const auto start = Clock::now();
            if (fanout == kShared) {
                posted.store(n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1, std::memory_order_release);
                wakePosted();
            }
            for (int i = 0; i < std::max(fanout == kShared ? 0 : 1, std::min(fanout, n)); ++i)
                wakeOne(i);
            const auto woken = Clock::now();
            while (ran.load(std::memory_order_acquire) < n)
                tasks::detail::cpuRelax();
            int64_t lo = INT64_MAX, hi = INT64_MIN;
            for (auto& s : stamps) {
                lo = std::min(lo, s.load(std::memory_order_relaxed));
                hi = std::max(hi, s.load(std::memory_order_relaxed));
            }
            const int64_t t0 = start.time_since_epoch().count();
            waker.push_back(std::chrono::duration<double, std::micro>(woken - start).count());
            first.push_back(std::chrono::duration<double, std::micro>(Clock::duration(lo - t0)).count());
            last.push_back(std::chrono::duration<double, std::micro>(Clock::duration(hi - t0)).count());
            state.SetIterationTime(last.back() * 1e-6);
        }
    }
    stop.store(true, std::memory_order_release);
    for (int i = 0; i < n; ++i)
        wakeOne(i);
    for (auto& t : sleepers)
        t.join();
    state.counters["threads"] = n;
    state.counters["waker_us"] = median(waker);
    state.counters["first_us"] = median(first);
    state.counters["last_us"] = median(last);
}

} // namespace

void registerWakeUp()
{
    for (const auto& [name, fanout] : {std::pair{"WakeUp/futex", 0}, std::pair{"WakeUp/tree2", 2},
                                       std::pair{"WakeUp/tree4", 4}, std::pair{"WakeUp/shared", kShared}})
        benchmark::RegisterBenchmark(name, [fanout](benchmark::State& s) { WakeUp(s, fanout); })
            ->UseManualTime()
            ->Iterations(50)
            ->Unit(benchmark::kMicrosecond);
}

} // namespace zel::bench
