#pragma once
// The resize front-end: scales a picture into another of the same pixel
// format with a row of ScalerCatalogue.
//
// In-house rows run the separable kernels of this library (vertical pass
// into 16-bit intermediates, then the horizontal pass, per output line, each
// plane on its own grid). libswscale rows go through libswscale when it is
// loaded and names the format; otherwise, and for the IPP rows (no IPP
// library is loaded here), the row's `alternative` in-house kernel serves.
//
//   TPictureResizer r(PFMT_BGRA32, 1920, 1080, 640, 360, SCALER_ZEL_LANCZOS);
//   if (r.Ready()) r.Resize(src, dst);

#include "imaging/picture.h"
#include "imaging/resize_filters.h"
#include "imaging/scaler_catalogue.h"
#include "imaging/scaler_loaders.h"

#include <memory>
#include <vector>

namespace zel::imaging {

/// Whether the resize front-end scales pictures of this format (8-bit planar
/// and semi-planar YUV, grey, and packed 8-bit-per-component layouts).
bool ResizeSupportsFormat(EPixelFormat fmt);

/// A prepared resize between two sizes of one pixel format. The filters are
/// built once by the constructor; Resize may then run for any number of
/// pictures of those sizes.
class TPictureResizer {
public:
    TPictureResizer(EPixelFormat fmt, int srcWidth, int srcHeight, int dstWidth, int dstHeight, EScaler scaler);
    ~TPictureResizer();
    TPictureResizer(const TPictureResizer&) = delete;
    TPictureResizer& operator=(const TPictureResizer&) = delete;

    /// True when the format and the sizes can be served.
    bool Ready() const { return m_ready; }
    /// Who scales: SCALER_PROVIDER_SWS through libswscale, or
    /// SCALER_PROVIDER_ZEL for the in-house kernels.
    EScalerProvider provider() const { return m_provider; }
    /// The in-house catalogue row whose kernel serves (the scaler itself, or
    /// its alternative); meaningful when provider() is SCALER_PROVIDER_ZEL.
    EScaler kernelRow() const { return m_kernelRow; }

    /// Scales the whole of src into dst (sizes and format as constructed).
    /// Returns false when not Ready, the pictures do not match, a plane of
    /// the format is missing from either (only the alpha plane is optional)
    /// or libswscale reports a failure. A libswscale
    /// context serves one call at a time: with that provider, calls on one
    /// resizer do not overlap (the in-house kernels have no such limit).
    bool Resize(const TZelPictureBase& src, TZelPictureBase& dst) const;

    /// Scales the output lines first .. first + count - 1 of every plane with
    /// the in-house kernels (lines in luma units; chroma lines follow their
    /// grid). The range is clipped to the lines that exist (0 to the output
    /// height - 1). Disjoint ranges may run on several threads at once.
    void ResizeLines(const TZelPictureBase& src, TZelPictureBase& dst, int first, int count) const;

private:
    struct Plane;
    bool matches(const TZelPictureBase& pic, int width, int height) const;
    void resizePlane(const Plane& p, const TZelPictureBase& src, TZelPictureBase& dst, int first, int count) const;

    EPixelFormat m_fmt;
    int m_srcW, m_srcH, m_dstW, m_dstH;
    bool m_ready = false;
    EScalerProvider m_provider = SCALER_PROVIDER_ZEL;
    EScaler m_kernelRow = SCALER_ZEL_BOX;
    std::vector<Plane> m_planes;
    SwsContextHandle* m_sws = nullptr;
};

/// One-shot resize of src into dst (dst's size and format chosen by the
/// caller, same format as src).
bool ResizePicture(const TZelPictureBase& src, TZelPictureBase& dst, EScaler scaler);

/// The libswscale pixel-format name of a format the front-end supports, or
/// null.
const char* SwsPixelFormatName(EPixelFormat fmt);

} // namespace zel::imaging
