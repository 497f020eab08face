#include "imaging/resize.h"

#include "imaging/resample_ops.h"
#include "imaging/weight_splat.h"

#include <algorithm>
#include <bit>
#include <mutex>

namespace zel::imaging {

namespace {

// The rounding form of the two passes (see resample_ops.h): vertical weights
// in 1/4096 into an intermediate in 1/16 code values, rounded; horizontal
// weights in 1/4096, so an output byte is the sum rounded from 1/65536.
// Weights this fine keep the error of a wide kernel's many small taps below
// the output's own rounding; every sum stays far inside 32 bits (a weight
// of 1 is 4096, an intermediate at most about 5,300).
constexpr int kIntermediateBits = 4;
constexpr int kVerticalUnit = 4096;
constexpr int kHorizontalUnit = 4096;
constexpr int kHorizontalShift = 16;
// Spare intermediate samples after a line: the horizontal kernels read taps
// in pairs, and a window may end one sample past a short line.
constexpr int kLinePadding = 2 * kMaxFilterTaps;

struct FormatShape {
    EPixelFormat fmt;
    const char* swsName;
    int channels; // interleaved channels of plane 0
};

// Plane 0 layouts; planar formats add their chroma planes from the table.
constexpr FormatShape kShapes[] = {
    {PFMT_YUV420P, "yuv420p", 1},   {PFMT_YUV422P, "yuv422p", 1},   {PFMT_YUV440P, "yuv440p", 1},
    {PFMT_YUV444P, "yuv444p", 1},   {PFMT_YUV410P, "yuv410p", 1},   {PFMT_YUV411P, "yuv411p", 1},
    {PFMT_YUVJ420P, "yuvj420p", 1}, {PFMT_YUVJ422P, "yuvj422p", 1}, {PFMT_YUVJ440P, "yuvj440p", 1},
    {PFMT_YUVJ444P, "yuvj444p", 1}, {PFMT_YUVJ411P, "yuvj411p", 1}, {PFMT_NV12, "nv12", 1},
    {PFMT_NV21, "nv21", 1},         {PFMT_GRAY8, "gray", 1},        {PFMT_Y400A, "ya8", 2},
    {PFMT_RGB24, "rgb24", 3},       {PFMT_BGR24, "bgr24", 3},       {PFMT_ARGB32, "argb", 4},
    {PFMT_RGBA32, "rgba", 4},       {PFMT_ABGR32, "abgr", 4},       {PFMT_BGRA32, "bgra", 4},
    {PFMT_AYUV, nullptr, 4},
};

const FormatShape* shapeOf(EPixelFormat fmt)
{
    for (const FormatShape& s : kShapes)
        if (s.fmt == fmt)
            return &s;
    return nullptr;
}

int ceilShift(int v, int s) { return (v + (1 << s) - 1) >> s; }

// The vertical pass's descriptor without its lines and weights: the
// rounding form of the front-end for a filter of that unit.
TVFilterDesc verticalDesc(const AxisFilter& f)
{
    TVFilterDesc d;
    d.taps = f.taps;
    // unit = 2^(shift + kIntermediateBits)
    d.shift = std::countr_zero(unsigned(f.unit)) - kIntermediateBits;
    d.bias = 1 << (d.shift - 1);
    return d;
}

std::once_flag g_opsOnce;

} // namespace

bool ResizeSupportsFormat(EPixelFormat fmt) { return shapeOf(fmt) != nullptr; }

const char* SwsPixelFormatName(EPixelFormat fmt)
{
    const FormatShape* s = shapeOf(fmt);
    return s ? s->swsName : nullptr;
}

struct TPictureResizer::Plane {
    int index;    // plane number
    int channels; // interleaved samples per pixel
    int xShift, yShift;
    int srcW, srcH, dstW, dstH;
    bool nearest;
    AxisFilter vertical, horizontal;
    std::vector<std::int16_t> padded; // horizontal weights for HFilterRow1
    int paddedTaps;
    std::vector<std::int16_t> grouped;  // the same, for its sixteen-pixel steps
    std::vector<std::uint8_t> shuffles; // and their window shuffles (four taps)
    // Per output line: the vertical weights as split for the vector kernel
    // (PrepareVFilterSplit), kMaxFilterTaps parts and one state each.
    std::vector<std::int16_t> splitParts;
    std::vector<std::int8_t> split;
    int splitBits;
    std::vector<std::int32_t> mapX, mapY;
};

TPictureResizer::TPictureResizer(EPixelFormat fmt, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                                 EScaler scaler)
    : m_fmt(fmt), m_srcW(srcWidth), m_srcH(srcHeight), m_dstW(dstWidth), m_dstH(dstHeight)
{
    const FormatShape* shape = shapeOf(fmt);
    if (!shape || srcWidth < 1 || srcHeight < 1 || dstWidth < 1 || dstHeight < 1 ||
        static_cast<int>(scaler) >= kScalerCount)
        return;
    // The kernel tables are normally filled at start-up; a program that
    // resizes without the library's start-up still gets them, once.
    std::call_once(g_opsOnce, [] {
        if (!WeightSplatTable)
            InitResampleOps();
    });

    const TScalerInformation& row = ScalerCatalogue[scaler];
    m_kernelRow = row.provider == SCALER_PROVIDER_ZEL ? scaler : row.alternative;
    if (row.provider == SCALER_PROVIDER_SWS && SwsLibraryLoaded() && SwsLibrary.av_get_pix_fmt && shape->swsName) {
        const int av = SwsLibrary.av_get_pix_fmt(shape->swsName);
        if (av >= 0)
            m_sws = SwsLibrary.sws_getContext(srcWidth, srcHeight, av, dstWidth, dstHeight, av, row.enum_, nullptr,
                                              nullptr, nullptr);
        if (m_sws)
            m_provider = SCALER_PROVIDER_SWS;
    }

    const auto kernel = static_cast<ResizeKernel>(ScalerCatalogue[m_kernelRow].enum_);
    const TPixelFormatInformation& info = FormatInfo(fmt);
    auto addPlane = [&](int index, int channels, int xs, int ys) {
        // clang-format off
        Plane p{index, channels, xs, ys, ceilShift(srcWidth, xs), ceilShift(srcHeight, ys),
                ceilShift(dstWidth, xs), ceilShift(dstHeight, ys), kernel == ResizeKernel::FastBox,
                {}, {}, {}, 0, {}, {}, {}, {}, 0, {}, {}};
        // clang-format on
        if (p.nearest) {
            p.mapX = BuildNearestMap(p.srcW, p.dstW);
            p.mapY = BuildNearestMap(p.srcH, p.dstH);
        } else {
            p.vertical = BuildAxisFilter(kernel, p.srcH, p.dstH, kVerticalUnit, false);
            p.splitParts.resize(static_cast<std::size_t>(p.dstH) * kMaxFilterTaps);
            p.split.resize(p.dstH);
            TVFilterDesc d = verticalDesc(p.vertical);
            for (int y = 0; y < p.dstH; ++y) {
                std::copy_n(p.vertical.weights.data() + static_cast<std::size_t>(y) * d.taps, d.taps, d.weights);
                PrepareVFilterSplit(d);
                std::copy_n(d.splitParts, kMaxFilterTaps,
                            p.splitParts.data() + static_cast<std::size_t>(y) * kMaxFilterTaps);
                p.split[y] = static_cast<std::int8_t>(d.split);
                p.splitBits = d.splitBits;
            }
            p.horizontal = BuildAxisFilter(kernel, p.srcW, p.dstW, kHorizontalUnit, true);
            if (channels == 1) {
                p.padded = PadFilterWeights(p.horizontal, p.paddedTaps);
                p.grouped = GroupPaddedWeights(p.padded, p.paddedTaps);
                p.shuffles = GroupWindowShuffles(p.horizontal.start, p.paddedTaps);
            }
        }
        m_planes.push_back(std::move(p));
    };
    addPlane(0, shape->channels, 0, 0);
    if (info.nb_planes == 2) {
        addPlane(1, 2, info.x_chroma_shift, info.y_chroma_shift);
    } else if (info.nb_planes == 3) {
        addPlane(1, 1, info.x_chroma_shift, info.y_chroma_shift);
        addPlane(2, 1, info.x_chroma_shift, info.y_chroma_shift);
    }
    if (info.pixel_type == PT_PLANAR && info.alpha_plane == 3)
        addPlane(3, 1, 0, 0);
    m_ready = true;
}

TPictureResizer::~TPictureResizer()
{
    if (m_sws && SwsLibrary.sws_freeContext)
        SwsLibrary.sws_freeContext(m_sws);
}

bool TPictureResizer::matches(const TZelPictureBase& pic, int width, int height) const
{
    if (pic.pixel_format != m_fmt || pic.width != width || pic.height != height)
        return false;
    // Every plane of the format must be there; only the alpha plane is optional.
    for (const Plane& p : m_planes)
        if (p.index != 3 && !pic.data[p.index])
            return false;
    return true;
}

bool TPictureResizer::Resize(const TZelPictureBase& src, TZelPictureBase& dst) const
{
    if (!m_ready || !matches(src, m_srcW, m_srcH) || !matches(dst, m_dstW, m_dstH))
        return false;
    if (m_sws) {
        // sws_scale answers the height of the output slice it wrote, 0 or less on failure.
        if (SwsLibrary.sws_scale(m_sws, src.data, src.linesize, 0, m_srcH, dst.data, dst.linesize) <= 0)
            return false;
        // libswscale is given the layout without alpha: the alpha plane, when
        // both pictures carry one, goes through the in-house kernel.
        for (const Plane& p : m_planes)
            if (p.index == 3 && src.data[3] && dst.data[3])
                resizePlane(p, src, dst, 0, p.dstH);
        return true;
    }
    ResizeLines(src, dst, 0, m_dstH);
    return true;
}

void TPictureResizer::ResizeLines(const TZelPictureBase& src, TZelPictureBase& dst, int first, int count) const
{
    // Lines outside 0 .. dstHeight - 1 do not exist: clip the range to them.
    const int end = int(std::min<std::int64_t>(std::int64_t(first) + std::max(count, 0), m_dstH));
    first = std::max(first, 0);
    if (!m_ready || end <= first)
        return;
    for (const Plane& p : m_planes) {
        if (!src.data[p.index] || !dst.data[p.index])
            continue;
        // Chroma lines that belong to luma lines first .. end - 1;
        // a range that ends on the last line takes the last chroma line too.
        const int from = ceilShift(first, p.yShift);
        const int to = end >= m_dstH ? p.dstH : ceilShift(end, p.yShift);
        resizePlane(p, src, dst, from, to - from);
    }
}

void TPictureResizer::resizePlane(const Plane& p, const TZelPictureBase& src, TZelPictureBase& dst, int first,
                                  int count) const
{
    const TResampleOps& ops = ResampleOps;
    const std::uint8_t* sBase = src.data[p.index];
    const int sStride = src.linesize[p.index];
    std::uint8_t* dBase = dst.data[p.index];
    const int dStride = dst.linesize[p.index];
    const int last = std::min(p.dstH, first + count);
    if (p.nearest) {
        const TNearestRowProc rows[] = {ops.NearestRow1, ops.NearestRow2, ops.NearestRow3, ops.NearestRow4};
        for (int y = first; y < last; ++y)
            rows[p.channels - 1](sBase + static_cast<std::ptrdiff_t>(p.mapY[y]) * sStride,
                                 dBase + static_cast<std::ptrdiff_t>(y) * dStride, p.dstW, p.mapX.data());
        return;
    }
    const THFilterRowProc hrows[] = {ops.HFilterRow1, ops.HFilterRow2, ops.HFilterRow3, ops.HFilterRow4};
    const int samples = p.srcW * p.channels;
    std::vector<std::int16_t> line(samples + kLinePadding * p.channels, 0);
    const THFilterDesc hdesc{p.horizontal.taps,
                             p.horizontal.start.data(),
                             p.horizontal.weights.data(),
                             p.padded.empty() ? nullptr : p.padded.data(),
                             p.paddedTaps,
                             kHorizontalShift,
                             p.grouped.empty() ? nullptr : p.grouped.data(),
                             p.shuffles.empty() ? nullptr : p.shuffles.data()};
    TVFilterDesc vdesc = verticalDesc(p.vertical);
    vdesc.splitBits = p.splitBits;
    for (int y = first; y < last; ++y) {
        vdesc.split = p.split[y];
        std::copy_n(p.splitParts.data() + static_cast<std::size_t>(y) * kMaxFilterTaps, (vdesc.taps + 1) / 2 * 2,
                    vdesc.splitParts);
        const std::int16_t* w = p.vertical.weights.data() + static_cast<std::size_t>(y) * vdesc.taps;
        for (int k = 0; k < vdesc.taps; ++k) {
            // Taps past a short source carry no weight; point them at a real line.
            const int sy = std::min(p.vertical.start[y] + k, p.srcH - 1);
            vdesc.lines[k] = sBase + static_cast<std::ptrdiff_t>(sy) * sStride;
            vdesc.weights[k] = w[k];
        }
        ops.VFilterRow(vdesc, line.data(), samples);
        hrows[p.channels - 1](line.data(), dBase + static_cast<std::ptrdiff_t>(y) * dStride, p.dstW, hdesc);
    }
}

bool ResizePicture(const TZelPictureBase& src, TZelPictureBase& dst, EScaler scaler)
{
    if (src.pixel_format != dst.pixel_format)
        return false;
    const TPictureResizer r(src.pixel_format, src.width, src.height, dst.width, dst.height, scaler);
    return r.Resize(src, dst);
}

} // namespace zel::imaging
