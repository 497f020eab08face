#include "imaging/converter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zel::imaging {

TColorConverters* ConverterRegistry = nullptr;
std::array<uint8_t, 256> Y_FullToLimited{};
std::array<uint8_t, 256> UV_FullToLimited{};
std::array<uint8_t, 256> Y_LimitedToFull{};
std::array<uint8_t, 256> UV_LimitedToFull{};
int16_t* ColorSimdConstants = nullptr;

TColorConverterBase::TColorConverterBase(EPixelFormat src_pix_fmt, EPixelFormat dst_pix_fmt, float, float, float,
                                         TYUVStandard)
    : src_pix(src_pix_fmt), dst_pix(dst_pix_fmt)
{
    const TPixelFormatInformation& s = FormatInfo(src_pix_fmt);
    const TPixelFormatInformation& d = FormatInfo(dst_pix_fmt);
    SrcXShift = s.x_chroma_shift;
    SrcYShift = s.y_chroma_shift;
    DstXShift = d.x_chroma_shift;
    DstYShift = d.y_chroma_shift;
}

TColorConverterBase::~TColorConverterBase() = default;

bool TColorConverterBase::GetReady() const { return bool(Convert); }

bool TColorConverterBase::CanConvert(EPixelFormat, EPixelFormat) { return false; }

namespace {

TColorConverters& registry()
{
    if (!ConverterRegistry)
        ConverterRegistry = new TColorConverters;
    return *ConverterRegistry;
}

} // namespace

bool TColorConverters::RegisterConverter(TColorConverterClass AConverter)
{
    auto& list = registry().FConverterList;
    if (!AConverter || std::find(list.begin(), list.end(), AConverter) != list.end())
        return false;
    list.push_back(AConverter);
    return true;
}

bool TColorConverters::UnRegisterConverter(TColorConverterClass AConverter)
{
    auto& list = registry().FConverterList;
    auto it = std::find(list.begin(), list.end(), AConverter);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

bool TColorConverters::CanConvert(EPixelFormat Src, EPixelFormat Dst)
{
    // Row 0 describes no layout; values outside the table would read it too.
    if (!IsKnownPixelFormat(Src) || !IsKnownPixelFormat(Dst))
        return false;
    for (TColorConverterClass c : registry().FConverterList)
        if (c->CanConvert(Src, Dst))
            return true;
    return false;
}

std::unique_ptr<TColorConverterBase> TColorConverters::Converter(EPixelFormat Src, EPixelFormat Dst)
{
    if (!IsKnownPixelFormat(Src) || !IsKnownPixelFormat(Dst))
        return nullptr;
    for (TColorConverterClass c : registry().FConverterList)
        if (c->CanConvert(Src, Dst))
            return c->Create(Src, Dst, 0.0f, 1.0f, 1.0f, YUVSTD_SMPTE_170M);
    return nullptr;
}

void TColorConverters::DestroyRegistry()
{
    delete ConverterRegistry;
    ConverterRegistry = nullptr;
}

void FillRangeTables()
{
    // Extended precision and truncation toward zero, as the tables are defined.
    for (int i = 0; i < 256; ++i) {
        const long double li = i;
        Y_FullToLimited[i] = uint8_t(std::trunc(li * 219.0L / 255.0L + 0.5L) + 16);
        UV_FullToLimited[i] = uint8_t(std::trunc((li - 128.0L) * 224.0L / 255.0L) + 128);
        if (i < 16)
            Y_LimitedToFull[i] = 0;
        else if (i > 235)
            Y_LimitedToFull[i] = 255;
        else
            Y_LimitedToFull[i] = uint8_t(std::trunc((li - 16.0L) * 255.0L / 219.0L + 0.5L));
        if (i < 16)
            UV_LimitedToFull[i] = 0;
        else if (i > 240)
            UV_LimitedToFull[i] = 255;
        else
            UV_LimitedToFull[i] =
                uint8_t(std::clamp<long double>(std::trunc((li - 128.0L) * 255.0L / 224.0L) + 128, 0, 255));
    }
}

void InitialiseColorConversion(std::initializer_list<TColorConverterClass> classes)
{
    if (!ColorSimdConstants) {
        ColorSimdConstants = static_cast<int16_t*>(std::aligned_alloc(32, 32));
        for (int i = 0; i < 8; ++i) {
            ColorSimdConstants[i] = 512;
            ColorSimdConstants[8 + i] = 255;
        }
    }
    for (TColorConverterClass c : classes)
        TColorConverters::RegisterConverter(c);
    FillRangeTables();
}

void FinaliseColorConversion()
{
    TColorConverters::DestroyRegistry();
    std::free(ColorSimdConstants);
    ColorSimdConstants = nullptr;
}

} // namespace zel::imaging
