#include "tasks/taskpool.h"

#include "tasks/executor_p.h"

#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace zel::tasks {

TTaskPool::TTaskPool(int32_t anb_thread)
    : Fnb_thread(anb_thread > 0 ? anb_thread : DefaultThreadCount()), FTaskPending(detail::kPendingSpinNs),
      m_idleWait(detail::kDispatcherSpinNs)
{
}

TTaskPool::~TTaskPool()
{
    ClosePool();
    dropPending();
    while (TQueuedTask* cell = FFreeCells) {
        FFreeCells = cell->next;
        delete cell;
    }
}

int32_t TTaskPool::QueryInterface(const TGuid& iid, void** obj)
{
    if (iid == ITaskPool::IID || iid == IInterface::IID) {
        AddRef();
        *obj = static_cast<ITaskPool*>(this);
        return kSOk;
    }
    *obj = nullptr;
    return kENoInterface;
}

int32_t TTaskPool::Release()
{
    const int32_t left = m_refs.drop();
    if (left == 0)
        delete this;
    return left;
}

void TTaskPool::Setnb_thread(int32_t Value)
{
    // Ignored while the pool runs, and while ClosePool runs: a task calling
    // it then must not wait for the close, which waits for that task.
    if (running() || closing())
        return;
    std::lock_guard lock(m_lifecycle);
    // A pool without workers would never run anything: 0 and below mean the
    // default count, as at creation.
    if (!running())
        Fnb_thread.store(Value > 0 ? Value : DefaultThreadCount(), std::memory_order_relaxed);
}

bool TTaskPool::DoInit()
{
    if (running())
        return true;
    // Nothing starts while ClosePool runs: the caller may be a task on one of
    // the workers it is ending, and waiting for it here would never end.
    if (closing())
        return false;
    std::lock_guard lock(m_lifecycle);
    if (running())
        return true;
    const int32_t n = Fnb_thread.load(std::memory_order_relaxed);
    FTerminated.store(false, std::memory_order_relaxed);
    FCurrentExecutor.store(0, std::memory_order_relaxed);
    FExecutors.clear();
    FExecutors.reserve(size_t(n > 0 ? n : 0));
    m_asleep.reset(new std::atomic<uint64_t>[size_t(n + 63) / 64]());
    for (int32_t i = 0; i < n; ++i)
        FExecutors.push_back(std::make_unique<TThreadedExecutor>(this, i));
    detail::notePinnedWorkers(n);
    // Published before the dispatcher starts: it runs while this is 1.
    Finitialized.store(1, std::memory_order_release);
    FHandle = std::thread([this] { dispatcherLoop(); });
    return true;
}

void TTaskPool::ClosePool()
{
    std::lock_guard lock(m_lifecycle);
    // Starting happens under the same lock, so the pool cannot start now.
    if (!running())
        return;
    // Marked before the pool stops running, so that a thread that sees it
    // stopped also sees it closing and does not wait for the lock.
    m_closing.store(true, std::memory_order_seq_cst);
    int32_t expected = 1;
    if (!Finitialized.compare_exchange_strong(expected, 0, std::memory_order_seq_cst)) {
        m_closing.store(false, std::memory_order_relaxed);
        return;
    }
    // Wake the dispatcher wherever it sleeps: waiting for a task or for an
    // idle worker. A thread that was handing out tasks as the pool stopped
    // can take this count along with the tasks' own, and the dispatcher
    // would then sleep on: until it has left its loop, wake it again now
    // and then.
    FTaskPending.release();
    m_idleWait.wakeAll();
    std::this_thread::yield();
    for (int polls = 0; !FTerminated.load(std::memory_order_acquire); ++polls) {
        std::this_thread::sleep_for(std::chrono::microseconds(polls < 20 ? 50 : 5000));
        if (!FTerminated.load(std::memory_order_acquire)) {
            FTaskPending.release();
            m_idleWait.wakeAll();
        }
    }
    if (FHandle.joinable())
        FHandle.join();
    // Callers may be handing out tasks themselves: wait until they are done,
    // and keep them out while the workers go.
    takeDispatchToken();
    dropPending();
    // In index order; each waits until its worker has finished the task in hand.
    for (auto& executor : FExecutors)
        executor.reset();
    FExecutors.clear();
    releaseDispatchToken();
    m_closing.store(false, std::memory_order_release);
}

void TTaskPool::dropPending()
{
    TTaskArray dropped;
    {
        std::lock_guard lock(FQueueLock);
        while (FFirstTask)
            dropped.push_back(popLocked());
        FTaskPending.reset(0);
    }
    // Released outside the lock: releasing a task may run arbitrary destructors.
    dropped.clear();
}

TQueuedTask* TTaskPool::newCellLocked(Ref<ITask> task)
{
    // Cells are recycled: a busy pool allocates none once it has warmed up.
    TQueuedTask* cell = FFreeCells;
    if (cell) {
        FFreeCells = cell->next;
        cell->Task = std::move(task);
    } else {
        cell = new TQueuedTask{std::move(task), nullptr};
    }
    return cell;
}

Ref<ITask> TTaskPool::popLocked()
{
    TQueuedTask* cell = FFirstTask;
    FFirstTask = cell->next;
    Ref<ITask> task = std::move(cell->Task);
    cell->next = FFreeCells;
    FFreeCells = cell;
    return task;
}

bool TTaskPool::EnqueueTask(Ref<ITask> aTask)
{
    std::lock_guard lock(FQueueLock);
    // Checked under the lock ClosePool empties the list under: a task is
    // either queued before that and dropped with the others, or refused.
    if (!running())
        return false;
    TQueuedTask* cell = newCellLocked(std::move(aTask));
    cell->next = FFirstTask;
    FFirstTask = cell;
    // Counted under the lock so that the count always matches the list, also
    // when ClosePool empties the list at the same time. Whoever dispatches
    // next is told in handOut.
    FTaskPending.add(1);
    return true;
}

Ref<ITask> TTaskPool::DequeueTask()
{
    std::lock_guard lock(FQueueLock);
    return FFirstTask ? popLocked() : nullptr;
}

uint32_t TTaskPool::dequeueTasks(ITask** out, uint32_t count)
{
    std::lock_guard lock(FQueueLock);
    uint32_t n = 0;
    while (n < count && FFirstTask)
        out[n++] = popLocked().detach();
    return n;
}

bool TTaskPool::AddTask(Ref<ITask> aTask)
{
    if (!DoInit())
        return false;
    if (handOutDirect(1, [&](int32_t) { return aTask.detach(); }))
        return true;
    if (!EnqueueTask(std::move(aTask)))
        return false;
    handOut();
    return true;
}

bool TTaskPool::AddTasks(const TTaskArray& aTasks)
{
    return addMany(int32_t(aTasks.size()), [&](int32_t i) { return aTasks[size_t(i)].get(); });
}

bool TTaskPool::addSlices(TSlicedTask& task)
{
    // The same as AddTasks(task.tasks()) without building the array.
    return addMany(task.getcount(), [&](int32_t i) { return task.slice(i); });
}

template <class At>
bool TTaskPool::addMany(int32_t count, At at)
{
    if (!DoInit())
        return false;
    if (count <= 0)
        return true;
    if (handOutDirect(count, [&](int32_t i) {
            ITask* task = at(i);
            task->AddRef();
            return task;
        }))
        return true;
    {
        // Pushed one by one from index 0, under one lock for the batch; the
        // whole batch is refused once the pool has stopped (see EnqueueTask).
        std::lock_guard lock(FQueueLock);
        if (!running())
            return false;
        for (int32_t i = 0; i < count; ++i) {
            TQueuedTask* cell = newCellLocked(Ref<ITask>(at(i)));
            cell->next = FFirstTask;
            FFirstTask = cell;
        }
        FTaskPending.add(uint32_t(count));
    }
    handOut();
    return true;
}

void TTaskPool::handOut()
{
    // While the dispatcher sleeps, the adding thread hands the tasks to idle
    // workers itself: waking the dispatcher first would put a second thread
    // wake-up on the way. Only one thread dispatches at a time, so the order
    // (head of the list first, workers round-robin) is the dispatcher's own.
    // An awake dispatcher is left to do it, which keeps adding cheap.
    if (FTaskPending.hasSleepers() && tryTakeDispatchToken()) {
        dispatchAvailable(false);
        releaseDispatchToken();
    }
    // Tasks left over wait for a worker: that is the dispatcher's job.
    if (FTaskPending.count() > 0)
        FTaskPending.wakeSleepers();
}

void TTaskPool::workerIdle()
{
    // A worker that has just finished hands out the next tasks itself when
    // no one else does: the task at the head goes to the next idle worker in
    // round-robin order, as the dispatcher would send it, one thread hop
    // sooner. An awake dispatcher is left to do it: the list, the counts and
    // the round-robin counter then stay in one processor's cache while tasks
    // stream in, instead of moving to whichever worker finished last.
    if (FTaskPending.count() > 0 && dispatcherAsleep() && tryTakeDispatchToken()) {
        dispatchAvailable(false);
        releaseDispatchToken();
    }
}

bool TTaskPool::dispatcherAsleep() const
{
    // It sleeps either for tasks or, with tasks pending, for an idle worker.
    return FTaskPending.hasSleepers() || m_idleWait.hasSleepers();
}

bool TTaskPool::tryTakeDispatchToken()
{
    return !m_dispatching.load(std::memory_order_relaxed) && !m_dispatching.exchange(true, std::memory_order_acquire);
}

void TTaskPool::takeDispatchToken()
{
    // Holders other than the dispatcher never wait while holding it.
    while (!tryTakeDispatchToken())
        std::this_thread::yield();
}

void TTaskPool::releaseDispatchToken() { m_dispatching.store(false, std::memory_order_release); }

bool TTaskPool::anyIdle() const
{
    for (const auto& executor : FExecutors)
        if (executor->idle())
            return true;
    return false;
}

uint32_t TTaskPool::findIdle(uint32_t most, uint32_t* out) const
{
    // One load of each worker's slot; the loads do not depend on each other,
    // so the lines come in together rather than one after another.
    const uint32_t n = uint32_t(FExecutors.size());
    const uint32_t start = n ? uint32_t(FCurrentExecutor.load(std::memory_order_relaxed)) % n : 0;
    uint32_t found = 0;
    for (uint32_t k = 0, i = start; k < n && found < most; ++k, i = i + 1 == n ? 0 : i + 1)
        if (FExecutors[i]->idle())
            out[found++] = i;
    return found;
}

void TTaskPool::dispatchAvailable(bool waitForWorker)
{
    ITask* batch[kBatch];
    uint32_t workers[kBatch];
    while (running() && FTaskPending.count() > 0) {
        // Tasks leave the list only while a worker is idle, so that the task
        // dispatched is the one added last when a worker frees up.
        // Only the holder of the dispatch token fills slots, so the workers
        // found idle here stay idle until it gives them their tasks.
        const uint32_t idle = findIdle(std::min(FTaskPending.count(), kBatch), workers);
        if (idle == 0) {
            if (!waitForWorker)
                return;
            // ClosePool wakes the wait after the pool stopped running.
            if (m_idleWait.wait(kInfinite, [this] { return anyIdle() || !running(); }) != wrSignaled)
                DebugOutput("Error in task queue");
            continue;
        }
        const uint32_t taken = FTaskPending.tryAcquireUpTo(idle);
        const uint32_t got = dequeueTasks(batch, taken);
        if (got < taken && running()) {
            for (uint32_t i = got; i < taken; ++i)
                AssertionFailure("queue lack ITask");
        }
        // The head of the list goes to the first idle worker in round-robin order.
        giveOut(batch, workers, got);
    }
}

void TTaskPool::giveOut(ITask* const* tasks, const uint32_t* workers, uint32_t count)
{
    if (count == 0)
        return;
    for (uint32_t i = 0; i < count; ++i)
        FExecutors[workers[i]]->Exec(tasks[i]);
    FCurrentExecutor.store(int32_t((workers[count - 1] + 1) % uint32_t(FExecutors.size())), std::memory_order_relaxed);
    // The tasks are published with plain stores; one fence orders them
    // before the look at the workers' sleeper marks (a worker marks itself,
    // then looks at its slot), so a worker that went to sleep is seen here
    // and woken.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    uint32_t wakeBits = 0;
    for (uint32_t i = 0; i < count; ++i)
        FExecutors[workers[i]]->addWakeBit(wakeBits);
    m_wakeGroup.wake(wakeBits);
}

template <class At>
bool TTaskPool::handOutDirect(int32_t count, At at)
{
    // Nothing is queued and no one else hands out: the tasks would go on top
    // of an empty list and straight to the next idle workers, so when there
    // are enough of those they get the tasks without the list, last one
    // first, as from the list.
    if (uint32_t(count) > kBatch || FTaskPending.count() != 0 || !tryTakeDispatchToken())
        return false;
    bool handed = false;
    uint32_t workers[kBatch];
    // Checked with the token held: ClosePool takes it before it drops what
    // is pending and ends the workers.
    if (running() && FTaskPending.count() == 0 && findIdle(uint32_t(count), workers) == uint32_t(count)) {
        ITask* tasks[kBatch];
        for (int32_t k = 0; k < count; ++k)
            tasks[k] = at(count - 1 - k);
        giveOut(tasks, workers, uint32_t(count));
        handed = true;
        // Tasks another thread queued meanwhile.
        dispatchAvailable(false);
    }
    releaseDispatchToken();
    if (handed && FTaskPending.count() > 0)
        FTaskPending.wakeSleepers();
    return handed;
}

void TTaskPool::dispatcherLoop()
{
    FThreadId.store(uint32_t(gettid()), std::memory_order_relaxed);
    while (running()) {
        if (FTaskPending.waitNonZero(kInfinite) != wrSignaled) {
            DebugOutput("Error in task queue");
            continue;
        }
        if (!running())
            break;
        // A caller holding the token is handing out tasks right now; look
        // again once it is done.
        if (!tryTakeDispatchToken()) {
            detail::spinUntil([this] { return !m_dispatching.load(std::memory_order_relaxed); },
                              detail::kDispatcherSpinNs);
            if (m_dispatching.load(std::memory_order_relaxed))
                std::this_thread::yield();
            continue;
        }
        dispatchAvailable(true);
        releaseDispatchToken();
    }
    FTerminated.store(true, std::memory_order_release);
}

Ref<ITask> TTaskPool::ScheduleTask(TTaskProcRec proc, bool async)
{
    Ref<TBaseTask> task(new TBaseTask(0, 1, std::move(proc)));
    if (!AddTask(task))
        task->refuse();
    else if (!async)
        task->waitfor(kInfinite);
    return task;
}

Ref<ITask> TTaskPool::ScheduleSlicedTask(TTaskProcRec proc, int32_t nb_slice, bool async)
{
    if (nb_slice < 0) {
        AssertionFailure("negative slice count");
        nb_slice = 0;
    } else if (nb_slice == 0) {
        nb_slice = Getnb_thread();
    }
    // The hand-out reads the workers' slots right after the slices are
    // created: ask for those lines now, so that they arrive meanwhile.
    if (running())
        for (const auto& executor : FExecutors)
            executor->prefetchSlot();
    Ref<TSlicedTask> task(new TSlicedTask(nb_slice, std::move(proc)));
    if (!addSlices(*task))
        task->refuse();
    else if (!async)
        task->waitfor(kInfinite);
    return task;
}

// ---- module globals ----

Ref<ITaskPool> GlobalTaskPool;

void initialiseTasks()
{
    if (GlobalTaskPool)
        return;
    BuildProcessorLists();
    GlobalTaskPool = Ref<ITaskPool>(new TTaskPool(DefaultThreadCount()));
}

void finaliseTasks()
{
    if (GlobalTaskPool) {
        GlobalTaskPool->ClosePool();
        GlobalTaskPool = nullptr;
    }
}

} // namespace zel::tasks
