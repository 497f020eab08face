#pragma once
// The sample kernels of the audio library: the stored sample types, gain and
// channel mixing over channels described by a first-sample pointer and a byte
// stride (so planar and interleaved buffers are served alike). Plain C++20,
// no Qt. Every kernel computes in 32-bit float; the vector forms give exactly
// the plain form's results.
//
//     TChannelRef ch[2] = {{buf, 4}, {buf + 2, 4}};            // 16-bit stereo
//     ApplyGain(ESampleType::S16, ch, 2, frames, 0.5f, EGainLaw::HardClip);

#include <cstddef>
#include <cstdint>

namespace zel::audio {

/// A stored sample type: 16-bit and packed 24-bit little-endian integers
/// (full scale 2^15 and 2^23) and 32-bit float (full scale 1.0).
enum class ESampleType : std::uint8_t { S16, S24, F32 };

/// Bytes of one sample of one channel.
constexpr int SampleTypeSize(ESampleType t)
{
    return t == ESampleType::S16 ? 2 : t == ESampleType::S24 ? 3 : 4;
}

/// What a gain does with values beyond full scale: integers always
/// saturate; HardClip also clamps float samples to [-1, 1], SoftLimit bends
/// every value above half scale smoothly towards full scale.
enum class EGainLaw : std::uint8_t { HardClip, SoftLimit };

/// One channel of samples: the first sample and the bytes from one sample to
/// the next.
struct TChannelRef {
    std::uint8_t *data;
    std::ptrdiff_t stride;
};
struct TConstChannelRef {
    const std::uint8_t *data;
    std::ptrdiff_t stride;
};

struct TSampleKernels;

/// Multiplies `frames` samples of each channel by `gain` (linear) in place,
/// then limits them by `law`.
void ApplyGain(ESampleType type, const TChannelRef *channels, int count, std::size_t frames, float gain, EGainLaw law);
void ApplyGain(const TSampleKernels &kernels, ESampleType type, const TChannelRef *channels, int count,
               std::size_t frames, float gain, EGainLaw law);

/// Writes output channel o as the sum over input channels c of
/// matrix[o * inCount + c] x input c, for `frames` frames, converting from
/// inType to outType (integers saturate). Zero coefficients are skipped;
/// the sum runs in ascending c. Input and output must not overlap.
void MixChannels(ESampleType inType, const TConstChannelRef *in, int inCount, ESampleType outType,
                 const TChannelRef *out, int outCount, const float *matrix, std::size_t frames);
void MixChannels(const TSampleKernels &kernels, ESampleType inType, const TConstChannelRef *in, int inCount,
                 ESampleType outType, const TChannelRef *out, int outCount, const float *matrix, std::size_t frames);

/// The most channels one mix or gain call takes.
constexpr int kMaxMixChannels = 32;

} // namespace zel::audio
