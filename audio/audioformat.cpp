#include "audio/audioformat.h"

namespace zel::audio {

int sample_size(AUDIO_DATA_FORMAT format)
{
    switch (format) {
    case AD_LINEAR16:
    case AD_PCM16LE:
    case AD_PCM16BE: return 2;
    case AD_LINEAR24:
    case AD_PCM24LE:
    case AD_PCM24BE: return 3;
    case AD_LINEAR32:
    case AD_LINEAR32F:
    case AD_PCM32LE:
    case AD_PCM32BE:
    case AD_PCM32F: return 4;
    case AD_PCM64F: return 8;
    default: return 1;
    }
}

bool planar(AUDIO_DATA_FORMAT format)
{
    return format >= AD_LINEAR08 && format <= AD_LINEAR32F;
}

std::optional<ESampleType> KernelSampleType(AUDIO_DATA_FORMAT format)
{
    switch (format) {
    case AD_LINEAR16:
    case AD_PCM16LE: return ESampleType::S16;
    case AD_LINEAR24:
    case AD_PCM24LE: return ESampleType::S24;
    case AD_LINEAR32F:
    case AD_PCM32F: return ESampleType::F32;
    default: return std::nullopt;
    }
}

} // namespace zel::audio
