#include "tasks/task.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zel::tasks {

TBaseTask::TBaseTask(int32_t id, int32_t count, TTaskProcRec proc)
    : Fid(id), FCount(count), FCompleted(true, detail::kCallerSpin), FProc(std::move(proc))
{
}

TBaseTask::~TBaseTask()
{
    if (Fpriv_data)
        std::free(Fpriv_data);
}

int32_t TBaseTask::QueryInterface(const TGuid& iid, void** obj)
{
    if (iid == ITask::IID || iid == IInterface::IID) {
        AddRef();
        *obj = static_cast<ITask*>(this);
        return kSOk;
    }
    *obj = nullptr;
    return kENoInterface;
}

int32_t TBaseTask::Release()
{
    const int32_t left = m_refs.drop();
    if (left == 0)
        delete this;
    return left;
}

bool TBaseTask::get_private(void* priv)
{
    if (Fpriv_data == nullptr || Fpriv_size < 0)
        return false;
    if (priv && Fpriv_size > 0)
        std::memcpy(priv, Fpriv_data, size_t(Fpriv_size));
    return true;
}

void TBaseTask::set_private(const void* /*priv*/)
{
    // The argument carries no size, so nothing can be copied: the pair only
    // ever clears. Per-task data belongs in the procedure's captures.
    std::free(Fpriv_data);
    Fpriv_data = nullptr;
    Fpriv_size = 0;
}

TWaitResult TBaseTask::waitfor(uint32_t TimeOutMs) { return outcome(FCompleted.wait(TimeOutMs)); }

void TBaseTask::refuse()
{
    m_refused = true;
    FCompleted.set();
}

void TBaseTask::execute()
{
    if (FProc)
        FProc(this, Fid, getcount());
    FCompleted.set();
}

TTaskArray TBaseTask::tasks() { return TTaskArray{Ref<ITask>(this)}; }

// ---- TSlicedTask ----

// A slice counts its references on the sliced task that holds it. Each slice
// sits on cache lines of its own, so that workers running neighbouring slices
// do not write to one line.
class alignas(64) TSlicedTask::Slice final : public TBaseTask {
public:
    Slice(int32_t id, int32_t count, const TTaskProcRec& proc, TSlicedTask* parent)
        : TBaseTask(id, count, proc), m_owner(parent)
    {
    }
    int32_t AddRef() override { return m_owner->addSliceRef(); }
    int32_t Release() override { return m_owner->dropSliceRef(); }

private:
    TSlicedTask* m_owner;
};

TSlicedTask::TSlicedTask(int32_t nb_split, TTaskProcRec proc) : TBaseTask(0, nb_split, proc)
{
    if (nb_split <= 0) {
        FCompleted.set();
        return;
    }
    // From the recycled blocks, aligned by hand: the general allocator took
    // half the time of creating and freeing a sliced task of 14 slices, and
    // the slices are usually freed by a worker.
    m_sliceBytes = size_t(nb_split) * sizeof(Slice) + alignof(Slice) - 1;
    m_sliceBlock = detail::allocateBlock(m_sliceBytes);
    FSubTasks = reinterpret_cast<Slice*>((reinterpret_cast<uintptr_t>(m_sliceBlock) + alignof(Slice) - 1) &
                                         ~uintptr_t(alignof(Slice) - 1));
    // A recycled block's slices were last written by the workers that ran
    // them (their completion events): ask for all their lines at once, so
    // that the constructors below do not wait for them one after another.
    for (int32_t i = 0; i < nb_split; ++i)
        __builtin_prefetch(FSubTasks + i, 1);
    for (; m_slices < nb_split; ++m_slices)
        std::construct_at(FSubTasks + m_slices, m_slices, nb_split, proc, this);
}

TSlicedTask::~TSlicedTask()
{
    for (int32_t i = 0; i < m_slices; ++i)
        std::destroy_at(FSubTasks + i);
    if (FSubTasks)
        detail::freeBlock(m_sliceBlock, m_sliceBytes);
}

int32_t TSlicedTask::QueryInterface(const TGuid& iid, void** obj) { return TBaseTask::QueryInterface(iid, obj); }

ITask* TSlicedTask::slice(int32_t i) const { return FSubTasks + i; }

TTaskArray TSlicedTask::tasks()
{
    TTaskArray out;
    out.reserve(size_t(m_slices));
    for (int32_t i = 0; i < m_slices; ++i)
        out.emplace_back(FSubTasks + i);
    return out;
}

// References to slices are counted apart from those to the sliced task, next
// to the count of slices still running, and together hold one reference on
// it: the pool takes and drops one reference per slice, and those stay on
// the workers' line instead of the one the waiting caller reads. Like any
// AddRef, the first one is made by a holder of a reference to the sliced task
// or one of its slices, so the sliced task cannot go while it is taken.
int32_t TSlicedTask::addSliceRef()
{
    const int32_t now = m_sliceRefs.fetch_add(1, std::memory_order_relaxed) + 1;
    if (now == 1)
        AddRef();
    return now;
}

int32_t TSlicedTask::dropSliceRef()
{
    const int32_t now = m_sliceRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (now == 0)
        Release();
    return now;
}

void TSlicedTask::execute()
{
    for (int32_t i = 0; i < m_slices; ++i)
        FSubTasks[i].execute();
}

TWaitResult TSlicedTask::waitfor(uint32_t TimeOutMs)
{
    // Each worker signals only its own slice, so finishing a slice writes
    // no line that the other workers write too, and the caller sees the
    // last slice end as soon as that slice's event is set. The slices'
    // events stay set, so the look at them goes on from the first one not
    // yet seen.
    int32_t next = 0;
    auto allDone = [&] {
        while (next < m_slices && FSubTasks[next].FCompleted.isSet())
            ++next;
        return next == m_slices;
    };
    // Refused, or no slices.
    if (FCompleted.isSet() || allDone())
        return outcome(wrSignaled);
    if (TimeOutMs == 0)
        return wrTimeout;
    if (detail::spinUntil(allDone, detail::callerSpinNs()))
        return outcome(wrSignaled);
    // Then sleeps on the slices still running, one after another.
    const detail::Deadline deadline(TimeOutMs);
    for (; next < m_slices; ++next) {
        if (FSubTasks[next].FCompleted.wait(deadline.remainingMs(), 0) != wrSignaled)
            return wrTimeout;
    }
    return outcome(wrSignaled);
}

void TSlicedTask::refuse()
{
    // The whole first: a waiter that sees the slices refused then also sees
    // the whole marked.
    TBaseTask::refuse();
    for (int32_t i = 0; i < m_slices; ++i)
        FSubTasks[i].refuse();
}

} // namespace zel::tasks
