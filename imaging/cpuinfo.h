#pragma once
// Processor identification for the choice of pixel kernels. The processor is
// identified once at start-up (InitialiseCpuInfo); every converter reads the
// published CpuInfo record and CpuInstructionLevel when it is constructed.

#include <cstdint>
#include <string>

namespace zel::imaging {

/// Members of the SIMD extension set of CpuInfo (bit numbers of `simd`).
enum ECpuSimd : uint8_t {
    SIMD_SSE = 0,
    SIMD_SSE2 = 1,
    SIMD_SSE3 = 2,
    SIMD_SSSE3 = 3,
    SIMD_SSE41 = 4,
    SIMD_SSE42 = 5,
    SIMD_AVX = 8,
    // Not an identification bit of leaf 1: AVX2 from leaf 7 with the operating
    // system saving the 256-bit registers. Chooses the 32-byte kernels.
    SIMD_AVX2 = 9,
};

/// The processor record: vendor, signature, feature words and display name.
struct TCpuInfo {
    bool available = false; ///< the identification instruction exists
    char vendor[13] = {};   ///< 12 characters and a terminating zero
    uint32_t maxLeaf = 0;
    uint32_t maxExtendedLeaf = 0;
    int family = 0;
    int model = 0;
    int stepping = 0;
    int extFamily = 0;
    int extModel = 0;
    uint32_t features1Edx = 0; ///< standard feature words of leaf 1
    uint32_t features1Ecx = 0;
    uint32_t extFeaturesEdx = 0; ///< extended leaf 0x80000001
    uint32_t extFeaturesEcx = 0;
    bool mmx = false;
    uint32_t simd = 0;  ///< bit set of ECpuSimd
    char name[49] = {}; ///< display name, at most 48 characters
    bool fdivOk = true; ///< the floating-point division test passed

    bool has(ECpuSimd s) const { return (simd >> s) & 1u; }
};

/// The raw identification words a level is computed from (one call of the
/// identification instruction per leaf); separated so that the vendor rules
/// can be checked with hand-made words.
struct TCpuIdWords {
    char vendor[13] = {};
    uint32_t maxLeaf = 0;
    uint32_t leaf1Ecx = 0, leaf1Edx = 0;
    uint32_t maxExtendedLeaf = 0;
    uint32_t ext1Ecx = 0, ext1Edx = 0;
};

/// Instruction-set level: 0 none, 1 MMX, 2 3DNow!, 3 extended 3DNow!, 4 SSE,
/// 5 SSE2, 6 SSE3, 7 SSSE3, 8 SSE4a, 9 SSE4.1, 10 SSE4.2, 11 AMD XOP.
uint8_t ComputeInstructionLevel(bool available, const TCpuIdWords& words);

/// The published processor record (valid after InitialiseCpuInfo).
extern TCpuInfo CpuInfo;
/// The published instruction-set level (valid after InitialiseCpuInfo).
extern uint8_t CpuInstructionLevel;

/// Identifies the processor once and fills CpuInfo and CpuInstructionLevel.
/// The environment variable ZEL_CPU_LEVEL=N caps the level at N (0 forces
/// the plain routines); any cap below 12 also turns the AVX2 kernels off.
/// Later calls do nothing.
void InitialiseCpuInfo();

/// Applies the value of ZEL_CPU_LEVEL: a number N caps `level` at N and,
/// below 12, clears AVX2 from `simd`; anything else leaves both unchanged.
void ApplyCpuLevelCap(const char* cap, uint8_t& level, uint32_t& simd);

/// True when the converters may choose their 32-byte AVX2 kernels.
bool CpuAllowsAvx2();

/// Reads the identification words of this processor (zeros off x86).
TCpuIdWords ReadCpuIdWords(bool* available);

} // namespace zel::imaging
