// The recycled blocks tasks and closures live in: blocks handed between
// threads keep their contents apart, and every size comes back aligned.

#include "tasks/block_cache_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

using namespace zel::tasks::detail;

namespace {

// Allocated by one thread and freed by others, as tasks are: no block is
// handed out twice while in use (each carries its owner's pattern until freed).
TEST(BlockCache, BlocksPassBetweenThreadsWithoutOverlap)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    const std::size_t sizes[] = {8, 64, 65, 128, 200, kMaxBlock, kMaxBlock + 1};
    // Each slot holds blocks of one size, so that only the block passes
    // between threads.
    struct Slot {
        std::atomic<unsigned char*> block{nullptr};
    };
    std::vector<Slot> slots(256);
    auto sizeOf = [&](std::size_t k) { return sizes[k % std::size(sizes)]; };
    std::atomic<bool> stop{false};
    std::atomic<int> corrupt{0};
    auto check = [&](unsigned char* b, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            if (b[i] != static_cast<unsigned char>(size))
                return false;
        return true;
    };
    std::vector<std::thread> freers;
    for (int t = 0; t < kThreads; ++t) {
        freers.emplace_back([&, t] {
            while (!stop.load()) {
                for (std::size_t k = std::size_t(t); k < slots.size(); k += kThreads) {
                    unsigned char* b = slots[k].block.exchange(nullptr, std::memory_order_acquire);
                    if (!b)
                        continue;
                    if (!check(b, sizeOf(k)))
                        ++corrupt;
                    freeBlock(b, sizeOf(k));
                }
            }
        });
    }
    for (int r = 0; r < kRounds; ++r) {
        const std::size_t k = std::size_t(r) % slots.size();
        Slot& slot = slots[k];
        if (slot.block.load(std::memory_order_acquire))
            continue;
        const std::size_t size = sizeOf(k);
        auto* b = static_cast<unsigned char*>(allocateBlock(size));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u);
        std::memset(b, static_cast<unsigned char>(size), size);
        slot.block.store(b, std::memory_order_release);
    }
    stop = true;
    for (auto& t : freers)
        t.join();
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (unsigned char* b = slots[k].block.load()) {
            EXPECT_TRUE(check(b, sizeOf(k)));
            freeBlock(b, sizeOf(k));
        }
    }
    EXPECT_EQ(corrupt.load(), 0);
}

// A thread that ends hands its blocks on; they are used again elsewhere.
// Each thread takes its own list first and the shared list only when that is
// empty, so the blocks are freed and looked for on threads of their own: a
// fresh thread has no list yet. What earlier tests left on the shared list is
// taken away first (and held until the end), so the ended thread's blocks
// are all the shared list holds.
TEST(BlockCache, BlocksOfAnEndedThreadAreReused)
{
    constexpr std::size_t kSize = 100;
    std::vector<void*> mine;
    for (int i = 0; i < 200; ++i)
        mine.push_back(allocateBlock(kSize));
    std::promise<void> drained, finished;
    std::thread holder([&] {
        void* held = allocateBlock(kSize);
        drained.set_value();
        finished.get_future().wait();
        freeBlock(held, kSize);
    });
    drained.get_future().wait();
    std::thread([&] {
        for (void* b : mine)
            freeBlock(b, kSize);
    }).join();
    int reused = 0;
    std::thread([&] {
        std::vector<void*> again;
        for (std::size_t i = 0; i < mine.size(); ++i) {
            again.push_back(allocateBlock(kSize));
            reused += std::count(mine.begin(), mine.end(), again.back()) > 0;
        }
        for (void* b : again)
            freeBlock(b, kSize);
    }).join();
    finished.set_value();
    holder.join();
    EXPECT_EQ(reused, int(mine.size()));
}

} // namespace
