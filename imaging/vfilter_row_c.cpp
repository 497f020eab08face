// Plain vertical pass: one kernel per tap count, so that the compiler unrolls
// the tap loop; a one-tap pass of unit weight widens the bytes unchanged.

#include "imaging/resample_ops.h"
#include "imaging/resample_rows_p.h"

#include <array>
#include <utility>

namespace zel::imaging {

namespace {

template <int N>
void vfilterTaps(const TVFilterDesc& d, std::int16_t* dst, int count)
{
    for (int x = 0; x < count; ++x) {
        std::int32_t sum = 0;
        for (int k = 0; k < N; ++k)
            sum += d.lines[k][x] * d.weights[k];
        dst[x] = detail::vfilterSample(sum, d);
    }
}

using Kernel = void (*)(const TVFilterDesc&, std::int16_t*, int);

template <int... N>
constexpr auto makeKernels(std::integer_sequence<int, N...>)
{
    return std::array<Kernel, sizeof...(N)>{&vfilterTaps<N + 1>...};
}

constexpr auto kKernels = makeKernels(std::make_integer_sequence<int, kMaxFilterTaps>{});

} // namespace

void VFilterRow_C(const TVFilterDesc& desc, std::int16_t* dst, int count)
{
    if (desc.taps < 1 || desc.taps > kMaxFilterTaps || count <= 0)
        return;
    if (detail::vfilterIsCopy(desc)) {
        for (int x = 0; x < count; ++x)
            dst[x] = desc.lines[0][x];
        return;
    }
    kKernels[desc.taps - 1](desc, dst, count);
}

} // namespace zel::imaging
