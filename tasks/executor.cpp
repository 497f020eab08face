#include "tasks/executor_p.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zel::tasks {

TThreadedExecutor::TThreadedExecutor(TTaskPool* aPool, int32_t aIndex)
    : FPool(aPool), FStart(false, detail::kWorkerSpinNs, &aPool->m_wakeGroup, 1u << (uint32_t(aIndex) % 32)),
      FIndex(aIndex)
{
    FHandle = std::thread([this] { run(); });
    // Pinned whether or not the processor is in the process's mask; where the
    // system refuses, the thread keeps its default affinity.
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(aIndex % 32, &set);
    pthread_setaffinity_np(FHandle.native_handle(), sizeof set, &set);
}

TThreadedExecutor::~TThreadedExecutor()
{
    Terminate();
    // A task handed over but never started is dropped with the executor.
    if (ITask* left = FTask.exchange(nullptr))
        left->Release();
}

bool TThreadedExecutor::Exec(Ref<ITask>& Task)
{
    uint32_t wakeBits = 0;
    const bool accepted = Exec(Task, wakeBits);
    FPool->m_wakeGroup.wake(wakeBits);
    return accepted;
}

bool TThreadedExecutor::Exec(Ref<ITask>& Task, uint32_t& wakeBits)
{
    ITask* expected = nullptr;
    // A plain load first keeps busy workers' cache lines shared while the
    // dispatcher skips over them.
    if (FTask.load(std::memory_order_relaxed) != nullptr)
        return false;
    if (!FTask.compare_exchange_strong(expected, Task.get(), std::memory_order_acq_rel))
        return false;
    Task.detach();
    FStart.signal(wakeBits);
    return true;
}

void TThreadedExecutor::Terminate()
{
    FTerminated.store(true, std::memory_order_release);
    FStart.set();
    if (FHandle.joinable())
        FHandle.join();
}

void TThreadedExecutor::run()
{
    FthreadID.store(uint32_t(syscall(SYS_gettid)), std::memory_order_release);
    // Hands the worker back to the pool even when the task's procedure throws.
    // The reference is dropped after the worker is counted idle again, so
    // that freeing the task is not on the way to the next one.
    struct IdleOnExit {
        TThreadedExecutor* self;
        ~IdleOnExit()
        {
            ITask* done = self->FTask.exchange(nullptr, std::memory_order_acq_rel);
            self->FPool->ReleaseExecutor();
            if (done)
                done->Release();
            self->FPool->workerIdle();
        }
    };
    while (!FTerminated.load(std::memory_order_acquire)) {
        if (FStart.wait(kInfinite) != wrSignaled) {
            AssertionFailure("Start bug");
            continue;
        }
        // Woken with others still asleep: wake some of them before running
        // the task, so that the wake-ups of a batch fan out.
        FPool->m_wakeGroup.help();
        // The task in hand runs even when a stop request came with it, so
        // that nothing handed to a worker is lost.
        if (ITask* task = FTask.load(std::memory_order_acquire)) {
            IdleOnExit idle{this};
            task->execute();
        }
    }
    FthreadID.store(0, std::memory_order_release);
}

} // namespace zel::tasks
