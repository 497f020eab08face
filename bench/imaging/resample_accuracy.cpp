// Accuracy of the resize kernels: PSNR and mean bias of the in-house kernels
// and of libswscale's same kernel against a floating-point resize with the
// continuous kernel, on two 1920 x 1080 grey pictures (a scene of smooth
// shading, fine texture and sharp edges, and a zone plate that reaches the
// Nyquist frequency in its corners), at 2x, 3x and 4x reduction and 2x
// enlargement.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/imaging/convert_bench.h"
#include "imaging/resample_ops.h"
#include "imaging/resize.h"
#include "imaging/resize_filters.h"
#include "imaging/scaler_loaders.h"

namespace zel::imaging::bench {

namespace {

constexpr int kW = 1920, kH = 1080;
constexpr double kPi = 3.14159265358979323846;

using Plane = std::vector<double>;

std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

void fillScene(TZelPictureBase& p)
{
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            double v = 128 + 50 * std::sin(x * 0.031 + 0.8 * std::sin(y * 0.017)) +
                       30 * std::cos(y * 0.043) * std::sin(x * 0.011) + 18 * std::sin((x + 2 * y) * 0.9);
            // Sharp-edged blocks of flat shade.
            if ((x / 240 + y / 180) % 3 == 0 && x % 240 > 60 && y % 180 > 45)
                v = (x / 240) % 2 ? 30 : 225;
            p.data[0][std::ptrdiff_t(y) * p.linesize[0] + x] = toByte(v);
        }
    }
}

void fillZonePlate(TZelPictureBase& p)
{
    const double r2 = double(kW / 2) * (kW / 2) + double(kH / 2) * (kH / 2);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const double dx = x - kW / 2 + 0.5, dy = y - kH / 2 + 0.5;
            // Phase pi (dx^2 + dy^2) / (2 R): the local frequency reaches pi at radius R.
            const double v = 127.5 + 127 * std::cos(kPi * (dx * dx + dy * dy) / (2 * std::sqrt(r2)));
            p.data[0][std::ptrdiff_t(y) * p.linesize[0] + x] = toByte(v);
        }
    }
}

// One axis of the reference: the continuous kernel widened by the reduction
// ratio, without a tap limit, weights normalised, edge samples repeated,
// sample centres as the in-house filters place them.
void referenceAxis(ResizeKernel kernel, const Plane& in, int inLen, int count, int stride, int outLen, Plane& out,
                   int outStride, int step)
{
    const double scale = double(inLen) / outLen;
    const double widen = std::max(1.0, scale);
    const double support = ResizeKernelRadius(kernel) * widen;
    for (int i = 0; i < outLen; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int lo = int(std::ceil(centre - support)), hi = int(std::floor(centre + support));
        std::vector<std::pair<int, double>> taps;
        double sum = 0;
        for (int k = lo; k <= hi; ++k) {
            const double w = ResizeKernelValue(kernel, (k - centre) / widen);
            taps.emplace_back(std::clamp(k, 0, inLen - 1), w);
            sum += w;
        }
        for (int j = 0; j < count; ++j) {
            double acc = 0;
            for (const auto& [k, w] : taps)
                acc += in[std::size_t(j) * stride + std::size_t(k) * step] * w;
            out[std::size_t(j) * outStride + std::size_t(i) * step] = acc / sum;
        }
    }
}

Plane reference(ResizeKernel kernel, const TZelPictureBase& src, int dw, int dh)
{
    Plane in(std::size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            in[std::size_t(y) * kW + x] = src.data[0][std::ptrdiff_t(y) * src.linesize[0] + x];
    // Vertical first (columns of kW samples each), then horizontal.
    Plane mid(std::size_t(kW) * dh), out(std::size_t(dw) * dh);
    referenceAxis(kernel, in, kH, kW, 1, dh, mid, 1, kW);
    referenceAxis(kernel, mid, kW, dh, kW, dw, out, dw, 1);
    for (double& v : out)
        v = std::clamp(v, 0.0, 255.0);
    return out;
}

struct Score {
    double psnr = 0, bias = 0;
    bool valid = false;
};

Score score(const TZelPictureBase& got, const Plane& ref, int dw, int dh)
{
    double se = 0, sum = 0;
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            const double d = got.data[0][std::ptrdiff_t(y) * got.linesize[0] + x] - ref[std::size_t(y) * dw + x];
            se += d * d;
            sum += d;
        }
    }
    const double n = double(dw) * dh;
    return {10 * std::log10(255.0 * 255.0 / std::max(se / n, 1e-12)), sum / n, true};
}

// libswscale with the parameters of the same continuous kernel (its bicubic
// defaults to C = 0.6; the in-house cubic is C = 0.5).
Score viaSws(int flags, const double* param, const TZelPictureBase& src, int dw, int dh, const Plane& ref)
{
    if (!SwsLibraryLoaded() || !SwsLibrary.av_get_pix_fmt)
        return {};
    const int gray = SwsLibrary.av_get_pix_fmt("gray");
    SwsContextHandle* ctx = SwsLibrary.sws_getContext(kW, kH, gray, dw, dh, gray, flags, nullptr, nullptr, param);
    if (!ctx)
        return {};
    OwnedPicture dst(PFMT_GRAY8, dw, dh);
    SwsLibrary.sws_scale(ctx, src.data, src.linesize, 0, kH, dst->data, dst->linesize);
    SwsLibrary.sws_freeContext(ctx);
    return score(*dst, ref, dw, dh);
}

void print(const char* picture, const char* ratio, const char* kernel, const Score& zel, const Score& sws)
{
    std::printf("%-11s %-6s %-8s %7.2f %+7.3f", picture, ratio, kernel, zel.psnr, zel.bias);
    if (sws.valid)
        std::printf("   %7.2f %+7.3f   %+6.2f\n", sws.psnr, sws.bias, zel.psnr - sws.psnr);
    else
        std::printf("   (libswscale not loaded)\n");
}

} // namespace

void PrintResampleAccuracy()
{
    InitResampleOps();
    InitScalerLibraries();
    struct Kernel {
        EScaler inHouse;
        ResizeKernel continuous;
        int swsFlags;
        double param[2];
        const char* name;
    };
    const Kernel kernels[] = {
        {SCALER_ZEL_LINEAR, ResizeKernel::Linear, 2, {0, 0}, "linear"},
        {SCALER_ZEL_CUBIC, ResizeKernel::Cubic, 4, {0, 0.5}, "cubic"},
        {SCALER_ZEL_LANCZOS, ResizeKernel::Lanczos, 512, {3, 0}, "lanczos"},
    };
    struct Ratio {
        int dw, dh;
        const char* name;
    };
    const Ratio ratios[] = {{960, 540, "1/2"}, {640, 360, "1/3"}, {480, 270, "1/4"}, {3840, 2160, "2"}};
    std::printf("\nResampling accuracy against a floating-point resize with the same continuous kernel\n"
                "(GRAY8 1920 x 1080; PSNR in dB and mean bias in code values, output minus reference)\n");
    std::printf("%-11s %-6s %-8s %15s   %15s   %6s\n", "picture", "scale", "kernel", "in-house", "libswscale",
                "dB diff");
    for (int pic = 0; pic < 2; ++pic) {
        OwnedPicture src(PFMT_GRAY8, kW, kH);
        (pic == 0 ? fillScene : fillZonePlate)(*src);
        for (const Ratio& r : ratios) {
            for (const Kernel& k : kernels) {
                const Plane ref = reference(k.continuous, *src, r.dw, r.dh);
                OwnedPicture dst(PFMT_GRAY8, r.dw, r.dh);
                const TPictureResizer resizer(PFMT_GRAY8, kW, kH, r.dw, r.dh, k.inHouse);
                resizer.Resize(*src, *dst);
                print(pic == 0 ? "scene" : "zone plate", r.name, k.name, score(*dst, ref, r.dw, r.dh),
                      viaSws(k.swsFlags, k.param, *src, r.dw, r.dh, ref));
            }
        }
    }
}

} // namespace zel::imaging::bench
