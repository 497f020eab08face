#include "imaging/kernel_tier.h"

#include "imaging/cpuinfo.h"

namespace zel::imaging {

namespace {

KernelTier detectTier()
{
    InitialiseCpuInfo();
    // SSE2 kernels from level 5, SSSE3/SSE4.1 ones from level 7 (on AMD the
    // level stops at SSE4a or XOP, so the feature bits decide beyond that).
    if (CpuInstructionLevel < 5 || !CpuInfo.has(SIMD_SSE2))
        return KernelTier::Plain;
    if (CpuInstructionLevel < 7 || !CpuInfo.has(SIMD_SSSE3) || !CpuInfo.has(SIMD_SSE41))
        return KernelTier::Sse2;
    return CpuAllowsAvx2() ? KernelTier::Avx2 : KernelTier::Ssse3;
}

} // namespace

const char* KernelTierName(KernelTier tier)
{
    switch (tier) {
    case KernelTier::Plain: return "plain";
    case KernelTier::Word64: return "mmx64";
    case KernelTier::Sse2: return "sse2";
    case KernelTier::Ssse3: return "ssse3";
    case KernelTier::Avx2: return "avx2";
    }
    return "?";
}

KernelTier MaxVectorTier()
{
    static const KernelTier tier = detectTier();
    return tier;
}

} // namespace zel::imaging
