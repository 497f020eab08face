#pragma once
// TRGBToYUVTable: packed RGB and grey pictures to YUV (planar, semi-planar,
// packed; limited or full range). Each source byte value has pre-weighted
// contributions to Y, U and V; chroma is the rounded mean over the cell.
// 16-bit sources use the red/blue placement stated in yuv2rgb_table.h.

#include <array>
#include <cstdint>
#include <memory>

#include "imaging/converter.h"

namespace zel::imaging {

/// The nine weights (Y row, U row, V row; each R, G, B) of a standard for a
/// full-range or limited-range destination.
std::array<float, 9> RGBToYUVMatrix(TYUVStandard Standard, bool fullRange);

/// True for sources whose first colour byte (or the low bits of a 16-bit
/// pixel) is blue.
bool RgbSourceBlueFirst(EPixelFormat src);

/// The table-driven RGB to YUV converter. Brightness, contrast and
/// saturation are accepted and ignored.
class TRGBToYUVTable : public TColorConverterBase {
public:
    static constexpr const char* kClassName = "TRGBToYUVTable";

    TRGBToYUVTable(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float brightness, float contrast,
                   float saturation, TYUVStandard Standard);
    ~TRGBToYUVTable() override;

    /// Non-palette RGB or grey source, YUV or YUVJ destination.
    static bool CanConvert(EPixelFormat src, EPixelFormat dst);

    bool AlphaIsFirstByte = false;
    bool FullScale = false;
    int16_t RGBY[3][256] = {};
    int16_t RGBU[3][256] = {};
    int16_t RGBV[3][256] = {};

    /// Which 4:2:0 kernel the constructor chose ("plain", "mmx64", "sse2",
    /// "avx2"; "table" when the fixed-point form did not match the tables).
    const char* KernelName() const { return m_kernelName; }

    struct FixedPoint;
    const FixedPoint* fixedPoint() const { return m_fixed.get(); }

    /// The arithmetic form of the two byte tables of a 5-6-5 or 5-5-5 source
    /// (see rgb2yuv_row_p.h); null for other sources or where it did not
    /// reproduce every entry.
    struct Rgb16Form;
    const Rgb16Form* rgb16Form() const { return m_rgb16.get(); }

private:
    void buildTables(TYUVStandard Standard);
    void chooseRoutine();

    std::unique_ptr<FixedPoint> m_fixed; ///< null when the tables have no fixed-point form
    std::unique_ptr<Rgb16Form> m_rgb16;  ///< null when the 16-bit tables have no arithmetic form
    const char* m_kernelName = "none";
};

} // namespace zel::imaging
