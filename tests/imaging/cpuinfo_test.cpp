#include <gtest/gtest.h>

#include <cstring>

#include "imaging/cpuinfo.h"

namespace zel::imaging {
namespace {

struct LevelCase {
    const char* label;
    const char* vendor;
    uint32_t ecx, edx, extEcx, extEdx;
    int expected;
};

constexpr uint32_t b(int n) { return 1u << n; }
constexpr uint32_t kMmxSseSse2 = b(23) | b(25) | b(26);

const LevelCase kLevelCases[] = {
    {"intel_sse2_no_sse3", "GenuineIntel", 0, kMmxSseSse2, 0, 0, 5},
    {"intel_sse42", "GenuineIntel", b(0) | b(9) | b(19) | b(20), kMmxSseSse2, 0, 0, 10},
    {"intel_ssse3", "GenuineIntel", b(0) | b(9), kMmxSseSse2, 0, 0, 7},
    {"intel_mmx_only", "GenuineIntel", 0, b(23), 0, 0, 1},
    {"amd_sse2_sse4a", "AuthenticAMD", 0, kMmxSseSse2, b(6), 0, 8},
    {"amd_sse3_sse4a_xop", "AuthenticAMD", b(0), kMmxSseSse2, b(6) | b(11), 0, 11},
    {"amd_3dnow_ext", "AuthenticAMD", 0, b(23), 0, b(31) | b(30), 3},
    // The AMD rule reads no SSE4.1/4.2 bits: a modern AMD part stays at 8.
    {"amd_sse42_bits_ignored", "AuthenticAMD", b(0) | b(19) | b(20), kMmxSseSse2, b(6), 0, 8},
    {"cyrix_any", "CyrixInstead", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0},
    {"centaur_sse", "CentaurHauls", 0, b(23) | b(31) | b(25), 0, 0, 4},
    {"transmeta_mmx", "GenuineTMx86", 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 1},
    {"unknown_vendor", "SomeOtherCPU", 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0},
};

class InstructionLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(InstructionLevel, FollowsTheVendorRules)
{
    const LevelCase& c = GetParam();
    TCpuIdWords w;
    std::memcpy(w.vendor, c.vendor, 12);
    w.maxLeaf = 7;
    w.leaf1Ecx = c.ecx;
    w.leaf1Edx = c.edx;
    w.maxExtendedLeaf = 0x80000008u;
    w.ext1Ecx = c.extEcx;
    w.ext1Edx = c.extEdx;
    EXPECT_EQ(ComputeInstructionLevel(true, w), c.expected);
    EXPECT_EQ(ComputeInstructionLevel(false, w), 0);
}

INSTANTIATE_TEST_SUITE_P(Vendors, InstructionLevel, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CpuInfo, TheEnvironmentCapLowersTheLevelAndTurnsAvx2Off)
{
    struct Case {
        const char* value;
        int level;
        bool avx2;
    };
    const uint32_t all = (1u << SIMD_SSE2) | (1u << SIMD_AVX) | (1u << SIMD_AVX2);
    for (const Case& c :
         {Case{nullptr, 8, true}, Case{"", 8, true}, Case{"0", 0, false}, Case{"5", 5, false}, Case{"11", 8, false},
          Case{"12", 8, true}, Case{"abc", 8, true}, Case{"-1", 8, true}, Case{"3x", 8, true}}) {
        uint8_t level = 8;
        uint32_t simd = all;
        ApplyCpuLevelCap(c.value, level, simd);
        EXPECT_EQ(level, c.level) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(bool(simd & (1u << SIMD_AVX2)), c.avx2) << (c.value ? c.value : "(unset)");
        EXPECT_TRUE(simd & (1u << SIMD_SSE2));
    }
}

TEST(CpuInfo, DescribesThisProcessorConsistently)
{
    InitialiseCpuInfo();
    bool available = false;
    const TCpuIdWords w = ReadCpuIdWords(&available);
    EXPECT_EQ(CpuInfo.available, available);
    EXPECT_STREQ(CpuInfo.vendor, w.vendor);
    EXPECT_LE(std::strlen(CpuInfo.name), 48u);
    EXPECT_GT(std::strlen(CpuInfo.name), 0u);
#if defined(__x86_64__)
    // Every x86-64 processor has SSE2 and MMX; the level can only be capped lower.
    EXPECT_TRUE(available);
    EXPECT_TRUE(CpuInfo.has(SIMD_SSE2));
    EXPECT_TRUE(CpuInfo.mmx);
    EXPECT_LE(CpuInstructionLevel, ComputeInstructionLevel(available, w));
    if (CpuInfo.has(SIMD_AVX2)) {
        EXPECT_TRUE(CpuInfo.has(SIMD_AVX));
    }
#endif
}

} // namespace
} // namespace zel::imaging
