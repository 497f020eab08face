#include "tasks/block_cache_p.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>

namespace zel::tasks::detail {
namespace {

// Sizes up to kSmallMax in steps of kGranule, then doubling up to kMaxBlock
// (a sliced task's slices of a fork/join over every processor come to a
// few kilobytes).
constexpr std::size_t kGranule = 64;
constexpr std::size_t kSmallMax = 256;
constexpr std::size_t kSmallClasses = kSmallMax / kGranule;
constexpr std::size_t kClasses = kSmallClasses + std::bit_width(kMaxBlock / kSmallMax) - 1;
// A thread hands its freed blocks to the shared list after this many frees
// of small blocks, or of this many bytes of larger ones.
constexpr uint32_t kFlushAfter = 64;
constexpr std::size_t kFlushBytes = 16384;
// Blocks the shared list of one small size keeps at most, or bytes of a larger one.
constexpr uint32_t kMaxShared = 4096;
constexpr std::size_t kMaxSharedBytes = 256 * 1024;

constexpr std::size_t blockBytes(std::size_t cls)
{
    return cls < kSmallClasses ? (cls + 1) * kGranule : kSmallMax << (cls - kSmallClasses + 1);
}

constexpr uint32_t flushAfter(std::size_t cls)
{
    return cls < kSmallClasses ? kFlushAfter : uint32_t(std::max<std::size_t>(2, kFlushBytes / blockBytes(cls)));
}

constexpr uint32_t maxShared(std::size_t cls)
{
    return cls < kSmallClasses ? kMaxShared : uint32_t(kMaxSharedBytes / blockBytes(cls));
}

static_assert(blockBytes(kClasses - 1) == kMaxBlock, "the largest class holds kMaxBlock");

struct Node {
    Node* next;
};

// The shared list of one size, on a line of its own: every thread that frees
// or runs out of blocks writes it.
struct alignas(64) SharedList {
    std::atomic<Node*> head{nullptr};
    std::atomic<uint32_t> count{0};
};

// Trivially destructible, so that it outlives the threads' own lists at exit;
// blocks still listed then stay reachable from here.
SharedList g_shared[kClasses];

std::size_t classOf(std::size_t size)
{
    if (size <= kSmallMax)
        return (size + kGranule - 1) / kGranule - 1;
    return kSmallClasses + std::bit_width((size - 1) / kSmallMax) - 1;
}

void deleteChain(Node* first, std::size_t bytes) noexcept
{
    while (first) {
        Node* next = first->next;
        ::operator delete(first, bytes);
        first = next;
    }
}

// Puts the chain first..last on the shared list, or frees it when the list is full.
void pushShared(std::size_t cls, Node* first, Node* last, uint32_t n) noexcept
{
    SharedList& shared = g_shared[cls];
    if (shared.count.load(std::memory_order_relaxed) >= maxShared(cls)) {
        deleteChain(first, blockBytes(cls));
        return;
    }
    Node* head = shared.head.load(std::memory_order_relaxed);
    do {
        last->next = head;
    } while (!shared.head.compare_exchange_weak(head, first, std::memory_order_release, std::memory_order_relaxed));
    // Only a bound, so a count that runs a little ahead of the list does no harm.
    shared.count.fetch_add(n, std::memory_order_relaxed);
}

// The blocks a thread holds: its own frees, whose end it knows, and apart
// from them a chain taken from the shared list, whose end it does not: that
// chain can be thousands of blocks last written by other threads, and
// walking it to append a free would miss the cache at every step. Trivially
// destructible, so that it stays usable after the thread's flush below has
// run (a task freed by a later destructor of the same thread).
struct LocalLists {
    Node* freedHead[kClasses];
    Node* freedTail[kClasses];
    uint32_t freed[kClasses];
    Node* taken[kClasses];
    bool finished;

    // Hands the thread's own frees to the shared list, in one step.
    void flushFreed(std::size_t cls) noexcept
    {
        if (freedHead[cls])
            pushShared(cls, freedHead[cls], freedTail[cls], freed[cls]);
        freedHead[cls] = freedTail[cls] = nullptr;
        freed[cls] = 0;
    }
    // Everything, when the thread ends.
    void flushAll(std::size_t cls) noexcept
    {
        flushFreed(cls);
        if (Node* chain = taken[cls]) {
            uint32_t n = 1;
            Node* last = chain;
            for (; last->next; last = last->next)
                ++n;
            pushShared(cls, chain, last, n);
        }
        taken[cls] = nullptr;
    }
};

thread_local LocalLists t_local{};

// Hands a thread's blocks to the shared lists when the thread ends; from then
// on that thread uses the general allocator.
struct LocalFlush {
    ~LocalFlush()
    {
        for (std::size_t cls = 0; cls < kClasses; ++cls)
            t_local.flushAll(cls);
        t_local.finished = true;
    }
};

thread_local LocalFlush t_flush;

// The calling thread's lists, or null once its flush has run.
LocalLists* localLists()
{
    // Taking the address makes sure the flush is registered for this thread.
    static_cast<void>(&t_flush);
    return t_local.finished ? nullptr : &t_local;
}

} // namespace

void* allocateBlock(std::size_t size)
{
    if (size == 0 || size > kMaxBlock)
        return ::operator new(size);
    const std::size_t cls = classOf(size);
    LocalLists* lists = localLists();
    if (!lists)
        return ::operator new(blockBytes(cls));
    LocalLists& local = *lists;
    // The thread's own last frees first: they are the likeliest in its cache.
    if (Node* block = local.freedHead[cls]) {
        local.freedHead[cls] = block->next;
        if (!block->next)
            local.freedTail[cls] = nullptr;
        --local.freed[cls];
        return block;
    }
    Node* block = local.taken[cls];
    if (!block) {
        SharedList& shared = g_shared[cls];
        if (shared.head.load(std::memory_order_relaxed)) {
            block = shared.head.exchange(nullptr, std::memory_order_acquire);
            shared.count.store(0, std::memory_order_relaxed);
        }
        if (!block)
            return ::operator new(blockBytes(cls));
    }
    // The chain's blocks were last written by the threads that freed them,
    // so reading the next link misses the cache: ask for the block after
    // this one now, for writing, so that it arrives while the caller fills
    // this one in.
    Node* next = block->next;
    local.taken[cls] = next;
    if (next)
        __builtin_prefetch(next, 1);
    return block;
}

void freeBlock(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (size == 0 || size > kMaxBlock) {
        ::operator delete(block, size);
        return;
    }
    const std::size_t cls = classOf(size);
    LocalLists* lists = localLists();
    if (!lists) {
        ::operator delete(block, blockBytes(cls));
        return;
    }
    LocalLists& local = *lists;
    Node* node = static_cast<Node*>(block);
    node->next = local.freedHead[cls];
    if (!local.freedHead[cls])
        local.freedTail[cls] = node;
    local.freedHead[cls] = node;
    if (++local.freed[cls] >= flushAfter(cls))
        local.flushFreed(cls);
}

} // namespace zel::tasks::detail
