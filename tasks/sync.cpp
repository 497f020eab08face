#include "tasks/sync_p.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zel::tasks::detail {

int64_t nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

Deadline::Deadline(uint32_t timeoutMs)
    : m_infinite(timeoutMs == kInfinite), m_endNs(m_infinite ? 0 : nowNs() + int64_t(timeoutMs) * 1'000'000)
{
}

uint32_t Deadline::remainingMs() const
{
    if (m_infinite)
        return kInfinite;
    const int64_t left = m_endNs - nowNs();
    if (left <= 0)
        return 0;
    return uint32_t((left + 999'999) / 1'000'000);
}

namespace {
// Processors below this may have a pinned worker; only grows.
std::atomic<int32_t> g_pinnedLimit{0};
} // namespace

void notePinnedWorkers(int32_t count)
{
    // Workers are pinned modulo 32.
    const int32_t limit = count < 32 ? count : 32;
    int32_t seen = g_pinnedLimit.load(std::memory_order_relaxed);
    while (seen < limit && !g_pinnedLimit.compare_exchange_weak(seen, limit, std::memory_order_relaxed)) {}
}

int64_t callerSpinNs()
{
    const int cpu = sched_getcpu();
    return cpu >= g_pinnedLimit.load(std::memory_order_relaxed) ? kCallerFreeSpinNs : kCallerSpinNs;
}

bool futexWait(std::atomic<uint32_t>& word, uint32_t expected, uint32_t timeoutMs)
{
    timespec ts;
    timespec* tsp = nullptr;
    if (timeoutMs != kInfinite) {
        ts.tv_sec = timeoutMs / 1000;
        ts.tv_nsec = long(timeoutMs % 1000) * 1'000'000;
        tsp = &ts;
    }
    const long rc =
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, tsp, nullptr, 0);
    return !(rc == -1 && errno == ETIMEDOUT);
}

void futexWake(std::atomic<uint32_t>& word, int count)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

bool futexWaitBits(std::atomic<uint32_t>& word, uint32_t expected, uint32_t bits, uint32_t timeoutMs)
{
    // The bitset wait takes an absolute time on the monotonic clock.
    timespec ts;
    timespec* tsp = nullptr;
    if (timeoutMs != kInfinite) {
        const int64_t end = nowNs() + int64_t(timeoutMs) * 1'000'000;
        ts.tv_sec = end / 1'000'000'000;
        ts.tv_nsec = long(end % 1'000'000'000);
        tsp = &ts;
    }
    const long rc =
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_BITSET_PRIVATE, expected, tsp, nullptr, bits);
    return !(rc == -1 && errno == ETIMEDOUT);
}

void futexWakeBits(std::atomic<uint32_t>& word, uint32_t bits)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_BITSET_PRIVATE, INT_MAX, nullptr, nullptr, bits);
}

// ---- WakeGroup ----

void WakeGroup::wake(uint32_t bits)
{
    if (bits == 0)
        return;
    m_pending.fetch_or(bits, std::memory_order_acq_rel);
    help();
}

void WakeGroup::help()
{
    for (uint32_t pending = m_pending.load(std::memory_order_acquire); pending != 0;
         pending = m_pending.load(std::memory_order_acquire)) {
        const uint32_t bit = pending & (~pending + 1);
        // Whoever clears the bit wakes its sleeper, so none is left out.
        if (!(m_pending.fetch_and(~bit, std::memory_order_acq_rel) & bit))
            continue;
        // Changing the word first makes a sleeper that has not reached the
        // kernel yet return at once instead of sleeping through the wake-up.
        m_epoch.fetch_add(1, std::memory_order_seq_cst);
        futexWakeBits(m_epoch, bit);
    }
}

// ---- Waiters ----

void Waiters::wakeAll()
{
    m_epoch.fetch_add(1, std::memory_order_seq_cst);
    futexWake(m_epoch, INT_MAX);
}

// ---- Event ----

bool Event::signal(uint32_t& wakeBits)
{
    // Clearing the sleeper mark here is safe because all sleepers are woken:
    // each one re-marks the state before it sleeps again.
    const uint32_t old = m_state.exchange(kSignalled, std::memory_order_acq_rel);
    if (old & kSleepers) {
        if (m_group)
            wakeBits |= m_bit;
        else
            futexWake(m_state, INT_MAX);
    }
    return (old & kSignalled) == 0;
}

bool Event::set()
{
    uint32_t bits = 0;
    const bool first = signal(bits);
    if (m_group)
        m_group->wake(bits);
    return first;
}

void Event::sleep(uint32_t state, uint32_t timeoutMs)
{
    if (m_group) {
        // The epoch is read before the sleeper mark is set: a signal after
        // the mark changes the epoch before waking, so it cannot be missed.
        const uint32_t epoch = m_group->m_epoch.load(std::memory_order_seq_cst);
        state = m_state.load(std::memory_order_seq_cst);
        if (state & kSignalled)
            return;
        if (!(state & kSleepers) &&
            !m_state.compare_exchange_strong(state, state | kSleepers, std::memory_order_seq_cst))
            return;
        futexWaitBits(m_group->m_epoch, epoch, m_bit, timeoutMs);
        return;
    }
    if (!(state & kSleepers) && !m_state.compare_exchange_strong(state, state | kSleepers, std::memory_order_acq_rel))
        return;
    futexWait(m_state, state | kSleepers, timeoutMs);
}

bool Event::tryConsume()
{
    uint32_t s = m_state.load(std::memory_order_acquire);
    while (s & kSignalled) {
        if (m_manual)
            return true;
        if (m_state.compare_exchange_weak(s, s & ~kSignalled, std::memory_order_acquire))
            return true;
    }
    return false;
}

TWaitResult Event::wait(uint32_t timeoutMs, int64_t spinNs)
{
    if (tryConsume())
        return wrSignaled;
    if (timeoutMs == 0)
        return wrTimeout;
    if (spinNs == kCallerSpin)
        spinNs = callerSpinNs();
    if (spinUntil([this] { return isSet(); }, spinNs) && tryConsume())
        return wrSignaled;
    const Deadline deadline(timeoutMs);
    for (;;) {
        if (tryConsume())
            return wrSignaled;
        const uint32_t left = deadline.remainingMs();
        if (left == 0)
            return wrTimeout;
        const uint32_t s = m_state.load(std::memory_order_acquire);
        if (!(s & kSignalled))
            sleep(s, left);
    }
}

// ---- Semaphore ----

void Semaphore::release(uint32_t n)
{
    m_count.fetch_add(n, std::memory_order_seq_cst);
    // Pairs with the sleeper's increment before its last look at the count:
    // either it sees the new count or this load sees the sleeper.
    if (m_sleepers.load(std::memory_order_seq_cst) != 0)
        futexWake(m_count, int(n));
}

void Semaphore::wakeSleepers()
{
    if (m_sleepers.load(std::memory_order_seq_cst) != 0)
        futexWake(m_count, INT_MAX);
}

uint32_t Semaphore::tryAcquireUpTo(uint32_t most)
{
    uint32_t c = m_count.load(std::memory_order_acquire);
    while (c > 0 && most > 0) {
        const uint32_t take = c < most ? c : most;
        if (m_count.compare_exchange_weak(c, c - take, std::memory_order_acquire))
            return take;
    }
    return 0;
}

TWaitResult Semaphore::waitNonZero(uint32_t timeoutMs)
{
    return waitAndTake(timeoutMs, [this] { return m_count.load(std::memory_order_acquire) > 0; });
}

bool Semaphore::tryAcquire()
{
    uint32_t c = m_count.load(std::memory_order_acquire);
    while (c > 0) {
        if (m_count.compare_exchange_weak(c, c - 1, std::memory_order_acquire))
            return true;
    }
    return false;
}

uint32_t Semaphore::tryAcquireAll()
{
    uint32_t c = m_count.load(std::memory_order_acquire);
    while (c > 0) {
        if (m_count.compare_exchange_weak(c, 0, std::memory_order_acquire))
            return c;
    }
    return 0;
}

template <class Take>
TWaitResult Semaphore::waitAndTake(uint32_t timeoutMs, Take take)
{
    if (take())
        return wrSignaled;
    if (timeoutMs == 0)
        return wrTimeout;
    if (spinUntil([this] { return m_count.load(std::memory_order_relaxed) > 0; }, m_spinNs) && take())
        return wrSignaled;
    const Deadline deadline(timeoutMs);
    for (;;) {
        m_sleepers.fetch_add(1, std::memory_order_seq_cst);
        if (take()) {
            m_sleepers.fetch_sub(1, std::memory_order_relaxed);
            return wrSignaled;
        }
        const uint32_t left = deadline.remainingMs();
        if (left == 0) {
            m_sleepers.fetch_sub(1, std::memory_order_relaxed);
            return wrTimeout;
        }
        futexWait(m_count, 0, left);
        m_sleepers.fetch_sub(1, std::memory_order_relaxed);
        if (take())
            return wrSignaled;
    }
}

TWaitResult Semaphore::acquire(uint32_t timeoutMs)
{
    return waitAndTake(timeoutMs, [this] { return tryAcquire(); });
}

TWaitResult Semaphore::acquireAll(uint32_t timeoutMs, uint32_t& taken)
{
    taken = 0;
    return waitAndTake(timeoutMs, [this, &taken] { return (taken = tryAcquireAll()) != 0; });
}

} // namespace zel::tasks::detail
