#pragma once
// The splatted weight table read by the vector resampling kernels: for every
// weight w from -256 to 256, four 16-bit copies of w, so that a kernel loads
// the multiplier operand of a 4-lane (or, two entries combined, 8-lane)
// multiply with one 64-bit read.

#include <cstdint>

namespace zel::imaging {

/// Smallest and largest weight the table holds.
inline constexpr int kWeightSplatMin = -256;
inline constexpr int kWeightSplatMax = 256;

/// Points at the entry of w = 0 once InitWeightSplatTable has run (null
/// before); the entry of w is WeightSplatTable + 4 * w.
extern const std::int16_t* WeightSplatTable;

/// Allocates and fills the table (4112 bytes) and checks that the entry of
/// w = 0 holds 0. Does nothing when the table exists.
void InitWeightSplatTable();

/// Frees the table and clears WeightSplatTable.
void FreeWeightSplatTable();

/// The four copies of w, as one 64-bit load; w must lie in the table's range.
inline const std::int16_t* WeightSplatEntry(int w) { return WeightSplatTable + 4 * w; }

} // namespace zel::imaging
