#pragma once
// PictureOps: the low-level line operations of the picture converters, one
// plain routine each, replaced at start-up by vector variants where the
// processor has them (the vector variants give the same bytes).
//
// The merge routines share one shape (S, D, Count, SrcStride, DstStride):
// they read one or two source lines (S and S + SrcStride) and write one or
// two destination lines (D and D + DstStride); Count is the number of
// samples of the coarser of the two chroma grids.

#include <cstdint>

#include "imaging/kernel_tier.h"

namespace zel::imaging {

/// Per-line merge routine of the YUV converters.
using TYUVLineMergeProc = void (*)(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int DstStride);

/// The fifteen entries, in table order.
struct TPictureOps {
    /// 0: plain memory copy of Count bytes.
    TYUVLineMergeProc CopyLine;
    /// 1: D[i] = (S[i] + S[SrcStride + i]) >> 1 (two lines into one).
    TYUVLineMergeProc MeanLines;
    /// 2: D[i] = (S[2i] + S[2i + 1]) >> 1 (horizontal pairs).
    TYUVLineMergeProc MeanPairs;
    /// 3: D[i] = the truncated mean of the 2 x 2 block at S[2i] over two lines.
    TYUVLineMergeProc MeanQuads;
    /// 4: S[i] repeated over D[2i], D[2i + 1] of D and of D + DstStride.
    TYUVLineMergeProc RepeatQuads;
    /// 5: the mean of S[i] and S[SrcStride + i] into D[2i] and D[2i + 1].
    TYUVLineMergeProc MeanLinesRepeatPairs;
    /// 6: D[i] = Y_FullToLimited[S[i]].
    TYUVLineMergeProc FullToLimitedY;
    /// 7: D[i] = UV_FullToLimited[S[i]].
    TYUVLineMergeProc FullToLimitedUV;
    /// 8: D[i] = UV_FullToLimited[(S[i] + S[SrcStride + i]) >> 1].
    TYUVLineMergeProc MeanLinesFullToLimitedUV;
    /// 9: de-interleaves Count pairs of S into A and B.
    void (*SplitPairs)(const std::uint8_t* S, std::uint8_t* A, std::uint8_t* B, int Count);
    /// 10: Count bytes of value.
    void (*FillLine)(std::uint8_t* D, std::uint8_t value, int Count);
    /// 11: one line pair of packed 4:2:2: luma of both lines and the mean
    /// chroma of the two; lumaFirst tells YUYV (true) from UYVY.
    void (*PackedLinePair)(const std::uint8_t* S0, const std::uint8_t* S1, std::uint8_t* Y0, std::uint8_t* Y1,
                           std::uint8_t* U, std::uint8_t* V, int Pairs, bool lumaFirst);
    /// 12: narrows 32-bit pixels to 24 bits: D[3i + k] = S[4i + order[k]]
    /// for k = 0 to 2.
    void (*Pack32To24)(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order);
    /// 13: reorders the bytes of each 32-bit pixel: D[4i + k] = S[4i + order[k]].
    void (*Shuffle32)(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order);
    /// 14: widens 24-bit pixels to 32 bits: D[4i + k] = S[3i + order[k]] for
    /// order[k] < 3, and 255 where order[k] is 3 (the alpha byte).
    void (*Expand24To32)(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order);
};

/// The entries in use, filled by InitPictureOps.
extern TPictureOps PictureOps;

/// The plain reference routines.
extern const TPictureOps kPictureOpsPlain;

/// Fills PictureOps for this processor. Safe to call more than once.
void InitPictureOps();

/// The entries of a kernel tier (Plain, Sse2, Ssse3 for SSSE3/SSE4.1, Avx2),
/// never above MaxVectorTier(); for tests and benchmarks.
TPictureOps PictureOpsForTier(KernelTier tier);

} // namespace zel::imaging
