#include "imaging/yuv2rgb_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/cpuinfo.h"
#include "imaging/table_kernel_p.h"
#include "imaging/yuv2rgb_row_p.h"

namespace zel::imaging {

// Implemented in yuv2rgb_row_c.cpp: the routine of the matrix cell of the
// pair; `kernel` picks the 4:2:0 variant (see ChooseTableKernel).
TColorSpaceConversionProc MakeYuvToRgbRoutine(const TYUVToRGBTable& t, KernelTier kernel);

namespace {

struct CoefRow {
    float full[4];
    float limited[4];
};

constexpr CoefRow kCoefficients[] = {
    {{1.575f, 1.8558f, 0.18704f, 0.46783f}, {1.79297f, 2.11263f, 0.21292f, 0.53258f}}, // ITU 709
    {{1.4f, 1.78f, 0.33186f, 0.71186f}, {1.59375f, 2.02634f, 0.37779f, 0.81038f}},     // FCC
    {{1.402f, 1.772f, 0.34414f, 0.71414f}, {1.59602f, 2.01723f, 0.39177f, 0.81297f}},  // ITU 624-4
    {{1.402f, 1.772f, 0.34414f, 0.71414f}, {1.59602f, 2.01723f, 0.39177f, 0.81297f}},  // SMPTE 170M
    {{1.57601f, 1.826f, 0.22662f, 0.47663f}, {1.79411f, 2.0787f, 0.25798f, 0.54259f}}, // SMPTE 240M
};

bool is555(EPixelFormat f)
{
    return f == PFMT_RGB555LE || f == PFMT_BGR555LE || f == PFMT_RGB555BE || f == PFMT_BGR555BE;
}
bool is444(EPixelFormat f)
{
    return f == PFMT_RGB444LE || f == PFMT_BGR444LE || f == PFMT_RGB444BE || f == PFMT_BGR444BE;
}
bool isBigEndian16(EPixelFormat f)
{
    return f == PFMT_RGB565BE || f == PFMT_RGB555BE || f == PFMT_BGR565BE || f == PFMT_BGR555BE || f == PFMT_RGB444BE ||
           f == PFMT_BGR444BE;
}
bool is121(EPixelFormat f) { return f == PFMT_RGB4_BYTE || f == PFMT_BGR4_BYTE; }

// Entries of one channel for the destination layout; ch 0 red, 1 green, 2 blue.
uint32_t placeEntry(EPixelFormat dst, int bpp, bool rHigh, bool alphaLsb, int ch, uint32_t v)
{
    switch (bpp) {
    case 32: {
        const int a = alphaLsb ? 8 : 0;
        if (ch == 0)
            return (v << ((rHigh ? 16 : 0) + a)) + (a == 8 ? 255u : 0xFF000000u);
        if (ch == 1)
            return v << (8 + a);
        return v << ((rHigh ? 0 : 16) + a);
    }
    case 16: {
        uint32_t e;
        if (is444(dst)) {
            const int sh = ch == 1 ? 4 : ((ch == 0) == rHigh ? 8 : 0);
            e = (v >> 4) << sh;
        } else {
            const bool f555 = is555(dst);
            const int t = f555 ? 10 : 11;
            if (ch == 1)
                e = (v >> (f555 ? 3 : 2)) << 5;
            else
                e = (v >> 3) << ((ch == 0) == rHigh ? t : 0);
        }
        // Big-endian layouts hold the same 16-bit value with its bytes swapped;
        // swapping every entry keeps the pixel an OR of entries.
        if (isBigEndian16(dst))
            e = ((e & 0xFF) << 8) | (e >> 8);
        return e;
    }
    case 8:
        if (is121(dst)) {
            if (ch == 1)
                return (v / 85) << 1;
            return (v >> 7) << ((ch == 0) == rHigh ? 3 : 0);
        }
        if (ch == 0)
            return (v / 36) << (rHigh ? 5 : 0);
        if (ch == 1)
            return (v / 36) << (rHigh ? 2 : 3);
        return (v / 85) << (rHigh ? 0 : 6);
    default: return v;
    }
}

void storeEntry(uint8_t* p, int itemSize, uint32_t e)
{
    if (itemSize == 4)
        std::memcpy(p, &e, 4);
    else if (itemSize == 2) {
        const uint16_t h = uint16_t(e);
        std::memcpy(p, &h, 2);
    } else
        *p = uint8_t(e);
}

// The four chroma offset tables: red of V, blue of U, green of U, green of V.
struct ChromaOffsets {
    const int* r;
    const int* b;
    const int* gu;
    const int* gv;
};

// Looks for K and s reproducing each chroma offset table exactly; the
// 32-byte kernel then computes the offsets instead of reading them.
void findArithmeticChroma(TYUVToRGBTable::FixedPoint& fp, long double gain, long double crv, long double cbu,
                          long double cgu, long double cgv, const int* oR, const int* oB, const int* oGu,
                          const int* oGv)
{
    fp.arithmeticChroma = false;
    const long double ks[4] = {crv / gain, cbu / gain, cgu / gain, cgv / gain};
    const int* tables[4] = {oR, oB, oGu, oGv};
    for (int s = 21; s >= 12; --s) {
        int32_t found[4];
        bool all = true;
        for (int t = 0; t < 4 && all; ++t) {
            const long double base = std::floor(ks[t] * (1 << s) + 0.5L);
            bool ok = false;
            for (int d = 0; d <= 3 && !ok; ++d) {
                for (int sign : {1, -1}) {
                    const long double cand = base + sign * d;
                    // |(i - 128) K| + 2^(s-1) must stay inside 32 bits.
                    if (std::fabs(cand) * 128 + (1 << s) >= 2147483647.0L)
                        continue;
                    const int32_t K = int32_t(cand);
                    bool same = true;
                    for (int i = 0; i < 256 && same; ++i)
                        same = ArithmeticChromaOffset(i, K, s) == tables[t][i];
                    if (same) {
                        found[t] = K;
                        ok = true;
                        break;
                    }
                }
            }
            all = ok;
        }
        if (all) {
            fp.kR = found[0];
            fp.kB = found[1];
            fp.kGu = found[2];
            fp.kGv = found[3];
            fp.chromaShift = s;
            fp.arithmeticChroma = true;
            return;
        }
    }
}

// The fixed-point form of the channel function for the vector kernels:
// searches S, G and C so that clamp(floor((n G + C) / 2^S)) reproduces the
// channel values `vals` (table indices lo ..) at every index, with n G + C
// inside 32 bits, and the arithmetic and 16-bit forms of the chroma offsets
// that go with it. Null when no such form exists; the table kernels serve then.
std::unique_ptr<TYUVToRGBTable::FixedPoint> findFixedPoint(const std::vector<int>& vals, int lo, long double gain,
                                                           const std::array<long double, 4>& coef,
                                                           const ChromaOffsets& o, int layout)
{
    const int n = int(vals.size());
    const int last = lo + n - 1;
    for (int S = 21; S >= 8; --S) {
        const int64_t one = int64_t(1) << S;
        const int64_t g0 = std::llround(double(gain) * double(one));
        for (int64_t G = g0 - 2; G <= g0 + 2; ++G) {
            if (G <= 0 || G >= (int64_t(1) << 22))
                continue;
            int64_t cLow = INT64_MIN / 4, cHigh = INT64_MAX / 4; // C in [cLow, cHigh)
            for (int i = lo; i <= last; ++i) {
                const int v = vals[size_t(i - lo)];
                const int64_t nG = int64_t(i) * G;
                if (v > 0)
                    cLow = std::max(cLow, v * one - nG);
                if (v < 255)
                    cHigh = std::min(cHigh, (v + 1) * one - nG);
            }
            if (cLow >= cHigh)
                continue;
            const int64_t C = cLow;
            bool ok = true;
            for (int i = lo; i <= last && ok; ++i) {
                const int64_t t = int64_t(i) * G + C;
                if (t <= INT32_MIN / 2 || t >= INT32_MAX / 2)
                    ok = false;
                else
                    ok = std::clamp<int64_t>(t >> S, 0, 255) == vals[size_t(i - lo)];
            }
            if (!ok)
                continue;
            auto fp = std::make_unique<TYUVToRGBTable::FixedPoint>();
            for (int i = 0; i < 256; ++i) {
                fp->TR[i] = int32_t(o.r[i] * G + C);
                fp->TB[i] = int32_t(o.b[i] * G + C);
                fp->TGu[i] = int32_t(o.gu[i] * G + C);
                fp->TGv[i] = int32_t(o.gv[i] * G);
            }
            fp->gainPair = uint32_t(G & 127) | uint32_t(G >> 7) << 16;
            fp->shift = S;
            fp->layout = layout;
            std::copy(kRgb32Orders[layout & 3], kRgb32Orders[layout & 3] + 4, fp->order);
            fp->G = int32_t(G);
            fp->C = int32_t(C);
            findArithmeticChroma(*fp, gain, coef[0], coef[1], coef[2], coef[3], o.r, o.b, o.gu, o.gv);
            const long double ratios[4] = {coef[0] / gain, coef[1] / gain, coef[2] / gain, coef[3] / gain};
            FindYuvWordForm(fp->word, vals.data(), lo, n, o.r, o.b, o.gu, o.gv, gain, ratios);
            return fp;
        }
    }
    return nullptr;
}

} // namespace

int VectorLayout(EPixelFormat dst)
{
    switch (dst) {
    case PFMT_BGRA32: return 0;
    case PFMT_RGBA32: return 1;
    case PFMT_ARGB32: return 2;
    case PFMT_ABGR32: return 3;
    case PFMT_RGB24: return 4;
    case PFMT_BGR24: return 5;
    case PFMT_RGB565LE: return 6;
    case PFMT_BGR565LE: return 7;
    case PFMT_RGB555LE: return 8;
    case PFMT_BGR555LE: return 9;
    case PFMT_RGB8: return 10;
    case PFMT_BGR8: return 11;
    default: return -1;
    }
}

std::array<float, 4> YUVToRGBCoefficients(TYUVStandard Standard, bool fullRange)
{
    const int i = (Standard >= YUVSTD_ITU_709 && Standard <= YUVSTD_SMPTE_240M) ? int(Standard) : 3;
    const float* c = fullRange ? kCoefficients[i].full : kCoefficients[i].limited;
    return {c[0], c[1], c[2], c[3]};
}

bool RgbRedHigh(EPixelFormat dst)
{
    switch (dst) {
    case PFMT_ABGR32:
    case PFMT_BGRA32:
    case PFMT_BGR24:
    case PFMT_RGB8:
    case PFMT_RGB4_BYTE:
    case PFMT_RGB4:
    case PFMT_MONOBLACK:
    case PFMT_RGB565LE:
    case PFMT_RGB565BE:
    case PFMT_RGB555LE:
    case PFMT_RGB555BE:
    case PFMT_RGB444LE:
    case PFMT_RGB444BE: return true;
    default: return false;
    }
}

bool TYUVToRGBTable::CanConvert(EPixelFormat src, EPixelFormat dst)
{
    const TPixelFormatInformation& s = FormatInfo(src);
    const TPixelFormatInformation& d = FormatInfo(dst);
    return IsYuvSpace(s.color_space) && d.color_space == CS_RGB && d.pixel_type != PT_PALETTE;
}

TYUVToRGBTable::TYUVToRGBTable(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness, float contrast,
                               float saturation, TYUVStandard Standard)
    : TColorConverterBase(src_pix_fmt, dst_pix_fmt, brightness, contrast, saturation, Standard)
{
    buildTables(brightness, contrast, saturation, Standard);
    chooseRoutine();
}

TYUVToRGBTable::~TYUVToRGBTable() { std::free(table_base); }

void TYUVToRGBTable::buildTables(float brightness, float contrast, float saturation, TYUVStandard Standard)
{
    const TPixelFormatInformation& d = FormatInfo(dst_pix);
    // Hardware surfaces have no pixels in memory to write.
    if (d.pixel_type == PT_HW)
        return;
    const int bpp = d.bpp;
    if (bpp == 32)
        m_itemSize = 4;
    else if (bpp == 16)
        m_itemSize = 2;
    else if (bpp == 24 || bpp == 8)
        m_itemSize = 1;
    else
        return; // other depths: no tables, no routine

    const bool full = FormatInfo(src_pix).color_space == CS_YUVJ;
    const std::array<float, 4> coef = YUVToRGBCoefficients(Standard, full);
    long double gain = full ? 1.0L : 255.0L / 219.0L;
    long double offset = full ? 0.0L : 16.0L;
    gain *= contrast;
    const long double cs = (long double)contrast * saturation;
    const long double crv = coef[0] * cs, cbu = coef[1] * cs;
    const long double cgu = -(coef[2] * cs), cgv = -(coef[3] * cs);
    offset -= brightness;

    // A zero contrast gives zero gain: every chroma offset is then 0 instead of 0/0.
    auto off = [gain](long double c, int i) -> int {
        if (gain == 0)
            return 0;
        return int(std::trunc((i - 128) * c / gain + 0.5L));
    };
    int oR[256], oB[256], oGu[256], oGv[256];
    for (int i = 0; i < 256; ++i) {
        oR[i] = off(crv, i);
        oB[i] = off(cbu, i);
        oGu[i] = off(cgu, i);
        oGv[i] = off(cgv, i);
    }
    // The extremes over all values (not only at 0 and 255), so that negative
    // contrast or saturation still stays inside the tables.
    const auto [rMin, rMax] = std::minmax_element(oR, oR + 256);
    const auto [bMin, bMax] = std::minmax_element(oB, oB + 256);
    const auto [guMin, guMax] = std::minmax_element(oGu, oGu + 256);
    const auto [gvMin, gvMax] = std::minmax_element(oGv, oGv + 256);
    const int lo = std::min({*rMin, *bMin, *guMin + *gvMin});
    const int hi = std::max({*rMax, *bMax, *guMax + *gvMax});
    const int n = hi + 255 - lo + 1;

    const bool rHigh = RgbRedHigh(dst_pix);
    Alpha_lsb = dst_pix == PFMT_ARGB32 || dst_pix == PFMT_ABGR32;
    const int tables = bpp == 24 ? 1 : 3;
    table_base = static_cast<uint8_t*>(std::malloc(size_t(n) * m_itemSize * tables + 16));
    uint8_t* red = table_base;
    uint8_t* blue = bpp == 24 ? table_base : table_base + size_t(n) * m_itemSize;
    uint8_t* green = bpp == 24 ? table_base : table_base + 2 * size_t(n) * m_itemSize;
    for (int i = lo; i <= hi + 255; ++i) {
        const long double x = std::trunc((i - offset) * gain + 0.5L);
        const uint32_t v = uint32_t(std::clamp<long double>(x, 0, 255));
        const size_t at = size_t(i - lo) * m_itemSize;
        if (bpp == 24) {
            red[at] = uint8_t(v);
            continue;
        }
        storeEntry(red + at, m_itemSize, placeEntry(dst_pix, bpp, rHigh, Alpha_lsb, 0, v));
        storeEntry(green + at, m_itemSize, placeEntry(dst_pix, bpp, rHigh, Alpha_lsb, 1, v));
        storeEntry(blue + at, m_itemSize, placeEntry(dst_pix, bpp, rHigh, Alpha_lsb, 2, v));
    }
    for (int i = 0; i < 256; ++i) {
        rV[i] = red + ptrdiff_t(oR[i] - lo) * m_itemSize;
        bU[i] = blue + ptrdiff_t(oB[i] - lo) * m_itemSize;
        gU[i] = green + ptrdiff_t(oGu[i] - lo) * m_itemSize;
        gV[i] = oGv[i] * m_itemSize;
    }

    if (VectorLayout(dst_pix) < 0 || !(gain > 0))
        return;
    std::vector<int> vals(static_cast<size_t>(n));
    for (int i = lo; i <= hi + 255; ++i)
        vals[size_t(i - lo)] = int(std::clamp<long double>(std::trunc((i - offset) * gain + 0.5L), 0, 255));
    const ChromaOffsets offsets{oR, oB, oGu, oGv};
    m_fixed = findFixedPoint(vals, lo, gain, {crv, cbu, cgu, cgv}, offsets, VectorLayout(dst_pix));
}

void TYUVToRGBTable::chooseRoutine()
{
    if (!table_base)
        return;
    const bool is420 = src_pix == PFMT_YUV420P || src_pix == PFMT_YUVJ420P;
    const KernelTier kernel = ChooseTableKernel(bool(m_fixed));
    Convert = MakeYuvToRgbRoutine(*this, kernel);
    const int bpp = FormatInfo(dst_pix).bpp;
    if (is420 && bpp == 32)
        m_kernelName = TableKernelName(true, bool(m_fixed), kernel);
    else if (kernel == KernelTier::Avx2 &&
             ((is420 && VectorLayout(dst_pix) >= 4) || ((src_pix == PFMT_NV12 || src_pix == PFMT_NV21) && bpp == 24)))
        m_kernelName = "avx2"; // the 32-byte kernel also writes these layouts
    else
        m_kernelName = "plain";
}

} // namespace zel::imaging
