// Plain picture line operations (the reference for the vector variants).

#include "imaging/picture_ops.h"
#include "imaging/converter.h"

#include <cstring>

namespace zel::imaging {

namespace {

void copyLine(const std::uint8_t* S, std::uint8_t* D, int Count, int, int)
{
    if (Count > 0)
        std::memcpy(D, S, Count);
}

void meanLines(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int)
{
    for (int i = 0; i < Count; ++i)
        D[i] = static_cast<std::uint8_t>((S[i] + S[SrcStride + i]) >> 1);
}

void meanPairs(const std::uint8_t* S, std::uint8_t* D, int Count, int, int)
{
    for (int i = 0; i < Count; ++i)
        D[i] = static_cast<std::uint8_t>((S[2 * i] + S[2 * i + 1]) >> 1);
}

void meanQuads(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int)
{
    const std::uint8_t* T = S + SrcStride;
    for (int i = 0; i < Count; ++i)
        D[i] = static_cast<std::uint8_t>((S[2 * i] + S[2 * i + 1] + T[2 * i] + T[2 * i + 1]) >> 2);
}

void repeatQuads(const std::uint8_t* S, std::uint8_t* D, int Count, int, int DstStride)
{
    std::uint8_t* E = D + DstStride;
    for (int i = 0; i < Count; ++i)
        D[2 * i] = D[2 * i + 1] = E[2 * i] = E[2 * i + 1] = S[i];
}

void meanLinesRepeatPairs(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int)
{
    for (int i = 0; i < Count; ++i)
        D[2 * i] = D[2 * i + 1] = static_cast<std::uint8_t>((S[i] + S[SrcStride + i]) >> 1);
}

void fullToLimitedY(const std::uint8_t* S, std::uint8_t* D, int Count, int, int)
{
    const std::uint8_t* t = Y_FullToLimited.data();
    for (int i = 0; i < Count; ++i)
        D[i] = t[S[i]];
}

void fullToLimitedUV(const std::uint8_t* S, std::uint8_t* D, int Count, int, int)
{
    const std::uint8_t* t = UV_FullToLimited.data();
    for (int i = 0; i < Count; ++i)
        D[i] = t[S[i]];
}

void meanLinesFullToLimitedUV(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int)
{
    const std::uint8_t* t = UV_FullToLimited.data();
    for (int i = 0; i < Count; ++i)
        D[i] = t[(S[i] + S[SrcStride + i]) >> 1];
}

void splitPairs(const std::uint8_t* S, std::uint8_t* A, std::uint8_t* B, int Count)
{
    for (int i = 0; i < Count; ++i) {
        A[i] = S[2 * i];
        B[i] = S[2 * i + 1];
    }
}

void fillLine(std::uint8_t* D, std::uint8_t value, int Count)
{
    if (Count > 0)
        std::memset(D, value, Count);
}

void packedLinePair(const std::uint8_t* S0, const std::uint8_t* S1, std::uint8_t* Y0, std::uint8_t* Y1, std::uint8_t* U,
                    std::uint8_t* V, int Pairs, bool lumaFirst)
{
    // YUYV: Y0 U Y1 V; UYVY: U Y0 V Y1.
    const int y = lumaFirst ? 0 : 1;
    const int c = lumaFirst ? 1 : 0;
    for (int i = 0; i < Pairs; ++i) {
        const std::uint8_t* a = S0 + 4 * i;
        const std::uint8_t* b = S1 + 4 * i;
        Y0[2 * i] = a[y];
        Y0[2 * i + 1] = a[y + 2];
        Y1[2 * i] = b[y];
        Y1[2 * i + 1] = b[y + 2];
        U[i] = static_cast<std::uint8_t>((a[c] + b[c]) >> 1);
        V[i] = static_cast<std::uint8_t>((a[c + 2] + b[c + 2]) >> 1);
    }
}

void pack32To24(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    for (int i = 0; i < Count; ++i)
        for (int k = 0; k < 3; ++k)
            D[3 * i + k] = S[4 * i + order[k]];
}

void shuffle32(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    for (int i = 0; i < Count; ++i) {
        const std::uint8_t p[4] = {S[4 * i], S[4 * i + 1], S[4 * i + 2], S[4 * i + 3]};
        for (int k = 0; k < 4; ++k)
            D[4 * i + k] = p[order[k]];
    }
}

void expand24To32(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    for (int i = 0; i < Count; ++i)
        for (int k = 0; k < 4; ++k)
            D[4 * i + k] = order[k] < 3 ? S[3 * i + order[k]] : 255;
}

} // namespace

const TPictureOps kPictureOpsPlain = {
    &copyLine,       &meanLines,       &meanPairs,
    &meanQuads,      &repeatQuads,     &meanLinesRepeatPairs,
    &fullToLimitedY, &fullToLimitedUV, &meanLinesFullToLimitedUV,
    &splitPairs,     &fillLine,        &packedLinePair,
    &pack32To24,     &shuffle32,       &expand24To32,
};

} // namespace zel::imaging
