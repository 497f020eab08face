#pragma once
// One worker of the pool: a thread that waits for a task in its slot, runs it
// and reports itself idle again.

#include "tasks/taskpool.h"

#include <atomic>
#include <thread>

namespace zel::tasks {

// Aligned so that neighbouring workers never share a cache line: the slot, the
// sleeper mark and the stop request are on the one line the thread handing
// out writes and the worker waits on.
class alignas(64) TThreadedExecutor {
public:
    /// Starts the worker thread and pins it to processor aIndex mod 32.
    TThreadedExecutor(TTaskPool* aPool, int32_t aIndex);
    /// Terminate, then free the thread.
    ~TThreadedExecutor();

    /// True while the worker's slot is empty: the worker is idle.
    bool idle() const { return FTask.load(std::memory_order_acquire) == nullptr; }
    /// Asks for the slot's cache line ahead of a hand-out.
    void prefetchSlot() const { __builtin_prefetch(&FTask, 0); }
    /// Puts Task in the worker's slot, with the reference it carries. Only the
    /// holder of the pool's dispatch token fills slots and only the worker
    /// empties its own, so once the slot was seen empty a plain store does:
    /// a batch of workers is given its tasks without a locked step each. The
    /// wake-up is left to addWakeBit.
    void Exec(ITask* Task);
    /// After Exec and a sequentially consistent fence: adds the worker's bit
    /// to wakeBits when it sleeps, for the pool's WakeGroup to wake.
    void addWakeBit(uint32_t& wakeBits) const;
    /// Where the worker marks itself asleep: one bit of a word the pool
    /// shares among 64 workers, so that a hand-out looks at one line for
    /// the sleepers of a whole batch, and no line a worker writes on every
    /// task.
    std::atomic<uint64_t>& sleepWord() const;
    /// Asks the thread to stop and waits until it has finished the task in hand and ended.
    void Terminate();

    int32_t index() const { return FIndex; }
    uint32_t threadId() const { return FthreadID.load(std::memory_order_acquire); }

private:
    void run();
    // Waits until the slot holds a task or a stop request came; answers the
    // task (null: stop without a task).
    ITask* waitForTask();

    std::atomic<ITask*> FTask{nullptr};
    std::atomic<bool> FTerminated{false};
    const uint32_t m_bit;
    TTaskPool* FPool;
    int32_t FIndex;
    std::atomic<uint32_t> FthreadID{0};
    std::thread FHandle;
};

} // namespace zel::tasks
