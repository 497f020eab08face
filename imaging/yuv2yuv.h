#pragma once
// TYUVtoYUVConverter: the common YUV layouts into limited-range planar 4:2:0.
//
// Planar sources go line by line with two merge routines from PictureOps:
// YMerge for luma (a copy, or the full-to-limited mapping) and UVMerge for
// the chroma grids (copy, truncated means, repetition). Semi-planar and
// packed 4:2:2 sources have whole-stripe routines. The converter keeps no
// per-call state, so one instance may convert disjoint stripes at once.

#include "imaging/converter.h"
#include "imaging/picture_ops.h"

namespace zel::imaging {

/// Converter from YUV (either range) to PFMT_YUV420P.
class TYUVtoYUVConverter : public TColorConverterBase {
public:
    static constexpr const char* kClassName = "TYUVtoYUVConverter";

    TYUVtoYUVConverter(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness, float contrast,
                       float saturation, TYUVStandard Standard);

    /// YUV or YUVJ source, PFMT_YUV420P destination.
    static bool CanConvert(EPixelFormat src, EPixelFormat dst);

    TYUVLineMergeProc YMerge = nullptr;
    TYUVLineMergeProc UVMerge = nullptr;

private:
    void planarConvert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                       std::int32_t StripeSize) const;
    void nv12Convert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                     std::int32_t StripeSize) const;
    void packedConvert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                       std::int32_t StripeSize) const;
    void alphaPlane(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                    std::int32_t StripeSize) const;
};

} // namespace zel::imaging
