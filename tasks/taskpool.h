#pragma once
// The task pool: a dispatcher thread hands queued tasks to a fixed set of
// worker threads ("executors"). The pending list is last-in first-out, idle
// workers are tried round-robin, worker i is pinned to processor i modulo 32.
// Threads start with the first task and stop at ClosePool; the pool can be
// started again afterwards, with the thread count then set.
//
//   Ref<ITaskPool> pool(new TTaskPool(4));
//   pool->ScheduleSlicedTask([&](ITask*, int32_t i, int32_t n) { convertStripe(i, n); }, 0, false);
//   pool->ClosePool();

#include "tasks/assertion.h"
#include "tasks/processors.h"
#include "tasks/task.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zel::tasks {

/// A pool of worker threads.
class ITaskPool : public IInterface {
public:
    static constexpr TGuid IID = {0x266FFB43, 0x122B, 0x44A1, {0xB4, 0x75, 0x97, 0x8C, 0x9D, 0x30, 0x22, 0xFA}};

    /// Starts the pool's threads unless running; answers true, or false while
    /// ClosePool runs (nothing starts then).
    virtual bool DoInit() = 0;
    /// Stops the pool: tasks still pending are dropped (they never run and are
    /// never signalled), workers finish the task in hand and end. Tasks
    /// scheduled while it runs (by a task on a worker, say) are refused.
    virtual void ClosePool() = 0;
    /// Changes the number of workers; ignored while the pool runs or closes.
    virtual void Setnb_thread(int32_t Value) = 0;
    virtual int32_t Getnb_thread() = 0;
    /// Runs proc once (slice 0 of 1); waits for it unless async. While
    /// ClosePool runs the task is refused: it never runs, and its waitfor
    /// answers wrAbandoned at once.
    virtual Ref<ITask> ScheduleTask(TTaskProcRec proc, bool async) = 0;
    /// Runs proc once per slice (nb_slice 0: one per worker); waits for all
    /// slices unless async. Answers the sliced task (refused as by
    /// ScheduleTask while ClosePool runs).
    virtual Ref<ITask> ScheduleSlicedTask(TTaskProcRec proc, int32_t nb_slice, bool async) = 0;
};

/// Cell of the pending list.
struct TQueuedTask {
    Ref<ITask> Task;
    TQueuedTask* next = nullptr;
};

class TThreadedExecutor;

/// The pool implementation.
class TTaskPool : public ITaskPool {
public:
    /// anb_thread above 0 sets the worker count, otherwise DefaultThreadCount().
    /// No thread starts here.
    explicit TTaskPool(int32_t anb_thread);
    ~TTaskPool() override;

    int32_t QueryInterface(const TGuid& iid, void** obj) override;
    int32_t AddRef() override { return m_refs.add(); }
    int32_t Release() override;

    bool DoInit() override;
    void ClosePool() override;
    void Setnb_thread(int32_t Value) override;
    int32_t Getnb_thread() override { return Fnb_thread.load(std::memory_order_relaxed); }
    Ref<ITask> ScheduleTask(TTaskProcRec proc, bool async) override;
    Ref<ITask> ScheduleSlicedTask(TTaskProcRec proc, int32_t nb_slice, bool async) override;

    /// DoInit, then queues aTask; answers false, queuing nothing, while
    /// ClosePool runs.
    bool AddTask(Ref<ITask> aTask);
    /// DoInit, then queues each task from index 0 upward (the last one is
    /// dispatched first); answers false, queuing none, while ClosePool runs.
    bool AddTasks(const TTaskArray& aTasks);

    /// True while the pool's threads run.
    bool running() const { return Finitialized.load(std::memory_order_acquire) != 0; }
    /// True while ClosePool stops the pool.
    bool closing() const { return m_closing.load(std::memory_order_acquire); }

private:
    friend class TThreadedExecutor;

    // Answers false, queuing nothing, once the pool has stopped running.
    bool EnqueueTask(Ref<ITask> aTask);
    bool addSlices(TSlicedTask& task);
    template <class At>
    bool addMany(int32_t count, At at);
    Ref<ITask> DequeueTask();
    // Pops up to `count` tasks from the head into out, each with the
    // reference the list held; answers how many.
    uint32_t dequeueTasks(ITask** out, uint32_t count);
    TQueuedTask* newCellLocked(Ref<ITask> task);
    Ref<ITask> popLocked();
    // Called by a worker once its slot is empty again.
    void ReleaseExecutor() { m_idleWait.notify(); }
    // Finds up to `most` idle workers in round-robin order from the current
    // position; their indexes go to `out`. Needs the dispatch token.
    uint32_t findIdle(uint32_t most, uint32_t* out) const;
    bool anyIdle() const;
    void dispatcherLoop();
    // Tasks a hand-out takes at most in one step.
    static constexpr uint32_t kBatch = 64;
    // Gives tasks[i], with the reference it carries, to worker workers[i]
    // (idle, found with the token held) and wakes those that sleep. Needs
    // the dispatch token.
    void giveOut(ITask* const* tasks, const uint32_t* workers, uint32_t count);
    // With nothing queued, gives the `count` tasks at(i) straight to idle
    // workers, the last one first, when there are enough of them and no one
    // else hands out; answers false, calling at() for none, otherwise.
    // at(i) answers the task with a reference for the worker.
    template <class At>
    bool handOutDirect(int32_t count, At at);
    // Hands queued tasks to idle workers while both exist; with waitForWorker,
    // waits for a worker while tasks are queued. Needs the dispatch token.
    void dispatchAvailable(bool waitForWorker);
    // After adding: dispatch in the adding thread if no one else does, and
    // wake the dispatcher for what is left.
    void handOut();
    // Called by a worker once it counts as idle again.
    void workerIdle();
    // True while the dispatcher thread sleeps (or is about to).
    bool dispatcherAsleep() const;
    bool tryTakeDispatchToken();
    void takeDispatchToken();
    void releaseDispatchToken();
    void dropPending();

    // Grouped by who writes them, one cache line per group, so that the
    // adding threads, the dispatcher and the workers do not slow each other
    // down through shared lines.
    static constexpr size_t kLine = 64;

    // Set at start and stop, read on every call.
    std::vector<std::unique_ptr<TThreadedExecutor>> FExecutors;
    std::atomic<int32_t> Finitialized{0};
    std::atomic<int32_t> Fnb_thread;
    std::atomic<bool> FTerminated{false};
    // Set while ClosePool runs; see DoInit.
    std::atomic<bool> m_closing{false};
    std::atomic<uint32_t> FThreadId{0};
    std::thread FHandle;
    // Serialises starting and stopping; the running path never takes it.
    std::mutex m_lifecycle;
    RefCount m_refs;

    // The pending list: adding threads and whoever dispatches.
    alignas(kLine) detail::SpinLock FQueueLock;
    TQueuedTask* FFirstTask = nullptr;
    // Recycled cells, guarded by FQueueLock like the list.
    TQueuedTask* FFreeCells = nullptr;
    // On the list's line: whoever pushes or pops also counts, so one line
    // moves between the adding thread and the one handing out, not two.
    detail::Semaphore FTaskPending;
    // A thread waiting for an idle worker: the dispatcher, with tasks queued.
    detail::Waiters m_idleWait;

    // Held by the one thread that hands out tasks at a time: the dispatcher, a
    // thread adding tasks or a worker that has just finished.
    alignas(kLine) std::atomic<bool> m_dispatching{false};
    // The round-robin position: where the next search for an idle worker
    // starts. Changed only by the holder of m_dispatching.
    std::atomic<int32_t> FCurrentExecutor{0};

    // The workers sleep here, so that one system call wakes all that a batch needs.
    alignas(kLine) detail::WakeGroup m_wakeGroup;
    // Worker i is asleep (or about to be) while bit i % 64 of word i / 64
    // is set; written only around sleeping.
    std::unique_ptr<std::atomic<uint64_t>[]> m_asleep;
};

/// The process-wide pool, created by initialiseTasks and released by finaliseTasks.
extern Ref<ITaskPool> GlobalTaskPool;

/// Module start-up: builds the processor lists and creates GlobalTaskPool with
/// the default thread count (no thread starts). Repeated calls do nothing.
void initialiseTasks();
/// Module shutdown: closes and releases GlobalTaskPool.
void finaliseTasks();

} // namespace zel::tasks
