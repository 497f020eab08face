#pragma once
// TYUVToRGBTable: YUV pictures (limited or full range; planar, semi-planar or
// packed) to packed RGB of 32, 24, 16 or 8 bits per pixel. Brightness,
// contrast, saturation and the matrix are folded into three channel tables
// built by the constructor, so a pixel is three table reads and an OR.
//
// Red/blue placement of the 16-bit formats (shared with the RGB-to-YUV
// converter): RGB565/RGB555/RGB444 carry red in the high bits, BGR565/
// BGR555/BGR444 blue; the BE formats hold the same value byte-swapped.

#include <array>
#include <cstdint>
#include <memory>

#include "imaging/converter.h"

namespace zel::imaging {

/// Matrix coefficients crv, cbu, cgu, cgv of a standard for full or limited range.
std::array<float, 4> YUVToRGBCoefficients(TYUVStandard Standard, bool fullRange);

/// True when the destination carries red in the high bits (R high).
bool RgbRedHigh(EPixelFormat dst);

/// The table-driven YUV to RGB converter.
class TYUVToRGBTable : public TColorConverterBase {
public:
    static constexpr const char* kClassName = "TYUVToRGBTable";

    TYUVToRGBTable(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness, float contrast,
                   float saturation, TYUVStandard Standard);
    ~TYUVToRGBTable() override;

    /// YUV or YUVJ source, non-palette RGB destination.
    static bool CanConvert(EPixelFormat src, EPixelFormat dst);

    uint8_t* table_base = nullptr; ///< the block holding the red, blue and green tables
    bool Alpha_lsb = false;        ///< alpha in the first byte (ARGB32, ABGR32)
    std::array<const uint8_t*, 256> rV{};
    std::array<const uint8_t*, 256> gU{};
    std::array<const uint8_t*, 256> bU{};
    std::array<int32_t, 256> gV{};

    /// Which 4:2:0-to-32-bit kernel the constructor chose ("plain", "mmx64",
    /// "sse2", "avx2"; "table" when the fixed-point form did not match the tables).
    const char* KernelName() const { return m_kernelName; }

    // Internals shared with the row kernels.
    struct FixedPoint;
    const FixedPoint* fixedPoint() const { return m_fixed.get(); }
    int itemSize() const { return m_itemSize; }

private:
    void buildTables(float brightness, float contrast, float saturation, TYUVStandard Standard);
    void chooseRoutine();

    int m_itemSize = 0;
    std::unique_ptr<FixedPoint> m_fixed; ///< null when the tables have no fixed-point form
    const char* m_kernelName = "none";
};

} // namespace zel::imaging
