// The pool with real worker threads; every scenario runs for 1, 2 and 4
// workers and every wait is bounded, so a fault fails instead of hanging.

#include "support/wait.h"
#include "tasks/taskpool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <thread>
#include <vector>

using namespace zel::tasks;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kWaitMs = 5000;

// A latch that tasks wait on, with a bounded wait.
class Gate {
public:
    void open()
    {
        std::lock_guard g(m_lock);
        m_open = true;
        m_cv.notify_all();
    }
    bool wait()
    {
        std::unique_lock g(m_lock);
        return m_cv.wait_for(g, std::chrono::milliseconds(kWaitMs), [this] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Polls every millisecond until pred holds, for at most kWaitMs.
bool eventually(const std::function<bool()>& pred) { return zel::test::waitFor(pred, int(kWaitMs), 1); }

// Waits for a call running on a helper thread; one that does not return in
// time fails the test and ends the run, instead of hanging it.
void expectReturns(std::future<void>& done)
{
    if (done.wait_for(std::chrono::milliseconds(kWaitMs)) != std::future_status::ready) {
        ADD_FAILURE() << "a waiting call did not return";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    done.get();
}

// Runs a call that waits without limit (the pool's waiting forms, ClosePool)
// with a time limit.
template <class F>
void boundedCall(F call)
{
    std::future<void> done = std::async(std::launch::async, std::move(call));
    expectReturns(done);
}

// Closes the pool with a time limit.
void closeBounded(TTaskPool& pool)
{
    boundedCall([&] { pool.ClosePool(); });
}

// Holds n tasks on n workers until released, one gate per task.
struct Blockers {
    std::vector<std::unique_ptr<Gate>> gates;
    std::vector<Ref<ITask>> tasks;
    std::atomic<int> started{0};

    Blockers(TTaskPool& pool, int n)
    {
        for (int i = 0; i < n; ++i)
            gates.push_back(std::make_unique<Gate>());
        for (int i = 0; i < n; ++i) {
            Gate* gate = gates[i].get();
            tasks.push_back(pool.ScheduleTask(
                [this, gate](ITask*, int32_t, int32_t) {
                    ++started;
                    gate->wait();
                },
                true));
        }
    }
    // The gates live until every blocker has left its wait.
    ~Blockers()
    {
        releaseAll();
        for (auto& t : tasks)
            EXPECT_EQ(t->waitfor(kWaitMs), wrSignaled);
    }
    void releaseAll()
    {
        for (auto& g : gates)
            g->open();
    }
};

class PoolTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { pool = Ref<TTaskPool>(new TTaskPool(GetParam())); }
    void TearDown() override
    {
        closeBounded(*pool);
        pool = nullptr;
    }
    int workers() const { return GetParam(); }

    Ref<TTaskPool> pool;
};

TEST_P(PoolTest, ScheduleTaskRunsOnceOnAWorker)
{
    // Scheduled without waiting, then waited for with a limit: a fault fails here.
    std::atomic<int> calls{0};
    std::atomic<int32_t> index{-1}, count{-1};
    std::thread::id ranOn;
    Ref<ITask> task = pool->ScheduleTask(
        [&](ITask*, int32_t i, int32_t n) {
            ranOn = std::this_thread::get_id();
            index = i;
            count = n;
            ++calls;
        },
        true);
    ASSERT_EQ(task->waitfor(kWaitMs), wrSignaled);
    EXPECT_TRUE(task->completed());
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(index.load(), 0);
    EXPECT_EQ(count.load(), 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());

    // The waiting forms return only after the procedure has run.
    boundedCall([&] {
        std::atomic<bool> ran{false};
        Ref<ITask> sync = pool->ScheduleTask([&](ITask*, int32_t, int32_t) { ran = true; }, false);
        EXPECT_TRUE(ran.load());
        EXPECT_TRUE(sync->completed());
        std::atomic<int> slices{0};
        Ref<ITask> sliced = pool->ScheduleSlicedTask([&](ITask*, int32_t, int32_t) { ++slices; }, 0, false);
        EXPECT_EQ(slices.load(), workers());
        EXPECT_TRUE(sliced->completed());
    });
}

TEST_P(PoolTest, SlicedTaskRunsEverySliceInParallel)
{
    // nb_slice 0 means one slice per worker; all of them must be running at
    // once, which only holds when each worker took one.
    const int n = workers();
    std::atomic<int> arrived{0};
    std::mutex lock;
    std::vector<int32_t> seen;
    std::set<int> cpus;
    Ref<ITask> task = pool->ScheduleSlicedTask(
        [&](ITask*, int32_t i, int32_t count) {
            ++arrived;
            const bool together = eventually([&] { return arrived.load() >= n; });
            cpu_set_t set;
            pthread_getaffinity_np(pthread_self(), sizeof set, &set);
            std::lock_guard g(lock);
            seen.push_back(together && count == n ? i : -1);
            if (CPU_COUNT(&set) == 1)
                for (int c = 0; c < CPU_SETSIZE; ++c)
                    if (CPU_ISSET(c, &set))
                        cpus.insert(c);
        },
        0, true);
    ASSERT_EQ(task->waitfor(kWaitMs), wrSignaled);
    EXPECT_EQ(task->tasks().size(), size_t(n));
    EXPECT_EQ(task->getcount(), n);
    std::sort(seen.begin(), seen.end());
    std::vector<int32_t> expected(n);
    for (int i = 0; i < n; ++i)
        expected[i] = i;
    EXPECT_EQ(seen, expected);

    // Worker i is pinned to processor i where the process may use it.
    cpu_set_t own;
    sched_getaffinity(0, sizeof own, &own);
    std::set<int> pinnable;
    for (int i = 0; i < n; ++i)
        if (CPU_ISSET(i % 32, &own))
            pinnable.insert(i % 32);
    for (int c : pinnable)
        EXPECT_TRUE(cpus.count(c)) << "no worker pinned to processor " << c;
}

TEST_P(PoolTest, ManySlicesAndManyCallers)
{
    // More slices than any wait-all could take, and several callers at once.
    constexpr int kCallers = 4;
    constexpr int kRounds = 50;
    std::atomic<int64_t> sum{0};
    std::vector<std::thread> callers;
    std::atomic<int> failures{0};
    for (int c = 0; c < kCallers; ++c) {
        callers.emplace_back([&, c] {
            for (int r = 0; r < kRounds; ++r) {
                Ref<ITask> t = (r % 2)
                                   ? pool->ScheduleSlicedTask([&](ITask*, int32_t i, int32_t) { sum += i; }, 100, true)
                                   : pool->ScheduleTask([&](ITask*, int32_t, int32_t) { sum += 1000; }, true);
                if (t->waitfor(kWaitMs) != wrSignaled)
                    ++failures;
            }
        });
    }
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    const int64_t perSliced = 99 * 100 / 2;
    EXPECT_EQ(sum.load(), kCallers * (kRounds / 2) * (perSliced + 1000));
}

TEST_P(PoolTest, PendingListIsLastInFirstOut)
{
    Blockers busy(*pool, workers());
    ASSERT_TRUE(eventually([&] { return busy.started.load() == workers(); }));
    std::mutex lock;
    std::vector<int> order;
    std::vector<Ref<ITask>> added;
    for (int k = 1; k <= 3; ++k)
        added.push_back(pool->ScheduleTask(
            [&, k](ITask*, int32_t, int32_t) {
                std::lock_guard g(lock);
                order.push_back(k);
            },
            true));
    // Free a single worker: it takes the queued tasks one after another.
    busy.gates[0]->open();
    for (auto& t : added)
        ASSERT_EQ(t->waitfor(kWaitMs), wrSignaled);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}

TEST_P(PoolTest, SetThreadCountTakesEffectAtNextStart)
{
    const int later = workers() + 1;
    ASSERT_TRUE(pool->DoInit());
    ASSERT_TRUE(pool->DoInit());
    pool->Setnb_thread(later);
    EXPECT_EQ(pool->Getnb_thread(), workers());

    // Only `workers()` tasks can run at once while the pool runs.
    {
        Blockers busy(*pool, workers() + 1);
        ASSERT_TRUE(eventually([&] { return busy.started.load() == workers(); }));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(busy.started.load(), workers());
        busy.releaseAll();
        for (auto& t : busy.tasks)
            ASSERT_EQ(t->waitfor(kWaitMs), wrSignaled);
    }

    closeBounded(*pool);
    pool->Setnb_thread(later);
    EXPECT_EQ(pool->Getnb_thread(), later);
    EXPECT_FALSE(pool->running());
    Blockers busy(*pool, later);
    EXPECT_TRUE(pool->running());
    EXPECT_TRUE(eventually([&] { return busy.started.load() == later; }));
    busy.releaseAll();
    for (auto& t : busy.tasks)
        ASSERT_EQ(t->waitfor(kWaitMs), wrSignaled);
}

TEST_P(PoolTest, ClosePoolDropsPendingAndFinishesTasksInHand)
{
    // Idle pool, then twice: harmless.
    closeBounded(*pool);
    closeBounded(*pool);
    EXPECT_FALSE(pool->running());

    std::atomic<int> pendingRan{0};
    Ref<ITask> pending;
    {
        Blockers busy(*pool, workers());
        ASSERT_TRUE(eventually([&] { return busy.started.load() == workers(); }));
        pending = pool->ScheduleTask([&](ITask*, int32_t, int32_t) { ++pendingRan; }, true);
        std::future<void> closing = std::async(std::launch::async, [&] { closeBounded(*pool); });
        std::this_thread::sleep_for(20ms);
        busy.releaseAll();
        expectReturns(closing);
        for (auto& t : busy.tasks)
            EXPECT_TRUE(t->completed());
    }
    EXPECT_FALSE(pool->running());
    EXPECT_EQ(pending->waitfor(50), wrTimeout);
    EXPECT_EQ(pendingRan.load(), 0);
    closeBounded(*pool);

    // Started again, the pool runs new tasks; the dropped one stays dropped.
    Ref<ITask> again = pool->ScheduleTask([](ITask*, int32_t, int32_t) {}, true);
    EXPECT_EQ(again->waitfor(kWaitMs), wrSignaled);
    EXPECT_EQ(pendingRan.load(), 0);
}

TEST_P(PoolTest, TasksScheduledWhileClosingAreRefused)
{
    // A running task may schedule follow-up work; while ClosePool waits for
    // that task, its calls must neither wait for the close nor start the
    // pool again: they are refused at once.
    std::atomic<int> followUps{0};
    const TTaskProcRec follow = [&](ITask*, int32_t, int32_t) { ++followUps; };
    Ref<ITask> ordinary = pool->ScheduleTask([&](ITask*, int32_t, int32_t) { pool->ScheduleTask(follow, true); }, true);
    ASSERT_EQ(ordinary->waitfor(kWaitMs), wrSignaled);
    ASSERT_TRUE(eventually([&] { return followUps.load() == 1; }));

    Gate gate;
    std::atomic<bool> started{false};
    TWaitResult single = wrError, waited = wrError, sliced = wrError;
    bool added = true, initialised = true;
    Ref<ITask> running = pool->ScheduleTask(
        [&](ITask*, int32_t, int32_t) {
            started = true;
            gate.wait();
            single = pool->ScheduleTask(follow, true)->waitfor(0);
            waited = pool->ScheduleTask(follow, false)->waitfor(0);
            sliced = pool->ScheduleSlicedTask(follow, 3, false)->waitfor(0);
            added = pool->AddTask(Ref<ITask>(new TBaseTask(0, 1, follow)));
            initialised = pool->DoInit();
            pool->Setnb_thread(workers() + 1);
        },
        true);
    ASSERT_TRUE(eventually([&] { return started.load(); }));
    std::future<void> closing = std::async(std::launch::async, [&] { closeBounded(*pool); });
    ASSERT_TRUE(eventually([&] { return !pool->running(); }));
    gate.open();
    expectReturns(closing);
    EXPECT_EQ(running->waitfor(kWaitMs), wrSignaled);
    EXPECT_EQ(single, wrAbandoned);
    EXPECT_EQ(waited, wrAbandoned);
    EXPECT_EQ(sliced, wrAbandoned);
    EXPECT_FALSE(added);
    EXPECT_FALSE(initialised);
    EXPECT_EQ(followUps.load(), 1);
    EXPECT_FALSE(pool->running());
    EXPECT_EQ(pool->Getnb_thread(), workers());

    // The next task starts the pool as usual.
    Ref<ITask> again = pool->ScheduleTask(follow, true);
    EXPECT_EQ(again->waitfor(kWaitMs), wrSignaled);
    EXPECT_EQ(followUps.load(), 2);
}

TEST_P(PoolTest, AddingWhileClosingAndRestarting)
{
    // Tasks added while the pool stops run once, stay pending or are
    // refused; none runs twice, and the pool comes back each time.
    std::atomic<bool> stop{false};
    std::atomic<int> ran{0};
    std::mutex lock;
    std::vector<Ref<ITask>> added;
    std::vector<std::thread> adders;
    for (int a = 0; a < 3; ++a) {
        adders.emplace_back([&] {
            while (!stop.load()) {
                Ref<ITask> t = pool->ScheduleTask([&](ITask*, int32_t, int32_t) { ++ran; }, true);
                std::lock_guard g(lock);
                added.push_back(t);
            }
        });
    }
    for (int round = 0; round < 10; ++round) {
        std::this_thread::sleep_for(2ms);
        closeBounded(*pool);
        pool->DoInit();
    }
    stop = true;
    for (auto& t : adders)
        t.join();
    Ref<ITask> last = pool->ScheduleTask([](ITask*, int32_t, int32_t) {}, true);
    EXPECT_EQ(last->waitfor(kWaitMs), wrSignaled);
    closeBounded(*pool);
    const int completed =
        int(std::count_if(added.begin(), added.end(), [](const Ref<ITask>& t) { return t->completed(); }));
    EXPECT_EQ(ran.load(), completed);
    EXPECT_GT(completed, 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, PoolTest, ::testing::Values(1, 2, 4),
                         [](const auto& info) { return std::to_string(info.param) + "workers"; });

TEST(PoolWakeUps, SleepingWorkersWakeForEveryRound)
{
    // Between rounds every thread of the pool has gone to sleep, so each round
    // goes through the sleeping paths; beyond 32 workers the wake-up bits are
    // shared, so a wake-up meant for one worker also reaches another.
    for (int workers : {1, 2, 4, 40}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        Ref<TTaskPool> pool(new TTaskPool(workers));
        for (int round = 0; round < 8; ++round) {
            std::this_thread::sleep_for(3ms);
            std::atomic<int> slices{0};
            Ref<ITask> task = pool->ScheduleSlicedTask([&](ITask*, int32_t, int32_t) { ++slices; }, 0, true);
            ASSERT_EQ(task->waitfor(kWaitMs), wrSignaled) << "round " << round;
            EXPECT_EQ(slices.load(), workers);
            std::this_thread::sleep_for(3ms);
            Ref<ITask> single = pool->ScheduleTask([](ITask*, int32_t, int32_t) {}, true);
            ASSERT_EQ(single->waitfor(kWaitMs), wrSignaled) << "round " << round;
        }
        closeBounded(*pool);
    }
}

TEST(PoolWakeUps, BurstsAroundTheSpinLimitRunEveryTaskOnce)
{
    // Bursts of tasks from two threads with pauses around the time workers
    // spin before they sleep, so that hand-outs meet workers going to sleep
    // and waking; beyond 64 workers the sleep marks span two words. Every
    // task must run exactly once.
    for (int workers : {2, 4, 70}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        Ref<TTaskPool> pool(new TTaskPool(workers));
        std::vector<std::atomic<int>> runs(64);
        for (int round = 0; round < 150; ++round) {
            for (auto& r : runs)
                r = 0;
            const int perThread = 1 + round % 32;
            auto burst = [&](int first) {
                std::vector<Ref<ITask>> tasks;
                for (int k = 0; k < perThread; ++k) {
                    std::atomic<int>* counter = &runs[size_t(first + k)];
                    tasks.push_back(pool->ScheduleTask([counter](ITask*, int32_t, int32_t) { ++*counter; }, true));
                }
                for (auto& t : tasks)
                    EXPECT_EQ(t->waitfor(kWaitMs), wrSignaled);
            };
            std::thread other(burst, 32);
            burst(0);
            other.join();
            for (int k = 0; k < perThread; ++k) {
                ASSERT_EQ(runs[size_t(k)].load(), 1) << "round " << round;
                ASSERT_EQ(runs[size_t(32 + k)].load(), 1) << "round " << round;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(round % 5 * 25));
        }
        closeBounded(*pool);
    }
}

// Observes assertion failures instead of ending the process.
std::atomic<int> g_assertions{0};
void countAssertion(const char*, const char*, int) { ++g_assertions; }

TEST(PoolAssertions, DefaultHookReportsAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(AssertionFailure("queue lack ITask"), "queue lack ITask \\(.*pool_test.cpp, line [0-9]+\\)");
}

TEST(PoolAssertions, NegativeSliceCountReachesTheHook)
{
    g_assertions = 0;
    const TAssertionHook previous = SetAssertionHook(&countAssertion);
    Ref<TTaskPool> pool(new TTaskPool(2));
    Ref<ITask> task = pool->ScheduleSlicedTask([](ITask*, int32_t, int32_t) {}, -3, true);
    EXPECT_EQ(g_assertions.load(), 1);
    EXPECT_EQ(task->waitfor(kWaitMs), wrSignaled);
    EXPECT_TRUE(task->tasks().empty());
    SetAssertionHook(previous);
    closeBounded(*pool);
}

} // namespace
