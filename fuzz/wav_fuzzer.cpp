// Feeds arbitrary bytes to the WAV reader. A header it accepts must describe
// what follows it: 1 to 31 channels, one definition per channel, whole
// frames within the bytes that remain; the first frames then go through the
// down-mix to stereo and a soft-limited gain (the plain kernels, which the
// vector ones match bit for bit).
// A header it refuses must say why.
#include "audio/channels.h"
#include "audio/sample_kernels.h"
#include "audio/samples.h"
#include "audio/wav.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zel::audio;
    TMemorySource src(data, size);
    TWavFormat fmt;
    std::string error;
    if (!ReadWavHeader(src, fmt, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    const int sampleSize = SampleTypeSize(fmt.type);
    if (fmt.channels < 1 || fmt.channels > kMaxWavChannels ||
        static_cast<int>(fmt.definitions.size()) != fmt.channels || fmt.blockAlign != fmt.channels * sampleSize ||
        fmt.frames * static_cast<std::uint64_t>(fmt.blockAlign) > src.Remaining() || fmt.sampleRate == 0)
        std::abort();

    const std::size_t frames = static_cast<std::size_t>(std::min<std::uint64_t>(fmt.frames, 512));
    // A file without frames has nothing to mix (and its empty buffers have
    // no address to point the channels into).
    if (frames == 0)
        return 0;
    std::vector<std::uint8_t> samples(frames * fmt.blockAlign);
    if (src.Read(samples.data(), samples.size()) != samples.size())
        std::abort();
    std::vector<TConstChannelRef> in;
    std::vector<TChannelRef> inPlace;
    for (int c = 0; c < fmt.channels; ++c) {
        in.push_back({samples.data() + c * sampleSize, fmt.blockAlign});
        inPlace.push_back({samples.data() + c * sampleSize, fmt.blockAlign});
    }
    const std::vector<double> m = DownmixMatrix(fmt.definitions.data(), fmt.channels, EDownmixTarget::Stereo, true);
    const std::vector<float> mf(m.begin(), m.end());
    std::vector<std::uint8_t> stereo(frames * 2 * sampleSize);
    const TChannelRef out[2] = {{stereo.data(), 2 * sampleSize}, {stereo.data() + sampleSize, 2 * sampleSize}};
    MixChannels(SampleKernelsPlain(), fmt.type, in.data(), fmt.channels, fmt.type, out, 2, mf.data(), frames);
    ApplyGain(SampleKernelsPlain(), fmt.type, inPlace.data(), fmt.channels, frames, 1.9952623f, EGainLaw::SoftLimit);
    return 0;
}
