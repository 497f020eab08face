// The choice of the kernel table in use, made once from the imaging
// library's processor identification (so ZEL_CPU_LEVEL caps it too), and the
// entry points that use it. The vector tables are built on every processor
// as the imaging kernels are (ZEL_IMAGING_X86 in imaging/kernel_tier.h):
// elsewhere the level stays 0, so their stand-ins are never chosen.

#include "audio/sample_kernels.h"
#include "audio/sample_kernels_p.h"
#include "audio/samples.h"
#include "imaging/cpuinfo.h"

namespace zel::audio {

namespace {

int detectLevel()
{
    using namespace zel::imaging;
    InitialiseCpuInfo();
    if (CpuInstructionLevel < 5 || !CpuInfo.has(SIMD_SSE2))
        return 0;
    return CpuAllowsAvx2() ? 2 : 1;
}

} // namespace

int SampleKernelLevel()
{
    static const int level = detectLevel();
    return level;
}

const TSampleKernels *SampleKernelsForLevel(int level)
{
    if (level < 0 || level > SampleKernelLevel())
        return nullptr;
    if (level == 0)
        return &SampleKernelsPlain();
    return level == 1 ? detail::sampleKernelsSse2() : detail::sampleKernelsAvx2();
}

const TSampleKernels &ActiveSampleKernels()
{
    static const TSampleKernels *active = SampleKernelsForLevel(SampleKernelLevel());
    return *active;
}

void ApplyGain(ESampleType type, const TChannelRef *channels, int count, std::size_t frames, float gain, EGainLaw law)
{
    ApplyGain(ActiveSampleKernels(), type, channels, count, frames, gain, law);
}

void MixChannels(ESampleType inType, const TConstChannelRef *in, int inCount, ESampleType outType,
                 const TChannelRef *out, int outCount, const float *matrix, std::size_t frames)
{
    MixChannels(ActiveSampleKernels(), inType, in, inCount, outType, out, outCount, matrix, frames);
}

} // namespace zel::audio
