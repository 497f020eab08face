#include "imaging/cpuinfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define ZEL_CPU_X86 1
#endif

namespace zel::imaging {

TCpuInfo CpuInfo;
uint8_t CpuInstructionLevel = 0;

namespace {

bool g_initialised = false;

constexpr bool bit(uint32_t word, int n) { return (word >> n) & 1u; }

#ifdef ZEL_CPU_X86
void cpuid(uint32_t leaf, uint32_t sub, uint32_t r[4]) { __cpuid_count(leaf, sub, r[0], r[1], r[2], r[3]); }

// The operating system must save the 256-bit registers before AVX code runs.
bool osSavesYmm()
{
    uint32_t r[4];
    cpuid(1, 0, r);
    if (!bit(r[2], 27)) // OSXSAVE
        return false;
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (lo & 6u) == 6u;
}
#endif

void fillName(TCpuInfo& info)
{
    const char* fixed = nullptr;
    char buf[49] = {};
    const int family = info.family;
    if (std::strcmp(info.vendor, "GenuineIntel") == 0) {
        if (family == 4)
            fixed = "Intel 486DX Processor";
        else if (family == 5)
            std::snprintf(buf, sizeof buf, "P%d", 5);
        else if (family == 6)
            std::snprintf(buf, sizeof buf, "P6 (Model %d)", info.model);
        else if (family == 15)
            fixed = "Pentium 4";
    } else if (std::strcmp(info.vendor, "AuthenticAMD") == 0) {
        if (family == 4)
            fixed = "Am486(R) or Am5x86";
        else if (family == 5 && info.model == 0)
            fixed = "AMD-K5 (Model 0)";
        else if (family >= 5)
            std::snprintf(buf, sizeof buf, "AMD (Model %d)", info.model);
        else
            fixed = "Unknown AMD Chip";
    } else if (std::strcmp(info.vendor, "CyrixInstead") == 0) {
        std::snprintf(buf, sizeof buf, "%dx86", family);
    } else if (std::strcmp(info.vendor, "GenuineTMx86") == 0) {
        fixed = "Crusoe";
    }
    if (fixed)
        std::snprintf(info.name, sizeof info.name, "%s", fixed);
    else if (buf[0])
        std::snprintf(info.name, sizeof info.name, "%s", buf);
    else
        std::snprintf(info.name, sizeof info.name, "%s", "Unknown");
}

} // namespace

TCpuIdWords ReadCpuIdWords(bool* available)
{
    TCpuIdWords w;
    *available = false;
#ifdef ZEL_CPU_X86
    // Every x86-64 processor has the instruction; the flags-register test of
    // 32-bit processors is what __get_cpuid_max performs.
    if (__get_cpuid_max(0, nullptr) == 0)
        return w;
    *available = true;
    uint32_t r[4];
    cpuid(0, 0, r);
    w.maxLeaf = r[0];
    std::memcpy(w.vendor + 0, &r[1], 4);
    std::memcpy(w.vendor + 4, &r[3], 4);
    std::memcpy(w.vendor + 8, &r[2], 4);
    if (w.maxLeaf >= 1) {
        cpuid(1, 0, r);
        w.leaf1Ecx = r[2];
        w.leaf1Edx = r[3];
    }
    cpuid(0x80000000u, 0, r);
    w.maxExtendedLeaf = r[0];
    if (w.maxExtendedLeaf > 0x80000000u) {
        cpuid(0x80000001u, 0, r);
        w.ext1Ecx = r[2];
        w.ext1Edx = r[3];
    }
#endif
    return w;
}

uint8_t ComputeInstructionLevel(bool available, const TCpuIdWords& w)
{
    if (!available)
        return 0;
    uint8_t level = 0;
    auto raise = [&level](bool test, uint8_t value) {
        if (test)
            level = value;
    };
    const std::string vendor(w.vendor, strnlen(w.vendor, 12));
    if (vendor == "GenuineIntel") {
        if (w.maxLeaf < 1)
            return 0;
        raise(bit(w.leaf1Edx, 23), 1);
        raise(bit(w.leaf1Edx, 25), 4);
        raise(bit(w.leaf1Edx, 26), 5);
        raise(bit(w.leaf1Ecx, 0), 6);
        raise(bit(w.leaf1Ecx, 9), 7);
        raise(bit(w.leaf1Ecx, 19), 9);
        raise(bit(w.leaf1Ecx, 20), 10);
    } else if (vendor == "AuthenticAMD") {
        const bool leaf1 = w.maxLeaf >= 1;
        const bool ext = w.maxExtendedLeaf > 0x80000000u;
        raise(leaf1 && bit(w.leaf1Edx, 23), 1);
        raise(ext && bit(w.ext1Edx, 31), 2);
        raise(ext && bit(w.ext1Edx, 30), 3);
        raise(leaf1 && bit(w.leaf1Edx, 25), 4);
        raise(leaf1 && bit(w.leaf1Edx, 26), 5);
        raise(leaf1 && bit(w.leaf1Ecx, 0), 6);
        raise(ext && bit(w.ext1Ecx, 6), 8);
        raise(ext && bit(w.ext1Ecx, 11), 11);
    } else if (vendor == "CentaurHauls") {
        raise(bit(w.leaf1Edx, 23), 1);
        raise(bit(w.leaf1Edx, 31), 2);
        raise(bit(w.leaf1Edx, 25), 4);
    } else if (vendor == "GenuineTMx86") {
        raise(bit(w.leaf1Edx, 23), 1);
    }
    // "CyrixInstead" and unknown vendors stay at 0.
    return level;
}

void ApplyCpuLevelCap(const char* cap, uint8_t& level, uint32_t& simd)
{
    if (!cap || !*cap)
        return;
    char* end = nullptr;
    const long n = std::strtol(cap, &end, 10);
    if (end == cap || *end != '\0' || n < 0)
        return; // not a level: ignored
    if (n < level)
        level = uint8_t(n);
    if (n < 12)
        simd &= ~(1u << SIMD_AVX2);
}

void InitialiseCpuInfo()
{
    if (g_initialised)
        return;
    g_initialised = true;

    TCpuInfo info;
    bool available = false;
    const TCpuIdWords w = ReadCpuIdWords(&available);
    info.available = available;
    std::memcpy(info.vendor, w.vendor, sizeof info.vendor);
    info.maxLeaf = w.maxLeaf;
    info.maxExtendedLeaf = w.maxExtendedLeaf;
#ifdef ZEL_CPU_X86
    if (available && w.maxLeaf >= 1) {
        uint32_t r[4];
        cpuid(1, 0, r);
        info.stepping = int(r[0] & 0xF);
        info.model = int((r[0] >> 4) & 0xF);
        info.family = int((r[0] >> 8) & 0xF);
        info.extModel = int((r[0] >> 16) & 0xF);
        info.extFamily = int((r[0] >> 20) & 0xFF);
        info.features1Ecx = w.leaf1Ecx;
        info.features1Edx = w.leaf1Edx;
        info.extFeaturesEcx = w.ext1Ecx;
        info.extFeaturesEdx = w.ext1Edx;
        info.mmx = bit(w.leaf1Edx, 23);
        auto set = [&info](bool test, ECpuSimd s) {
            if (test)
                info.simd |= 1u << s;
        };
        set(bit(w.leaf1Edx, 25), SIMD_SSE);
        set(bit(w.leaf1Edx, 26), SIMD_SSE2);
        set(bit(w.leaf1Ecx, 0), SIMD_SSE3);
        set(bit(w.leaf1Ecx, 9), SIMD_SSSE3);
        set(bit(w.leaf1Ecx, 19), SIMD_SSE41);
        set(bit(w.leaf1Ecx, 20), SIMD_SSE42);
        const bool ymm = bit(w.leaf1Ecx, 28) && osSavesYmm();
        set(ymm, SIMD_AVX);
        if (ymm && w.maxLeaf >= 7) {
            cpuid(7, 0, r);
            set(bit(r[1], 5), SIMD_AVX2);
        }
    }
    // The classic FDIV test: 4195835 / 3145727 must give back 4195835.
    volatile double x = 4195835.0, y = 3145727.0;
    info.fdivOk = (x - (x / y) * y) < 1.0;
#endif
    fillName(info);

    uint8_t level = ComputeInstructionLevel(available, w);
    ApplyCpuLevelCap(std::getenv("ZEL_CPU_LEVEL"), level, info.simd);
    CpuInfo = info;
    CpuInstructionLevel = level;
}

bool CpuAllowsAvx2() { return CpuInstructionLevel >= 5 && CpuInfo.has(SIMD_AVX2); }

} // namespace zel::imaging
