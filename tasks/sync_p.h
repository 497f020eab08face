#pragma once
// Events and semaphores for the pool, built on Linux futexes.
//
// Waking a sleeping thread costs a system call, and so does a futex wake when
// nobody sleeps unless the waker knows better. Both primitives therefore keep
// a record of sleepers next to their state: signalling or releasing is one
// atomic operation while the other side is still spinning, and a futex wake
// only when a thread really sleeps. Waiters spin for a short, bounded time
// before they sleep, so that a thread that is about to sleep is woken without
// a system call, and nobody burns CPU while the pool is idle.

#include "tasks/task_types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <sched.h>

namespace zel::tasks::detail {

/// Spin budgets (nanoseconds) before a waiter goes to sleep.
// Workers spin long enough to catch the next batch of a caller that submits
// again at once, short enough that the spin after the last task of a burst
// stays well under a millisecond of processor time for the whole pool.
inline constexpr int64_t kWorkerSpinNs = 40'000;
inline constexpr int64_t kDispatcherSpinNs = 60'000;
// Adding threads hand tasks out themselves when they can, so the dispatcher
// waiting for tasks need not be quick: a short spin keeps it off the workers'
// processors.
inline constexpr int64_t kPendingSpinNs = 5'000;
// A waiting caller may share its processor with a pinned worker it waits
// for, so it sleeps early and leaves the processor to that worker. On a
// processor no worker is pinned to it spins long enough to see a round trip
// that had to wake sleeping workers through, instead of needing a wake-up of
// its own at the end (about 30 us more).
inline constexpr int64_t kCallerSpinNs = 10'000;
inline constexpr int64_t kCallerFreeSpinNs = 250'000;
/// Event spin budget meaning "a waiting caller's": see callerSpinNs.
inline constexpr int64_t kCallerSpin = -1;

/// Records that a pool pins workers to processors 0 to count - 1.
void notePinnedWorkers(int32_t count);
/// The spin budget of a caller waiting on the processor it runs on now.
int64_t callerSpinNs();

/// Sleeps while `word` holds `expected`, at most `timeoutMs` (kInfinite: no
/// limit). Answers false only on time-out.
bool futexWait(std::atomic<uint32_t>& word, uint32_t expected, uint32_t timeoutMs);
/// Wakes up to `count` threads sleeping on `word`.
void futexWake(std::atomic<uint32_t>& word, int count);
/// futexWait for a sleeper identified by `bits`.
bool futexWaitBits(std::atomic<uint32_t>& word, uint32_t expected, uint32_t bits, uint32_t timeoutMs);
/// Wakes every thread sleeping on `word` with a bit in `bits`.
void futexWakeBits(std::atomic<uint32_t>& word, uint32_t bits);

/// One pause of a spin loop.
inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield" ::: "memory");
#endif
}

/// Monotonic clock in nanoseconds.
int64_t nowNs();

/// Spins until pred() holds or `budgetNs` has passed; answers pred()'s last value.
template <class Pred>
bool spinUntil(Pred pred, int64_t budgetNs)
{
    if (pred())
        return true;
    const int64_t end = nowNs() + budgetNs;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            cpuRelax();
            if (pred())
                return true;
        }
        if (nowNs() >= end)
            return pred();
    }
}

/// A lock for very short critical sections (a push or a pop): it spins
/// instead of sleeping, yielding now and then in case the holder was
/// preempted. Meets the Lockable requirements.
class SpinLock {
public:
    void lock()
    {
        for (;;) {
            if (!m_locked.exchange(true, std::memory_order_acquire))
                return;
            for (int spins = 0; m_locked.load(std::memory_order_relaxed);) {
                cpuRelax();
                if (++spins == 1024) {
                    sched_yield();
                    spins = 0;
                }
            }
        }
    }
    bool try_lock()
    {
        return !m_locked.load(std::memory_order_relaxed) && !m_locked.exchange(true, std::memory_order_acquire);
    }
    void unlock() { m_locked.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_locked{false};
};

/// Deadline for a wait of `timeoutMs`, with the remaining time in whole ms.
class Deadline {
public:
    explicit Deadline(uint32_t timeoutMs);
    bool infinite() const { return m_infinite; }
    /// Remaining milliseconds, rounded up; 0 when expired.
    uint32_t remainingMs() const;

private:
    bool m_infinite;
    int64_t m_endNs;
};

/// Sleepers of several events on one futex word, each with a bit of its own.
/// The kernel wakes the threads of one call one after another, at a few
/// microseconds each, so the wake-ups fan out instead: the bits to wake are
/// posted, and the waker and every thread it has woken take bits from them
/// and wake one thread each, until none is left.
class WakeGroup {
public:
    /// Wakes the sleepers whose bits are in `bits` (nothing when 0), with
    /// the help of those that wake before all are done.
    void wake(uint32_t bits);
    /// Wakes posted sleepers until none is left; a thread that has just been
    /// woken calls it before it goes on with its own work.
    void help();
    /// Sleeps as the sleeper `bit` until woken or `timeoutMs` has passed,
    /// unless ready() holds once the sleeper has set `markBit` in `marks`. A
    /// waker makes ready() hold, then, after a sequentially consistent fence,
    /// reads `marks` (acquire) and wakes `bit` when `markBit` is set. ready()
    /// must read with sequential consistency.
    template <class Ready>
    void sleepUnless(std::atomic<uint64_t>& marks, uint64_t markBit, uint32_t bit, uint32_t timeoutMs, Ready ready)
    {
        // The epoch is read before the mark is set: a waker that sees the
        // mark changes the epoch before waking, so the wake-up cannot be missed.
        const uint32_t epoch = m_epoch.load(std::memory_order_seq_cst);
        marks.fetch_or(markBit, std::memory_order_seq_cst);
        if (!ready())
            futexWaitBits(m_epoch, epoch, bit, timeoutMs);
        marks.fetch_and(~markBit, std::memory_order_relaxed);
    }

private:
    friend class Event;
    std::atomic<uint32_t> m_epoch{0};
    // Bits posted and not yet taken by a waker.
    alignas(64) std::atomic<uint32_t> m_pending{0};
};

/// Threads waiting for a condition that other threads make true with plain
/// stores: the thread that makes it true calls notify(), which costs a fence
/// and a load while nobody sleeps.
class Waiters {
public:
    explicit Waiters(int64_t spinNs) : m_spinNs(spinNs) {}
    Waiters(const Waiters&) = delete;
    Waiters& operator=(const Waiters&) = delete;

    /// After the stores that make the condition true: wakes the sleepers.
    void notify()
    {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (m_sleepers.load(std::memory_order_relaxed) != 0)
            wakeAll();
    }
    /// Wakes the waiting threads so that they look at their condition again.
    void wakeAll();
    /// Waits until ready() holds or `timeoutMs` has passed (kInfinite: no
    /// limit); answers wrTimeout on time-out.
    template <class Ready>
    TWaitResult wait(uint32_t timeoutMs, Ready ready);
    /// True while a thread sleeps (or is about to).
    bool hasSleepers() const { return m_sleepers.load(std::memory_order_seq_cst) != 0; }

private:
    std::atomic<uint32_t> m_sleepers{0};
    std::atomic<uint32_t> m_epoch{0};
    const int64_t m_spinNs;
};

template <class Ready>
TWaitResult Waiters::wait(uint32_t timeoutMs, Ready ready)
{
    if (ready())
        return wrSignaled;
    if (timeoutMs == 0)
        return wrTimeout;
    if (spinUntil(ready, m_spinNs))
        return wrSignaled;
    const Deadline deadline(timeoutMs);
    for (;;) {
        // Counted, then a fence, then the condition looked at: a notify()
        // whose fence comes later sees the sleeper; one whose fence comes
        // earlier made the condition true before this look. The epoch is
        // read first, so a wake-up between the look and the sleep is kept.
        m_sleepers.fetch_add(1, std::memory_order_seq_cst);
        const uint32_t epoch = m_epoch.load(std::memory_order_seq_cst);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (ready()) {
            m_sleepers.fetch_sub(1, std::memory_order_relaxed);
            return wrSignaled;
        }
        const uint32_t left = deadline.remainingMs();
        if (left == 0) {
            m_sleepers.fetch_sub(1, std::memory_order_relaxed);
            return wrTimeout;
        }
        futexWait(m_epoch, epoch, left);
        m_sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
}

/// A Windows-style event: manual-reset (stays signalled) or auto-reset (one
/// successful wait consumes the signal). An event in a WakeGroup sleeps on the
/// group's word with its bit, so that signal() can leave the wake-up to a
/// single WakeGroup::wake for a whole batch.
class Event {
public:
    explicit Event(bool manualReset, int64_t spinNs, WakeGroup* group = nullptr, uint32_t bit = 0)
        : m_manual(manualReset), m_spinNs(spinNs), m_group(group), m_bit(bit)
    {
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Signals the event and wakes its sleepers; answers true when it was not
    /// signalled before.
    bool set();
    /// Signals the event; for an event in a group, a sleeper's bit is added to
    /// `wakeBits` for the caller to wake, otherwise sleepers are woken here.
    bool signal(uint32_t& wakeBits);
    /// Waits until signalled or `timeoutMs` has passed (kInfinite: no limit).
    TWaitResult wait(uint32_t timeoutMs) { return wait(timeoutMs, m_spinNs); }
    /// The same with a spin budget of `spinNs` (kCallerSpin: a waiting caller's).
    TWaitResult wait(uint32_t timeoutMs, int64_t spinNs);
    /// Answers whether the event is signalled, without consuming it.
    bool isSet() const { return (m_state.load(std::memory_order_acquire) & kSignalled) != 0; }

private:
    static constexpr uint32_t kSignalled = 1;
    static constexpr uint32_t kSleepers = 2;
    bool tryConsume();

    void sleep(uint32_t state, uint32_t timeoutMs);

    std::atomic<uint32_t> m_state{0};
    const bool m_manual;
    const int64_t m_spinNs;
    WakeGroup* const m_group;
    const uint32_t m_bit;
};

/// A counting semaphore whose release costs no system call unless a thread
/// sleeps on it.
class Semaphore {
public:
    explicit Semaphore(int64_t spinNs) : m_spinNs(spinNs) {}
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void release(uint32_t n = 1);
    /// Adds n counts without waking anyone; pair with wakeSleepers.
    void add(uint32_t n) { m_count.fetch_add(n, std::memory_order_seq_cst); }
    /// Wakes the threads sleeping on the semaphore, if any.
    void wakeSleepers();
    bool tryAcquire();
    /// Takes up to `most` counts; answers how many.
    uint32_t tryAcquireUpTo(uint32_t most);
    /// Waits until a count is there or `timeoutMs` has passed, taking none.
    TWaitResult waitNonZero(uint32_t timeoutMs);
    /// Takes every count there is; answers how many.
    uint32_t tryAcquireAll();
    /// Waits for a count or `timeoutMs` (kInfinite: no limit).
    TWaitResult acquire(uint32_t timeoutMs);
    /// Waits like acquire, then takes every count there is into `taken`.
    TWaitResult acquireAll(uint32_t timeoutMs, uint32_t& taken);
    /// Sets the count; only while no thread waits or releases.
    void reset(uint32_t count) { m_count.store(count, std::memory_order_release); }
    uint32_t count() const { return m_count.load(std::memory_order_acquire); }
    /// True while a thread sleeps (or is about to) on the semaphore.
    bool hasSleepers() const { return m_sleepers.load(std::memory_order_seq_cst) != 0; }

private:
    template <class Take>
    TWaitResult waitAndTake(uint32_t timeoutMs, Take take);

    std::atomic<uint32_t> m_count{0};
    std::atomic<uint32_t> m_sleepers{0};
    const int64_t m_spinNs;
};

} // namespace zel::tasks::detail
