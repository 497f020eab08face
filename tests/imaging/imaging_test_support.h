#pragma once
// Helpers shared by the imaging tests: library start-up, a forced kernel
// tier of the table converters.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/converter.h"
#include "imaging/cpuinfo.h"
#include "imaging/kernel_tier.h"

namespace zel::imaging::test {

/// The library's own start-up (InitialiseImaging) and shutdown.
void startImaging();
void stopImaging();

/// The table converters' tiers this processor can run (Plain and Word64
/// always, Sse2 and Avx2 where present).
std::vector<KernelTier> availableTiers();

/// Sets CpuInstructionLevel and the AVX2 flag for the lifetime of the object,
/// so table converters constructed meanwhile choose the kernels of `tier`.
class ScopedTier {
public:
    explicit ScopedTier(KernelTier tier);
    ~ScopedTier();

private:
    uint8_t m_level;
    uint32_t m_simd;
};

/// What a cell of a converter's routine matrix does: writes pixels, is
/// served but writes nothing, or leaves the converter not Ready.
enum class Cell { Writes, Empty, None };

/// One cell of a routine matrix.
struct MatrixCase {
    EPixelFormat src, dst;
    Cell cell;
};

/// A test-name-safe "SRC_DST" of a format pair.
std::string pairName(EPixelFormat src, EPixelFormat dst);

} // namespace zel::imaging::test
