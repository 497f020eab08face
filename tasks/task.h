#pragma once
// Tasks: a procedure reference wrapped in a reference-counted object with a
// completion event. A sliced task runs the same procedure once per slice,
// each call receiving its slice index and the slice count.
//
//   auto t = Ref<ITask>(new TBaseTask(0, 1, [](ITask*, int32_t, int32_t) { work(); }));
//   t->execute();            // runs in the calling thread
//   t->waitfor(kInfinite);   // wrSignaled once the procedure has returned

#include "tasks/block_cache_p.h"
#include "tasks/interface.h"
#include "tasks/sync_p.h"
#include "tasks/task_types.h"

#include <atomic>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zel::tasks {

class ITask;

/// Dynamic array of tasks.
using TTaskArray = std::vector<Ref<ITask>>;

/// Counted reference to a procedure (a closure that may capture state), called
/// with the task being run, the slice index and the slice count. Copies share
/// one closure, held with its count in a single allocation whatever its size.
class TTaskProcRec {
public:
    TTaskProcRec() = default;
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<void, F&, ITask*, int32_t, int32_t> &&
                                                !std::is_same_v<std::decay_t<F>, TTaskProcRec>>>
    TTaskProcRec(F&& f) : m_holder(new Holder<std::decay_t<F>>(std::forward<F>(f)))
    {
    }
    TTaskProcRec(const TTaskProcRec& o) noexcept : m_holder(o.m_holder)
    {
        if (m_holder)
            m_holder->refs.fetch_add(1, std::memory_order_relaxed);
    }
    TTaskProcRec(TTaskProcRec&& o) noexcept : m_holder(std::exchange(o.m_holder, nullptr)) {}
    TTaskProcRec& operator=(TTaskProcRec o) noexcept
    {
        std::swap(m_holder, o.m_holder);
        return *this;
    }
    ~TTaskProcRec()
    {
        if (m_holder && m_holder->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_holder;
    }

    void operator()(ITask* task, int32_t sliceIndex, int32_t sliceCount) const
    {
        m_holder->call(task, sliceIndex, sliceCount);
    }
    explicit operator bool() const { return m_holder != nullptr; }
    /// Number of holders of the closure (for tests of sharing).
    long useCount() const { return m_holder ? m_holder->refs.load(std::memory_order_relaxed) : 0; }

private:
    // Closures are created by the adding thread and usually freed by a
    // worker: their blocks are recycled rather than taken from the heap.
    struct HolderBase : detail::CachedAllocation {
        std::atomic<long> refs{1};
        virtual ~HolderBase() = default;
        virtual void call(ITask* task, int32_t sliceIndex, int32_t sliceCount) = 0;
    };
    template <class F>
    struct Holder final : HolderBase {
        template <class G>
        explicit Holder(G&& g) : fn(std::forward<G>(g))
        {
        }
        void call(ITask* task, int32_t sliceIndex, int32_t sliceCount) override { fn(task, sliceIndex, sliceCount); }
        F fn;
    };
    HolderBase* m_holder = nullptr;
};

/// A unit of work run by the pool (or directly through execute).
class ITask : public IInterface {
public:
    static constexpr TGuid IID = {0x83AE01FF, 0xEA74, 0x4F0C, {0x80, 0xC6, 0xEE, 0x53, 0x03, 0x46, 0x3C, 0x54}};

    /// Copies the private block into `priv` and answers true when one is held.
    virtual bool get_private(void* priv) = 0;
    /// Releases any private block held; `priv` carries no size, so no copy is kept.
    virtual void set_private(const void* priv) = 0;
    virtual std::string getname() = 0;
    virtual void setname(const std::string& name) = 0;
    /// True when waitfor(0) answers wrSignaled.
    virtual bool completed() = 0;
    /// Slice index passed to the procedure.
    virtual int32_t getid() = 0;
    /// Slice count passed to the procedure.
    virtual int32_t getcount() = 0;
    /// Waits up to TimeOutMs milliseconds (kInfinite: no limit) for completion.
    virtual TWaitResult waitfor(uint32_t TimeOutMs) = 0;
    /// Runs the work in the calling thread and signals completion.
    virtual void execute() = 0;
    /// The tasks the pool runs for this task: itself, or a sliced task's slices.
    virtual TTaskArray tasks() = 0;
};

class TSlicedTask;

/// A task that calls its procedure once with its id and count. Its memory
/// comes from recycled blocks (see block_cache_p.h).
class TBaseTask : public ITask, public detail::CachedAllocation {
public:
    /// Stores id, count and a reference to proc; the completion event starts unsignalled.
    TBaseTask(int32_t id, int32_t count, TTaskProcRec proc);
    ~TBaseTask() override;

    int32_t QueryInterface(const TGuid& iid, void** obj) override;
    int32_t AddRef() override { return m_refs.add(); }
    int32_t Release() override;

    bool get_private(void* priv) override;
    void set_private(const void* priv) override;
    std::string getname() override { return Fname; }
    void setname(const std::string& name) override { Fname = name; }
    bool completed() override { return waitfor(0) == wrSignaled; }
    int32_t getid() override { return Fid; }
    int32_t getcount() override { return FCount; }
    TWaitResult waitfor(uint32_t TimeOutMs) override;
    void execute() override;
    TTaskArray tasks() override;

    /// Marks a task the pool would not take: it is not run, and waitfor
    /// answers wrAbandoned at once.
    void refuse();

protected:
    friend class TSlicedTask;
    // The wait result of a wait on FCompleted that ended with `r`.
    TWaitResult outcome(TWaitResult r) const { return r == wrSignaled && m_refused ? wrAbandoned : r; }

    std::string Fname;
    int32_t Fid;
    int32_t FCount;
    detail::Event FCompleted;
    TTaskProcRec FProc;
    void* Fpriv_data = nullptr;
    int32_t Fpriv_size = 0;
    // Written before FCompleted is set, read after a wait on it succeeds.
    bool m_refused = false;

private:
    RefCount m_refs;
};

/// A task split into nb_split slices that run the same procedure; slice i gets
/// id i and count nb_split. The slices complete independently; the sliced task
/// is complete when all are. Any number of slices is allowed (0 is complete at
/// once): waiting looks at the slices one after another, with no limit such as
/// one wait handle per slice. getid answers 0 and getcount the slice count.
///
/// The slices live inside the sliced task (one allocation for all of them) and
/// share its reference count: a reference to any slice keeps the whole alive.
class TSlicedTask : public TBaseTask {
public:
    TSlicedTask(int32_t nb_split, TTaskProcRec proc);
    ~TSlicedTask() override;

    int32_t QueryInterface(const TGuid& iid, void** obj) override;
    /// Runs the slices one after another, slice 0 first, in the calling thread.
    void execute() override;
    /// Waits until every slice has completed.
    TWaitResult waitfor(uint32_t TimeOutMs) override;
    /// Refuses the sliced task and each of its slices.
    void refuse();
    /// The slices, in slice order.
    TTaskArray tasks() override;
    /// Slice i (0 <= i < getcount()), without taking a reference.
    ITask* slice(int32_t i) const;

private:
    class Slice;

    // Holds one reference on the sliced task for all outstanding slice
    // references; see Slice::AddRef.
    int32_t addSliceRef();
    int32_t dropSliceRef();

    Slice* FSubTasks = nullptr;
    // The recycled block the slices live in.
    void* m_sliceBlock = nullptr;
    size_t m_sliceBytes = 0;
    int32_t m_slices = 0;
    // Written by every worker that drops a slice: a line away from the fields
    // a waiting caller reads. Padded rather than aligned, so that the sliced
    // task still comes from the recycled blocks (over-aligned types go to the
    // general allocator).
    char m_pad[64];
    std::atomic<int32_t> m_sliceRefs{0};
};

} // namespace zel::tasks
