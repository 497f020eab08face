#pragma once
// The audio enumerations (in one Q_NAMESPACE, so published properties of
// these types carry their value names) and the sample-size and layout rules
// of the data formats.

#include "audio/samples.h"

#include <QObject>

#include <optional>

namespace zel::audio {
Q_NAMESPACE

/// The data format of a block of audio (declaration order is the ordinal).
enum AUDIO_DATA_FORMAT {
    AD_RAWDATA,
    AD_LINEAR08,
    AD_LINEAR16,
    AD_LINEAR24,
    AD_LINEAR32,
    AD_LINEAR32F,
    AD_PCM8S,
    AD_PCM8U,
    AD_PCM16LE,
    AD_PCM24LE,
    AD_PCM32LE,
    AD_PCM16BE,
    AD_PCM24BE,
    AD_PCM32BE,
    AD_PCM32F,
    AD_PCM64F,
    AD_PES,
    AD_SPDIF,
    AD_MPA,
    AD_AC3,
    AD_DTS,
    AD_AAC,
    AD_OGG,
};
Q_ENUM_NS(AUDIO_DATA_FORMAT)

/// How the channels of a block relate to each other.
enum CHANNEL_RELATION { CHR_NONE, CHR_DOLBY, CHR_DOLBY2, CHR_SUMDIFF };
Q_ENUM_NS(CHANNEL_RELATION)

/// Bytes of one sample of one channel: 1 for raw, 8-bit and compressed
/// data, 2, 3 and 4 for the 16-, 24- and 32-bit formats, 8 for AD_PCM64F.
int sample_size(AUDIO_DATA_FORMAT format);

/// Whether each channel has its own buffer: the five linear formats
/// AD_LINEAR08 to AD_LINEAR32F. All other formats are interleaved.
bool planar(AUDIO_DATA_FORMAT format);

/// The sample type the kernels compute with for the formats the filters
/// take (AD_PCM16LE, AD_PCM24LE, AD_PCM32F, AD_LINEAR32F, and the planar
/// AD_LINEAR16 / AD_LINEAR24, which hold the same little-endian samples
/// per channel); nothing for the others.
std::optional<ESampleType> KernelSampleType(AUDIO_DATA_FORMAT format);

} // namespace zel::audio
