// Tasks and sliced tasks on their own, run directly in the test's threads.

#include "tasks/task.h"
#include "tasks/taskpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace zel::tasks;

namespace {

struct Call {
    ITask* task;
    int32_t index;
    int32_t count;
};

// Records every call of a procedure.
struct Recorder {
    std::mutex lock;
    std::vector<Call> calls;
    TTaskProcRec proc()
    {
        return [this](ITask* t, int32_t i, int32_t n) {
            std::lock_guard g(lock);
            calls.push_back({t, i, n});
        };
    }
};

TEST(BaseTask, ExecuteCallsProcOnceThenSignals)
{
    Recorder rec;
    Ref<ITask> task(new TBaseTask(7, 9, rec.proc()));
    EXPECT_FALSE(task->completed());
    EXPECT_EQ(task->waitfor(0), wrTimeout);
    EXPECT_EQ(task->waitfor(20), wrTimeout);
    task->execute();
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].task, task.get());
    EXPECT_EQ(rec.calls[0].index, 7);
    EXPECT_EQ(rec.calls[0].count, 9);
    EXPECT_TRUE(task->completed());
    EXPECT_EQ(task->waitfor(kInfinite), wrSignaled);
    EXPECT_EQ(task->getid(), 7);
    EXPECT_EQ(task->getcount(), 9);
    const TTaskArray self = task->tasks();
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0], task);
}

TEST(BaseTask, WaitForWakesWhenAnotherThreadCompletes)
{
    Ref<ITask> task(new TBaseTask(0, 1, [](ITask*, int32_t, int32_t) {}));
    std::thread runner([task] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        task->execute();
    });
    // Long past the spin phase, so the waiter really sleeps and must be woken.
    EXPECT_EQ(task->waitfor(5000), wrSignaled);
    runner.join();
}

TEST(BaseTask, NameAndInterfaces)
{
    Ref<ITask> task(new TBaseTask(0, 1, [](ITask*, int32_t, int32_t) {}));
    EXPECT_EQ(task->getname(), "");
    task->setname("stripe");
    EXPECT_EQ(task->getname(), "stripe");
    EXPECT_EQ(queryInterface<ITask>(task), task);
    EXPECT_FALSE(queryInterface<ITaskPool>(task));
}

TEST(BaseTask, LastReferenceDestroysTaskAndProc)
{
    auto sentinel = std::make_shared<int>(1);
    std::weak_ptr<int> watch = sentinel;
    {
        Ref<ITask> task(new TBaseTask(0, 1, [s = std::move(sentinel)](ITask*, int32_t, int32_t) {}));
        Ref<ITask> copy = task;
        task = nullptr;
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

// A slice alone keeps its sliced task (and the closure) alive; the last
// reference to any of them frees the whole, whichever order they go in.
TEST(SlicedTask, SliceReferencesKeepTheWholeAlive)
{
    for (const bool sliceGoesLast : {true, false}) {
        auto sentinel = std::make_shared<int>(1);
        std::weak_ptr<int> watch = sentinel;
        Ref<ITask> task(new TSlicedTask(3, [s = std::move(sentinel)](ITask*, int32_t, int32_t) {}));
        Ref<ITask> slice = task->tasks()[1];
        Ref<ITask> other = task->tasks()[2];
        other = nullptr;
        (sliceGoesLast ? task : slice) = nullptr;
        EXPECT_FALSE(watch.expired());
        (sliceGoesLast ? slice : task) = nullptr;
        EXPECT_TRUE(watch.expired());
    }
}

TEST(BaseTask, PrivateDataPairKeepsNothing)
{
    for (bool sliced : {false, true}) {
        Ref<ITask> task = sliced ? Ref<ITask>(new TSlicedTask(2, [](ITask*, int32_t, int32_t) {}))
                                 : Ref<ITask>(new TBaseTask(0, 1, [](ITask*, int32_t, int32_t) {}));
        unsigned char buffer[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_FALSE(task->get_private(buffer));
        const int payload = 42;
        task->set_private(&payload);
        EXPECT_FALSE(task->get_private(buffer));
        for (unsigned char b : buffer)
            EXPECT_EQ(b, 0xAA);
    }
}

class SlicedTaskTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(SlicedTaskTest, ExecuteRunsEverySliceInOrder)
{
    const int32_t n = GetParam();
    Recorder rec;
    TTaskProcRec proc = rec.proc();
    Ref<ITask> task(new TSlicedTask(n, proc));
    EXPECT_EQ(task->getid(), 0);
    EXPECT_EQ(task->getcount(), n);
    const TTaskArray slices = task->tasks();
    ASSERT_EQ(slices.size(), size_t(n));
    // Every slice shares the one closure.
    EXPECT_EQ(proc.useCount(), 2 + n);
    EXPECT_EQ(task->completed(), n == 0);
    task->execute();
    ASSERT_EQ(rec.calls.size(), size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(rec.calls[i].index, i);
        EXPECT_EQ(rec.calls[i].count, n);
        EXPECT_EQ(rec.calls[i].task, slices[i].get());
        EXPECT_EQ(slices[i]->getid(), i);
        EXPECT_EQ(slices[i]->getcount(), n);
    }
    EXPECT_TRUE(task->completed());
    EXPECT_EQ(task->waitfor(0), wrSignaled);
}

// Beyond 64 slices too: completion is counted, not waited for per handle.
INSTANTIATE_TEST_SUITE_P(Counts, SlicedTaskTest, ::testing::Values(0, 1, 3, 64, 65, 300));

TEST(SlicedTask, CompleteOnlyWhenEverySliceIsDone)
{
    Ref<ITask> task(new TSlicedTask(3, [](ITask*, int32_t, int32_t) {}));
    const TTaskArray slices = task->tasks();
    // Running one slice twice must not stand in for another slice.
    slices[0]->execute();
    slices[0]->execute();
    slices[2]->execute();
    EXPECT_FALSE(task->completed());
    EXPECT_EQ(task->waitfor(10), wrTimeout);
    std::thread last([&] { slices[1]->execute(); });
    EXPECT_EQ(task->waitfor(5000), wrSignaled);
    last.join();
}

// Slices that end far apart, in an order other than slice order: the waiter
// has long gone to sleep and must be woken by whichever slice ends last.
TEST(SlicedTask, WaiterSleepsUntilTheLastSliceEnds)
{
    const std::vector<std::vector<int>> orders = {{1, 0, 2}, {0, 1, 2}, {2, 1, 0}};
    for (const auto& order : orders) {
        Ref<ITask> task(new TSlicedTask(3, [](ITask*, int32_t, int32_t) {}));
        const TTaskArray slices = task->tasks();
        std::atomic<int> done{0};
        std::thread runner([&] {
            for (int i : order) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                slices[size_t(i)]->execute();
                ++done;
            }
        });
        EXPECT_EQ(task->waitfor(5000), wrSignaled);
        for (const auto& slice : slices)
            EXPECT_TRUE(slice->completed());
        runner.join();
        EXPECT_EQ(done.load(), 3);
    }
}

} // namespace
