// 32-byte kernels of TRGBToYUVTable's 4:2:0 path: sixteen pixels of two
// lines per step in the fixed-point forms checked by the constructor (see
// rgb2yuv_row_p.h), from 32-, 24- and 16-bit sources into planar or
// interleaved chroma. Compiled with -mavx2.

#include "imaging/kernel_tier.h"

#if ZEL_IMAGING_X86
#include <immintrin.h>
#endif

#include <cstring>
#include <type_traits>

#include "imaging/rgb2yuv_row_p.h"

namespace zel::imaging {

#if ZEL_IMAGING_X86

namespace {

// Stores the high eight bytes of v at any address (one vpextrq to memory).
inline void storeHigh64(uint8_t* p, __m128i v)
{
    const long long high = _mm_extract_epi64(v, 1);
    std::memcpy(p, &high, sizeof high);
}

struct Weights {
    __m256i y[3], u[3], v[3];
    __m256i lumaOffset, bias, round;
};

// The rounding-multiply form (see rgb2yuv_row_p.h).
struct RoundWeights {
    __m256i y[3], u[3], v[3], clipU[3], clipV[3], offset[3];
    __m256i lumaOffset, bias;
};

// A shuffle mask taking, from each half of a register, colour bytes L (into
// the low eight bytes) and H (into the high eight) of its four pixels as
// 16-bit words: into the high byte of each word (Shifted, value << 8) or
// into the low one.
template <int L, int H, int PB, bool Shifted>
inline __m256i byteToWordMask()
{
    alignas(32) int8_t m[32];
    for (int h = 0; h < 2; ++h) {
        for (int i = 0; i < 16; ++i)
            m[16 * h + i] = -1;
        for (int p = 0; p < 4; ++p) {
            m[16 * h + 2 * p + (Shifted ? 1 : 0)] = int8_t(PB * p + L);
            m[16 * h + 8 + 2 * p + (Shifted ? 1 : 0)] = int8_t(PB * p + H);
        }
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(m));
}

// Colour bytes 0 and 1, and byte 2 into both halves.
template <int CB, int PB, bool Shifted>
struct ComponentMasks {
    static inline const __m256i m[2] = {byteToWordMask<CB, CB + 1, PB, Shifted>(),
                                        byteToWordMask<CB + 2, CB + 2, PB, Shifted>()};
};

// Red, green and blue of sixteen 32-bit (PB = 4) or 24-bit (PB = 3) pixels
// as 16-bit lanes (placed as the masks say). The words come out grouped by
// halves: pixels 0-3 and 8-11 in the first half, 4-7 and 12-15 in the
// second; the stores regroup them.
template <bool BF, int PB>
inline void components(const uint8_t* p, const __m256i masks[2], __m256i rgb[3])
{
    __m256i a, b;
    if constexpr (PB == 4) {
        a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    } else {
        // Four pixels (twelve bytes) per half; each load reads four bytes more.
        auto load = [p](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
        a = _mm256_inserti128_si256(_mm256_castsi128_si256(load(0)), load(12), 1);
        b = _mm256_inserti128_si256(_mm256_castsi128_si256(load(24)), load(36), 1);
    }
    // The low eight bytes of each half from a, the high eight from b.
    const __m256i a01 = _mm256_shuffle_epi8(a, masks[0]), b01 = _mm256_shuffle_epi8(b, masks[0]);
    const __m256i byte0 = _mm256_unpacklo_epi64(a01, b01);
    const __m256i byte1 = _mm256_unpackhi_epi64(a01, b01);
    const __m256i byte2 = _mm256_blend_epi32(_mm256_shuffle_epi8(a, masks[1]), _mm256_shuffle_epi8(b, masks[1]), 0xCC);
    rgb[0] = BF ? byte2 : byte0;
    rgb[1] = byte1;
    rgb[2] = BF ? byte0 : byte2;
}

inline __m256i positive(__m256i c, __m256i w, __m256i round)
{
    return _mm256_srli_epi16(_mm256_adds_epu16(_mm256_mulhi_epu16(c, w), round), 8);
}
inline __m256i negative(__m256i c, __m256i w, __m256i round)
{
    return _mm256_srli_epi16(_mm256_subs_epu16(_mm256_mulhi_epu16(c, w), round), 8);
}

inline __m256i luma(const Weights& k, const __m256i c[3])
{
    const __m256i s =
        _mm256_add_epi16(_mm256_add_epi16(positive(c[0], k.y[0], k.round), positive(c[1], k.y[1], k.round)),
                         positive(c[2], k.y[2], k.round));
    return _mm256_add_epi16(s, k.lumaOffset);
}
inline __m256i chromaU(const Weights& k, const __m256i c[3])
{
    return _mm256_sub_epi16(_mm256_sub_epi16(positive(c[2], k.u[2], k.round), negative(c[0], k.u[0], k.round)),
                            negative(c[1], k.u[1], k.round));
}
inline __m256i chromaV(const Weights& k, const __m256i c[3])
{
    return _mm256_sub_epi16(_mm256_sub_epi16(positive(c[0], k.v[0], k.round), negative(c[1], k.v[1], k.round)),
                            negative(c[2], k.v[2], k.round));
}

inline __m256i luma(const RoundWeights& k, const __m256i c[3])
{
    return _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhrs_epi16(c[0], k.y[0]), _mm256_mulhrs_epi16(c[1], k.y[1])),
                            _mm256_add_epi16(_mm256_mulhrs_epi16(c[2], k.y[2]), k.lumaOffset));
}
// Each chroma sample has one positive table (P) and two negative ones.
template <int P>
inline __m256i chroma(const __m256i w[3], const __m256i clip[3], const __m256i c[3])
{
    constexpr int N0 = (P + 1) % 3, N1 = (P + 2) % 3;
    const __m256i n0 = _mm256_subs_epu16(_mm256_mulhrs_epi16(c[N0], w[N0]), clip[N0]);
    const __m256i n1 = _mm256_subs_epu16(_mm256_mulhrs_epi16(c[N1], w[N1]), clip[N1]);
    return _mm256_sub_epi16(_mm256_mulhrs_epi16(c[P], w[P]), _mm256_add_epi16(n0, n1));
}

// The cell biases as the pair sums of U and V come out of the pack: per
// half, four U cells then four V cells.
inline __m256i cellBias(int16_t u, int16_t v)
{
    return _mm256_setr_epi16(u, u, u, u, v, v, v, v, u, u, u, u, v, v, v, v);
}

// Stores the eight Y of each line and the eight U and V cell means of one
// step (from the U and V of both lines added pixel by pixel): planar
// (Chroma 0) or interleaved, U first (1) or V first (2), at pair x / 2.
// A cell's sum of four stays far inside 16 bits.
template <int Chroma>
inline void store(__m256i ya, __m256i yb, __m256i uSum, __m256i vSum, __m256i bias, uint8_t* y0, uint8_t* y1,
                  uint8_t* u, uint8_t* v, int x)
{
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    // packus gives per half: top 0-3, top 8-11, bottom 0-3, bottom 8-11 (and 4-7, 12-15).
    const __m256i ys = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ya, yb), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y0 + x), _mm256_castsi256_si128(ys));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y1 + x), _mm256_extracti128_si256(ys, 1));
    const __m256i cells = _mm256_srai_epi16(_mm256_add_epi16(_mm256_hadd_epi16(uSum, vSum), bias), 2);
    const __m256i uv8 = _mm256_packus_epi16(cells, cells);
    // The low half holds U bytes 0 1 4 5 2 3 6 7 and V bytes alike.
    const __m128i uv = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(uv8, order));
    if constexpr (Chroma == 0) {
        const __m128i inOrder =
            _mm_shuffle_epi8(uv, _mm_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), inOrder);
        storeHigh64(v + x / 2, inOrder);
    } else {
        constexpr int8_t F = Chroma == 1 ? 0 : 8, S = 8 - F; // first and second of each pair
        const __m128i pairs = _mm_setr_epi8(F + 0, S + 0, F + 1, S + 1, F + 4, S + 4, F + 5, S + 5, F + 2, S + 2, F + 3,
                                            S + 3, F + 6, S + 6, F + 7, S + 7);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(u + x), _mm_shuffle_epi8(uv, pairs));
    }
}

inline __m256i chromaU(const RoundWeights& k, const __m256i c[3]) { return chroma<2>(k.u, k.clipU, c); }
inline __m256i chromaV(const RoundWeights& k, const __m256i c[3]) { return chroma<0>(k.v, k.clipV, c); }

// Offsets: the components (bit 0 red, 1 green, 2 blue) whose input offset d
// is added (rounding form only); the others have d = 0.
template <int Offsets>
inline void addOffsets(const RoundWeights& k, __m256i c[3])
{
    if constexpr (Offsets & 1)
        c[0] = _mm256_add_epi16(c[0], k.offset[0]);
    if constexpr (Offsets & 2)
        c[1] = _mm256_add_epi16(c[1], k.offset[1]);
    if constexpr (Offsets & 4)
        c[2] = _mm256_add_epi16(c[2], k.offset[2]);
}

// K: Weights (the first form, components as value << 8) or RoundWeights.
template <class K, int CB, bool BF, int PB, int Offsets, int Chroma>
void rows(const K& k, const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v, int count)
{
    const __m256i* masks = ComponentMasks<CB, PB, std::is_same_v<K, Weights>>::m;
    for (int x = 0; x < count; x += kRgbToI420StepAvx2) {
        // One line after the other, so that fewer values are live at once.
        __m256i c[3];
        components<BF, PB>(s0 + PB * x, masks, c);
        if constexpr (Offsets != 0)
            addOffsets<Offsets>(k, c);
        __m256i ya = luma(k, c);
        __m256i uSum = chromaU(k, c), vSum = chromaV(k, c);
        // Keeps the compiler from regrouping the sums across the two lines,
        // which keeps every term of the first line live (and spilled) meanwhile.
        asm("" : "+x"(ya), "+x"(uSum), "+x"(vSum));
        components<BF, PB>(s1 + PB * x, masks, c);
        if constexpr (Offsets != 0)
            addOffsets<Offsets>(k, c);
        const __m256i yb = luma(k, c);
        uSum = _mm256_add_epi16(uSum, chromaU(k, c));
        vSum = _mm256_add_epi16(vSum, chromaV(k, c));
        store<Chroma>(ya, yb, uSum, vSum, k.bias, y0, y1, u, v, x);
    }
}

template <class K>
using RowsFn = void (*)(const K&, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, int);

// The instance for the source layout: 24-bit, or 32-bit with the colour
// bytes first or after the alpha byte; blue or red first.
template <class K, template <int, bool, int, int> class Rows, int Chroma>
RowsFn<K> pick(const TRGBToYUVTable::FixedPoint& fp)
{
    if (fp.pixelBytes == 3)
        return fp.blueFirst ? Rows<0, true, 3, Chroma>::fn : Rows<0, false, 3, Chroma>::fn;
    if (fp.colourByte == 0)
        return fp.blueFirst ? Rows<0, true, 4, Chroma>::fn : Rows<0, false, 4, Chroma>::fn;
    return fp.blueFirst ? Rows<1, true, 4, Chroma>::fn : Rows<1, false, 4, Chroma>::fn;
}

template <int CB, bool BF, int PB, int Chroma>
struct MulhiRows {
    static constexpr RowsFn<Weights> fn = rows<Weights, CB, BF, PB, 0, Chroma>;
};
template <int CB, bool BF, int PB, int Chroma>
struct RoundRows {
    static constexpr RowsFn<RoundWeights> fn = rows<RoundWeights, CB, BF, PB, 0, Chroma>;
};
// Offsets on blue alone (which the limited-range BT.601 tables need), or on any.
template <int CB, bool BF, int PB, int Chroma>
struct RoundBlueOffsetRows {
    static constexpr RowsFn<RoundWeights> fn = rows<RoundWeights, CB, BF, PB, 4, Chroma>;
};
template <int CB, bool BF, int PB, int Chroma>
struct RoundOffsetRows {
    static constexpr RowsFn<RoundWeights> fn = rows<RoundWeights, CB, BF, PB, 7, Chroma>;
};

template <int Chroma>
void convert(const TRGBToYUVTable::FixedPoint& fp, const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1,
             uint8_t* u, uint8_t* v, int count)
{
    if (fp.rounding) {
        RoundWeights k;
        for (int c = 0; c < 3; ++c) {
            k.y[c] = _mm256_set1_epi16(fp.rY[c]);
            k.u[c] = _mm256_set1_epi16(fp.rU[c]);
            k.v[c] = _mm256_set1_epi16(fp.rV[c]);
            k.clipU[c] = _mm256_set1_epi16(int16_t(fp.clipU[c]));
            k.clipV[c] = _mm256_set1_epi16(int16_t(fp.clipV[c]));
            k.offset[c] = _mm256_set1_epi16(fp.offset[c]);
        }
        k.lumaOffset = _mm256_set1_epi16(fp.roundLumaOffset);
        k.bias = cellBias(int16_t(fp.roundBiasU), int16_t(fp.roundBiasV));
        const RowsFn<RoundWeights> fn = !fp.offsets ? pick<RoundWeights, RoundRows, Chroma>(fp)
                                        : fp.offset[0] == 0 && fp.offset[1] == 0
                                            ? pick<RoundWeights, RoundBlueOffsetRows, Chroma>(fp)
                                            : pick<RoundWeights, RoundOffsetRows, Chroma>(fp);
        fn(k, s0, s1, y0, y1, u, v, count);
        return;
    }
    Weights k;
    for (int c = 0; c < 3; ++c) {
        k.y[c] = _mm256_set1_epi16(int16_t(fp.wY[c]));
        k.u[c] = _mm256_set1_epi16(int16_t(fp.wU[c]));
        k.v[c] = _mm256_set1_epi16(int16_t(fp.wV[c]));
    }
    k.lumaOffset = _mm256_set1_epi16(fp.lumaOffset);
    k.bias = cellBias(512, 512);
    k.round = _mm256_set1_epi16(128);
    pick<Weights, MulhiRows, Chroma>(fp)(k, s0, s1, y0, y1, u, v, count);
}

// ---- 16-bit sources -------------------------------------------------------

// The constants of the 16-bit form (see rgb2yuv_row_p.h): per table the
// weight A and the eight offsets O, their low bytes at shuffle index n and
// their high bytes at n + 8, in both halves.
struct Rgb16Constants {
    __m256i weight[2][3], offset[2][3];
};

inline Rgb16Constants rgb16Constants(const TRGBToYUVTable::Rgb16Form& form)
{
    // The eight little-endian words regrouped: low bytes, then high bytes.
    const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    Rgb16Constants k;
    for (int b = 0; b < 2; ++b) {
        for (int c = 0; c < 3; ++c) {
            const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(form.offset[b][c]));
            k.weight[b][c] = _mm256_set1_epi16(int16_t(form.weight[b][c]));
            k.offset[b][c] = _mm256_broadcastsi128_si256(_mm_shuffle_epi8(words, split));
        }
    }
    return k;
}

// Y, U and V of sixteen pixels of one line as 16-bit lanes, in pixel order.
template <bool F555, bool BE, bool BlueLow>
[[gnu::always_inline]] inline void rgb16Line(const Rgb16Constants& k, const uint8_t* s, __m256i& y, __m256i& u,
                                             __m256i& v)
{
    constexpr int S = TRGBToYUVTable::Rgb16Form::kShift;
    __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    if constexpr (BE)
        p = _mm256_shuffle_epi8(p, _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3, 2, 5,
                                                    4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
    const __m256i top5 = _mm256_set1_epi16(int16_t(0xF800));
    // Wide fields as w << 11.
    const __m256i wide[2] = {_mm256_slli_epi16(p, 11), _mm256_and_si256(F555 ? _mm256_slli_epi16(p, 1) : p, top5)};
    // Narrow fields as shuffle indices: n in the low byte, n + 8 in the high
    // one, from the byte that holds n in its low bits copied into both.
    const __m256i high = _mm256_set1_epi16(0x0800);
    const __m256i copyHigh = _mm256_setr_epi8(1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15, 1, 1, 3, 3, 5, 5, 7,
                                              7, 9, 9, 11, 11, 13, 13, 15, 15);
    const __m256i index[2] = {
        _mm256_or_si256(
            _mm256_and_si256(_mm256_shuffle_epi8(_mm256_slli_epi16(p, 3), copyHigh), _mm256_set1_epi16(0x0707)), high),
        _mm256_or_si256(_mm256_and_si256(_mm256_shuffle_epi8(p, copyHigh), _mm256_set1_epi16(F555 ? 0x0303 : 0x0707)),
                        high)};
    auto term = [&](int b, int c) {
        return _mm256_add_epi16(_mm256_shuffle_epi8(k.offset[b][c], index[b]),
                                _mm256_mulhi_epu16(wide[b], k.weight[b][c]));
    };
    auto towardZero = [](__m256i t) { return _mm256_sign_epi16(_mm256_srli_epi16(_mm256_abs_epi16(t), S), t); };
    auto negative = [](__m256i t) { return _mm256_srli_epi16(_mm256_max_epi16(t, _mm256_setzero_si256()), S); };
    // The byte whose wide field is blue has the positive U table, the other the positive V one.
    constexpr int B = BlueLow ? 0 : 1, R = 1 - B;
    y = _mm256_add_epi16(_mm256_srai_epi16(term(0, 0), S), _mm256_srai_epi16(term(1, 0), S));
    u = _mm256_sub_epi16(towardZero(term(B, 1)), negative(term(R, 1)));
    v = _mm256_sub_epi16(towardZero(term(R, 2)), negative(term(B, 2)));
}

// Stores sixteen Y of each line and the eight U and V cell means of one step
// (uSum, vSum: both lines added pixel by pixel), planar or interleaved.
template <int Chroma>
[[gnu::always_inline]] inline void storeInOrder(__m256i ya, __m256i yb, __m256i uSum, __m256i vSum, uint8_t* y0,
                                                uint8_t* y1, uint8_t* u, uint8_t* v, int x)
{
    const __m256i ys = _mm256_permute4x64_epi64(_mm256_packus_epi16(ya, yb), 0xD8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y0 + x), _mm256_castsi256_si128(ys));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y1 + x), _mm256_extracti128_si256(ys, 1));
    // Per half: four U cells, then four V cells.
    const __m256i cells = _mm256_srai_epi16(_mm256_add_epi16(_mm256_hadd_epi16(uSum, vSum), _mm256_set1_epi16(512)), 2);
    const __m256i uv8 = _mm256_packus_epi16(cells, cells);
    // U 0-3, U 4-7, V 0-3, V 4-7.
    const __m128i uv =
        _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(uv8, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
    if constexpr (Chroma == 0) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), uv);
        storeHigh64(v + x / 2, uv);
    } else {
        const __m128i pairs = Chroma == 1 ? _mm_unpacklo_epi8(uv, _mm_unpackhi_epi64(uv, uv))
                                          : _mm_unpacklo_epi8(_mm_unpackhi_epi64(uv, uv), uv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(u + x), pairs);
    }
}

template <bool F555, bool BE, bool BlueLow, int Chroma>
void rgb16Rows(const Rgb16Constants& k, const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u,
               uint8_t* v, int count)
{
    for (int x = 0; x < count; x += kRgb16StepAvx2) {
        __m256i ya, ua, va, yb, ub, vb;
        rgb16Line<F555, BE, BlueLow>(k, s0 + 2 * x, ya, ua, va);
        // As in rows(): the first line's values stay whole.
        asm("" : "+x"(ya), "+x"(ua), "+x"(va));
        rgb16Line<F555, BE, BlueLow>(k, s1 + 2 * x, yb, ub, vb);
        storeInOrder<Chroma>(ya, yb, _mm256_add_epi16(ua, ub), _mm256_add_epi16(va, vb), y0, y1, u, v, x);
    }
}

using Rgb16RowsFn = void (*)(const Rgb16Constants&, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, uint8_t*,
                             uint8_t*, int);

template <int Chroma>
Rgb16RowsFn pickRgb16(const TRGBToYUVTable::Rgb16Form& f)
{
    const int key = (f.fiveFiveFive ? 4 : 0) | (f.bigEndian ? 2 : 0) | (f.blueLow ? 1 : 0);
    static constexpr Rgb16RowsFn kFns[8] = {
        rgb16Rows<false, false, false, Chroma>, rgb16Rows<false, false, true, Chroma>,
        rgb16Rows<false, true, false, Chroma>,  rgb16Rows<false, true, true, Chroma>,
        rgb16Rows<true, false, false, Chroma>,  rgb16Rows<true, false, true, Chroma>,
        rgb16Rows<true, true, false, Chroma>,   rgb16Rows<true, true, true, Chroma>};
    return kFns[key];
}

} // namespace

void Rgb16ToI420Rows_Avx2(const TRGBToYUVTable::Rgb16Form& form, const uint8_t* s0, const uint8_t* s1, uint8_t* y0,
                          uint8_t* y1, uint8_t* u, uint8_t* v, int count)
{
    const Rgb16Constants k = rgb16Constants(form);
    const Rgb16RowsFn fn = form.chroma == 1   ? pickRgb16<1>(form)
                           : form.chroma == 2 ? pickRgb16<2>(form)
                                              : pickRgb16<0>(form);
    fn(k, s0, s1, y0, y1, u, v, count);
}

void Rgb32ToI420Rows_Avx2(const TRGBToYUVTable::FixedPoint& fp, const uint8_t* s0, const uint8_t* s1, uint8_t* y0,
                          uint8_t* y1, uint8_t* u, uint8_t* v, int count)
{
    convert<0>(fp, s0, s1, y0, y1, u, v, count);
}

void Rgb32ToNv12Rows_Avx2(const TRGBToYUVTable::FixedPoint& fp, const uint8_t* s0, const uint8_t* s1, uint8_t* y0,
                          uint8_t* y1, uint8_t* uv, uint8_t* unused, int count)
{
    (fp.chroma == 2 ? convert<2> : convert<1>)(fp, s0, s1, y0, y1, uv, unused, count);
}

#else

// Other processors never choose these kernels (their instruction level is 0).
void Rgb32ToI420Rows_Avx2(const TRGBToYUVTable::FixedPoint&, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*,
                          uint8_t*, uint8_t*, int)
{
}
void Rgb32ToNv12Rows_Avx2(const TRGBToYUVTable::FixedPoint&, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*,
                          uint8_t*, uint8_t*, int)
{
}
void Rgb16ToI420Rows_Avx2(const TRGBToYUVTable::Rgb16Form&, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*,
                          uint8_t*, uint8_t*, int)
{
}

#endif

} // namespace zel::imaging
