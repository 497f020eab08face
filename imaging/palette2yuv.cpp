#include "imaging/palette2yuv.h"

#include "imaging/rgb2yuv_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zel::imaging {

namespace {

// Byte positions inside a converted entry.
constexpr int kV = 0, kU = 1, kY = 2, kA = 3;

int colours(EPixelFormat f)
{
    switch (f) {
    case PFMT_PAL16: return 65536;
    case PFMT_PAL8: return 256;
    case PFMT_PAL4: return 16;
    case PFMT_PAL2: return 4;
    default: return 0;
    }
}

std::uint8_t saturate(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

} // namespace

TPaletteToYUVConverter::TPaletteToYUVConverter(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness,
                                               float contrast, float saturation, TYUVStandard Standard)
    : TColorConverterBase(src_pix_fmt, dst_pix_fmt, brightness, contrast, saturation, Standard)
{
    FFullScale = FormatInfo(dst_pix).color_space == CS_YUVJ;
    FTable = RGBToYUVMatrix(Standard, FFullScale);
    FNColors = colours(src_pix);
    if (FNColors == 0 || !CanConvert(src_pix, dst_pix))
        return;
    FPalette = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(FNColors) * 4));
    using S = const TZelPictureBase&;
    using D = TZelPictureBase&;
    switch (dst_pix) {
    case PFMT_YUV420P:
    case PFMT_YUVJ420P: Convert = [this](S s, D d, std::int32_t a, std::int32_t n) { planar420(s, d, a, n); }; break;
    case PFMT_YUV444P:
    case PFMT_YUVJ444P: Convert = [this](S s, D d, std::int32_t a, std::int32_t n) { planar444(s, d, a, n); }; break;
    case PFMT_AYUV: Convert = [this](S s, D d, std::int32_t a, std::int32_t n) { packedAyuv(s, d, a, n); }; break;
    case PFMT_YUV422P:
    case PFMT_YUVJ422P:
        // Served, but by a routine that writes nothing.
        Convert = [](S, D, std::int32_t, std::int32_t) {};
        break;
    default: break;
    }
}

TPaletteToYUVConverter::~TPaletteToYUVConverter() { std::free(FPalette); }

bool TPaletteToYUVConverter::CanConvert(EPixelFormat src, EPixelFormat dst)
{
    const TPixelFormatInformation& s = FormatInfo(src);
    return s.color_space == CS_RGB && s.pixel_type == PT_PALETTE && IsYuvSpace(FormatInfo(dst).color_space);
}

void TPaletteToYUVConverter::BuildPalette(const std::uint8_t* entries)
{
    const float* w = FTable.data();
    const int yOffset = FFullScale ? 0 : 16;
    for (int i = 0; i < FNColors; ++i) {
        const std::uint8_t* e = entries + 4 * i;
        const float b = e[0], g = e[1], r = e[2];
        // Trunc(x + 0.5), cutting toward zero as the table converters do;
        // the results are saturated because full-range blue and red reach 256.
        const int y = static_cast<int>(w[0] * r + w[1] * g + w[2] * b + 0.5f) + yOffset;
        const int u = static_cast<int>(w[3] * r + w[4] * g + w[5] * b + 0.5f) + 128;
        const int v = static_cast<int>(w[6] * r + w[7] * g + w[8] * b + 0.5f) + 128;
        std::uint8_t* p = FPalette + 4 * i;
        p[kV] = saturate(v);
        p[kU] = saturate(u);
        p[kY] = saturate(y);
        p[kA] = e[3];
    }
}

bool TPaletteToYUVConverter::begin(const TZelPictureBase& src, std::int32_t StripeSize)
{
    if (EmptyStripe(src, StripeSize))
        return false;
    // The palette travels with the picture, so it is converted at every call.
    BuildPalette(src.data[1]);
    return true;
}

int TPaletteToYUVConverter::indexAt(const std::uint8_t* line, int x) const
{
    if (src_pix == PFMT_PAL16)
        return line[2 * x] | (line[2 * x + 1] << 8);
    return line[x] & (FNColors - 1);
}

void TPaletteToYUVConverter::planar444(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                                       std::int32_t StripeSize)
{
    if (!begin(src, StripeSize))
        return;
    for (int y = StartLine; y < StartLine + StripeSize; ++y) {
        const std::uint8_t* s = GetPixelAddress(src, 0, 0, y);
        std::uint8_t* py = GetPixelAddress(dst, 0, 0, y);
        std::uint8_t* pu = GetPixelAddress(dst, 1, 0, y);
        std::uint8_t* pv = GetPixelAddress(dst, 2, 0, y);
        std::uint8_t* pa = GetPixelAddress(dst, 3, 0, y);
        for (int x = 0; x < src.width; ++x) {
            const std::uint8_t* e = FPalette + 4 * indexAt(s, x);
            py[x] = e[kY];
            pu[x] = e[kU];
            pv[x] = e[kV];
            if (pa)
                pa[x] = e[kA];
        }
    }
}

void TPaletteToYUVConverter::planar420(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                                       std::int32_t StripeSize)
{
    if (!begin(src, StripeSize))
        return;
    // Whole 2 x 2 cells only, like the other 4:2:0 routines; chroma is the
    // rounded mean of the cell's four entries.
    for (int pair = 0; pair < StripeSize / 2; ++pair) {
        const int y = StartLine + 2 * pair;
        const std::uint8_t* s0 = GetPixelAddress(src, 0, 0, y);
        const std::uint8_t* s1 = GetPixelAddress(src, 0, 0, y + 1);
        std::uint8_t* y0 = GetPixelAddress(dst, 0, 0, y);
        std::uint8_t* y1 = GetPixelAddress(dst, 0, 0, y + 1);
        std::uint8_t* pu = GetPixelAddress(dst, 1, 0, y);
        std::uint8_t* pv = GetPixelAddress(dst, 2, 0, y);
        std::uint8_t* a0 = GetPixelAddress(dst, 3, 0, y);
        std::uint8_t* a1 = GetPixelAddress(dst, 3, 0, y + 1);
        for (int cx = 0; cx < src.width / 2; ++cx) {
            const std::uint8_t* e[4] = {FPalette + 4 * indexAt(s0, 2 * cx), FPalette + 4 * indexAt(s0, 2 * cx + 1),
                                        FPalette + 4 * indexAt(s1, 2 * cx), FPalette + 4 * indexAt(s1, 2 * cx + 1)};
            y0[2 * cx] = e[0][kY];
            y0[2 * cx + 1] = e[1][kY];
            y1[2 * cx] = e[2][kY];
            y1[2 * cx + 1] = e[3][kY];
            pu[cx] = static_cast<std::uint8_t>((e[0][kU] + e[1][kU] + e[2][kU] + e[3][kU] + 2) >> 2);
            pv[cx] = static_cast<std::uint8_t>((e[0][kV] + e[1][kV] + e[2][kV] + e[3][kV] + 2) >> 2);
            if (a0) {
                a0[2 * cx] = e[0][kA];
                a0[2 * cx + 1] = e[1][kA];
                a1[2 * cx] = e[2][kA];
                a1[2 * cx + 1] = e[3][kA];
            }
        }
    }
}

void TPaletteToYUVConverter::packedAyuv(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                                        std::int32_t StripeSize)
{
    if (!begin(src, StripeSize))
        return;
    for (int y = StartLine; y < StartLine + StripeSize; ++y) {
        const std::uint8_t* s = GetPixelAddress(src, 0, 0, y);
        std::uint8_t* d = GetPixelAddress(dst, 0, 0, y);
        for (int x = 0; x < src.width; ++x)
            std::memcpy(d + 4 * x, FPalette + 4 * indexAt(s, x), 4);
    }
}

} // namespace zel::imaging
