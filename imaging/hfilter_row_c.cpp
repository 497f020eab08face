// Plain horizontal pass and point sampling, for 1 to 4 interleaved channels.

#include "imaging/resample_ops.h"
#include "imaging/resample_rows_p.h"

#include <cstring>

namespace zel::imaging {

namespace {

template <int C>
void hfilterRow(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    for (int x = 0; x < dstWidth; ++x)
        detail::hfilterPixel<C>(src, dst, x, f);
}

template <int C>
void nearestRow(const std::uint8_t* src, std::uint8_t* dst, int dstWidth, const std::int32_t* map)
{
    for (int x = 0; x < dstWidth; ++x)
        std::memcpy(dst + C * x, src + C * map[x], C);
}

} // namespace

void HFilterRow1_C(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    hfilterRow<1>(src, dst, dstWidth, f);
}

void HFilterRow2_C(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    hfilterRow<2>(src, dst, dstWidth, f);
}

void HFilterRow3_C(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    hfilterRow<3>(src, dst, dstWidth, f);
}

void HFilterRow4_C(const std::int16_t* src, std::uint8_t* dst, int dstWidth, const THFilterDesc& f)
{
    hfilterRow<4>(src, dst, dstWidth, f);
}

const TResampleOps kResampleOpsPlain = {
    &VFilterRow_C,  &HFilterRow1_C, &HFilterRow4_C, &HFilterRow2_C, &HFilterRow3_C,
    &nearestRow<1>, &nearestRow<2>, &nearestRow<3>, &nearestRow<4>, {1, 1, 1},
};

} // namespace zel::imaging
