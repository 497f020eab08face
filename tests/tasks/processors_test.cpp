// Processor lists and the default thread count.

#include "tasks/processors.h"
#include "tasks/taskpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <pthread.h>
#include <sched.h>
#include <thread>

using namespace zel::tasks;

namespace {

// Saves and restores the module globals the tests change.
class ProcessorListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_max = MaxDefaultThreads;
        m_process = ProcessCpuCount;
        m_system = SystemCpuCount;
        m_processMasks = ProcessAffinityMasks;
        m_systemMasks = SystemAffinityMasks;
    }
    void TearDown() override
    {
        MaxDefaultThreads = m_max;
        ProcessCpuCount = m_process;
        SystemCpuCount = m_system;
        ProcessAffinityMasks = m_processMasks;
        SystemAffinityMasks = m_systemMasks;
    }

    static void expectList(const std::array<uint32_t, 32>& list, uint32_t mask)
    {
        int n = 0;
        for (int bit = 0; bit < 32; ++bit) {
            if (mask & (1u << bit)) {
                EXPECT_EQ(list[n], 1u << bit) << "entry " << n;
                ++n;
            }
        }
        for (; n < 32; ++n)
            EXPECT_EQ(list[n], 0xFFFFFFFFu) << "unused entry " << n;
    }

private:
    uint8_t m_max, m_process, m_system;
    std::array<uint32_t, 32> m_processMasks, m_systemMasks;
};

struct CountCase {
    uint32_t processMask;
    uint32_t systemMask;
    bool queried;
    uint8_t maxDefault;
    int32_t expectedThreads;
};

TEST_F(ProcessorListsTest, DefaultThreadCountFollowsProcessMaskAndBound)
{
    const CountCase cases[] = {
        {0x00000FFF, 0x0000FFFF, true, 8, 8},                                         // 12 processors, bounded to 8
        {0x00000FFF, 0x0000FFFF, true, 0, 12},                                        // no bound
        {0x000000F0, 0x000000FF, true, 8, 4},                                         // fewer than the bound
        {0x0000FF00, 0x0000FFFF, true, 8, 8},                                         // exactly the bound
        {0x80000001, 0xFFFFFFFF, true, 8, 2},                                         // scattered bits, highest bit
        {0xFFFFFFFF, 0xFFFFFFFF, true, 0, 32}, {0x0000000F, 0x0000000F, false, 8, 1}, // failed query: one of each
        {0x00000000, 0x0000000F, true, 8, 1},                                         // only processors above 31
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.processMask << " max " << int(c.maxDefault));
        MaxDefaultThreads = c.maxDefault;
        BuildProcessorLists(c.processMask, c.systemMask, c.queried);
        if (c.queried) {
            EXPECT_EQ(ProcessCpuCount, std::popcount(c.processMask));
            EXPECT_EQ(SystemCpuCount, std::popcount(c.systemMask));
            expectList(ProcessAffinityMasks, c.processMask);
            expectList(SystemAffinityMasks, c.systemMask);
        } else {
            EXPECT_EQ(ProcessCpuCount, 1);
            EXPECT_EQ(SystemCpuCount, 1);
        }
        EXPECT_EQ(DefaultThreadCount(), c.expectedThreads);
        Ref<TTaskPool> pool(new TTaskPool(0));
        EXPECT_EQ(pool->Getnb_thread(), c.expectedThreads);
        EXPECT_EQ(Ref<TTaskPool>(new TTaskPool(3))->Getnb_thread(), 3);
    }
}

TEST_F(ProcessorListsTest, SystemQueryUsesTheCallersAffinity)
{
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    uint32_t ownMask = 0;
    for (int i = 0; i < 32; ++i)
        if (CPU_ISSET(i, &own))
            ownMask |= 1u << i;
    ASSERT_NE(ownMask, 0u) << "needs a processor below 32";

    BuildProcessorLists();
    EXPECT_EQ(ProcessCpuCount, std::popcount(ownMask));
    expectList(ProcessAffinityMasks, ownMask);
    EXPECT_GE(SystemCpuCount, ProcessCpuCount);

    // A thread restricted to one processor sees a list of one.
    const uint32_t lowest = ownMask & (~ownMask + 1);
    uint8_t seenCount = 0;
    uint32_t seenFirst = 0;
    std::thread restricted([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::countr_zero(lowest), &one);
        if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0)
            return;
        BuildProcessorLists();
        seenCount = ProcessCpuCount;
        seenFirst = ProcessAffinityMasks[0];
    });
    restricted.join();
    EXPECT_EQ(seenCount, 1);
    EXPECT_EQ(seenFirst, lowest);
}

TEST_F(ProcessorListsTest, ModuleCreatesGlobalPoolWithoutThreads)
{
    ASSERT_FALSE(GlobalTaskPool);
    initialiseTasks();
    ASSERT_TRUE(GlobalTaskPool);
    EXPECT_EQ(GlobalTaskPool->Getnb_thread(), DefaultThreadCount());
    auto* pool = static_cast<TTaskPool*>(GlobalTaskPool.get());
    EXPECT_FALSE(pool->running());
    std::atomic<int> ran{0};
    Ref<ITask> t = GlobalTaskPool->ScheduleTask([&](ITask*, int32_t, int32_t) { ++ran; }, true);
    EXPECT_EQ(t->waitfor(5000), wrSignaled);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(pool->running());
    finaliseTasks();
    EXPECT_FALSE(GlobalTaskPool);
}

} // namespace
