#pragma once
// The pixel-format model shared by every converter: the enumerations and the
// description table PixelFormatInfo, indexed by EPixelFormat.

#include <array>
#include <cstdint>

namespace zel::imaging {

/// Colour space of a pixel format (CS_YUV is limited range, CS_YUVJ full range).
enum EColorSpace : int32_t { CS_RGB, CS_GRAY, CS_YUV, CS_YUVJ };

/// Memory organisation of a pixel format.
enum EPixelType : int32_t { PT_PLANAR, PT_PACKED, PT_PALETTE, PT_HW };

/// How a picture is blended onto another.
enum EBlendingMode : int32_t {
    BM_ALPHAIGNORE,
    BM_ALPHAMASTER,
    BM_ALPHAOVER,
    BM_ALPHAIN,
    BM_ALPHAOUT,
    BM_ALPHATOP,
    BM_ALPHAXOR,
    BM_ALPHAPLUS,
};

/// YUV matrix standard.
enum TYUVStandard : int32_t {
    YUVSTD_ITU_709,
    YUVSTD_FCC,
    YUVSTD_ITU_624_4,
    YUVSTD_SMPTE_170M,
    YUVSTD_SMPTE_240M,
};

/// The pixel formats; the value is the row of PixelFormatInfo.
enum EPixelFormat : int32_t {
    PFMT_UNKNOWN = 0,
    PFMT_YUV420P = 1,
    PFMT_YUV422P = 2,
    PFMT_YUV440P = 3,
    PFMT_YUV444P = 4,
    PFMT_YUV410P = 5,
    PFMT_YUV411P = 6,
    PFMT_NV12 = 7,
    PFMT_NV21 = 8,
    PFMT_YUYV422 = 9,
    PFMT_UYVY422 = 10,
    PFMT_UYYVYY411 = 11,
    PFMT_AYUV = 12,
    PFMT_YUVJ420P = 13,
    PFMT_YUVJ422P = 14,
    PFMT_YUVJ440P = 15,
    PFMT_YUVJ444P = 16,
    PFMT_YUVJ411P = 17,
    PFMT_YUV16J422P = 18,
    PFMT_YUV16J411P = 19,
    PFMT_ARGB64BE = 20,
    PFMT_ARGB64LE = 21,
    PFMT_RGB48BE = 22,
    PFMT_RGB48LE = 23,
    PFMT_ARGB32 = 24,
    PFMT_RGBA32 = 25,
    PFMT_ABGR32 = 26,
    PFMT_BGRA32 = 27,
    PFMT_RGB24 = 28,
    PFMT_BGR24 = 29,
    PFMT_RGB565BE = 30,
    PFMT_RGB565LE = 31,
    PFMT_RGB555BE = 32,
    PFMT_RGB555LE = 33,
    PFMT_BGR565BE = 34,
    PFMT_BGR565LE = 35,
    PFMT_BGR555BE = 36,
    PFMT_BGR555LE = 37,
    PFMT_RGB8 = 38,
    PFMT_RGB4_BYTE = 39,
    PFMT_BGR8 = 40,
    PFMT_BGR4_BYTE = 41,
    PFMT_RGB4 = 42,
    PFMT_BGR4 = 43,
    PFMT_GRAY16BE = 44,
    PFMT_GRAY16LE = 45,
    PFMT_GRAY8 = 46,
    PFMT_MONOWHITE = 47,
    PFMT_MONOBLACK = 48,
    PFMT_PAL16 = 49,
    PFMT_PAL8 = 50,
    PFMT_PAL4 = 51,
    PFMT_PAL2 = 52,
    PFMT_YUVPAL16 = 53,
    PFMT_YUVPAL8 = 54,
    PFMT_YUVPAL4 = 55,
    PFMT_YUVPAL2 = 56,
    PFMT_YUV420P16LE = 57,
    PFMT_YUV420P16BE = 58,
    PFMT_YUV422P16LE = 59,
    PFMT_YUV422P16BE = 60,
    PFMT_YUV444P16LE = 61,
    PFMT_YUV444P16BE = 62,
    PFMT_DXVA2_VLD = 63,
    PFMT_RGB444BE = 64,
    PFMT_RGB444LE = 65,
    PFMT_BGR444BE = 66,
    PFMT_BGR444LE = 67,
    PFMT_Y400A = 68,
    PFMT_BGR48LE = 69,
    PFMT_BGR48BE = 70,
    PFMT_YUV420P9LE = 71,
    PFMT_YUV420P9BE = 72,
    PFMT_YUV420P10LE = 73,
    PFMT_YUV420P10BE = 74,
};

/// Number of pixel formats (rows of PixelFormatInfo).
inline constexpr int kPixelFormatCount = 75;

/// One row of the pixel-format description table.
struct TPixelFormatInformation {
    const char* name;       ///< short display name
    const char* desc;       ///< one-line description
    int32_t ff_pixfmt;      ///< libswscale/libavutil pixel-format code, -1 for none
    uint8_t bpp;            ///< bits per pixel over all planes (average when subsampled)
    uint8_t nb_channels;    ///< number of components
    uint8_t nb_planes;      ///< number of planes used
    int8_t alpha_plane;     ///< plane that may carry alpha, -1 for none
    int8_t alpha_bytepos;   ///< byte position of alpha inside a packed pixel
    uint8_t cbits;          ///< bits per component
    uint8_t x_chroma_shift; ///< chroma column = x >> x_chroma_shift
    uint8_t y_chroma_shift; ///< chroma line = y >> y_chroma_shift
    EColorSpace color_space;
    EPixelType pixel_type;
};

/// The description of every pixel format, indexed by EPixelFormat.
extern const std::array<TPixelFormatInformation, kPixelFormatCount> PixelFormatInfo;

/// True for the formats of the table other than PFMT_UNKNOWN; false for
/// PFMT_UNKNOWN and for values outside the enumeration.
inline bool IsKnownPixelFormat(EPixelFormat fmt)
{
    return int(fmt) > int(PFMT_UNKNOWN) && int(fmt) < kPixelFormatCount;
}

/// The row of `fmt`; PFMT_UNKNOWN's row for values outside the enumeration.
const TPixelFormatInformation& FormatInfo(EPixelFormat fmt);

/// libavutil's name of the same layout ("yuv420p", "bgra", ...), null when
/// none exists; the scaler back-end maps it to the installed library's code.
const char* FfPixelFormatName(EPixelFormat fmt);

/// True for a YUV colour space of either range.
inline bool IsYuvSpace(EColorSpace cs) { return cs == CS_YUV || cs == CS_YUVJ; }

} // namespace zel::imaging
