#include "imaging/resize_filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zel::imaging {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSincRadius = 3.0;
constexpr int kTapLimit = 32;

double sinc(double x)
{
    if (std::fabs(x) < 1e-9)
        return 1.0;
    return std::sin(kPi * x) / (kPi * x);
}

// The two-parameter cubic family (B, C) of Mitchell and Netravali.
double bcCubic(double x, double b, double c)
{
    x = std::fabs(x);
    if (x < 1.0)
        return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
    if (x < 2.0)
        return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x + (8 * b + 24 * c)) / 6;
    return 0.0;
}

double windowed(ResizeKernel kernel, double x)
{
    const double r = kSincRadius;
    if (std::fabs(x) >= r)
        return 0.0;
    const double t = x / r;
    switch (kernel) {
    case ResizeKernel::Lanczos: return sinc(x) * sinc(t);
    case ResizeKernel::Gaussian: return sinc(x) * std::exp(-4.5 * t * t);
    case ResizeKernel::Blackman: return sinc(x) * (0.42 + 0.5 * std::cos(kPi * t) + 0.08 * std::cos(2 * kPi * t));
    case ResizeKernel::Hann: return sinc(x) * (0.5 + 0.5 * std::cos(kPi * t));
    case ResizeKernel::Hamming: return sinc(x) * (0.54 + 0.46 * std::cos(kPi * t));
    default: {
        // Hyperbolic-sine window: u / sinh(u) falls smoothly from 1 at the
        // centre to about 0.27 at the edge of the support.
        const double u = kPi * t;
        return sinc(x) * (std::fabs(u) < 1e-9 ? 1.0 : u / std::sinh(u));
    }
    }
}

} // namespace

double ResizeKernelRadius(ResizeKernel kernel)
{
    switch (kernel) {
    case ResizeKernel::Box:
    case ResizeKernel::FastBox: return 0.5;
    case ResizeKernel::Linear:
    case ResizeKernel::FastLinear:
    case ResizeKernel::Cosine:
    case ResizeKernel::Hermite: return 1.0;
    case ResizeKernel::Spline:
    case ResizeKernel::Mitchell:
    case ResizeKernel::Cubic: return 2.0;
    default: return kSincRadius;
    }
}

double ResizeKernelValue(ResizeKernel kernel, double x)
{
    const double a = std::fabs(x);
    switch (kernel) {
    case ResizeKernel::Box:
    case ResizeKernel::FastBox: return a < 0.5 ? 1.0 : (a == 0.5 ? 0.5 : 0.0);
    case ResizeKernel::Linear:
    case ResizeKernel::FastLinear: return a < 1.0 ? 1.0 - a : 0.0;
    case ResizeKernel::Cosine: return a < 1.0 ? 0.5 + 0.5 * std::cos(kPi * a) : 0.0;
    case ResizeKernel::Hermite: return a < 1.0 ? (2 * a - 3) * a * a + 1 : 0.0;
    case ResizeKernel::Spline: return bcCubic(a, 1.0, 0.0);
    case ResizeKernel::Mitchell: return bcCubic(a, 1.0 / 3, 1.0 / 3);
    case ResizeKernel::Cubic: return bcCubic(a, 0.0, 0.5);
    default: return windowed(kernel, x);
    }
}

AxisFilter BuildAxisFilter(ResizeKernel kernel, int srcLen, int dstLen, int unit, bool evenTaps)
{
    AxisFilter f;
    f.unit = unit;
    if (srcLen <= 0 || dstLen <= 0)
        return f;
    const double scale = static_cast<double>(srcLen) / dstLen;
    const bool fast = kernel == ResizeKernel::FastBox || kernel == ResizeKernel::FastLinear;
    const double radius = ResizeKernelRadius(kernel);
    double widen = fast ? 1.0 : std::max(1.0, scale);
    // A window of 2 * support spans at most floor(2 * support) + 1 samples.
    widen = std::min(widen, (kTapLimit - 1) / (2.0 * radius));
    const double support = radius * widen;

    int taps = std::min(kTapLimit, static_cast<int>(std::floor(2 * support)) + 1);
    if (evenTaps && taps % 2)
        ++taps;
    f.taps = taps;
    f.start.resize(dstLen);
    f.weights.assign(static_cast<std::size_t>(dstLen) * taps, 0);

    std::vector<double> w;
    std::vector<int> q;
    for (int i = 0; i < dstLen; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        int lo = static_cast<int>(std::ceil(centre - support));
        int hi = static_cast<int>(std::floor(centre + support));
        if (hi - lo + 1 > taps)
            hi = lo + taps - 1;
        const int n = std::max(1, hi - lo + 1);
        w.assign(n, 0.0);
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            w[k] = ResizeKernelValue(kernel, (lo + k - centre) / widen);
            sum += w[k];
        }
        q.assign(n, 0);
        if (std::fabs(sum) < 1e-12) {
            // Too narrow a kernel between samples: take the nearest one.
            const int nearest = static_cast<int>(std::lround(centre)) - lo;
            q[std::clamp(nearest, 0, n - 1)] = unit;
        } else {
            int total = 0;
            for (int k = 0; k < n; ++k) {
                q[k] = static_cast<int>(std::lround(w[k] / sum * unit));
                total += q[k];
            }
            // The weights must add up exactly, so that flat areas stay flat.
            const auto peak = std::max_element(q.begin(), q.end()) - q.begin();
            q[peak] += unit - total;
        }
        const int first = std::max(0, std::min(lo, srcLen - taps));
        f.start[i] = first;
        std::int16_t* row = f.weights.data() + static_cast<std::size_t>(i) * taps;
        for (int k = 0; k < n; ++k) {
            const int idx = std::clamp(lo + k, 0, srcLen - 1);
            row[idx - first] = static_cast<std::int16_t>(row[idx - first] + q[k]);
        }
    }
    return f;
}

std::vector<std::int16_t> PadFilterWeights(const AxisFilter& f, int& paddedTaps)
{
    // Four taps fill one 64-bit load; more go by eight.
    paddedTaps = f.taps <= 4 ? 4 : (f.taps + 7) / 8 * 8;
    const std::size_t outputs = f.start.size();
    std::vector<std::int16_t> out(outputs * paddedTaps, 0);
    for (std::size_t i = 0; i < outputs; ++i)
        std::copy_n(f.weights.data() + i * f.taps, f.taps, out.data() + i * paddedTaps);
    return out;
}

std::vector<std::int16_t> GroupPaddedWeights(const std::vector<std::int16_t>& padded, int paddedTaps)
{
    const int n = paddedTaps;
    if (n != 4 && (n < 8 || n % 8))
        return {};
    const std::size_t groups = padded.size() / n / 16;
    std::vector<std::int16_t> out(groups * 16 * n);
    std::int16_t* o = out.data();
    for (std::size_t g = 0; n == 4 && g < groups; ++g) {
        for (int j = 0; j < 8; j += 2) {
            const std::int16_t* lo = padded.data() + (g * 16 + j) * 4;
            o = std::copy_n(lo, 8, o);
            o = std::copy_n(lo + 32, 8, o);
        }
    }
    for (std::size_t g = 0; n != 4 && g < groups; ++g) {
        for (int j = 0; j < 8; ++j) {
            const std::int16_t* lo = padded.data() + (g * 16 + j) * n;
            const std::int16_t* hi = lo + 8 * n;
            for (int k = 0; k < n; k += 8) {
                o = std::copy_n(lo + k, 8, o);
                o = std::copy_n(hi + k, 8, o);
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> GroupWindowShuffles(const std::vector<std::int32_t>& start, int paddedTaps)
{
    if (paddedTaps != 4)
        return {};
    const std::size_t groups = start.size() / 16;
    std::vector<std::uint8_t> out(groups * 16 * 8);
    std::uint8_t* o = out.data();
    for (std::size_t g = 0; g < groups; ++g) {
        for (int j = 0; j < 8; j += 2) {
            for (const std::size_t first : {g * 16 + j, g * 16 + 8 + j}) {
                const int d = start[first + 1] - start[first];
                if (d < 0 || d > 4)
                    return {};
                for (int b = 0; b < 8; ++b)
                    *o++ = static_cast<std::uint8_t>(b);
                for (int b = 0; b < 8; ++b)
                    *o++ = static_cast<std::uint8_t>(2 * d + b);
            }
        }
    }
    return out;
}

std::vector<std::int32_t> BuildNearestMap(int srcLen, int dstLen)
{
    std::vector<std::int32_t> map(std::max(0, dstLen));
    for (int i = 0; i < dstLen; ++i) {
        const auto pos = (static_cast<std::int64_t>(2 * i + 1) * srcLen) / (2 * std::int64_t{dstLen});
        map[i] = static_cast<std::int32_t>(std::min<std::int64_t>(pos, srcLen - 1));
    }
    return map;
}

} // namespace zel::imaging
