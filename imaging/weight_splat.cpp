#include "imaging/weight_splat.h"

#include "imaging/resample_p.h"

#include <cstdlib>

namespace zel::imaging {

const std::int16_t* WeightSplatTable = nullptr;

namespace {
constexpr int kEntries = kWeightSplatMax - kWeightSplatMin + 1;
// One spare entry so the block can be moved to an 8-byte boundary.
constexpr std::size_t kTableBytes = (kEntries + 1) * 4 * sizeof(std::int16_t);
static_assert(kTableBytes == 4112);
void* g_block = nullptr;
} // namespace

void InitWeightSplatTable()
{
    if (WeightSplatTable)
        return;
    g_block = std::malloc(kTableBytes);
    auto addr = reinterpret_cast<std::uintptr_t>(g_block);
    auto* first = reinterpret_cast<std::int16_t*>((addr + 7) & ~std::uintptr_t{7});
    for (int i = 0; i < kEntries; ++i)
        for (int lane = 0; lane < 4; ++lane)
            first[4 * i + lane] = static_cast<std::int16_t>(kWeightSplatMin + i);
    const std::int16_t* zero = first + 4 * (-kWeightSplatMin);
    if (zero[0] != 0 || zero[3] != 0)
        detail::resampleAssertFailure("weight table entry 0 is not zero", "Imagery/source/U_ZelResamplersLowLevel",
                                      9612);
    WeightSplatTable = zero;
}

void FreeWeightSplatTable()
{
    WeightSplatTable = nullptr;
    std::free(g_block);
    g_block = nullptr;
}

} // namespace zel::imaging
