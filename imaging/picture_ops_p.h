#pragma once
// Vector variants of the picture line operations (one file per instruction
// set) and the plain routines their tails fall back on.

#include "imaging/picture_ops.h"

namespace zel::imaging::detail {

void MeanLines_Sse2(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int);
void MeanPairs_Sse2(const std::uint8_t* S, std::uint8_t* D, int Count, int, int);
void MeanQuads_Sse2(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int);
void SplitPairs_Sse2(const std::uint8_t* S, std::uint8_t* A, std::uint8_t* B, int Count);
void Shuffle32_Ssse3(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order);
void Pack32To24_Ssse3(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order);
void Expand24To32_Ssse3(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order);

inline void kPictureOpsPlainShuffle32(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    kPictureOpsPlain.Shuffle32(S, D, Count, order);
}

inline void kPictureOpsPlainPack32To24(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    kPictureOpsPlain.Pack32To24(S, D, Count, order);
}

inline void kPictureOpsPlainExpand24To32(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    kPictureOpsPlain.Expand24To32(S, D, Count, order);
}

} // namespace zel::imaging::detail
