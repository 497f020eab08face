#include "bench/tasks/peers.h"

#include "platform/cpu_affinity.h"
#include "tasks/taskpool.h"

#include <atomic>
#include <cstdlib>
#include <future>
#include <sched.h>

#include <omp.h>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

namespace zel::bench {

using namespace zel::tasks;

namespace {

cpu_set_t startMask()
{
    static const cpu_set_t mask = [] {
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) != 0) {
            CPU_ZERO(&set);
            for (int i = 0; i < platform::processorCount() && i < CPU_SETSIZE; ++i)
                CPU_SET(i, &set);
        }
        return set;
    }();
    return mask;
}

} // namespace

int workerCount()
{
    static const int n = [] {
        // ZEL_BENCH_WORKERS runs the comparison on fewer (or more) workers,
        // for a machine whose processors are partly busy.
        if (const char* forced = std::getenv("ZEL_BENCH_WORKERS"); forced && std::atoi(forced) > 0)
            return std::atoi(forced);
        // One processor is left to the benchmark's own thread: the pool's
        // workers are pinned, and a worker sharing its processor with the
        // thread that waits for it loses whole time slices to it.
        const cpu_set_t mask = startMask();
        const int usable = CPU_COUNT(&mask);
        return usable > 1 ? usable - 1 : 1;
    }();
    return n;
}

int processorCount()
{
    const cpu_set_t mask = startMask();
    return CPU_COUNT(&mask);
}

int callerProcessor()
{
    // Workers are pinned to processors 0 to n - 1; the first usable one
    // beyond them is free for the caller.
    const cpu_set_t mask = startMask();
    for (int cpu = workerCount(); cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mask))
            return cpu;
    return -1;
}

CallerPlacement::CallerPlacement(const Peer& peer)
{
    const int cpu = callerProcessor();
    if (!peer.pinnedWorkers || cpu < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
}

CallerPlacement::~CallerPlacement()
{
    // Threads the peers start later inherit the mask: give it back whole.
    if (m_pinned) {
        const cpu_set_t mask = startMask();
        sched_setaffinity(0, sizeof mask, &mask);
    }
}

namespace {

TTaskPool& pool()
{
    static Ref<TTaskPool> p(new TTaskPool(workerCount()));
    return *p;
}

} // namespace

void startPool() { pool().DoInit(); }

namespace {

void poolForkJoin(int slices, const std::function<void(int)>& body)
{
    pool().ScheduleSlicedTask([&body](ITask*, int32_t i, int32_t) { body(i); }, slices, false);
}

void poolTiny(int count, const std::function<void(int)>& body)
{
    std::atomic<int> left{count};
    for (int i = 0; i < count; ++i) {
        pool().ScheduleTask(
            [&, i](ITask*, int32_t, int32_t) {
                body(i);
                if (left.fetch_sub(1, std::memory_order_acq_rel) == 1)
                    left.notify_one();
            },
            true);
    }
    for (int v = left.load(); v != 0; v = left.load())
        left.wait(v);
}

void tbbForkJoin(int slices, const std::function<void(int)>& body)
{
    tbb::parallel_for(
        tbb::blocked_range<int>(0, slices, 1),
        [&body](const tbb::blocked_range<int>& r) {
            for (int i = r.begin(); i != r.end(); ++i)
                body(i);
        },
        tbb::simple_partitioner());
}

void tbbTiny(int count, const std::function<void(int)>& body)
{
    tbb::task_group group;
    for (int i = 0; i < count; ++i)
        group.run([&body, i] { body(i); });
    group.wait();
}

void ompForkJoin(int slices, const std::function<void(int)>& body)
{
#pragma omp parallel for num_threads(processorCount()) schedule(static, 1)
    for (int i = 0; i < slices; ++i)
        body(i);
}

void ompTiny(int count, const std::function<void(int)>& body)
{
#pragma omp parallel num_threads(processorCount())
#pragma omp single
    for (int i = 0; i < count; ++i) {
#pragma omp task firstprivate(i) shared(body)
        body(i);
    }
}

void asyncForkJoin(int slices, const std::function<void(int)>& body)
{
    std::vector<std::future<void>> futures;
    futures.reserve(size_t(slices));
    for (int i = 0; i < slices; ++i)
        futures.push_back(std::async(std::launch::async, [&body, i] { body(i); }));
    for (auto& f : futures)
        f.get();
}

void asyncTiny(int count, const std::function<void(int)>& body) { asyncForkJoin(count, body); }

} // namespace

const std::vector<Peer>& peers()
{
    static const std::vector<Peer> list = {
        {"pool", poolForkJoin, poolTiny, 200000, true},
        {"tbb", tbbForkJoin, tbbTiny, 200000, false},
        {"omp", ompForkJoin, ompTiny, 200000, false},
        {"async", asyncForkJoin, asyncTiny, 10000, false},
    };
    return list;
}

} // namespace zel::bench
