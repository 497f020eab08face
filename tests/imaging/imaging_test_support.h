#pragma once
// Helpers shared by the imaging tests: library start-up, a forced kernel
// kernel tier.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/converter.h"
#include "imaging/cpuinfo.h"

namespace zel::imaging::test {

/// The library's own start-up (InitialiseImaging) and shutdown.
void startImaging();
void stopImaging();

/// Kernel tiers the tests run every conversion through.
enum class Tier { Plain, Mmx64, Sse2, Avx2 };
const char* tierName(Tier t);
/// The tiers this processor can run (Plain and Mmx64 always).
std::vector<Tier> availableTiers();

/// Sets CpuInstructionLevel and the AVX2 flag for the lifetime of the object,
/// so converters constructed meanwhile choose the kernels of `tier`.
class ScopedTier {
public:
    explicit ScopedTier(Tier tier);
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
