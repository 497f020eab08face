#pragma once
// TPaletteToYUVConverter: palette pictures to YUV. Each call first converts
// the picture's palette (it travels with the picture) into V, U, Y, A entries
// with the RGB-to-YUV matrix of the standard and range, then maps the index
// plane through it. The palette lives in the object, so one instance converts
// one picture at a time.

#include "imaging/converter.h"

#include <array>
#include <cstdint>

namespace zel::imaging {

/// Converter from RGB palette formats to YUV.
class TPaletteToYUVConverter : public TColorConverterBase {
public:
    static constexpr const char* kClassName = "TPaletteToYUVConverter";

    TPaletteToYUVConverter(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness, float contrast,
                           float saturation, TYUVStandard Standard);
    ~TPaletteToYUVConverter() override;

    /// RGB palette source, YUV or YUVJ destination.
    static bool CanConvert(EPixelFormat src, EPixelFormat dst);

    std::uint8_t* FPalette = nullptr; ///< FNColors entries of bytes V, U, Y, A
    bool FFullScale = false;
    std::int32_t FNColors = 0;
    std::array<float, 9> FTable{};

    /// Fills FPalette from the picture's palette (entries in B, G, R, A
    /// byte order, as the RGB converters read them).
    void BuildPalette(const std::uint8_t* entries);

private:
    void planar420(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine, std::int32_t StripeSize);
    void planar444(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine, std::int32_t StripeSize);
    void packedAyuv(const TZelPictureBase& src, TZelPictureBase& dst, std::int32_t StartLine, std::int32_t StripeSize);
    bool begin(const TZelPictureBase& src, std::int32_t StripeSize);
    int indexAt(const std::uint8_t* line, int x) const;
};

} // namespace zel::imaging
