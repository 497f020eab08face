#pragma once
// Recycles the small blocks that tasks and their procedures live in.
//
// A task is created by the thread that adds it and usually freed by the worker
// that ran it. With the general allocator each such free takes the lock of the
// adding thread's heap, which is the lock that thread needs for its next task,
// so a stream of small tasks serialises on it. Here a freed block goes to the
// freeing thread's own list; now and then that list moves, in one
// compare-exchange, to a list shared by all threads, and a thread that runs
// out of blocks takes the whole shared list in one exchange. Taking everything
// at once means a block is never popped while another thread pushes it back,
// so the shared list needs no lock and no ABA guard.
//
// Blocks come in a few sizes (multiples of 64 bytes up to 256, then powers of
// two up to kMaxBlock); larger requests and over-aligned types go to the
// general allocator. The shared
// lists hold a bounded number of blocks; beyond that frees go back to the
// general allocator, so a burst does not stay reserved for ever.

#include <cstddef>
#include <new>

namespace zel::tasks::detail {

/// Largest size served from the recycled blocks.
inline constexpr std::size_t kMaxBlock = 4096;

/// A block of at least `size` bytes, aligned like operator new.
void* allocateBlock(std::size_t size);
/// Gives back a block from allocateBlock with the same `size`.
void freeBlock(void* block, std::size_t size) noexcept;

/// Class-level allocation through the block cache: derive from it (or
/// declare the same members) to have `new` and `delete` use it.
struct CachedAllocation {
    static void* operator new(std::size_t size) { return allocateBlock(size); }
    static void operator delete(void* block, std::size_t size) noexcept { freeBlock(block, size); }
    // Over-aligned types keep the general allocator, which honours alignment.
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept
    {
        ::operator delete(block, size, align);
    }
};

} // namespace zel::tasks::detail
