// SSSE3 byte reordering of packed RGB pixels with pshufb: four 32-bit pixels
// per step, reordered, narrowed to 24 bits, or four 24-bit pixels widened to
// 32 bits with an opaque alpha.

#include "imaging/picture_ops_p.h"

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <tmmintrin.h>
#endif

#include <cstring>

namespace zel::imaging::detail {

#if ZEL_IMAGING_X86

void Shuffle32_Ssse3(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    alignas(16) std::uint8_t mask[16];
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 4; ++k)
            mask[4 * p + k] = static_cast<std::uint8_t>(4 * p + order[k]);
    const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
    int i = 0;
    for (; i + 4 <= Count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 4 * i), _mm_shuffle_epi8(v, m));
    }
    kPictureOpsPlainShuffle32(S + 4 * i, D + 4 * i, Count - i, order);
}

void Pack32To24_Ssse3(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    // Four pixels give 12 bytes; the 16-byte store spills 4 bytes that the
    // next step overwrites, so stop while the whole store still fits.
    alignas(16) std::uint8_t mask[16];
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 3; ++k)
            mask[3 * p + k] = static_cast<std::uint8_t>(4 * p + order[k]);
    for (int k = 12; k < 16; ++k)
        mask[k] = 0x80;
    const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
    int i = 0;
    for (; i + 6 <= Count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 3 * i), _mm_shuffle_epi8(v, m));
    }
    kPictureOpsPlainPack32To24(S + 4 * i, D + 3 * i, Count - i, order);
}

void Expand24To32_Ssse3(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    // Byte positions 3 of the order become 0x80 (pshufb writes zero), and
    // the alpha bytes are then set by OR with 0xff in those places.
    alignas(16) std::uint8_t mask[16];
    alignas(16) std::uint8_t alpha[16];
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 4; ++k) {
            const bool isAlpha = order[k] >= 3;
            mask[4 * p + k] = isAlpha ? 0x80 : static_cast<std::uint8_t>(3 * p + order[k]);
            alpha[4 * p + k] = isAlpha ? 0xff : 0;
        }
    const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(alpha));
    int i = 0;
    // Each step reads 16 bytes for 12, so stop while a whole load still fits.
    for (; i + 6 <= Count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 4 * i), _mm_or_si128(_mm_shuffle_epi8(v, m), a));
    }
    kPictureOpsPlainExpand24To32(S + 3 * i, D + 4 * i, Count - i, order);
}

#else

// Other processors never choose this kernel (MaxVectorTier() is Plain there);
// the stand-in runs the plain routine.
void Shuffle32_Ssse3(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    kPictureOpsPlain.Shuffle32(S, D, Count, order);
}
void Pack32To24_Ssse3(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    kPictureOpsPlain.Pack32To24(S, D, Count, order);
}
void Expand24To32_Ssse3(const std::uint8_t* S, std::uint8_t* D, int Count, const std::uint8_t* order)
{
    kPictureOpsPlain.Expand24To32(S, D, Count, order);
}

#endif

} // namespace zel::imaging::detail
