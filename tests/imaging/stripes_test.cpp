// Stripe-parallel conversion: for read-only converters (one shared
// instance) and for the converters with per-call state (one instance per
// stripe), with 1, 2 and 4 workers and several stripe counts, the output is
// byte for byte the output of one whole-picture call.

#include "imaging/palette2yuv.h"
#include "imaging/rgb2rgb.h"
#include "imaging/stripes.h"
#include "imaging/yuv2rgb_table.h"
#include "imaging/yuv2yuv.h"
#include "imaging/guarded_picture.h"
#include "tasks/taskpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace zel::imaging {
namespace {

using test::GuardedPicture;

struct PairCase {
    const char* name;
    EPixelFormat src, dst;
    std::function<std::unique_ptr<TColorConverterBase>()> make;
};

template <class T>
PairCase pairCase(const char* name, EPixelFormat s, EPixelFormat d)
{
    return {name, s, d, [s, d] { return std::make_unique<T>(s, d, 0.0f, 1.0f, 1.0f, YUVSTD_ITU_709); }};
}

TEST(StripesPlan, EvenAlignedAndComplete)
{
    for (int height : {1, 7, 8, 45, 1080})
        for (int count : {1, 2, 3, 7, 15, 64}) {
            const auto plan = PlanStripes(height, count);
            ASSERT_FALSE(plan.empty());
            int next = 0, smallest = height, largest = 0;
            for (const TStripe& s : plan) {
                EXPECT_EQ(s.StartLine, next);
                EXPECT_EQ(s.StartLine % kStripeAlign, 0);
                EXPECT_GT(s.StripeSize, 0);
                next += s.StripeSize;
                if (&s != &plan.back()) {
                    smallest = std::min(smallest, s.StripeSize);
                    largest = std::max(largest, s.StripeSize);
                }
            }
            EXPECT_EQ(next, height);
            EXPECT_LE(static_cast<int>(plan.size()), count);
            if (plan.size() > 2) {
                EXPECT_LE(largest - smallest, kStripeAlign);
            }
        }
}

TEST(Stripes, StripedOutputEqualsOneWholeCall)
{
    FillRangeTables();
    InitPictureOps();
    const PairCase cases[] = {
        pairCase<TYUVToRGBTable>("YUV420P to BGRA32", PFMT_YUV420P, PFMT_BGRA32),
        pairCase<TYUVtoYUVConverter>("YUV422P to YUV420P", PFMT_YUV422P, PFMT_YUV420P),
        pairCase<TRGBtoRGBConverter>("BGRA32 to RGB8 (dithered)", PFMT_BGRA32, PFMT_RGB8),
        pairCase<TRGBtoRGBConverter>("PAL8 to RGB24", PFMT_PAL8, PFMT_RGB24),
        pairCase<TPaletteToYUVConverter>("PAL8 to YUV420P", PFMT_PAL8, PFMT_YUV420P),
    };
    std::mt19937 rng(21);
    for (int workers : {1, 2, 4}) {
        tasks::Ref<tasks::ITaskPool> pool(new tasks::TTaskPool(workers));
        for (const PairCase& c : cases) {
            for (int stripes : {0, 1, 3, 7}) {
                const int w = 67, h = 45;
                GuardedPicture src(c.src, w, h), whole(c.dst, w, h), striped(c.dst, w, h);
                src.randomise(rng);
                auto conv = c.make();
                ASSERT_TRUE(conv->Ready()) << c.name;
                conv->Convert(*src, *whole, 0, h);
                auto done = std::async(std::launch::async,
                                       [&] { return ConvertInStripes(*conv, *src, *striped, stripes, pool.get()); });
                ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready) << c.name;
                ASSERT_TRUE(done.get());
                for (int p = 0; p < 4; ++p)
                    ASSERT_EQ(whole.buffer(p), striped.buffer(p))
                        << c.name << ", " << workers << " workers, " << stripes << " stripes, plane " << p;
            }
        }
        pool->ClosePool();
    }
}

TEST(Stripes, EveryStripeRunsOnceBeforeTheReturn)
{
    for (int workers : {0, 1, 2, 4}) {
        tasks::Ref<tasks::ITaskPool> pool;
        if (workers)
            pool = tasks::Ref<tasks::ITaskPool>(new tasks::TTaskPool(workers));
        for (int count : {1, 2, 5, 33}) {
            std::vector<std::atomic<int>> runs(count);
            auto done = std::async(std::launch::async, [&] {
                RunStripes(pool.get(), count, [&](int i) {
                    // Uneven work, so that the threads take different shares.
                    std::this_thread::sleep_for(std::chrono::microseconds(50 * (i % 3)));
                    runs[i].fetch_add(1);
                });
            });
            ASSERT_EQ(done.wait_for(std::chrono::seconds(30)), std::future_status::ready);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(runs[i].load(), 1) << workers << " workers, stripe " << i << " of " << count;
        }
        if (pool)
            pool->ClosePool();
    }
}

TEST(Stripes, UnservedPairIsRefused)
{
    TYUVtoYUVConverter conv(PFMT_NV21, PFMT_YUV420P, 0, 1, 1, YUVSTD_SMPTE_170M);
    GuardedPicture src(PFMT_NV21, 8, 8), dst(PFMT_YUV420P, 8, 8);
    EXPECT_FALSE(ConvertInStripes(conv, *src, *dst, 2, nullptr));
}

} // namespace
} // namespace zel::imaging
