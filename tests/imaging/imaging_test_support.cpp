#include "imaging_test_support.h"

#include "imaging/module.h"

namespace zel::imaging::test {

void startImaging() { InitialiseImaging(); }

void stopImaging() { FinaliseImaging(); }

std::vector<KernelTier> availableTiers()
{
    std::vector<KernelTier> tiers{KernelTier::Plain, KernelTier::Word64};
    InitialiseCpuInfo();
    if (CpuInstructionLevel >= 5)
        tiers.push_back(KernelTier::Sse2);
    if (CpuAllowsAvx2())
        tiers.push_back(KernelTier::Avx2);
    return tiers;
}

ScopedTier::ScopedTier(KernelTier tier) : m_level(CpuInstructionLevel), m_simd(CpuInfo.simd)
{
    switch (tier) {
    case KernelTier::Plain: CpuInstructionLevel = 0; break;
    case KernelTier::Word64: CpuInstructionLevel = 1; break;
    case KernelTier::Ssse3: // the table converters have no such kernel
    case KernelTier::Sse2:
        CpuInstructionLevel = 5;
        CpuInfo.simd &= ~(1u << SIMD_AVX2);
        break;
    case KernelTier::Avx2: CpuInstructionLevel = m_level; break;
    }
}

ScopedTier::~ScopedTier()
{
    CpuInstructionLevel = m_level;
    CpuInfo.simd = m_simd;
}

std::string pairName(EPixelFormat src, EPixelFormat dst)
{
    std::string n = std::string(PixelFormatInfo[src].name) + "_" + PixelFormatInfo[dst].name;
    for (char& ch : n)
        if (ch == ' ')
            ch = '_';
    return n;
}

} // namespace zel::imaging::test
