// Line routines of TRGBtoRGBConverter: every pair is one instance of a
// template over a source reader and a destination writer, except the pure
// byte reorderings (32 to 32, 32 to 24 and 24 to 32 bits), which go through
// the PictureOps shuffles, and same-format copies. The 16-bit RGB formats
// carry red in their high-order bits and the BGR ones blue, as in the table
// converters.

#include "imaging/rgb2rgb.h"

#include "imaging/picture_ops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zel::imaging {

// clang-format off
const std::uint8_t kDither32[8][8] = {
    {17, 9, 23, 15, 16, 8, 22, 14}, {5, 29, 3, 27, 4, 28, 2, 26},
    {21, 13, 19, 11, 20, 12, 18, 10}, {0, 24, 6, 30, 1, 25, 7, 31},
    {16, 8, 22, 14, 17, 9, 23, 15}, {4, 28, 2, 26, 5, 29, 3, 27},
    {20, 12, 18, 10, 21, 13, 19, 11}, {1, 25, 7, 31, 0, 24, 6, 30},
};

const std::uint8_t kDither73[8][8] = {
    {0, 55, 14, 68, 3, 58, 17, 72}, {37, 18, 50, 32, 40, 22, 54, 35},
    {9, 64, 5, 59, 13, 67, 8, 63},  {46, 27, 41, 23, 49, 31, 44, 26},
    {2, 57, 16, 71, 1, 56, 15, 70}, {39, 21, 52, 34, 38, 19, 51, 33},
    {11, 66, 7, 62, 10, 65, 6, 60}, {48, 30, 43, 25, 47, 29, 42, 24},
};
// clang-format on

namespace {

struct Rgba {
    int r, g, b, a;
};

// Readers: Size bytes per pixel.
template <int R, int G, int B, int A>
struct Read32 {
    static constexpr int Size = 4;
    static constexpr bool kDithers = true;
    static Rgba at(const std::uint8_t* p) { return {p[R], p[G], p[B], p[A]}; }
};

template <int R, int G, int B>
struct Read24 {
    static constexpr int Size = 3;
    static constexpr bool kDithers = false;
    static Rgba at(const std::uint8_t* p) { return {p[R], p[G], p[B], 255}; }
};

template <bool RedHigh>
struct Read555 {
    static constexpr int Size = 2;
    static constexpr bool kDithers = false;
    static int widen(int x) { return (x << 3) | (x & 7); }
    static Rgba at(const std::uint8_t* p)
    {
        const int v = p[0] | (p[1] << 8);
        const int hi = widen((v >> 10) & 31), mid = widen((v >> 5) & 31), lo = widen(v & 31);
        return RedHigh ? Rgba{hi, mid, lo, 255} : Rgba{lo, mid, hi, 255};
    }
};

// Writers: put pixel x of the line; `line` indexes the dither rows.
template <int R, int G, int B, int A>
struct Write32 {
    static void put(std::uint8_t* d, int x, int, Rgba c)
    {
        std::uint8_t* p = d + 4 * x;
        p[R] = static_cast<std::uint8_t>(c.r);
        p[G] = static_cast<std::uint8_t>(c.g);
        p[B] = static_cast<std::uint8_t>(c.b);
        p[A] = static_cast<std::uint8_t>(c.a);
    }
};

template <int R, int G, int B>
struct Write24 {
    static void put(std::uint8_t* d, int x, int, Rgba c)
    {
        std::uint8_t* p = d + 3 * x;
        p[R] = static_cast<std::uint8_t>(c.r);
        p[G] = static_cast<std::uint8_t>(c.g);
        p[B] = static_cast<std::uint8_t>(c.b);
    }
};

template <bool Is555, bool RedHigh>
struct Write16 {
    static void put(std::uint8_t* d, int x, int, Rgba c)
    {
        constexpr int t = Is555 ? 10 : 11;
        const int hi = RedHigh ? c.r : c.b;
        const int lo = RedHigh ? c.b : c.r;
        const int v = ((hi >> 3) << t) | ((c.g >> (Is555 ? 3 : 2)) << 5) | (lo >> 3);
        d[2 * x] = static_cast<std::uint8_t>(v);
        d[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
    }
};

// 3-3-2: red and green keep 3 bits, blue 2; RGB8 has red high, BGR8 blue.
template <bool RedHigh, bool Dither>
struct Write332 {
    static void put(std::uint8_t* d, int x, int line, Rgba c)
    {
        if constexpr (Dither) {
            const int m32 = kDither32[line & 7][x & 7];
            c.r = std::min(255, c.r + m32);
            c.g = std::min(255, c.g + m32);
            c.b = std::min(255, c.b + kDither73[line & 7][x & 7]);
        }
        const int r = c.r >> 5, g = c.g >> 5, b = c.b >> 6;
        d[x] = static_cast<std::uint8_t>(RedHigh ? (r << 5) | (g << 2) | b : (b << 6) | (g << 3) | r);
    }
};

// 1-2-1 in the low four bits; red high for the RGB formats.
template <bool RedHigh>
int nibble121(Rgba c)
{
    const int hi = (RedHigh ? c.r : c.b) >> 7;
    const int lo = (RedHigh ? c.b : c.r) >> 7;
    return (hi << 3) | ((c.g >> 6) << 1) | lo;
}

template <bool RedHigh>
struct Write121Byte {
    static void put(std::uint8_t* d, int x, int, Rgba c) { d[x] = static_cast<std::uint8_t>(nibble121<RedHigh>(c)); }
};

// Two pixels per byte, the first in the high nibble.
template <bool RedHigh>
struct Write121Nibble {
    static void put(std::uint8_t* d, int x, int, Rgba c)
    {
        const int n = nibble121<RedHigh>(c);
        if (x & 1)
            d[x >> 1] = static_cast<std::uint8_t>(d[x >> 1] | n);
        else
            d[x >> 1] = static_cast<std::uint8_t>(n << 4);
    }
};

using C = TRGBtoRGBConverter;
using Proc = C::TRGBToYProc;

// Byte positions of red, green, blue and alpha in each 32-bit layout.
struct Layout32 {
    int r, g, b, a;
};

bool layout32(EPixelFormat f, Layout32& l)
{
    switch (f) {
    case PFMT_ARGB32: l = {1, 2, 3, 0}; return true;
    case PFMT_RGBA32: l = {0, 1, 2, 3}; return true;
    case PFMT_ABGR32: l = {3, 2, 1, 0}; return true;
    case PFMT_BGRA32: l = {2, 1, 0, 3}; return true;
    default: return false;
    }
}

template <class Src>
Proc forDestination(EPixelFormat dst)
{
    constexpr bool d = Src::kDithers;
    switch (dst) {
    case PFMT_ARGB32: return &C::convertLine<Src, Write32<1, 2, 3, 0>>;
    case PFMT_RGBA32: return &C::convertLine<Src, Write32<0, 1, 2, 3>>;
    case PFMT_ABGR32: return &C::convertLine<Src, Write32<3, 2, 1, 0>>;
    case PFMT_BGRA32: return &C::convertLine<Src, Write32<2, 1, 0, 3>>;
    case PFMT_RGB24: return &C::convertLine<Src, Write24<0, 1, 2>>;
    case PFMT_BGR24: return &C::convertLine<Src, Write24<2, 1, 0>>;
    case PFMT_RGB565LE: return &C::convertLine<Src, Write16<false, true>>;
    case PFMT_RGB555LE: return &C::convertLine<Src, Write16<true, true>>;
    case PFMT_BGR565LE: return &C::convertLine<Src, Write16<false, false>>;
    case PFMT_BGR555LE: return &C::convertLine<Src, Write16<true, false>>;
    case PFMT_RGB8: return &C::convertLine<Src, Write332<true, d>>;
    case PFMT_BGR8: return &C::convertLine<Src, Write332<false, d>>;
    case PFMT_RGB4_BYTE: return &C::convertLine<Src, Write121Byte<true>>;
    case PFMT_BGR4_BYTE: return &C::convertLine<Src, Write121Byte<false>>;
    case PFMT_RGB4: return &C::convertLine<Src, Write121Nibble<true>>;
    case PFMT_BGR4: return &C::convertLine<Src, Write121Nibble<false>>;
    default: return nullptr;
    }
}

bool is32(EPixelFormat f)
{
    Layout32 l;
    return layout32(f, l);
}

Proc routineFor(EPixelFormat src, EPixelFormat dst)
{
    switch (src) {
    case PFMT_ARGB32: return forDestination<Read32<1, 2, 3, 0>>(dst);
    case PFMT_RGBA32: return forDestination<Read32<0, 1, 2, 3>>(dst);
    case PFMT_ABGR32: return forDestination<Read32<3, 2, 1, 0>>(dst);
    case PFMT_BGRA32: return forDestination<Read32<2, 1, 0, 3>>(dst);
    case PFMT_RGB24: return forDestination<Read24<0, 1, 2>>(dst);
    case PFMT_BGR24: return forDestination<Read24<2, 1, 0>>(dst);
    case PFMT_RGB555LE: return is32(dst) ? forDestination<Read555<true>>(dst) : nullptr;
    default: return nullptr;
    }
}

} // namespace

template <class Src, class Dst>
void TRGBtoRGBConverter::convertLine(const std::uint8_t* src, std::uint8_t* dst, int Width)
{
    for (int x = 0; x < Width; ++x)
        Dst::put(dst, x, FCurLine, Src::at(src + Src::Size * x));
}

void TRGBtoRGBConverter::copyLine(const std::uint8_t* src, std::uint8_t* dst, int Width)
{
    // Sub-byte formats round up so that the last pixel of an odd width is kept.
    PictureOps.CopyLine(src, dst, (Width * m_copyBytesNum + 7) / 8, 0, 0);
}

void TRGBtoRGBConverter::shuffleLine(const std::uint8_t* src, std::uint8_t* dst, int Width)
{
    PictureOps.Shuffle32(src, dst, Width, m_order);
}

void TRGBtoRGBConverter::packLine(const std::uint8_t* src, std::uint8_t* dst, int Width)
{
    PictureOps.Pack32To24(src, dst, Width, m_order);
}

void TRGBtoRGBConverter::expandLine(const std::uint8_t* src, std::uint8_t* dst, int Width)
{
    PictureOps.Expand24To32(src, dst, Width, m_order);
}

TRGBtoRGBConverter::TRGBtoRGBConverter(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness,
                                       float contrast, float saturation, TYUVStandard Standard)
    : TColorConverterBase(src_pix_fmt, dst_pix_fmt, brightness, contrast, saturation, Standard)
{
    const TPixelFormatInformation& si = FormatInfo(src_pix);
    Src_Skip_Byte = src_pix == PFMT_ARGB32 || src_pix == PFMT_ABGR32;
    // The YUV palette formats share the palette type but not the entry layout.
    const bool palette = src_pix == PFMT_PAL16 || src_pix == PFMT_PAL8 || src_pix == PFMT_PAL4 || src_pix == PFMT_PAL2;
    if (palette) {
        const bool served = is32(dst_pix) || dst_pix == PFMT_RGB24 || dst_pix == PFMT_BGR24;
        if (served) {
            PalSize = 1 << si.cbits;
            // The palette travels as 32-bit entries in BGRA byte order.
            RGBToY = routineFor(PFMT_BGRA32, dst_pix);
            PalPtr = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(PalSize) * 4));
        }
    } else if (si.pixel_type == PT_PALETTE) {
        // YUV palettes: not an RGB source.
    } else if (src_pix == dst_pix) {
        if (si.pixel_type == PT_PACKED && si.bpp > 0) {
            m_copyBytesNum = si.bpp;
            RGBToY = &C::copyLine;
        }
    } else {
        Layout32 s, d;
        const bool dst32 = layout32(dst_pix, d);
        if (layout32(src_pix, s) && dst32) {
            const int from[4] = {s.r, s.g, s.b, s.a};
            const int to[4] = {d.r, d.g, d.b, d.a};
            for (int c = 0; c < 4; ++c)
                m_order[to[c]] = static_cast<std::uint8_t>(from[c]);
            RGBToY = &C::shuffleLine;
        } else if (layout32(src_pix, s) && (dst_pix == PFMT_RGB24 || dst_pix == PFMT_BGR24)) {
            const bool rgb = dst_pix == PFMT_RGB24;
            m_order[0] = static_cast<std::uint8_t>(rgb ? s.r : s.b);
            m_order[1] = static_cast<std::uint8_t>(s.g);
            m_order[2] = static_cast<std::uint8_t>(rgb ? s.b : s.r);
            RGBToY = &C::packLine;
        } else if ((src_pix == PFMT_RGB24 || src_pix == PFMT_BGR24) && dst32) {
            const int rgb[3] = {src_pix == PFMT_RGB24 ? 0 : 2, 1, src_pix == PFMT_RGB24 ? 2 : 0};
            const int to[4] = {d.r, d.g, d.b, d.a};
            for (int c = 0; c < 3; ++c)
                m_order[to[c]] = static_cast<std::uint8_t>(rgb[c]);
            m_order[d.a] = 3;
            RGBToY = &C::expandLine;
        } else {
            RGBToY = routineFor(src_pix, dst_pix);
        }
    }
    if (!RGBToY)
        return;
    if (palette)
        Convert = [this](const TZelPictureBase& s, TZelPictureBase& d, std::int32_t a, std::int32_t n) {
            paletteConvert(s, d, a, n);
        };
    else
        Convert = [this](const TZelPictureBase& s, TZelPictureBase& d, std::int32_t a, std::int32_t n) {
            lineConvert(s, d, a, n);
        };
}

TRGBtoRGBConverter::~TRGBtoRGBConverter() { std::free(PalPtr); }

bool TRGBtoRGBConverter::CanConvert(EPixelFormat src, EPixelFormat dst)
{
    // PFMT_UNKNOWN's row says CS_RGB, but it describes no layout.
    return IsKnownPixelFormat(src) && IsKnownPixelFormat(dst) && FormatInfo(src).color_space == CS_RGB &&
           FormatInfo(dst).color_space == CS_RGB;
}

void TRGBtoRGBConverter::lineConvert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                                     std::int32_t StripeSize)
{
    if (EmptyStripe(src, StripeSize))
        return;
    const std::uint8_t* s = GetPixelAddress(src, 0, 0, StartLine);
    std::uint8_t* d = GetPixelAddress(dst, 0, 0, StartLine);
    for (int line = 0; line < StripeSize; ++line) {
        FCurLine = line;
        (this->*RGBToY)(s, d, src.width);
        s += src.linesize[0];
        d += dst.linesize[0];
    }
}

void TRGBtoRGBConverter::paletteConvert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                                        std::int32_t StripeSize)
{
    if (EmptyStripe(src, StripeSize))
        return;
    FCurLine = 0;
    (this->*RGBToY)(src.data[1], PalPtr, PalSize);
    const int entry = FormatInfo(dst_pix).bpp / 8;
    const bool wide = src_pix == PFMT_PAL16;
    const int mask = PalSize - 1;
    const std::uint8_t* s = GetPixelAddress(src, 0, 0, StartLine);
    std::uint8_t* d = GetPixelAddress(dst, 0, 0, StartLine);
    for (int line = 0; line < StripeSize; ++line) {
        FCurLine = line;
        for (int x = 0; x < src.width; ++x) {
            const int index = wide ? (s[2 * x] | (s[2 * x + 1] << 8)) : (s[x] & mask);
            std::memcpy(d + entry * x, PalPtr + entry * index, entry);
        }
        s += src.linesize[0];
        d += dst.linesize[0];
    }
}

} // namespace zel::imaging
