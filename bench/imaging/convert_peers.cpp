#include "bench/imaging/convert_peers.h"

#include <libyuv.h>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "imaging/cpuinfo.h"

namespace zel::imaging::bench {

SwsConverter::SwsConverter(EPixelFormat src, EPixelFormat dst, int width, int height) : m_height(height)
{
    // The installed library's codes, looked up by name.
    const AVPixelFormat s = av_get_pix_fmt(FfPixelFormatName(src));
    const AVPixelFormat d = av_get_pix_fmt(FfPixelFormatName(dst));
    if (s != AV_PIX_FMT_NONE && d != AV_PIX_FMT_NONE)
        m_ctx = sws_getContext(width, height, s, width, height, d, SWS_BILINEAR, nullptr, nullptr, nullptr);
}

SwsConverter::~SwsConverter() { sws_freeContext(m_ctx); }

void SwsConverter::convert(const TZelPictureBase& src, TZelPictureBase& dst)
{
    const uint8_t* const in[4] = {src.data[0], src.data[1], src.data[2], src.data[3]};
    sws_scale(m_ctx, in, src.linesize, 0, m_height, dst.data, dst.linesize);
}

bool LibyuvConvert(const TZelPictureBase& s, TZelPictureBase& d)
{
    const int w = s.width, h = s.height;
    // libyuv names by 32-bit word order: its ARGB is our BGRA32, RGB24 our BGR24, RAW our RGB24.
    switch (s.pixel_format) {
    case PFMT_YUV420P:
        switch (d.pixel_format) {
        case PFMT_BGRA32:
            return libyuv::I420ToARGB(s.data[0], s.linesize[0], s.data[1], s.linesize[1], s.data[2], s.linesize[2],
                                      d.data[0], d.linesize[0], w, h) == 0;
        case PFMT_BGR24:
            return libyuv::I420ToRGB24(s.data[0], s.linesize[0], s.data[1], s.linesize[1], s.data[2], s.linesize[2],
                                       d.data[0], d.linesize[0], w, h) == 0;
        case PFMT_RGB565LE:
            return libyuv::I420ToRGB565(s.data[0], s.linesize[0], s.data[1], s.linesize[1], s.data[2], s.linesize[2],
                                        d.data[0], d.linesize[0], w, h) == 0;
        default: return false;
        }
    case PFMT_BGRA32:
        if (d.pixel_format == PFMT_YUV420P)
            return libyuv::ARGBToI420(s.data[0], s.linesize[0], d.data[0], d.linesize[0], d.data[1], d.linesize[1],
                                      d.data[2], d.linesize[2], w, h) == 0;
        if (d.pixel_format == PFMT_NV12)
            return libyuv::ARGBToNV12(s.data[0], s.linesize[0], d.data[0], d.linesize[0], d.data[1], d.linesize[1], w,
                                      h) == 0;
        return false;
    case PFMT_RGB565LE:
        if (d.pixel_format == PFMT_YUV420P)
            return libyuv::RGB565ToI420(s.data[0], s.linesize[0], d.data[0], d.linesize[0], d.data[1], d.linesize[1],
                                        d.data[2], d.linesize[2], w, h) == 0;
        return false;
    case PFMT_NV12:
        if (d.pixel_format == PFMT_BGR24)
            return libyuv::NV12ToRGB24(s.data[0], s.linesize[0], s.data[1], s.linesize[1], d.data[0], d.linesize[0], w,
                                       h) == 0;
        return false;
    case PFMT_BGR24:
        if (d.pixel_format == PFMT_YUV420P)
            return libyuv::RGB24ToI420(s.data[0], s.linesize[0], d.data[0], d.linesize[0], d.data[1], d.linesize[1],
                                       d.data[2], d.linesize[2], w, h) == 0;
        return false;
    default: return false;
    }
}

TierOverride::TierOverride(Tier tier) : m_level(CpuInstructionLevel), m_simd(CpuInfo.simd)
{
    if (tier == Tier::Plain)
        CpuInstructionLevel = 0;
    else if (tier == Tier::Sse2)
        CpuInfo.simd &= ~(1u << SIMD_AVX2);
}

TierOverride::~TierOverride()
{
    CpuInstructionLevel = m_level;
    CpuInfo.simd = m_simd;
}

} // namespace zel::imaging::bench
