#pragma once
// The kernel tiers: which form of a routine runs, from the plain C++ routine
// up to the 32-byte AVX2 kernel. Every tier writes the same bytes as the
// plain routine; a tier only decides how fast.

#include <cstdint>

// 1 where the x86 vector kernels are compiled. Every vector source is built
// on every processor: its kernels stand under `#if ZEL_IMAGING_X86`, and
// elsewhere a stand-in with the same signature takes their place. The
// stand-ins are never chosen, because MaxVectorTier() and the instruction
// level are the lowest there. The audio sample kernels follow the same rule.
#if defined(__x86_64__) || defined(__i386__)
#define ZEL_IMAGING_X86 1
#else
#define ZEL_IMAGING_X86 0
#endif

namespace zel::imaging {

/// Kernel tiers, lowest first (comparisons follow this order).
enum class KernelTier : uint8_t {
    Plain,  ///< the plain routines
    Word64, ///< two pixels per 64-bit store (the table converters' 4:2:0 kernels)
    Sse2,   ///< 16-byte kernels needing SSE2
    Ssse3,  ///< 16-byte kernels needing SSSE3 and SSE4.1 (line operations, resampling)
    Avx2,   ///< 32-byte kernels needing AVX2
};

/// "plain", "mmx64", "sse2", "ssse3" or "avx2".
const char* KernelTierName(KernelTier tier);

/// The highest tier the resampling kernels and line operations may use here
/// (Plain, Sse2, Ssse3 or Avx2). Decided once from the processor record, so a
/// level forced down with ZEL_CPU_LEVEL forces these kernels down too.
KernelTier MaxVectorTier();

} // namespace zel::imaging
