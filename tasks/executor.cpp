#include "tasks/executor_p.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zel::tasks {

TThreadedExecutor::TThreadedExecutor(TTaskPool* aPool, int32_t aIndex)
    : m_bit(1u << (uint32_t(aIndex) % 32)), FPool(aPool), FIndex(aIndex)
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

void TThreadedExecutor::Exec(ITask* Task) { FTask.store(Task, std::memory_order_release); }

std::atomic<uint64_t>& TThreadedExecutor::sleepWord() const { return FPool->m_asleep[uint32_t(FIndex) / 64]; }

void TThreadedExecutor::addWakeBit(uint32_t& wakeBits) const
{
    if (sleepWord().load(std::memory_order_acquire) & (uint64_t(1) << (uint32_t(FIndex) % 64)))
        wakeBits |= m_bit;
}

void TThreadedExecutor::Terminate()
{
    FTerminated.store(true, std::memory_order_seq_cst);
    // Woken whether it sleeps or not: stopping is rare, and a wake-up too
    // many only makes the worker look at its slot once more.
    FPool->m_wakeGroup.wake(m_bit);
    if (FHandle.joinable())
        FHandle.join();
}

ITask* TThreadedExecutor::waitForTask()
{
    auto ready = [this] {
        return FTask.load(std::memory_order_seq_cst) != nullptr || FTerminated.load(std::memory_order_seq_cst);
    };
    if (!detail::spinUntil(
            [this] {
                return FTask.load(std::memory_order_relaxed) != nullptr || FTerminated.load(std::memory_order_relaxed);
            },
            detail::kWorkerSpinNs)) {
        while (!ready())
            FPool->m_wakeGroup.sleepUnless(sleepWord(), uint64_t(1) << (uint32_t(FIndex) % 64), m_bit, kInfinite,
                                           ready);
    }
    return FTask.load(std::memory_order_acquire);
}

void TThreadedExecutor::run()
{
    FthreadID.store(uint32_t(syscall(SYS_gettid)), std::memory_order_release);
    // Hands the worker back to the pool even when the task's procedure throws.
    // The reference is dropped after the worker is counted idle again, so
    // that freeing the task is not on the way to the next one.
    struct IdleOnExit {
        TThreadedExecutor* self;
        ITask* done;
        ~IdleOnExit()
        {
            // Emptying the slot makes the worker idle.
            self->FTask.store(nullptr, std::memory_order_release);
            self->FPool->ReleaseExecutor();
            done->Release();
            self->FPool->workerIdle();
        }
    };
    for (;;) {
        // The task in hand runs even when a stop request came with it, so
        // that nothing handed to a worker is lost.
        ITask* task = waitForTask();
        if (!task)
            break;
        // Woken with others still asleep: wake some of them before running
        // the task, so that the wake-ups of a batch fan out.
        FPool->m_wakeGroup.help();
        IdleOnExit idle{this, task};
        task->execute();
    }
    FthreadID.store(0, std::memory_order_release);
}

} // namespace zel::tasks
