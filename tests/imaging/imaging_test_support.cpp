#include "imaging_test_support.h"

#include "imaging/module.h"

namespace zel::imaging::test {

void startImaging() { InitialiseImaging(); }

void stopImaging() { FinaliseImaging(); }

const char* tierName(Tier t)
{
    switch (t) {
    case Tier::Plain: return "plain";
    case Tier::Mmx64: return "mmx64";
    case Tier::Sse2: return "sse2";
    case Tier::Avx2: return "avx2";
    }
    return "?";
}

std::vector<Tier> availableTiers()
{
    std::vector<Tier> tiers{Tier::Plain, Tier::Mmx64};
    InitialiseCpuInfo();
    if (CpuInstructionLevel >= 5)
        tiers.push_back(Tier::Sse2);
    if (CpuAllowsAvx2())
        tiers.push_back(Tier::Avx2);
    return tiers;
}

ScopedTier::ScopedTier(Tier tier) : m_level(CpuInstructionLevel), m_simd(CpuInfo.simd)
{
    switch (tier) {
    case Tier::Plain: CpuInstructionLevel = 0; break;
    case Tier::Mmx64: CpuInstructionLevel = 1; break;
    case Tier::Sse2:
        CpuInstructionLevel = 5;
        CpuInfo.simd &= ~(1u << SIMD_AVX2);
        break;
    case Tier::Avx2: CpuInstructionLevel = m_level; break;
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
