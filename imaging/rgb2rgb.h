#pragma once
// TRGBtoRGBConverter: between packed RGB layouts (32, 24, 16, 8 and 4 bits
// per pixel) and from palette pictures to 32- and 24-bit RGB.
//
// One line routine is chosen per format pair at construction. Reductions of
// 32-bit sources to 3-3-2 pixels are dithered with ordered 8 x 8 matrices
// indexed by the line within the current stripe (FCurLine), so one instance
// converts one stripe at a time; palette sources also rebuild PalPtr at
// every call.

#include "imaging/converter.h"

#include <cstdint>

namespace zel::imaging {

/// Ordered-dither matrices (row = line mod 8, column = x mod 8): 32 levels
/// for red and green, 73 levels for blue.
extern const std::uint8_t kDither32[8][8];
extern const std::uint8_t kDither73[8][8];

/// Converter between RGB layouts, palette sources included.
class TRGBtoRGBConverter : public TColorConverterBase {
public:
    static constexpr const char* kClassName = "TRGBtoRGBConverter";

    /// Per-line routine (source line, destination line, pixels).
    using TRGBToYProc = void (TRGBtoRGBConverter::*)(const std::uint8_t* src, std::uint8_t* dst, int Width);

    TRGBtoRGBConverter(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness, float contrast,
                       float saturation, TYUVStandard Standard);
    ~TRGBtoRGBConverter() override;

    /// Both formats are RGB (palette formats included).
    static bool CanConvert(EPixelFormat src, EPixelFormat dst);

    bool Src_Skip_Byte = false;
    TRGBToYProc RGBToY = nullptr;
    std::int32_t FCurLine = 0;
    std::uint8_t* PalPtr = nullptr;
    std::int32_t PalSize = 0;

    // The line routines (public so that the routine table can name them).
    template <class Src, class Dst>
    void convertLine(const std::uint8_t* src, std::uint8_t* dst, int Width);
    void copyLine(const std::uint8_t* src, std::uint8_t* dst, int Width);
    void shuffleLine(const std::uint8_t* src, std::uint8_t* dst, int Width);
    void expandLine(const std::uint8_t* src, std::uint8_t* dst, int Width);
    void packLine(const std::uint8_t* src, std::uint8_t* dst, int Width);

private:
    void lineConvert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine, std::int32_t StripeSize);
    void paletteConvert(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine,
                        std::int32_t StripeSize);

    int m_copyBytesNum = 0; ///< bits per pixel of a same-format copy
    std::uint8_t m_order[4] = {};
};

} // namespace zel::imaging
