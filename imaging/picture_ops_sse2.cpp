// SSE2 picture line operations: sixteen output bytes per step, the rest by
// the plain arithmetic. Truncated means are built from 16-bit sums (or from
// the rounding average corrected by the low bit) so they match the plain
// shifts exactly.

#include "imaging/picture_ops_p.h"

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <emmintrin.h>
#endif

namespace zel::imaging::detail {

#if ZEL_IMAGING_X86

namespace {

inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

inline void store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Sum of the even and the odd byte of each 16-bit lane.
inline __m128i pairSums(__m128i v)
{
    const __m128i lowBytes = _mm_set1_epi16(0x00ff);
    return _mm_add_epi16(_mm_and_si128(v, lowBytes), _mm_srli_epi16(v, 8));
}

} // namespace

void MeanLines_Sse2(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int)
{
    const std::uint8_t* T = S + SrcStride;
    const __m128i one = _mm_set1_epi8(1);
    int i = 0;
    for (; i + 16 <= Count; i += 16) {
        const __m128i a = load(S + i);
        const __m128i b = load(T + i);
        const __m128i rounded = _mm_avg_epu8(a, b);
        store(D + i, _mm_sub_epi8(rounded, _mm_and_si128(_mm_xor_si128(a, b), one)));
    }
    for (; i < Count; ++i)
        D[i] = static_cast<std::uint8_t>((S[i] + T[i]) >> 1);
}

void MeanPairs_Sse2(const std::uint8_t* S, std::uint8_t* D, int Count, int, int)
{
    int i = 0;
    for (; i + 16 <= Count; i += 16) {
        const __m128i lo = _mm_srli_epi16(pairSums(load(S + 2 * i)), 1);
        const __m128i hi = _mm_srli_epi16(pairSums(load(S + 2 * i + 16)), 1);
        store(D + i, _mm_packus_epi16(lo, hi));
    }
    for (; i < Count; ++i)
        D[i] = static_cast<std::uint8_t>((S[2 * i] + S[2 * i + 1]) >> 1);
}

void MeanQuads_Sse2(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int)
{
    const std::uint8_t* T = S + SrcStride;
    int i = 0;
    for (; i + 16 <= Count; i += 16) {
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(pairSums(load(S + 2 * i)), pairSums(load(T + 2 * i))), 2);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(pairSums(load(S + 2 * i + 16)), pairSums(load(T + 2 * i + 16))), 2);
        store(D + i, _mm_packus_epi16(lo, hi));
    }
    for (; i < Count; ++i)
        D[i] = static_cast<std::uint8_t>((S[2 * i] + S[2 * i + 1] + T[2 * i] + T[2 * i + 1]) >> 2);
}

void SplitPairs_Sse2(const std::uint8_t* S, std::uint8_t* A, std::uint8_t* B, int Count)
{
    const __m128i lowBytes = _mm_set1_epi16(0x00ff);
    int i = 0;
    for (; i + 16 <= Count; i += 16) {
        const __m128i v0 = load(S + 2 * i);
        const __m128i v1 = load(S + 2 * i + 16);
        store(A + i, _mm_packus_epi16(_mm_and_si128(v0, lowBytes), _mm_and_si128(v1, lowBytes)));
        store(B + i, _mm_packus_epi16(_mm_srli_epi16(v0, 8), _mm_srli_epi16(v1, 8)));
    }
    for (; i < Count; ++i) {
        A[i] = S[2 * i];
        B[i] = S[2 * i + 1];
    }
}

#else

// Other processors never choose this kernel (MaxVectorTier() is Plain there);
// the stand-in runs the plain routine.
void MeanLines_Sse2(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int DstStride)
{
    kPictureOpsPlain.MeanLines(S, D, Count, SrcStride, DstStride);
}
void MeanPairs_Sse2(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int DstStride)
{
    kPictureOpsPlain.MeanPairs(S, D, Count, SrcStride, DstStride);
}
void MeanQuads_Sse2(const std::uint8_t* S, std::uint8_t* D, int Count, int SrcStride, int DstStride)
{
    kPictureOpsPlain.MeanQuads(S, D, Count, SrcStride, DstStride);
}
void SplitPairs_Sse2(const std::uint8_t* S, std::uint8_t* A, std::uint8_t* B, int Count)
{
    kPictureOpsPlain.SplitPairs(S, A, B, Count);
}

#endif

} // namespace zel::imaging::detail
