#include "imaging/rgb2yuv_table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/cpuinfo.h"
#include "imaging/rgb2yuv_row_p.h"
#include "imaging/table_kernel_p.h"

namespace zel::imaging {

// Implemented in rgb2yuv_row_c.cpp: the routine of the pair; `kernel` picks
// the 4:2:0 variant from 24/32-bit sources (see ChooseTableKernel).
TColorSpaceConversionProc MakeRgbToYuvRoutine(const TRGBToYUVTable& t, KernelTier kernel);

namespace {

struct MatrixRow {
    TYUVStandard standard;
    float full[9];
    float limited[9];
};

const MatrixRow kMatrices[] = {
    {YUVSTD_ITU_709,
     {0.2126f, 0.7152f, 0.0722f, -0.115f, -0.386f, 0.5f, 0.5f, -0.454f, -0.046f},
     {0.182586f, 0.614231f, 0.062007f, -0.100569f, -0.337561f, 0.437255f, 0.437255f, -0.397027f, -0.040227f}},
    {YUVSTD_FCC,
     {0.3f, 0.59f, 0.11f, -0.169f, -0.331f, 0.5f, 0.5f, -0.421f, -0.079f},
     {0.257647f, 0.506706f, 0.094471f, -0.147792f, -0.289463f, 0.437255f, 0.437255f, -0.368169f, -0.069086f}},
    {YUVSTD_ITU_624_4,
     {0.299f, 0.587f, 0.114f, -0.169f, -0.331f, 0.5f, 0.5f, -0.419f, -0.0813f},
     {0.256788f, 0.504129f, 0.097906f, -0.147792f, -0.289463f, 0.437255f, 0.437255f, -0.36642f, -0.071098f}},
    {YUVSTD_SMPTE_170M,
     {0.299f, 0.587f, 0.114f, -0.169f, -0.331f, 0.5f, 0.5f, -0.419f, -0.0813f},
     {0.256788f, 0.504129f, 0.097906f, -0.147792f, -0.289463f, 0.437255f, 0.437255f, -0.36642f, -0.070835f}},
    {YUVSTD_SMPTE_240M,
     {0.212f, 0.701f, 0.087f, -0.116f, -0.384f, 0.5f, 0.5f, -0.445f, -0.055f},
     {0.182071f, 0.602035f, 0.074718f, -0.101443f, -0.335812f, 0.437255f, 0.437255f, -0.389157f, -0.048098f}},
};

int16_t roundContribution(long double x) { return int16_t(std::trunc(x + 0.5L)); }

// A packed component of n bits widened linearly to the 8-bit scale.
long double widen(int value, int bits) { return (long double)value * 255.0L / ((1 << bits) - 1); }

struct Fields {
    int lowBits, midBits, highBits;
};

// The 16-bit layouts: 5-5-5 for the 555 formats, 4-4-4 for the 444 ones,
// 5-6-5 for every other 16-bit source (Y400A included).
Fields fields16(EPixelFormat f)
{
    switch (f) {
    case PFMT_RGB555LE:
    case PFMT_BGR555LE:
    case PFMT_RGB555BE:
    case PFMT_BGR555BE: return {5, 5, 5};
    case PFMT_RGB444LE:
    case PFMT_BGR444LE:
    case PFMT_RGB444BE:
    case PFMT_BGR444BE: return {4, 4, 4};
    default: return {5, 6, 5};
    }
}

// Component values (0 red, 1 green, 2 blue) of an 8-bit or 4-bit pixel, and their widths.
void fields8(EPixelFormat f, int i, int value[3], int bits[3])
{
    switch (f) {
    case PFMT_RGB8:
        value[0] = i >> 5, value[1] = (i >> 2) & 7, value[2] = i & 3;
        bits[0] = 3, bits[1] = 3, bits[2] = 2;
        return;
    case PFMT_BGR8:
        value[0] = i & 7, value[1] = (i >> 3) & 7, value[2] = i >> 6;
        bits[0] = 3, bits[1] = 3, bits[2] = 2;
        return;
    case PFMT_BGR4_BYTE:
    case PFMT_BGR4: value[0] = i & 1, value[1] = (i >> 1) & 3, value[2] = (i >> 3) & 1; break;
    default: // RGB4_BYTE, RGB4
        value[0] = (i >> 3) & 1, value[1] = (i >> 1) & 3, value[2] = i & 1;
        break;
    }
    bits[0] = 1, bits[1] = 2, bits[2] = 1;
}

// The fixed-point form of the nine contribution tables for the vector
// kernels (see rgb2yuv_row_p.h): a 16-bit weight per table that reproduces
// all 256 entries. Null when one table has none; the table kernels serve then.
std::unique_ptr<TRGBToYUVTable::FixedPoint> findFixedPoint(const TRGBToYUVTable& t, const std::array<float, 9>& m,
                                                           int16_t lumaOffset, bool bFirst, int pixelBytes)
{
    auto formula = [](int i, uint32_t W, bool negative) -> int {
        const uint32_t mm = (uint32_t(i) * 256u * W) >> 16;
        if (!negative)
            return int((mm + 128) >> 8);
        return -int((mm > 128 ? mm - 128 : 0) >> 8);
    };
    auto find = [&](const int16_t* table, int16_t bias, long double weight, bool negative, uint16_t* out) {
        if ((weight < 0) != negative)
            return false;
        const long double mag = std::fabs(weight) * 65536.0L;
        for (int d = 0; d <= 16; ++d) {
            for (int sgn : {1, -1}) {
                const long double cand = std::floor(mag + 0.5L) + sgn * d;
                if (cand < 0 || cand > 65535)
                    continue;
                bool ok = true;
                for (int i = 0; i < 256 && ok; ++i)
                    ok = formula(i, uint32_t(cand), negative) == table[i] - bias;
                if (ok) {
                    *out = uint16_t(cand);
                    return true;
                }
            }
        }
        return false;
    };
    auto w = [&m](int r, int c) -> long double { return m[3 * r + c]; };
    auto fp = std::make_unique<TRGBToYUVTable::FixedPoint>();
    fp->lumaOffset = lumaOffset;
    fp->blueFirst = bFirst;
    fp->colourByte = t.AlphaIsFirstByte ? 1 : 0;
    fp->pixelBytes = pixelBytes;
    for (int k = 0; k < 3; ++k) {
        const int c = bFirst ? 2 - k : k;
        // Signs by component: U takes red and green negatively, V green and blue.
        if (!find(t.RGBY[k], k == 0 ? lumaOffset : 0, w(0, c), false, &fp->wY[c]) ||
            !find(t.RGBU[k], 0, w(1, c), c != 2, &fp->wU[c]) || !find(t.RGBV[k], 0, w(2, c), c != 0, &fp->wV[c]))
            return nullptr;
    }
    return fp;
}

// The rounding-multiply form of the 32-byte kernel (see rgb2yuv_row_p.h):
// for each source component an input offset d, the same for its three
// tables, and for each table a weight R that reproduces all 256 entries.
// Offsets are tried from 0 up; fp->rounding stays false when one component
// has none below kMaxOffset.
//
// With B = d R + 2^14, h(i) = floor((i R + B) / 2^15), so each entry bounds
// B - 2^15 n (or B - 2^15 k) to an interval; a weight fits an offset when B
// falls into the intersection of those intervals, up to a multiple of 2^15.
struct RoundingCandidate {
    int r;
    int64_t lo, hi; ///< B - 2^15 n must lie in [lo, hi)
};

std::vector<RoundingCandidate> roundingCandidates(const int16_t* table, int16_t bias, long double weight)
{
    constexpr int64_t kOne = 32768;
    const bool negative = weight < 0;
    const int centre = int(std::floor(std::fabs(weight) * 32768.0L + 0.5L));
    std::vector<RoundingCandidate> out;
    for (int r = std::max(1, centre - 24); r <= std::min(32767, centre + 24); ++r) {
        int64_t lo = INT64_MIN, hi = INT64_MAX;
        for (int i = 255; i >= 0 && lo < hi; --i) {
            // A positive table holds h - n, a negative one -max(h - k, 0).
            const int64_t e = table[i] - bias;
            const int64_t ir = int64_t(i) * r;
            if (!negative || e < 0) {
                const int64_t h = negative ? -e : e;
                lo = std::max(lo, kOne * h - ir);
                hi = std::min(hi, kOne * (h + 1) - ir);
            } else {
                hi = std::min(hi, kOne - ir); // h <= k
            }
        }
        if (lo < hi)
            out.push_back({r, lo, hi});
    }
    return out;
}

void findRoundingForm(const TRGBToYUVTable& t, const std::array<float, 9>& m, int16_t lumaOffset, bool bFirst,
                      TRGBToYUVTable::FixedPoint* fp)
{
    constexpr int kMaxOffset = 4096;
    constexpr int64_t kOne = 32768;
    // The rounding multiply as the instruction computes it.
    auto mulhrs = [](int c, int r) { return ((c * r >> 14) + 1) >> 1; };
    struct Found {
        int16_t r;
        int constant; // n of a positive table, k of a negative one
    };
    // The first candidate weight that fits offset d, checked entry by entry.
    auto fit = [&](const std::vector<RoundingCandidate>& cands, const int16_t* table, int16_t bias, bool negative,
                   int d, Found* out) {
        for (const RoundingCandidate& c : cands) {
            const int64_t b = int64_t(d) * c.r + 16384;
            const int64_t n = (b - c.lo) >= 0 ? (b - c.lo) / kOne : -((c.lo - b + kOne - 1) / kOne);
            if (b - kOne * n >= c.hi || (negative && (n < 0 || n > 32767)))
                continue;
            bool ok = true;
            for (int i = 0; i < 256 && ok; ++i) {
                const int h = mulhrs(i + d, c.r);
                ok = (negative ? -std::max(h - int(n), 0) : h - int(n)) == table[i] - bias;
            }
            if (ok) {
                *out = {int16_t(c.r), int(n)};
                return true;
            }
        }
        return false;
    };
    auto w = [&m](int r, int c) -> long double { return m[3 * r + c]; };
    int lumaN = 0, biasU = 512, biasV = 512;
    for (int c = 0; c < 3; ++c) {
        const int k = bFirst ? 2 - c : c;
        const int16_t yBias = k == 0 ? lumaOffset : 0;
        const auto cy = roundingCandidates(t.RGBY[k], yBias, w(0, c));
        const auto cu = roundingCandidates(t.RGBU[k], 0, w(1, c));
        const auto cv = roundingCandidates(t.RGBV[k], 0, w(2, c));
        Found fy{}, fu{}, fv{};
        int d = 0;
        while (d < kMaxOffset &&
               !(fit(cy, t.RGBY[k], yBias, false, d, &fy) && fit(cu, t.RGBU[k], 0, w(1, c) < 0, d, &fu) &&
                 fit(cv, t.RGBV[k], 0, w(2, c) < 0, d, &fv)))
            ++d;
        if (d == kMaxOffset)
            return;
        fp->offset[c] = int16_t(d);
        fp->offsets = fp->offsets || d != 0;
        fp->rY[c] = fy.r, fp->rU[c] = fu.r, fp->rV[c] = fv.r;
        lumaN += fy.constant;
        // U takes blue positively, V red; the negative tables keep their k.
        fp->clipU[c] = uint16_t(c == 2 ? 0 : fu.constant);
        fp->clipV[c] = uint16_t(c == 0 ? 0 : fv.constant);
        if (c == 2)
            biasU -= 4 * fu.constant;
        if (c == 0)
            biasV -= 4 * fv.constant;
    }
    fp->roundLumaOffset = int16_t(lumaOffset - lumaN);
    fp->roundBiasU = biasU;
    fp->roundBiasV = biasV;
    fp->rounding = true;
}

bool bigEndian16(EPixelFormat f)
{
    switch (f) {
    case PFMT_RGB565BE:
    case PFMT_RGB555BE:
    case PFMT_BGR565BE:
    case PFMT_BGR555BE:
    case PFMT_RGB444BE:
    case PFMT_BGR444BE: return true;
    default: return false;
    }
}

// The arithmetic form of the two byte tables of a 5-6-5 or 5-5-5 source (see
// rgb2yuv_row_p.h). For each table and weight A, every entry bounds O[n] to
// an interval (t = O[n] + floor(w A / 32) must round to the entry and stay in
// 16 bits); A is tried outward from the table's real weight until the eight
// intervals are all non-empty, and the result is checked entry by entry.
std::unique_ptr<TRGBToYUVTable::Rgb16Form> findRgb16Form(const TRGBToYUVTable& t, const std::array<float, 9>& m,
                                                         bool bFirst, const Fields& f, bool bigEndian)
{
    using Form = TRGBToYUVTable::Rgb16Form;
    if (f.lowBits != 5 || f.highBits != 5 || (f.midBits != 5 && f.midBits != 6))
        return nullptr;
    constexpr int kS = Form::kShift;
    constexpr int kUnit = 1 << kS;
    enum Kind { Floor, TowardZero, Negative };
    auto value = [](int v, Kind kind) {
        if (kind == Floor)
            return v >> kS;
        if (kind == TowardZero)
            return v < 0 ? -((-v) >> kS) : v >> kS;
        return -(std::max(v, 0) >> kS);
    };
    auto form = std::make_unique<Form>();
    form->fiveFiveFive = f.midBits == 5;
    form->bigEndian = bigEndian;
    form->blueLow = bFirst;
    for (int k = 0; k < 2; ++k) {
        // The wide field: the low-order five bits, or the five above green.
        const int widePos = k == 0 ? 0 : f.lowBits + f.midBits - 8;
        const int narrowPos = k == 0 ? f.lowBits : 0;
        const int narrowCount = 1 << (k == 0 ? 8 - f.lowBits : f.midBits - (8 - f.lowBits));
        const int wideC = (k == 0) == bFirst ? 2 : 0; // component of the wide field
        for (int c = 0; c < 3; ++c) {
            const int16_t* table = c == 0 ? t.RGBY[k] : c == 1 ? t.RGBU[k] : t.RGBV[k];
            // U takes blue positively, V red; green always negatively.
            const Kind kind = c == 0 ? Floor : (c == 1) == (wideC == 2) ? TowardZero : Negative;
            const long double alpha = std::fabs((long double)m[3 * c + wideC]) * 255.0L / 31.0L;
            const int centre = int(std::floor(alpha * 32.0L * kUnit + 0.5L));
            bool found = false;
            for (int d = 0; d <= 512 && !found; ++d) {
                for (int sgn : {1, -1}) {
                    const int a = centre + sgn * d;
                    if (a < 0 || a > 65535 || (d == 0 && sgn < 0))
                        continue;
                    auto term = [a](int w) { return (w * a) >> 5; };
                    int16_t o[8] = {};
                    bool ok = true;
                    for (int n = 0; n < narrowCount && ok; ++n) {
                        int lo = -32768, hi = 32767 - term(31);
                        for (int w = 0; w < 32; ++w) {
                            const int e = table[(w << widePos) | (n << narrowPos)];
                            int tl = e * kUnit, th = e * kUnit + kUnit - 1;
                            if (kind == TowardZero && e <= 0)
                                tl = e * kUnit - kUnit + 1, th = e == 0 ? kUnit - 1 : e * kUnit;
                            if (kind == Negative)
                                tl = e == 0 ? -32768 : -e * kUnit, th = -e * kUnit + kUnit - 1;
                            if (kind == Negative && e > 0)
                                ok = false;
                            lo = std::max(lo, tl - term(w));
                            hi = std::min(hi, th - term(w));
                        }
                        ok = ok && lo <= hi;
                        o[n] = int16_t(lo);
                    }
                    for (int i = 0; i < 256 && ok; ++i) {
                        const int w = (i >> widePos) & 31, n = (i >> narrowPos) & (narrowCount - 1);
                        ok = value(o[n] + term(w), kind) == table[i];
                    }
                    if (ok) {
                        form->weight[k][c] = uint16_t(a);
                        std::copy(o, o + 8, form->offset[k][c]);
                        found = true;
                        break;
                    }
                }
            }
            if (!found)
                return nullptr;
        }
    }
    return form;
}

} // namespace

std::array<float, 9> RGBToYUVMatrix(TYUVStandard Standard, bool fullRange)
{
    for (const MatrixRow& row : kMatrices) {
        if (row.standard == Standard) {
            std::array<float, 9> m;
            for (int i = 0; i < 9; ++i)
                m[i] = fullRange ? row.full[i] : row.limited[i];
            return m;
        }
    }
    return RGBToYUVMatrix(YUVSTD_SMPTE_170M, fullRange);
}

bool RgbSourceBlueFirst(EPixelFormat src)
{
    switch (src) {
    case PFMT_ABGR32:
    case PFMT_BGRA32:
    case PFMT_BGR24:
    case PFMT_RGB565LE:
    case PFMT_RGB555LE:
    case PFMT_RGB8:
    case PFMT_RGB4_BYTE:
    case PFMT_RGB4:
    case PFMT_MONOBLACK:
    // The same placement for the big-endian and 4:4:4 red-high layouts.
    case PFMT_RGB565BE:
    case PFMT_RGB555BE:
    case PFMT_RGB444LE:
    case PFMT_RGB444BE: return true;
    default: return false;
    }
}

bool TRGBToYUVTable::CanConvert(EPixelFormat src, EPixelFormat dst)
{
    const TPixelFormatInformation& s = FormatInfo(src);
    const TPixelFormatInformation& d = FormatInfo(dst);
    return (s.color_space == CS_RGB || s.color_space == CS_GRAY) && s.pixel_type != PT_PALETTE &&
           IsYuvSpace(d.color_space);
}

TRGBToYUVTable::TRGBToYUVTable(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness, float contrast,
                               float saturation, TYUVStandard Standard)
    : TColorConverterBase(src_pix_fmt, dst_pix_fmt, brightness, contrast, saturation, Standard)
{
    AlphaIsFirstByte = src_pix == PFMT_ARGB32 || src_pix == PFMT_ABGR32 || src_pix == PFMT_GRAY16LE;
    FullScale = FormatInfo(dst_pix).color_space == CS_YUVJ;
    buildTables(Standard);
    chooseRoutine();
}

TRGBToYUVTable::~TRGBToYUVTable() = default;

void TRGBToYUVTable::buildTables(TYUVStandard Standard)
{
    const TPixelFormatInformation& s = FormatInfo(src_pix);
    if (s.color_space != CS_RGB && src_pix != PFMT_Y400A)
        return; // grey sources need no tables
    const std::array<float, 9> m = RGBToYUVMatrix(Standard, FullScale);
    const int16_t lumaOffset = FullScale ? 0 : 16;
    const bool bFirst = RgbSourceBlueFirst(src_pix);
    // Weight of component c (0 red, 1 green, 2 blue) in row r (0 Y, 1 U, 2 V).
    auto w = [&m](int r, int c) -> long double { return m[3 * r + c]; };
    auto put = [this](int k, int i, long double y, long double u, long double v) {
        RGBY[k][i] = roundContribution(y);
        RGBU[k][i] = roundContribution(u);
        RGBV[k][i] = roundContribution(v);
    };

    if (s.bpp == 24 || s.bpp == 32) {
        for (int k = 0; k < 3; ++k) {
            const int c = bFirst ? 2 - k : k;
            for (int i = 0; i < 256; ++i)
                put(k, i, i * w(0, c), i * w(1, c), i * w(2, c));
        }
    } else if (s.bpp == 16) {
        const Fields f = fields16(src_pix);
        const int lowC = bFirst ? 2 : 0, highC = bFirst ? 0 : 2;
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < 256; ++i) {
                const int v = k == 0 ? i : i << 8;
                const int parts[3] = {v & ((1 << f.lowBits) - 1), (v >> f.lowBits) & ((1 << f.midBits) - 1),
                                      (v >> (f.lowBits + f.midBits)) & ((1 << f.highBits) - 1)};
                long double comp[3] = {0, 0, 0};
                comp[lowC] = widen(parts[0], f.lowBits);
                comp[1] = widen(parts[1], f.midBits);
                comp[highC] = widen(parts[2], f.highBits);
                long double sum[3] = {0, 0, 0};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        sum[r] += comp[c] * w(r, c);
                put(k, i, sum[0], sum[1], sum[2]);
            }
        }
    } else if (s.bpp == 8 || s.bpp == 4) {
        for (int i = 0; i < 256; ++i) {
            int value[3], bits[3];
            fields8(src_pix, s.bpp == 4 ? (i & 15) : i, value, bits);
            long double sum[3] = {0, 0, 0};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    sum[r] += widen(value[c], bits[c]) * w(r, c);
            put(0, i, sum[0], sum[1], sum[2]);
        }
    } else {
        return;
    }
    for (int i = 0; i < 256; ++i)
        RGBY[0][i] = int16_t(RGBY[0][i] + lumaOffset);

    const int chroma = dst_pix == PFMT_NV12 ? 1 : dst_pix == PFMT_NV21 ? 2 : 0;
    if (s.bpp == 16) {
        m_rgb16 = findRgb16Form(*this, m, bFirst, fields16(src_pix), bigEndian16(src_pix));
        if (m_rgb16)
            m_rgb16->chroma = chroma;
    }
    if (s.bpp != 24 && s.bpp != 32)
        return;
    m_fixed = findFixedPoint(*this, m, lumaOffset, bFirst, s.bpp / 8);
    if (m_fixed) {
        findRoundingForm(*this, m, lumaOffset, bFirst, m_fixed.get());
        m_fixed->chroma = chroma;
    }
}

void TRGBToYUVTable::chooseRoutine()
{
    const int bpp = FormatInfo(src_pix).bpp;
    const bool is420 =
        dst_pix == PFMT_YUV420P || dst_pix == PFMT_YUVJ420P || dst_pix == PFMT_NV12 || dst_pix == PFMT_NV21;
    if (is420 && bpp == 16) {
        // 16-bit sources have the 32-byte kernel only; below it the routine
        // that sums packed contributions serves.
        const bool form = m_rgb16 != nullptr;
        const KernelTier kernel = ChooseTableKernel(form) == KernelTier::Avx2 ? KernelTier::Avx2 : KernelTier::Plain;
        Convert = MakeRgbToYuvRoutine(*this, kernel);
        m_kernelName = kernel == KernelTier::Avx2                             ? "avx2"
                       : CpuInstructionLevel >= 5 && !form && CpuAllowsAvx2() ? "table"
                                                                              : "plain";
        return;
    }
    const bool vectorPath = is420 && (bpp == 24 || bpp == 32) && FormatInfo(src_pix).color_space == CS_RGB;
    const KernelTier kernel = ChooseTableKernel(bool(m_fixed));
    Convert = MakeRgbToYuvRoutine(*this, vectorPath ? kernel : KernelTier::Plain);
    m_kernelName = TableKernelName(vectorPath, bool(m_fixed), kernel);
}

} // namespace zel::imaging
