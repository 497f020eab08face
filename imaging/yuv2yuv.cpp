#include "imaging/yuv2yuv.h"

#include <algorithm>

namespace zel::imaging {

TYUVtoYUVConverter::TYUVtoYUVConverter(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness,
                                       float contrast, float saturation, TYUVStandard Standard)
    : TColorConverterBase(src_pix_fmt, dst_pix_fmt, brightness, contrast, saturation, Standard)
{
    if (!CanConvert(src_pix, dst_pix))
        return;
    const TPictureOps& ops = PictureOps;
    auto planar = [this](const TZelPictureBase& s, TZelPictureBase& d, std::int32_t a, std::int32_t n) {
        planarConvert(s, d, a, n);
    };
    YMerge = ops.CopyLine;
    switch (src_pix) {
    case PFMT_YUV420P: UVMerge = ops.CopyLine; break;
    case PFMT_YUV422P: UVMerge = ops.MeanLines; break;
    case PFMT_YUV440P: UVMerge = ops.MeanPairs; break;
    case PFMT_YUV444P: UVMerge = ops.MeanQuads; break;
    case PFMT_YUV410P: UVMerge = ops.RepeatQuads; break;
    case PFMT_YUV411P: UVMerge = ops.MeanLinesRepeatPairs; break;
    case PFMT_YUVJ420P:
        YMerge = ops.FullToLimitedY;
        UVMerge = ops.FullToLimitedUV;
        break;
    case PFMT_YUVJ422P:
        YMerge = ops.FullToLimitedY;
        UVMerge = ops.MeanLinesFullToLimitedUV;
        break;
    case PFMT_NV12:
        Convert = [this](const TZelPictureBase& s, TZelPictureBase& d, std::int32_t a, std::int32_t n) {
            nv12Convert(s, d, a, n);
        };
        return;
    case PFMT_YUYV422:
    case PFMT_UYVY422:
        Convert = [this](const TZelPictureBase& s, TZelPictureBase& d, std::int32_t a, std::int32_t n) {
            packedConvert(s, d, a, n);
        };
        return;
    default: YMerge = nullptr; return;
    }
    Convert = planar;
}

bool TYUVtoYUVConverter::CanConvert(EPixelFormat src, EPixelFormat dst)
{
    return IsYuvSpace(FormatInfo(src).color_space) && dst == PFMT_YUV420P;
}

void TYUVtoYUVConverter::planarConvert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                                       std::int32_t StripeSize) const
{
    if (EmptyStripe(src, StripeSize))
        return;
    const std::uint8_t* sy = GetPixelAddress(src, 0, 0, StartLine);
    std::uint8_t* dy = GetPixelAddress(dst, 0, 0, StartLine);
    for (int line = 0; line < StripeSize; ++line)
        YMerge(sy + static_cast<std::ptrdiff_t>(line) * src.linesize[0],
               dy + static_cast<std::ptrdiff_t>(line) * dst.linesize[0], src.width, 0, 0);

    const int yShift = std::max(SrcYShift, DstYShift);
    const int xShift = std::max(SrcXShift, DstXShift);
    const int lines = StripeSize >> yShift;
    const int count = src.width >> xShift;
    for (int plane = 1; plane <= 2; ++plane) {
        const std::uint8_t* s = GetPixelAddress(src, plane, 0, StartLine);
        std::uint8_t* d = GetPixelAddress(dst, plane, 0, StartLine);
        const int sStep = src.linesize[plane] << (yShift - SrcYShift);
        const int dStep = dst.linesize[plane] << (yShift - DstYShift);
        for (int l = 0; l < lines; ++l)
            UVMerge(s + static_cast<std::ptrdiff_t>(l) * sStep, d + static_cast<std::ptrdiff_t>(l) * dStep, count,
                    src.linesize[plane], dst.linesize[plane]);
    }
    alphaPlane(src, dst, StartLine, StripeSize);
}

void TYUVtoYUVConverter::nv12Convert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                                     std::int32_t StripeSize) const
{
    if (EmptyStripe(src, StripeSize))
        return;
    const TPictureOps& ops = PictureOps;
    for (int line = 0; line < StripeSize; ++line)
        ops.CopyLine(GetPixelAddress(src, 0, 0, StartLine + line), GetPixelAddress(dst, 0, 0, StartLine + line),
                     src.width, 0, 0);
    for (int l = 0; l < StripeSize / 2; ++l) {
        const int y = StartLine + 2 * l;
        ops.SplitPairs(GetPixelAddress(src, 1, 0, y), GetPixelAddress(dst, 1, 0, y), GetPixelAddress(dst, 2, 0, y),
                       src.width / 2);
    }
    alphaPlane(src, dst, StartLine, StripeSize);
}

void TYUVtoYUVConverter::packedConvert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                                       std::int32_t StripeSize) const
{
    if (EmptyStripe(src, StripeSize))
        return;
    const bool lumaFirst = src_pix == PFMT_YUYV422;
    for (int l = 0; l < StripeSize / 2; ++l) {
        const int y = StartLine + 2 * l;
        PictureOps.PackedLinePair(GetPixelAddress(src, 0, 0, y), GetPixelAddress(src, 0, 0, y + 1),
                                  GetPixelAddress(dst, 0, 0, y), GetPixelAddress(dst, 0, 0, y + 1),
                                  GetPixelAddress(dst, 1, 0, y), GetPixelAddress(dst, 2, 0, y), src.width / 2,
                                  lumaFirst);
    }
    alphaPlane(src, dst, StartLine, StripeSize);
}

void TYUVtoYUVConverter::alphaPlane(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                                    std::int32_t StripeSize) const
{
    if (!dst.data[3])
        return;
    // Alpha is copied as it is: the full-to-limited mapping of YMerge is for
    // luma only.
    const bool srcAlpha =
        FormatInfo(src_pix).alpha_plane == 3 && src.data[3] && FormatInfo(src_pix).pixel_type == PT_PLANAR;
    for (int line = StartLine; line < StartLine + StripeSize; ++line) {
        std::uint8_t* d = GetPixelAddress(dst, 3, 0, line);
        if (srcAlpha)
            PictureOps.CopyLine(GetPixelAddress(src, 3, 0, line), d, src.width, 0, 0);
        else
            PictureOps.FillLine(d, 255, src.width);
    }
}

} // namespace zel::imaging
