#include "imaging/stripes.h"

#include "imaging/palette2yuv.h"
#include "imaging/rgb2rgb.h"
#include "tasks/taskpool.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace zel::imaging {

std::vector<TStripe> PlanStripes(int height, int count, int align)
{
    std::vector<TStripe> out;
    if (height <= 0)
        return out;
    align = std::max(1, align);
    const int units = (height + align - 1) / align;
    count = std::clamp(count, 1, units);
    int start = 0;
    for (int i = 0; i < count; ++i) {
        // Stripe i gets units [i * units / count, (i + 1) * units / count).
        const int endUnit = static_cast<int>(static_cast<long long>(i + 1) * units / count);
        const int end = std::min(height, endUnit * align);
        if (end > start)
            out.push_back({start, end - start});
        start = end;
    }
    return out;
}

namespace {

// A fresh instance of the same pair for converters with per-call state, or
// null when the shared instance may serve every stripe.
std::unique_ptr<TColorConverterBase> stripeInstance(const TColorConverterBase& c)
{
    if (dynamic_cast<const TRGBtoRGBConverter*>(&c))
        return std::make_unique<TRGBtoRGBConverter>(c.src_pix, c.dst_pix, 0.0f, 1.0f, 1.0f, YUVSTD_SMPTE_170M);
    if (const auto* p = dynamic_cast<const TPaletteToYUVConverter*>(&c)) {
        auto copy = std::make_unique<TPaletteToYUVConverter>(c.src_pix, c.dst_pix, 0.0f, 1.0f, 1.0f, YUVSTD_SMPTE_170M);
        // The matrix was chosen by the original's standard.
        copy->FTable = p->FTable;
        return copy;
    }
    return nullptr;
}

bool needsOwnInstances(const TColorConverterBase& c)
{
    return dynamic_cast<const TRGBtoRGBConverter*>(&c) || dynamic_cast<const TPaletteToYUVConverter*>(&c);
}

// Shared by the caller and the pool's slices; a slice that starts after the
// last index was taken touches nothing but these counters.
struct StripeRun {
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    int count = 0;
    const std::function<void(int)>* work = nullptr;
};

void drain(StripeRun& run)
{
    for (;;) {
        const int i = run.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= run.count)
            return;
        (*run.work)(i);
        if (run.done.fetch_add(1, std::memory_order_acq_rel) + 1 == run.count)
            run.done.notify_all();
    }
}

} // namespace

void RunStripes(tasks::ITaskPool* pool, int count, const std::function<void(int)>& work)
{
    if (count <= 0)
        return;
    if (!pool || count == 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    auto run = std::make_shared<StripeRun>();
    run->count = count;
    run->work = &work;
    const int helpers = std::min(pool->Getnb_thread(), count - 1);
    // The returned task is not kept: completion is counted in `run`, and the
    // pool holds its slices until they have run.
    pool->ScheduleSlicedTask([run](tasks::ITask*, std::int32_t, std::int32_t) { drain(*run); }, helpers, true);
    drain(*run);
    for (int d = run->done.load(std::memory_order_acquire); d < count; d = run->done.load(std::memory_order_acquire))
        run->done.wait(d, std::memory_order_acquire);
}

bool ConvertInStripes(TColorConverterBase& converter, const TZelPictureBase& src, TZelPictureBase& dst, int stripes,
                      tasks::ITaskPool* pool)
{
    if (!converter.Ready())
        return false;
    if (!pool)
        pool = tasks::GlobalTaskPool.get();
    if (stripes <= 0)
        stripes = pool ? 2 * (pool->Getnb_thread() + 1) : 1;
    const std::vector<TStripe> plan = PlanStripes(src.height, stripes);
    if (plan.empty())
        return true;

    std::vector<std::unique_ptr<TColorConverterBase>> own;
    if (needsOwnInstances(converter)) {
        own.resize(plan.size());
        for (auto& c : own) {
            c = stripeInstance(converter);
            if (!c || !c->Ready())
                return false;
        }
    }
    RunStripes(pool, static_cast<int>(plan.size()), [&](int i) {
        TColorConverterBase& c = own.empty() ? converter : *own[i];
        c.Convert(src, dst, plan[i].StartLine, plan[i].StripeSize);
    });
    return true;
}

} // namespace zel::imaging
