// Gain and mixing over strided channels, in blocks of kBlock frames through
// float scratch rows on the stack. Interleaved channels that sit in slot
// order in one buffer are converted as one contiguous row (the vector
// kernels' best case); planar channels row by row; any other layout sample
// by sample with the same one-sample forms, so every path gives the same
// values.

#include "audio/samples.h"

#include "audio/sample_kernels.h"
#include "audio/sample_kernels_p.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zel::audio {

namespace {

using namespace detail;

constexpr std::size_t kBlock = 256;

template <class Ref>
bool isSlotInterleaved(const Ref *ch, int count, int size)
{
    if (count < 1 || ch[0].stride != static_cast<std::ptrdiff_t>(count) * size)
        return false;
    for (int c = 1; c < count; ++c) {
        if (ch[c].data != ch[0].data + static_cast<std::ptrdiff_t>(c) * size || ch[c].stride != ch[0].stride)
            return false;
    }
    return true;
}

void toF32(const TSampleKernels &k, ESampleType t, const std::uint8_t *p, float *dst, std::size_t n)
{
    switch (t) {
    case ESampleType::S16: k.S16ToF32(p, dst, n); break;
    case ESampleType::S24: k.S24ToF32(p, dst, n); break;
    case ESampleType::F32: std::memcpy(dst, p, n * 4); break;
    }
}

void fromF32(const TSampleKernels &k, ESampleType t, const float *src, std::uint8_t *p, std::size_t n)
{
    switch (t) {
    case ESampleType::S16: k.F32ToS16(src, p, n); break;
    case ESampleType::S24: k.F32ToS24(src, p, n); break;
    case ESampleType::F32: std::memcpy(p, src, n * 4); break;
    }
}

float oneToF32(ESampleType t, const std::uint8_t *p)
{
    switch (t) {
    case ESampleType::S16: return s16ToF32(p);
    case ESampleType::S24: return s24ToF32(p);
    case ESampleType::F32: break;
    }
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

void oneFromF32(ESampleType t, float v, std::uint8_t *p)
{
    switch (t) {
    case ESampleType::S16: f32ToS16(v, p); return;
    case ESampleType::S24: f32ToS24(v, p); return;
    case ESampleType::F32: std::memcpy(p, &v, 4); return;
    }
}

// One channel's n samples from frame `first` into dst.
void loadChannel(const TSampleKernels &k, ESampleType t, const std::uint8_t *data, std::ptrdiff_t stride,
                 std::size_t first, float *dst, std::size_t n)
{
    const int size = SampleTypeSize(t);
    const std::uint8_t *p = data + static_cast<std::ptrdiff_t>(first) * stride;
    if (stride == size) {
        toF32(k, t, p, dst, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        dst[i] = oneToF32(t, p + static_cast<std::ptrdiff_t>(i) * stride);
}

void storeChannel(const TSampleKernels &k, ESampleType t, const float *src, std::uint8_t *data, std::ptrdiff_t stride,
                  std::size_t first, std::size_t n)
{
    const int size = SampleTypeSize(t);
    std::uint8_t *p = data + static_cast<std::ptrdiff_t>(first) * stride;
    if (stride == size) {
        fromF32(k, t, src, p, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        oneFromF32(t, src[i], p + static_cast<std::ptrdiff_t>(i) * stride);
}

void limit(const TSampleKernels &k, ESampleType t, float *x, std::size_t n, float gain, EGainLaw law)
{
    k.ScaleF32(x, n, gain);
    if (law == EGainLaw::SoftLimit)
        k.SoftLimitF32(x, n);
    else if (t == ESampleType::F32)
        k.ClampF32(x, n);
}

} // namespace

void ApplyGain(const TSampleKernels &k, ESampleType type, const TChannelRef *channels, int count, std::size_t frames,
               float gain, EGainLaw law)
{
    if (count < 1 || frames == 0)
        return;
    alignas(32) float row[kBlock * 8];
    const int size = SampleTypeSize(type);
    if (isSlotInterleaved(channels, count, size)) {
        // Whole frames are one contiguous row of samples; aligned floats are
        // worked on where they are.
        std::uint8_t *base = channels[0].data;
        const std::size_t total = frames * static_cast<std::size_t>(count);
        if (type == ESampleType::F32 && reinterpret_cast<std::uintptr_t>(base) % alignof(float) == 0) {
            auto *x = reinterpret_cast<float *>(base);
            for (std::size_t at = 0; at < total; at += kBlock * 8)
                limit(k, type, x + at, std::min(kBlock * 8, total - at), gain, law);
            return;
        }
        if (type == ESampleType::S16 && law == EGainLaw::HardClip) {
            k.GainS16(base, total, gain);
            return;
        }
        for (std::size_t at = 0; at < total; at += kBlock * 8) {
            const std::size_t n = std::min(kBlock * 8, total - at);
            toF32(k, type, base + at * size, row, n);
            limit(k, type, row, n, gain, law);
            fromF32(k, type, row, base + at * size, n);
        }
        return;
    }
    for (int c = 0; c < count; ++c) {
        for (std::size_t at = 0; at < frames; at += kBlock * 8) {
            const std::size_t n = std::min(kBlock * 8, frames - at);
            loadChannel(k, type, channels[c].data, channels[c].stride, at, row, n);
            limit(k, type, row, n, gain, law);
            storeChannel(k, type, row, channels[c].data, channels[c].stride, at, n);
        }
    }
}

void MixChannels(const TSampleKernels &k, ESampleType inType, const TConstChannelRef *in, int inCount,
                 ESampleType outType, const TChannelRef *out, int outCount, const float *matrix, std::size_t frames)
{
    if (inCount < 1 || outCount < 1 || inCount > kMaxMixChannels || outCount > kMaxMixChannels || frames == 0)
        return;
    // Each output keeps only its non-zero coefficients, in ascending input
    // order; an output without any is silence.
    TMixPlan plan;
    plan.inCount = inCount;
    plan.outCount = outCount;
    bool used[kMaxMixChannels] = {};
    for (int o = 0; o < outCount; ++o) {
        for (int c = 0; c < inCount; ++c) {
            const float m = matrix[o * inCount + c];
            if (m != 0.0f) {
                plan.index[o][plan.count[o]] = c;
                plan.coeff[o][plan.count[o]++] = m;
                used[c] = true;
            }
        }
    }
    const int inSize = SampleTypeSize(inType), outSize = SampleTypeSize(outType);
    alignas(32) static thread_local float row[kMaxMixChannels * kBlock];
    alignas(32) static thread_local float mixed[kMaxMixChannels * kBlock];

    if (isSlotInterleaved(in, inCount, inSize) && isSlotInterleaved(out, outCount, outSize)) {
        // Frames in, frames out: one contiguous conversion each way around
        // the interleaved mix. Aligned float frames are mixed where they
        // are; the output only when it shares no byte with the input, since
        // the mix writes a block's output before it has read all its input.
        const std::uint8_t *inBase = in[0].data;
        std::uint8_t *outBase = out[0].data;
        const auto floatAligned = [](const std::uint8_t *p) {
            return reinterpret_cast<std::uintptr_t>(p) % alignof(float) == 0;
        };
        const bool inDirect = inType == ESampleType::F32 && floatAligned(inBase);
        const std::uintptr_t inAt = reinterpret_cast<std::uintptr_t>(inBase);
        const std::uintptr_t outAt = reinterpret_cast<std::uintptr_t>(outBase);
        const std::uintptr_t inBytes = frames * static_cast<std::size_t>(in[0].stride);
        const std::uintptr_t outBytes = frames * static_cast<std::size_t>(out[0].stride);
        const bool outDirect = outType == ESampleType::F32 && floatAligned(outBase) &&
                               (outAt + outBytes <= inAt || inAt + inBytes <= outAt);
        for (std::size_t at = 0; at < frames; at += kBlock) {
            const std::size_t n = std::min(kBlock, frames - at);
            const float *src = row;
            if (inDirect)
                src = reinterpret_cast<const float *>(inBase + at * in[0].stride);
            else
                toF32(k, inType, inBase + at * in[0].stride, row, n * inCount);
            if (outDirect) {
                k.MixInterleavedF32(src, reinterpret_cast<float *>(outBase + at * out[0].stride), n, plan);
                continue;
            }
            k.MixInterleavedF32(src, mixed, n, plan);
            fromF32(k, outType, mixed, outBase + at * out[0].stride, n * outCount);
        }
        return;
    }

    // Any other layout goes channel by channel through planes.
    float *planes[kMaxMixChannels];
    for (int c = 0; c < inCount; ++c)
        planes[c] = row + c * kBlock;
    const float *rowPlanes[kMaxMixChannels][kMaxMixChannels];
    for (int o = 0; o < outCount; ++o) {
        for (int j = 0; j < plan.count[o]; ++j)
            rowPlanes[o][j] = planes[plan.index[o][j]];
    }
    for (std::size_t at = 0; at < frames; at += kBlock) {
        const std::size_t n = std::min(kBlock, frames - at);
        for (int c = 0; c < inCount; ++c) {
            if (used[c])
                loadChannel(k, inType, in[c].data, in[c].stride, at, planes[c], n);
        }
        for (int o = 0; o < outCount; ++o) {
            float *dst = mixed + o * kBlock;
            if (plan.count[o] > 0)
                k.MixF32(rowPlanes[o], plan.coeff[o], plan.count[o], dst, n);
            else
                std::fill(dst, dst + n, 0.0f);
            storeChannel(k, outType, dst, out[o].data, out[o].stride, at, n);
        }
    }
}

} // namespace zel::audio
