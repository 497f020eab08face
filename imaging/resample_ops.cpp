#include "imaging/resample_ops.h"

#include "imaging/resample_p.h"
#include "imaging/resample_rows_p.h"
#include "imaging/weight_splat.h"
#include "tasks/assertion.h"

#include <algorithm>
#include <cstdio>

namespace zel::imaging {

TResampleOps ResampleOps = kResampleOpsPlain;

namespace detail {

void resampleAssertFailure(const char* message, const char* unit, int line)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s (%s, line %d)", message, unit, line);
    tasks::AssertionFailure(text);
}

} // namespace detail

TResampleOps ResampleOpsForTier(KernelTier tier)
{
    TResampleOps ops = kResampleOpsPlain;
    const KernelTier usable = std::min(tier, MaxVectorTier());
    if (usable >= KernelTier::Sse2) {
        ops.VFilterRow = &detail::VFilterRow_Sse2;
        ops.HFilterRow1 = &detail::HFilterRow1_Sse2;
        ops.HFilterRow4 = &detail::HFilterRow4_Sse2;
        ops.steps[0] = 8;
        ops.steps[1] = 4;
        ops.steps[2] = 1;
    }
    if (usable >= KernelTier::Avx2) {
        ops.VFilterRow = &detail::VFilterRow_Avx2;
        ops.HFilterRow1 = &detail::HFilterRow1_Avx2;
        ops.steps[0] = 16;
        ops.steps[1] = 8;
    }
    return ops;
}

void InitResampleOps()
{
    InitWeightSplatTable();
    ResampleOps = ResampleOpsForTier(KernelTier::Avx2);
}

void FinalizeResampleOps()
{
    ResampleOps = kResampleOpsPlain;
    FreeWeightSplatTable();
}

} // namespace zel::imaging
