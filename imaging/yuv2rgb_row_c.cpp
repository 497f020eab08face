// Plain routines of TYUVToRGBTable, one per cell of its routine matrix, and
// the walkers that drive the 4:2:0 vector kernels. A pixel is the OR of its
// three channel entries: red at rV[V] + Y, green at gU[U] + gV[V] + Y, blue
// at bU[U] + Y (in items of the destination depth).

#include <cstring>
#include <vector>

#include "imaging/picture_ops.h"
#include "imaging/yuv2rgb_row_p.h"
#include "imaging/table_kernel_p.h"

namespace zel::imaging {

namespace {

using Table = TYUVToRGBTable;

inline uint32_t ld32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint16_t ld16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Pixel writers by destination depth; x is the pixel's column.
struct Px32 {
    static constexpr int kBytes = 4;
    static inline uint32_t value(const Table& t, int y, int u, int v)
    {
        return ld32(t.rV[v] + 4 * y) | ld32(t.gU[u] + t.gV[v] + 4 * y) | ld32(t.bU[u] + 4 * y);
    }
    static inline void put(const Table& t, uint8_t* d, int y, int u, int v)
    {
        const uint32_t p = value(t, y, u, v);
        std::memcpy(d, &p, 4);
    }
};
struct Px16 {
    static constexpr int kBytes = 2;
    static inline void put(const Table& t, uint8_t* d, int y, int u, int v)
    {
        const uint16_t p = uint16_t(ld16(t.rV[v] + 2 * y) | ld16(t.gU[u] + t.gV[v] + 2 * y) | ld16(t.bU[u] + 2 * y));
        std::memcpy(d, &p, 2);
    }
};
struct Px8 {
    static constexpr int kBytes = 1;
    static inline void put(const Table& t, uint8_t* d, int y, int u, int v)
    {
        *d = uint8_t(t.rV[v][y] | t.gU[u][t.gV[v] + y] | t.bU[u][y]);
    }
};
template <bool RgbOrder>
struct Px24 {
    static constexpr int kBytes = 3;
    static inline void put(const Table& t, uint8_t* d, int y, int u, int v)
    {
        const uint8_t r = t.rV[v][y], g = t.gU[u][t.gV[v] + y], b = t.bU[u][y];
        d[0] = RgbOrder ? r : b;
        d[1] = g;
        d[2] = RgbOrder ? b : r;
    }
};

// Planar sources with chroma cells of (1 << XS) x (1 << YS) pixels; a
// remainder smaller than a cell is left untouched.
template <class P, int XS, int YS>
void planarCells(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const uint8_t* y0 = GetPixelAddress(src, 0, 0, start);
    const uint8_t* u0 = GetPixelAddress(src, 1, 0, start);
    const uint8_t* v0 = GetPixelAddress(src, 2, 0, start);
    uint8_t* d0 = GetPixelAddress(dst, 0, 0, start);
    const int cells = src.width >> XS;
    const int rows = stripe >> YS;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* u = u0 + ptrdiff_t(r) * src.linesize[1];
        const uint8_t* v = v0 + ptrdiff_t(r) * src.linesize[2];
        for (int ly = 0; ly < (1 << YS); ++ly) {
            const uint8_t* y = y0 + ptrdiff_t((r << YS) + ly) * src.linesize[0];
            uint8_t* d = d0 + ptrdiff_t((r << YS) + ly) * dst.linesize[0];
            for (int c = 0; c < cells; ++c) {
                const int cu = u[c], cv = v[c];
                for (int lx = 0; lx < (1 << XS); ++lx) {
                    const int x = (c << XS) + lx;
                    P::put(t, d + x * P::kBytes, y[x], cu, cv);
                }
            }
        }
    }
}

// NV12 (U first) and NV21 (V first): 2x2 cells, chroma pairs in plane 1.
template <class P, bool VFirst>
void semiPlanar(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const uint8_t* y0 = GetPixelAddress(src, 0, 0, start);
    const uint8_t* c0 = GetPixelAddress(src, 1, 0, start);
    uint8_t* d0 = GetPixelAddress(dst, 0, 0, start);
    const int cells = src.width >> 1;
    for (int r = 0; r < (stripe >> 1); ++r) {
        const uint8_t* c = c0 + ptrdiff_t(r) * src.linesize[1];
        for (int ly = 0; ly < 2; ++ly) {
            const uint8_t* y = y0 + ptrdiff_t(2 * r + ly) * src.linesize[0];
            uint8_t* d = d0 + ptrdiff_t(2 * r + ly) * dst.linesize[0];
            for (int k = 0; k < cells; ++k) {
                const int cu = c[2 * k + (VFirst ? 1 : 0)], cv = c[2 * k + (VFirst ? 0 : 1)];
                P::put(t, d + (2 * k) * P::kBytes, y[2 * k], cu, cv);
                P::put(t, d + (2 * k + 1) * P::kBytes, y[2 * k + 1], cu, cv);
            }
        }
    }
}

// Packed 4:2:2 and 4:1:1: a group of N pixels in B bytes with the offsets of
// U, V and each Y inside the group.
template <class P, int N, int B, int UO, int VO, int Y0, int Y1, int Y2, int Y3>
void packed(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    constexpr int kY[4] = {Y0, Y1, Y2, Y3};
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* d0 = GetPixelAddress(dst, 0, 0, start);
    const int groups = src.width / N;
    for (int l = 0; l < stripe; ++l) {
        const uint8_t* s = s0 + ptrdiff_t(l) * src.linesize[0];
        uint8_t* d = d0 + ptrdiff_t(l) * dst.linesize[0];
        for (int g = 0; g < groups; ++g, s += B) {
            for (int k = 0; k < N; ++k)
                P::put(t, d + (g * N + k) * P::kBytes, s[kY[k]], s[UO], s[VO]);
        }
    }
}

// AYUV: bytes V U Y A per pixel; the output alpha is the source A byte.
void ayuvTo32(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const uint8_t* s0 = GetPixelAddress(src, 0, 0, start);
    uint8_t* d0 = GetPixelAddress(dst, 0, 0, start);
    const int alphaAt = t.Alpha_lsb ? 0 : 3;
    for (int l = 0; l < stripe; ++l) {
        const uint8_t* s = s0 + ptrdiff_t(l) * src.linesize[0];
        uint8_t* d = d0 + ptrdiff_t(l) * dst.linesize[0];
        for (int x = 0; x < src.width; ++x, s += 4, d += 4) {
            Px32::put(t, d, s[2], s[1], s[0]);
            d[alphaAt] = s[3];
        }
    }
}

// Plane 3 of a planar source becomes the alpha byte of 32-bit pixels.
void CopyAlphaPlane(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const uint8_t* a0 = GetPixelAddress(src, 3, 0, start);
    if (!a0)
        return;
    uint8_t* d0 = GetPixelAddress(dst, 0, 0, start) + (t.Alpha_lsb ? 0 : 3);
    for (int l = 0; l < stripe; ++l) {
        const uint8_t* a = a0 + ptrdiff_t(l) * src.linesize[3];
        uint8_t* d = d0 + ptrdiff_t(l) * dst.linesize[0];
        for (int x = 0; x < src.width; ++x)
            d[4 * x] = a[x];
    }
}

// The 64-bit kernel: one 2x2 block per step, two pixels per 64-bit store.
void i420To32Block64(const Table& t, const uint8_t* y0, const uint8_t* y1, const uint8_t* u, const uint8_t* v,
                     uint8_t* d0, uint8_t* d1, int first, int pairs)
{
    for (int k = first; k < pairs; ++k) {
        const int cu = u[k], cv = v[k];
        const uint64_t top =
            uint64_t(Px32::value(t, y0[2 * k], cu, cv)) | uint64_t(Px32::value(t, y0[2 * k + 1], cu, cv)) << 32;
        const uint64_t bottom =
            uint64_t(Px32::value(t, y1[2 * k], cu, cv)) | uint64_t(Px32::value(t, y1[2 * k + 1], cu, cv)) << 32;
        std::memcpy(d0 + 8 * k, &top, 8);
        std::memcpy(d1 + 8 * k, &bottom, 8);
    }
}

using RowKernel = int (*)(const TYUVToRGBTable::FixedPoint&, const uint8_t*, const uint8_t*, const uint8_t*,
                          const uint8_t*, uint8_t*, uint8_t*, int);

// 4:2:0 to 32 bits through a vector row kernel (or the 64-bit one alone).
void i420To32(const Table& t, RowKernel kernel, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const uint8_t* y0 = GetPixelAddress(src, 0, 0, start);
    const uint8_t* u0 = GetPixelAddress(src, 1, 0, start);
    const uint8_t* v0 = GetPixelAddress(src, 2, 0, start);
    uint8_t* d0 = GetPixelAddress(dst, 0, 0, start);
    const int pairs = src.width >> 1;
    for (int h = 0; h < (stripe >> 1); ++h) {
        const uint8_t* ya = y0 + ptrdiff_t(2 * h) * src.linesize[0];
        const uint8_t* yb = ya + src.linesize[0];
        const uint8_t* u = u0 + ptrdiff_t(h) * src.linesize[1];
        const uint8_t* v = v0 + ptrdiff_t(h) * src.linesize[2];
        uint8_t* da = d0 + ptrdiff_t(2 * h) * dst.linesize[0];
        uint8_t* db = da + dst.linesize[0];
        const int done = kernel ? kernel(*t.fixedPoint(), ya, yb, u, v, da, db, pairs) : 0;
        i420To32Block64(t, ya, yb, u, v, da, db, done, pairs);
    }
}

// 4:2:0 to 24 or 16 bits through the 32-byte kernel; the rest of each line
// pair by the per-pixel rule. Semi-planar sources (Chroma 1 NV12, 2 NV21)
// have their chroma line split into U and V first.
template <class P, int Chroma>
void i420Vector(const Table& t, const TZelPictureBase& src, TZelPictureBase& dst, int start, int stripe)
{
    const uint8_t* y0 = GetPixelAddress(src, 0, 0, start);
    const uint8_t* u0 = GetPixelAddress(src, 1, 0, start);
    const uint8_t* v0 = Chroma ? u0 : GetPixelAddress(src, 2, 0, start);
    uint8_t* d0 = GetPixelAddress(dst, 0, 0, start);
    const int pairs = src.width >> 1;
    std::vector<uint8_t> split(Chroma ? size_t(2 * pairs) : 0);
    for (int h = 0; h < (stripe >> 1); ++h) {
        const uint8_t* ya = y0 + ptrdiff_t(2 * h) * src.linesize[0];
        const uint8_t* yb = ya + src.linesize[0];
        const uint8_t* u = u0 + ptrdiff_t(h) * src.linesize[1];
        const uint8_t* v = v0 + ptrdiff_t(h) * src.linesize[Chroma ? 1 : 2];
        if constexpr (Chroma != 0) {
            // NV12 holds U first, NV21 V first.
            uint8_t* first = split.data() + (Chroma == 2 ? pairs : 0);
            uint8_t* second = split.data() + (Chroma == 2 ? 0 : pairs);
            PictureOps.SplitPairs(u, first, second, pairs);
            u = split.data();
            v = split.data() + pairs;
        }
        uint8_t* da = d0 + ptrdiff_t(2 * h) * dst.linesize[0];
        uint8_t* db = da + dst.linesize[0];
        const int done = I420ToRgb32Rows_Avx2(*t.fixedPoint(), ya, yb, u, v, da, db, pairs);
        for (int k = done; k < pairs; ++k) {
            for (int j = 0; j < 2; ++j) {
                P::put(t, da + (2 * k + j) * P::kBytes, ya[2 * k + j], u[k], v[k]);
                P::put(t, db + (2 * k + j) * P::kBytes, yb[2 * k + j], u[k], v[k]);
            }
        }
    }
}

template <class P>
TColorSpaceConversionProc vectorOr(const Table& t, TColorSpaceConversionProc plain, bool vector)
{
    if (!vector)
        return plain;
    const EPixelFormat s = t.src_pix;
    auto bind = [&t](auto fn) -> TColorSpaceConversionProc {
        return [&t, fn](const TZelPictureBase& a, TZelPictureBase& b, int32_t start, int32_t stripe) {
            if (!EmptyStripe(a, stripe))
                fn(t, a, b, start, stripe);
        };
    };
    if (s == PFMT_NV12)
        return bind(i420Vector<P, 1>);
    if (s == PFMT_NV21)
        return bind(i420Vector<P, 2>);
    return bind(i420Vector<P, 0>);
}

template <class P>
TColorSpaceConversionProc bindPlanar(const Table& t, EPixelFormat src, bool alpha)
{
    auto wrap = [&t, alpha](auto fn) { return BindTableStripe(t, fn, alpha, CopyAlphaPlane); };
    switch (src) {
    case PFMT_YUV420P:
    case PFMT_YUVJ420P: return wrap(planarCells<P, 1, 1>);
    case PFMT_YUV422P:
    case PFMT_YUVJ422P: return wrap(planarCells<P, 1, 0>);
    case PFMT_YUV440P:
    case PFMT_YUVJ440P: return wrap(planarCells<P, 0, 1>);
    case PFMT_YUV444P:
    case PFMT_YUVJ444P: return wrap(planarCells<P, 0, 0>);
    case PFMT_YUV410P: return wrap(planarCells<P, 2, 2>);
    case PFMT_YUV411P:
    case PFMT_YUVJ411P: return wrap(planarCells<P, 2, 0>);
    default: return {};
    }
}

template <class P>
TColorSpaceConversionProc bindPacked(const Table& t, EPixelFormat src)
{
    auto wrap = [&t](auto fn) -> TColorSpaceConversionProc {
        return [&t, fn](const TZelPictureBase& s, TZelPictureBase& d, int32_t start, int32_t stripe) {
            if (!EmptyStripe(s, stripe))
                fn(t, s, d, start, stripe);
        };
    };
    switch (src) {
    case PFMT_NV12: return wrap(semiPlanar<P, false>);
    case PFMT_NV21: return wrap(semiPlanar<P, true>);
    case PFMT_YUYV422: return wrap(packed<P, 2, 4, 1, 3, 0, 2, 0, 0>);
    case PFMT_UYVY422: return wrap(packed<P, 2, 4, 0, 2, 1, 3, 0, 0>);
    case PFMT_UYYVYY411: return wrap(packed<P, 4, 6, 0, 3, 1, 2, 4, 5>);
    default: return {};
    }
}

bool isPlanarRow(EPixelFormat f)
{
    switch (f) {
    case PFMT_YUV420P:
    case PFMT_YUVJ420P:
    case PFMT_YUV422P:
    case PFMT_YUVJ422P:
    case PFMT_YUV440P:
    case PFMT_YUVJ440P:
    case PFMT_YUV444P:
    case PFMT_YUVJ444P:
    case PFMT_YUV410P:
    case PFMT_YUV411P:
    case PFMT_YUVJ411P: return true;
    default: return false;
    }
}

bool isPackedRow(EPixelFormat f)
{
    return f == PFMT_NV12 || f == PFMT_NV21 || f == PFMT_YUYV422 || f == PFMT_UYVY422 || f == PFMT_UYYVYY411;
}

} // namespace

TColorSpaceConversionProc MakeYuvToRgbRoutine(const TYUVToRGBTable& t, KernelTier kernel)
{
    const EPixelFormat s = t.src_pix;
    const EPixelFormat d = t.dst_pix;
    const int bpp = FormatInfo(d).bpp;
    const bool is420 = s == PFMT_YUV420P || s == PFMT_YUVJ420P;

    if (s == PFMT_AYUV) {
        if (bpp != 32)
            return {};
        return [&t](const TZelPictureBase& a, TZelPictureBase& b, int32_t start, int32_t stripe) {
            if (!EmptyStripe(a, stripe))
                ayuvTo32(t, a, b, start, stripe);
        };
    }
    if (s == PFMT_YUVJ411P && bpp != 32)
        return {};
    if ((s == PFMT_NV12 || s == PFMT_NV21) && bpp == 32)
        return {};
    if (!isPlanarRow(s) && !isPackedRow(s))
        return {};
    if ((bpp == 16 || bpp == 8) && !is420)
        return WritesNothingRoutine();

    // The 32-byte kernel also writes the 24- and 16-bit layouts it knows, from
    // planar 4:2:0 and (to 24 bits) from NV12 and NV21.
    const bool semi = s == PFMT_NV12 || s == PFMT_NV21;
    const bool wide = (is420 || semi) && kernel == KernelTier::Avx2 && t.fixedPoint() && VectorLayout(d) >= 4;
    switch (bpp) {
    case 32:
        if (is420) {
            RowKernel rows = kernel == KernelTier::Avx2   ? I420ToRgb32Rows_Avx2
                             : kernel == KernelTier::Sse2 ? I420ToRgb32Rows_Sse2
                                                          : nullptr;
            if (kernel != KernelTier::Plain) {
                return [&t, rows](const TZelPictureBase& a, TZelPictureBase& b, int32_t start, int32_t stripe) {
                    if (EmptyStripe(a, stripe))
                        return;
                    i420To32(t, rows, a, b, start, stripe);
                    CopyAlphaPlane(t, a, b, start, stripe);
                };
            }
        }
        return isPlanarRow(s) ? bindPlanar<Px32>(t, s, true) : bindPacked<Px32>(t, s);
    case 24:
        if (d == PFMT_RGB24)
            return isPlanarRow(s) ? vectorOr<Px24<true>>(t, bindPlanar<Px24<true>>(t, s, false), wide)
                                  : vectorOr<Px24<true>>(t, bindPacked<Px24<true>>(t, s), wide && semi);
        return isPlanarRow(s) ? vectorOr<Px24<false>>(t, bindPlanar<Px24<false>>(t, s, false), wide)
                              : vectorOr<Px24<false>>(t, bindPacked<Px24<false>>(t, s), wide && semi);
    case 16: return vectorOr<Px16>(t, bindPlanar<Px16>(t, s, false), wide && is420);
    case 8: return vectorOr<Px8>(t, bindPlanar<Px8>(t, s, false), wide && is420);
    default: return {};
    }
}

} // namespace zel::imaging
