#pragma once
// The resampling kernels and their dispatch table ResampleOps.
//
// A picture plane is resized in two separable passes per output line: the
// vertical pass mixes up to kMaxFilterTaps source lines of 8-bit samples
// into one line of 16-bit intermediates (classically weights in 1/64, so the
// intermediate keeps the 8-bit scale with room for over- and undershoot),
// and the horizontal pass mixes neighbouring intermediates into the 8-bit
// output line (classically weights in 1/256, rounded and clamped); the
// descriptors below give each pass's fixed point. Each kernel has one plain reference routine;
// the vector variants give the same bytes and are chosen once, when the
// table is filled.

#include <cstdint>

#include "imaging/kernel_tier.h"

namespace zel::imaging {

/// Largest tap count of a filter pass.
inline constexpr int kMaxFilterTaps = 32;

/// One output line of the vertical pass: per tap, the source line and its
/// 16-bit weight. A sample is (sum of line x weight + bias) >> shift, kept
/// in the 16-bit range. The classic form has weights in 1/64, shift 6 and
/// bias 0: the intermediate is the 8-bit scale, truncated. The resize
/// front-end takes weights in 1/4096 (shift 8, bias 128): the intermediate
/// keeps four fractional bits, rounded. The SSE2 kernel and the AVX2 one's
/// 32-bit form read weights of -256..256 from WeightSplatTable and splat the
/// others themselves; the AVX2 16-bit form multiplies by byte parts of the
/// weights (the split fields).
struct TVFilterDesc {
    int taps = 0;
    const std::uint8_t* lines[kMaxFilterTaps] = {};
    std::int16_t weights[kMaxFilterTaps] = {};
    int shift = 6;
    std::int32_t bias = 0;
    /// Optional: the weights split for the AVX2 kernel's 16-bit form (see
    /// vfilter_row_avx2.cpp), filled by PrepareVFilterSplit for callers that
    /// run the same weights many times. 0: not filled, the kernel splits the
    /// weights itself; 1: filled; -1: the weights do not allow that form.
    int split = 0;
    int splitBits = 0;
    /// Per pair of taps p: splitParts[2p] holds the two high parts and
    /// splitParts[2p + 1] the two low parts, as signed bytes, the pair's
    /// first tap in the low byte.
    std::int16_t splitParts[kMaxFilterTaps] = {};
};

/// Fills the split fields of desc from its taps, weights, shift and bias.
void PrepareVFilterSplit(TVFilterDesc& desc);

/// The horizontal pass over a whole line: output pixel x reads `taps`
/// neighbouring source pixels from pixel start[x] on with the weights
/// weights[x * taps ...]. `taps` is even; the source line holds at least
/// max(start) + taps pixels. An output byte is (sum + 2^(shift-1)) >> shift,
/// clamped: with weights in 1/256 over the classic 8-bit intermediate, shift
/// 8; the resize front-end takes weights in 1/4096 over an intermediate in
/// 1/16, shift 16.
struct THFilterDesc {
    int taps = 0;
    const std::int32_t* start = nullptr;
    const std::int16_t* weights = nullptr;
    /// Optional copy of the weights for the one-channel vector kernel, each
    /// pixel's taps followed by zeros up to `paddedTaps` (4, or a multiple of
    /// 8, see PadFilterWeights); the source line then holds max(start) +
    /// paddedTaps samples. Null: the kernel reads `weights`.
    const std::int16_t* paddedWeights = nullptr;
    int paddedTaps = 0;
    int shift = 8;
    /// Optional second copy of the padded weights of 8 or more taps, laid
    /// out for the AVX2 kernel's sixteen pixels per step (see
    /// GroupPaddedWeights); used only together with `paddedWeights`.
    const std::int16_t* groupedWeights = nullptr;
    /// Optional with grouped weights of four taps: byte shuffles that cut
    /// both windows of a pixel pair out of one 8-sample load at the pair's
    /// first start (see GroupWindowShuffles); the source line then holds
    /// max(start) + 8 samples.
    const std::uint8_t* groupedShuffles = nullptr;
};

/// Vertical pass: count samples of 8-bit source lines into 16-bit samples.
using TVFilterRowProc = void (*)(const TVFilterDesc& desc, std::int16_t* dst, int count);
/// Horizontal pass: dstWidth pixels of 16-bit intermediates into 8 bits.
using THFilterRowProc = void (*)(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& filter);
/// Point sampling: output pixel x is source pixel map[x].
using TNearestRowProc = void (*)(const std::uint8_t* src, std::uint8_t* dst, int dstWidth, const std::int32_t* map);

/// The nine resampling kernels, by channel count where it matters.
struct TResampleOps {
    TVFilterRowProc VFilterRow;
    THFilterRowProc HFilterRow1;
    THFilterRowProc HFilterRow4;
    THFilterRowProc HFilterRow2;
    THFilterRowProc HFilterRow3;
    TNearestRowProc NearestRow1;
    TNearestRowProc NearestRow2;
    TNearestRowProc NearestRow3;
    TNearestRowProc NearestRow4;
    /// Samples or pixels per vector step of VFilterRow, HFilterRow1 and
    /// HFilterRow4 (1, 1, 1 for the plain set).
    int steps[3];
};

/// The kernels in use, filled by InitResampleOps.
extern TResampleOps ResampleOps;

/// The plain reference kernels.
extern const TResampleOps kResampleOpsPlain;

/// Fills ResampleOps for this processor and builds WeightSplatTable. Safe to
/// call more than once.
void InitResampleOps();

/// Frees WeightSplatTable.
void FinalizeResampleOps();

/// The kernels of a kernel tier (Plain, Sse2, Avx2; Ssse3 runs the SSE2
/// ones), never above MaxVectorTier(); for tests and benchmarks.
TResampleOps ResampleOpsForTier(KernelTier tier);

// The reference routines, also used for the tails of the vector variants.
void VFilterRow_C(const TVFilterDesc& desc, std::int16_t* dst, int count);
void HFilterRow1_C(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f);
void HFilterRow2_C(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f);
void HFilterRow3_C(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f);
void HFilterRow4_C(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f);

} // namespace zel::imaging
