// Plain routines of TRGBToYUVTable and the walkers that drive its 4:2:0
// vector kernels. A pixel's Y is the sum of its bytes' Y contributions; a
// chroma sample is (sum of the cell's U contributions + 128 N) >> log2 N;
// every stored value is saturated to 0..255.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/rgb2yuv_row_p.h"
#include "imaging/table_kernel_p.h"

namespace zel::imaging {

namespace {

using Table = TRGBToYUVTable;

inline uint8_t sat(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

struct Contribution {
    int y, u, v;
};

// Source readers: the contributions of pixel x of a line.
template <int Offset, int Bytes>
struct Rd24or32 {
    static inline Contribution at(const Table& t, const uint8_t* line, int x)
    {
        const uint8_t* p = line + Bytes * x + Offset;
        return {t.RGBY[0][p[0]] + t.RGBY[1][p[1]] + t.RGBY[2][p[2]],
                t.RGBU[0][p[0]] + t.RGBU[1][p[1]] + t.RGBU[2][p[2]],
                t.RGBV[0][p[0]] + t.RGBV[1][p[1]] + t.RGBV[2][p[2]]};
    }
};
template <bool BigEndian>
struct Rd16 {
    static inline Contribution at(const Table& t, const uint8_t* line, int x)
    {
        const int lo = line[2 * x + (BigEndian ? 1 : 0)], hi = line[2 * x + (BigEndian ? 0 : 1)];
        return {t.RGBY[0][lo] + t.RGBY[1][hi], t.RGBU[0][lo] + t.RGBU[1][hi], t.RGBV[0][lo] + t.RGBV[1][hi]};
    }
};
struct Rd8 {
    static inline Contribution at(const Table& t, const uint8_t* line, int x)
    {
        const int b = line[x];
        return {t.RGBY[0][b], t.RGBU[0][b], t.RGBV[0][b]};
    }
};

// Planar destinations with chroma cells of (1 << XS) x (1 << YS) pixels.
template <class R, int XS, int YS>
void planarCells(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    constexpr int kShift = XS + YS;
    constexpr int kBias = 128 << kShift;
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* y0 = GetPixelAddress(dst, 0, 0, start);
    uint8_t* u0 = GetPixelAddress(dst, 1, 0, start);
    uint8_t* v0 = GetPixelAddress(dst, 2, 0, start);
    const int cells = src.width >> XS;
    for (int r = 0; r < (stripe >> YS); ++r) {
        uint8_t* u = u0 + ptrdiff_t(r) * dst.linesize[1];
        uint8_t* v = v0 + ptrdiff_t(r) * dst.linesize[2];
        for (int c = 0; c < cells; ++c) {
            int su = 0, sv = 0;
            for (int ly = 0; ly < (1 << YS); ++ly) {
                const int line = (r << YS) + ly;
                const uint8_t* s = s0 + ptrdiff_t(line) * src.linesize[0];
                uint8_t* y = y0 + ptrdiff_t(line) * dst.linesize[0];
                for (int lx = 0; lx < (1 << XS); ++lx) {
                    const int x = (c << XS) + lx;
                    const Contribution k = R::at(t, s, x);
                    y[x] = sat(k.y);
                    su += k.u;
                    sv += k.v;
                }
            }
            u[c] = sat((su + kBias) >> kShift);
            v[c] = sat((sv + kBias) >> kShift);
        }
    }
}

// NV12 (U, V pairs) and NV21 (V, U pairs).
template <class R, bool VFirst>
void semiPlanar(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* y0 = GetPixelAddress(dst, 0, 0, start);
    uint8_t* c0 = GetPixelAddress(dst, 1, 0, start);
    for (int r = 0; r < (stripe >> 1); ++r) {
        uint8_t* c = c0 + ptrdiff_t(r) * dst.linesize[1];
        for (int k = 0; k < (src.width >> 1); ++k) {
            int su = 0, sv = 0;
            for (int ly = 0; ly < 2; ++ly) {
                const uint8_t* s = s0 + ptrdiff_t(2 * r + ly) * src.linesize[0];
                uint8_t* y = y0 + ptrdiff_t(2 * r + ly) * dst.linesize[0];
                for (int lx = 0; lx < 2; ++lx) {
                    const Contribution p = R::at(t, s, 2 * k + lx);
                    y[2 * k + lx] = sat(p.y);
                    su += p.u;
                    sv += p.v;
                }
            }
            c[2 * k + (VFirst ? 1 : 0)] = sat((su + 512) >> 2);
            c[2 * k + (VFirst ? 0 : 1)] = sat((sv + 512) >> 2);
        }
    }
}

// Packed destinations: N pixels (N = 2 or 4) in B bytes with the offsets of
// U, V and each Y.
template <class R, int N, int B, int UO, int VO, int Y0, int Y1, int Y2, int Y3>
void packed(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    constexpr int kY[4] = {Y0, Y1, Y2, Y3};
    constexpr int kShift = N == 4 ? 2 : 1;
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* d0 = GetPixelAddress(dst, 0, 0, start);
    for (int l = 0; l < stripe; ++l) {
        const uint8_t* s = s0 + ptrdiff_t(l) * src.linesize[0];
        uint8_t* d = d0 + ptrdiff_t(l) * dst.linesize[0];
        for (int g = 0; g < src.width / N; ++g, d += B) {
            int su = 0, sv = 0;
            for (int k = 0; k < N; ++k) {
                const Contribution p = R::at(t, s, g * N + k);
                d[kY[k]] = sat(p.y);
                su += p.u;
                sv += p.v;
            }
            d[UO] = sat((su + (128 << kShift)) >> kShift);
            d[VO] = sat((sv + (128 << kShift)) >> kShift);
        }
    }
}

// AYUV from 32-bit sources: bytes V U Y A, A from the source alpha byte.
template <class R>
void toAyuv(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const int alphaAt = t.AlphaIsFirstByte ? 0 : 3;
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* d0 = GetPixelAddress(dst, 0, 0, start);
    for (int l = 0; l < stripe; ++l) {
        const uint8_t* s = s0 + ptrdiff_t(l) * src.linesize[0];
        uint8_t* d = d0 + ptrdiff_t(l) * dst.linesize[0];
        for (int x = 0; x < src.width; ++x) {
            const Contribution p = R::at(t, s, x);
            d[4 * x + 0] = sat(p.v + 128);
            d[4 * x + 1] = sat(p.u + 128);
            d[4 * x + 2] = sat(p.y);
            d[4 * x + 3] = s[4 * x + alphaAt];
        }
    }
}

// The source alpha byte of every pixel into plane 3 of a planar destination.
void ExtractAlphaPlane(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    uint8_t* a0 = GetPixelAddress(dst, 3, 0, start);
    if (!a0)
        return;
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start) + (t.AlphaIsFirstByte ? 0 : 3);
    for (int l = 0; l < stripe; ++l) {
        const uint8_t* s = s0 + ptrdiff_t(l) * src.linesize[0];
        uint8_t* a = a0 + ptrdiff_t(l) * dst.linesize[3];
        for (int x = 0; x < src.width; ++x)
            a[x] = s[4 * x];
    }
}

// Grey sources: luma only, copied (full range) or mapped (limited range).
void greyToLuma(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const int bytes = PixelFormatInfo[src.pixel_format].bpp / 8;
    // The high-order byte of a 16-bit sample.
    const int at = src.pixel_format == PFMT_GRAY16LE ? 1 : 0;
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* y0 = GetPixelAddress(dst, 0, 0, start);
    for (int l = 0; l < stripe; ++l) {
        const uint8_t* s = s0 + ptrdiff_t(l) * src.linesize[0];
        uint8_t* y = y0 + ptrdiff_t(l) * dst.linesize[0];
        for (int x = 0; x < src.width; ++x) {
            const uint8_t g = s[bytes * x + at];
            y[x] = t.FullScale ? g : Y_FullToLimited[g];
        }
    }
}

// Monochrome sources into NV12/NV21: luma only, most significant bit first.
void monoToLuma(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const bool setIsWhite = src.pixel_format == PFMT_MONOBLACK;
    const uint8_t on = t.FullScale ? 255 : 235, off = t.FullScale ? 0 : 16;
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* y0 = GetPixelAddress(dst, 0, 0, start);
    for (int l = 0; l < stripe; ++l) {
        const uint8_t* s = s0 + ptrdiff_t(l) * src.linesize[0];
        uint8_t* y = y0 + ptrdiff_t(l) * dst.linesize[0];
        for (int x = 0; x < src.width; ++x) {
            const bool bit = (s[x >> 3] >> (7 - (x & 7))) & 1;
            y[x] = bit == setIsWhite ? on : off;
        }
    }
}

// The 64-bit kernel of the 4:2:0 path: four pixels of two lines per step,
// Y stored 32 bits at a time; the plain cell routine for the rest.
template <class R>
void i420Block64(const Table& t, const uint8_t* s0, const uint8_t* s1, uint8_t* y0, uint8_t* y1, uint8_t* u, uint8_t* v,
                 int first, int pairs)
{
    int k = first;
    for (; k + 2 <= pairs; k += 2) {
        uint8_t top[4], bottom[4];
        int su[2] = {0, 0}, sv[2] = {0, 0};
        for (int j = 0; j < 4; ++j) {
            const Contribution a = R::at(t, s0, 2 * k + j), b = R::at(t, s1, 2 * k + j);
            top[j] = sat(a.y);
            bottom[j] = sat(b.y);
            su[j >> 1] += a.u + b.u;
            sv[j >> 1] += a.v + b.v;
        }
        std::memcpy(y0 + 2 * k, top, 4);
        std::memcpy(y1 + 2 * k, bottom, 4);
        for (int j = 0; j < 2; ++j) {
            u[k + j] = sat((su[j] + 512) >> 2);
            v[k + j] = sat((sv[j] + 512) >> 2);
        }
    }
    for (; k < pairs; ++k) {
        int su = 0, sv = 0;
        for (int j = 0; j < 2; ++j) {
            const Contribution a = R::at(t, s0, 2 * k + j), b = R::at(t, s1, 2 * k + j);
            y0[2 * k + j] = sat(a.y);
            y1[2 * k + j] = sat(b.y);
            su += a.u + b.u;
            sv += a.v + b.v;
        }
        u[k] = sat((su + 512) >> 2);
        v[k] = sat((sv + 512) >> 2);
    }
}

// 8- and 16-bit sources into 4:2:0: the Y, U and V contributions of each
// byte value packed into one 64-bit word, 21 bits a field, each biased so
// that every field stays positive. A pixel is then one load per source byte
// and one add, and a chroma cell sums its four pixels in one register; the
// fields hold exactly the sums the per-pixel rule forms.
struct PackedContributions {
    static constexpr int kBits = 21;
    static constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    static constexpr int kBias = 1 << 12; // per table entry; |entry| stays far below it
    uint64_t lo[256];
    uint64_t hi[256];

    static uint64_t pack(int y, int u, int v)
    {
        return uint64_t(y + kBias) | uint64_t(u + kBias) << kBits | uint64_t(v + kBias) << (2 * kBits);
    }
    static int field(uint64_t p, int f, int entries) { return int((p >> (f * kBits)) & kMask) - entries * kBias; }
};

std::shared_ptr<const PackedContributions> packContributions(const Table& t)
{
    auto pc = std::make_shared<PackedContributions>();
    for (int i = 0; i < 256; ++i) {
        pc->lo[i] = PackedContributions::pack(t.RGBY[0][i], t.RGBU[0][i], t.RGBV[0][i]);
        pc->hi[i] = PackedContributions::pack(t.RGBY[1][i], t.RGBU[1][i], t.RGBV[1][i]);
    }
    return pc;
}

// Bytes 1 (one table) or 2 (low and high byte, BigEndian: high byte first);
// Chroma 0 planar, 1 NV12, 2 NV21. With `form` (16-bit sources) the 32-byte
// kernel converts the line pair's whole steps and the packed sums the rest.
template <int Bytes, bool BigEndian, int Chroma>
void i420Packed(const PackedContributions& pc, const TRGBToYUVTable::Rgb16Form* form, const TZelPictureBase& src,
                TZelPictureBase& dst, int start, int stripe)
{
    using P = PackedContributions;
    constexpr int kLo = BigEndian ? 1 : 0, kHi = 1 - kLo;
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* y0 = GetPixelAddress(dst, 0, 0, start);
    uint8_t* u0 = GetPixelAddress(dst, 1, 0, start);
    uint8_t* v0 = Chroma ? u0 : GetPixelAddress(dst, 2, 0, start);
    auto pixel = [&pc](const uint8_t* line, int x) -> uint64_t {
        if constexpr (Bytes == 1)
            return pc.lo[line[x]];
        else
            return pc.lo[line[2 * x + kLo]] + pc.hi[line[2 * x + kHi]];
    };
    const int pairs = src.width >> 1;
    const int vecPixels = form ? (2 * pairs / kRgb16StepAvx2) * kRgb16StepAvx2 : 0;
    for (int h = 0; h < (stripe >> 1); ++h) {
        const uint8_t* sa = s0 + ptrdiff_t(2 * h) * src.linesize[0];
        const uint8_t* sb = sa + src.linesize[0];
        uint8_t* ya = y0 + ptrdiff_t(2 * h) * dst.linesize[0];
        uint8_t* yb = ya + dst.linesize[0];
        uint8_t* u = u0 + ptrdiff_t(h) * dst.linesize[1];
        uint8_t* v = v0 + ptrdiff_t(h) * dst.linesize[Chroma ? 1 : 2];
        if (vecPixels)
            Rgb16ToI420Rows_Avx2(*form, sa, sb, ya, yb, u, v, vecPixels);
        for (int k = vecPixels / 2; k < pairs; ++k) {
            const uint64_t a0 = pixel(sa, 2 * k), a1 = pixel(sa, 2 * k + 1);
            const uint64_t b0 = pixel(sb, 2 * k), b1 = pixel(sb, 2 * k + 1);
            ya[2 * k] = sat(P::field(a0, 0, Bytes));
            ya[2 * k + 1] = sat(P::field(a1, 0, Bytes));
            yb[2 * k] = sat(P::field(b0, 0, Bytes));
            yb[2 * k + 1] = sat(P::field(b1, 0, Bytes));
            const uint64_t cell = a0 + a1 + b0 + b1;
            const uint8_t cu = sat((P::field(cell, 1, 4 * Bytes) + 512) >> 2);
            const uint8_t cv = sat((P::field(cell, 2, 4 * Bytes) + 512) >> 2);
            if constexpr (Chroma == 0) {
                u[k] = cu;
                v[k] = cv;
            } else {
                u[2 * k + (Chroma == 2 ? 1 : 0)] = cu;
                u[2 * k + (Chroma == 2 ? 0 : 1)] = cv;
            }
        }
    }
}

template <int Bytes, bool BigEndian>
TColorSpaceConversionProc bindPacked420(const Table& t, EPixelFormat d, KernelTier kernel)
{
    const TRGBToYUVTable::Rgb16Form* form = kernel == KernelTier::Avx2 ? t.rgb16Form() : nullptr;
    auto bind = [pc = packContributions(t), form](auto fn) -> TColorSpaceConversionProc {
        return [pc, form, fn](const TZelPictureBase& s, TZelPictureBase& dd, int32_t start, int32_t stripe) {
            if (!EmptyStripe(s, stripe))
                fn(*pc, form, s, dd, start, stripe);
        };
    };
    if (d == PFMT_NV12)
        return bind(i420Packed<Bytes, BigEndian, 1>);
    if (d == PFMT_NV21)
        return bind(i420Packed<Bytes, BigEndian, 2>);
    return bind(i420Packed<Bytes, BigEndian, 0>);
}

using VectorRows = void (*)(const TRGBToYUVTable::FixedPoint&, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*,
                            uint8_t*, uint8_t*, int);

// 4:2:0 from 24/32-bit sources through a vector kernel (24-bit lines are
// widened to 32-bit chunks first unless the kernel reads them in place) or
// through the 64-bit kernel alone. Semi-planar destinations (Chroma 1 NV12,
// 2 NV21) get their U and V lines interleaved afterwards, except for the
// pairs the 32-byte kernel writes interleaved itself.
template <class R, int Bytes, int Chroma>
void i420(const Table& t, VectorRows rows, int step, const TZelPictureBase& src, TZelPictureBase& dst, int start,
          int stripe)
{
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* y0 = GetPixelAddress(dst, 0, 0, start);
    uint8_t* u0 = GetPixelAddress(dst, 1, 0, start);
    uint8_t* v0 = Chroma ? u0 : GetPixelAddress(dst, 2, 0, start);
    const int pairs = src.width >> 1;
    const int vecPixels = rows ? ((2 * pairs) / step) * step : 0;
    constexpr int kChunk = 256;
    alignas(32) uint8_t wide[2][kChunk * 4];
    std::vector<uint8_t> split(Chroma ? size_t(2 * pairs) : 0);
    const bool avx2 = rows == Rgb32ToI420Rows_Avx2 && step == kRgbToI420StepAvx2;
    for (int h = 0; h < (stripe >> 1); ++h) {
        const uint8_t* sa = s0 + ptrdiff_t(2 * h) * src.linesize[0];
        const uint8_t* sb = sa + src.linesize[0];
        uint8_t* ya = y0 + ptrdiff_t(2 * h) * dst.linesize[0];
        uint8_t* yb = ya + dst.linesize[0];
        uint8_t* line1 = u0 + ptrdiff_t(h) * dst.linesize[1];
        uint8_t* u = Chroma ? split.data() : line1;
        uint8_t* v = Chroma ? split.data() + pairs : v0 + ptrdiff_t(h) * dst.linesize[2];
        int done = 0, interleaved = 0;
        if (Bytes == 4 || avx2) {
            // 24-bit lines are read in place, four bytes past the last pixel converted.
            done = Bytes == 4 ? vecPixels : std::max(0, ((src.width - 2) / step) * step);
            done = std::min(done, vecPixels);
            if (done && Chroma != 0 && avx2) {
                Rgb32ToNv12Rows_Avx2(*t.fixedPoint(), sa, sb, ya, yb, line1, nullptr, done);
                interleaved = done / 2;
            } else if (done) {
                rows(*t.fixedPoint(), sa, sb, ya, yb, u, v, done);
            }
        } else {
            for (int x = 0; x < vecPixels; x += kChunk) {
                const int n = std::min(kChunk, vecPixels - x);
                for (int j = 0; j < n; ++j) {
                    std::memcpy(wide[0] + 4 * j, sa + 3 * (x + j), 3);
                    std::memcpy(wide[1] + 4 * j, sb + 3 * (x + j), 3);
                }
                rows(*t.fixedPoint(), wide[0], wide[1], ya + x, yb + x, u + x / 2, v + x / 2, n);
            }
            done = vecPixels;
        }
        i420Block64<R>(t, sa, sb, ya, yb, u, v, done / 2, pairs);
        if constexpr (Chroma != 0) {
            for (int k = interleaved; k < pairs; ++k) {
                line1[2 * k + (Chroma == 2 ? 1 : 0)] = u[k];
                line1[2 * k + (Chroma == 2 ? 0 : 1)] = v[k];
            }
        }
    }
}

template <class R>
TColorSpaceConversionProc bindCells(const Table& t, EPixelFormat dst, bool alpha)
{
    auto wrap = [&t, alpha](auto fn) { return BindTableStripe(t, fn, alpha, ExtractAlphaPlane); };
    switch (dst) {
    case PFMT_YUV420P:
    case PFMT_YUVJ420P: return wrap(planarCells<R, 1, 1>);
    case PFMT_YUV422P:
    case PFMT_YUVJ422P: return wrap(planarCells<R, 1, 0>);
    case PFMT_YUV440P:
    case PFMT_YUVJ440P: return wrap(planarCells<R, 0, 1>);
    case PFMT_YUV444P:
    case PFMT_YUVJ444P: return wrap(planarCells<R, 0, 0>);
    case PFMT_YUV410P: return wrap(planarCells<R, 2, 2>);
    case PFMT_YUV411P:
    case PFMT_YUVJ411P: return wrap(planarCells<R, 2, 0>);
    case PFMT_NV12: return wrap(semiPlanar<R, false>);
    case PFMT_NV21: return wrap(semiPlanar<R, true>);
    case PFMT_YUYV422: return wrap(packed<R, 2, 4, 1, 3, 0, 2, 0, 0>);
    case PFMT_UYVY422: return wrap(packed<R, 2, 4, 0, 2, 1, 3, 0, 0>);
    case PFMT_UYYVYY411: return wrap(packed<R, 4, 6, 0, 3, 1, 2, 4, 5>);
    default: return {};
    }
}

bool isPlanarDst(EPixelFormat f)
{
    return (f >= PFMT_YUV420P && f <= PFMT_YUV411P) || (f >= PFMT_YUVJ420P && f <= PFMT_YUVJ411P);
}

template <class R, int Bytes>
TColorSpaceConversionProc bindI420(const Table& t, KernelTier kernel)
{
    VectorRows rows = kernel == KernelTier::Avx2   ? Rgb32ToI420Rows_Avx2
                      : kernel == KernelTier::Sse2 ? Rgb32ToI420Rows_Sse2
                                                   : nullptr;
    const int step = kernel == KernelTier::Avx2 ? kRgbToI420StepAvx2 : kRgbToI420StepSse2;
    const EPixelFormat d = t.dst_pix;
    auto bind = [&t, rows, step](auto fn, bool alpha) -> TColorSpaceConversionProc {
        return
            [&t, rows, step, fn, alpha](const TZelPictureBase& s, TZelPictureBase& dd, int32_t start, int32_t stripe) {
                if (EmptyStripe(s, stripe))
                    return;
                fn(t, rows, step, s, dd, start, stripe);
                if (alpha)
                    ExtractAlphaPlane(t, s, dd, start, stripe);
            };
    };
    if (d == PFMT_NV12)
        return bind(i420<R, Bytes, 1>, false);
    if (d == PFMT_NV21)
        return bind(i420<R, Bytes, 2>, false);
    return bind(i420<R, Bytes, 0>, Bytes == 4);
}

TColorSpaceConversionProc bindWhole(const Table& t,
                                    void (*fn)(const Table&, const TZelPictureBase&, TZelPictureBase&, int, int))
{
    return [&t, fn](const TZelPictureBase& s, TZelPictureBase& d, int32_t start, int32_t stripe) {
        if (!EmptyStripe(s, stripe))
            fn(t, s, d, start, stripe);
    };
}

} // namespace

TColorSpaceConversionProc MakeRgbToYuvRoutine(const TRGBToYUVTable& t, KernelTier kernel)
{
    // The Word64 kernel and the vector ones share the 4:2:0 walker.
    const bool walker = kernel != KernelTier::Plain;
    const EPixelFormat s = t.src_pix;
    const EPixelFormat d = t.dst_pix;
    const TPixelFormatInformation& si = FormatInfo(s);
    // The 4:2:0 kernels also serve NV12 and NV21.
    const bool is420 = d == PFMT_YUV420P || d == PFMT_YUVJ420P || d == PFMT_NV12 || d == PFMT_NV21;
    // Every destination of the cell table, AYUV and YUVJ411P for 32-bit sources only.
    const bool cellDst = isPlanarDst(d) || (d >= PFMT_NV12 && d <= PFMT_AYUV);
    const bool narrowSet = cellDst && d != PFMT_AYUV && d != PFMT_YUVJ411P;

    if (s == PFMT_GRAY8 || s == PFMT_GRAY16LE || s == PFMT_GRAY16BE) {
        if (isPlanarDst(d) && d != PFMT_YUVJ411P)
            return bindWhole(t, greyToLuma);
        return {};
    }
    if (s == PFMT_MONOWHITE || s == PFMT_MONOBLACK) {
        if (!narrowSet)
            return {};
        if (d == PFMT_NV12 || d == PFMT_NV21)
            return bindWhole(t, monoToLuma);
        return WritesNothingRoutine();
    }
    switch (si.bpp) {
    case 32:
        if (d == PFMT_AYUV)
            return t.AlphaIsFirstByte ? bindWhole(t, toAyuv<Rd24or32<1, 4>>) : bindWhole(t, toAyuv<Rd24or32<0, 4>>);
        if (!cellDst)
            return {};
        if (t.AlphaIsFirstByte)
            return is420 && walker ? bindI420<Rd24or32<1, 4>, 4>(t, kernel)
                                   : bindCells<Rd24or32<1, 4>>(t, d, isPlanarDst(d));
        return is420 && walker ? bindI420<Rd24or32<0, 4>, 4>(t, kernel)
                               : bindCells<Rd24or32<0, 4>>(t, d, isPlanarDst(d));
    case 24:
        if (!narrowSet)
            return {};
        return is420 && walker ? bindI420<Rd24or32<0, 3>, 3>(t, kernel) : bindCells<Rd24or32<0, 3>>(t, d, false);
    case 16:
        if (!narrowSet)
            return {};
        switch (s) {
        case PFMT_RGB565BE:
        case PFMT_RGB555BE:
        case PFMT_BGR565BE:
        case PFMT_BGR555BE:
        case PFMT_RGB444BE:
        case PFMT_BGR444BE: return is420 ? bindPacked420<2, true>(t, d, kernel) : bindCells<Rd16<true>>(t, d, false);
        default: return is420 ? bindPacked420<2, false>(t, d, kernel) : bindCells<Rd16<false>>(t, d, false);
        }
    case 8:
        if (!narrowSet)
            return {};
        return is420 ? bindPacked420<1, false>(t, d, KernelTier::Plain) : bindCells<Rd8>(t, d, false);
    case 4: return narrowSet ? WritesNothingRoutine() : TColorSpaceConversionProc{};
    default: return {}; // 48- and 64-bit sources
    }
}

} // namespace zel::imaging
