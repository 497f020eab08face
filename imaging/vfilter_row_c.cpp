// Plain vertical pass: one kernel per tap count, so that the compiler unrolls
// the tap loop; a one-tap pass of unit weight widens the bytes unchanged.

#include "imaging/resample_ops.h"
#include "imaging/resample_rows_p.h"

#include <algorithm>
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

namespace detail {

namespace {

bool inWordRange(long lo, long hi) { return lo >= -32768 && hi <= 32767; }

} // namespace

int SplitVFilterWeights(const TVFilterDesc& d, int& bits, std::int16_t* parts)
{
    if (d.taps < 1 || d.taps > kMaxFilterTaps || d.shift < 0)
        return -1;
    bits = std::min(6, d.shift);
    const int unit = 1 << bits;
    // Each low part is the residue r or r - unit, whichever keeps the
    // positive and the negative low parts closer in size: both bound the
    // low sum.
    int positive = 0, negative = 0;
    auto split = [&](int k, int& high, int& low) {
        const int w = k < d.taps ? d.weights[k] : 0;
        const int r = w & (unit - 1);
        if (r == 0 || positive + r <= negative + (unit - r)) {
            low = r;
            positive += r;
        } else {
            low = r - unit;
            negative += unit - r;
        }
        high = (w - low) >> bits;
        return high >= -128 && high <= 127;
    };
    // Sums of 8-bit samples: a part's least and greatest are 255 times the
    // sum of its negative or positive weights.
    long hLo = 0, hHi = 0, lLo = d.bias, lHi = d.bias;
    auto add = [](long& lo, long& hi, int a, int b) {
        const long pairLo = 255L * (std::min(a, 0) + std::min(b, 0));
        const long pairHi = 255L * (std::max(a, 0) + std::max(b, 0));
        lo += pairLo;
        hi += pairHi;
        return inWordRange(pairLo, pairHi);
    };
    auto bytePair = [](int a, int b) { return static_cast<std::int16_t>((a & 0xff) | ((b & 0xff) << 8)); };
    const int npairs = (d.taps + 1) / 2;
    for (int p = 0; p < npairs; ++p) {
        int h0, l0, h1, l1;
        if (!split(2 * p, h0, l0) || !split(2 * p + 1, h1, l1) || !add(hLo, hHi, h0, h1) || !add(lLo, lHi, l0, l1))
            return -1;
        parts[2 * p] = bytePair(h0, h1);
        parts[2 * p + 1] = bytePair(l0, l1);
    }
    const bool fits =
        inWordRange(hLo, hHi) && inWordRange(lLo, lHi) && inWordRange(hLo + (lLo >> bits), hHi + (lHi >> bits));
    return fits ? 1 : -1;
}

} // namespace detail

void PrepareVFilterSplit(TVFilterDesc& desc)
{
    desc.split = detail::SplitVFilterWeights(desc, desc.splitBits, desc.splitParts);
}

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
