#pragma once
// WAV files: the header reader (RIFF/WAVE with a "fmt " chunk of PCM 16/24-bit,
// IEEE float 32-bit or WAVE_FORMAT_EXTENSIBLE with its channel mask) and a
// writer that commits the file atomically. The reader takes any byte
// source, so tests and the fuzzer feed it from memory. Plain C++20, no Qt.
//
//     TFileSource src(file);
//     TWavFormat fmt;
//     std::string error;
//     if (!ReadWavHeader(src, fmt, error)) ...   // src now stands at the samples

#include "audio/samples.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zel::audio {

/// A forward-only byte source with a known remaining length.
class TByteSource
{
public:
    virtual ~TByteSource() = default;
    /// Reads up to n bytes; answers how many were read.
    virtual std::size_t Read(void *dst, std::size_t n) = 0;
    /// Skips n bytes; false when fewer remain.
    virtual bool Skip(std::uint64_t n) = 0;
    /// Bytes left to read.
    virtual std::uint64_t Remaining() const = 0;
};

/// A source over bytes in memory (not copied).
class TMemorySource final : public TByteSource
{
public:
    TMemorySource(const void *data, std::size_t size) : m_data(static_cast<const std::uint8_t *>(data)), m_size(size) {}
    std::size_t Read(void *dst, std::size_t n) override;
    bool Skip(std::uint64_t n) override;
    std::uint64_t Remaining() const override { return m_size - m_at; }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

/// A source over an open file, from its current position to its end.
class TFileSource final : public TByteSource
{
public:
    explicit TFileSource(std::FILE *file);
    std::size_t Read(void *dst, std::size_t n) override;
    bool Skip(std::uint64_t n) override;
    std::uint64_t Remaining() const override { return m_remaining; }

private:
    std::FILE *m_file;
    std::uint64_t m_remaining = 0;
};

/// What a WAV header describes.
struct TWavFormat {
    ESampleType type = ESampleType::S16;
    int channels = 0;
    std::uint32_t sampleRate = 0;
    /// The file's channel mask (0 when it has none); `definitions` holds the
    /// channel definition of each interleaved slot, from that mask or the
    /// usual one for the channel count.
    std::uint32_t channelMask = 0;
    std::vector<std::uint8_t> definitions;
    bool extensible = false;
    /// Bytes of one frame (one sample of every channel).
    int blockAlign = 0;
    std::uint64_t frames = 0;
};

/// The most channels a file may have: the mask's positions plus the
/// undefined definitions.
constexpr int kMaxWavChannels = 31;

/// Reads the chunks up to the data chunk's first sample. False with a
/// one-line reason for a file that is not a WAV file, is truncated, has a
/// chunk running past the end, a channel count of 0 or above
/// kMaxWavChannels, or a sample format other than 16/24-bit PCM and 32-bit
/// float.
bool ReadWavHeader(TByteSource &src, TWavFormat &format, std::string &error);

/// Writes a WAV file beside its final path and renames it into place on
/// Commit, so a failed run leaves no output file. Stereo front pairs and
/// mono centres get the plain header; other layouts WAVE_FORMAT_EXTENSIBLE
/// with their channel mask.
class TWavWriter
{
public:
    TWavWriter() = default;
    TWavWriter(const TWavWriter &) = delete;
    TWavWriter &operator=(const TWavWriter &) = delete;
    ~TWavWriter();

    bool Open(const std::string &path, ESampleType type, int channels, std::uint32_t sampleRate,
              std::uint32_t channelMask, std::string &error);
    bool Write(const void *frames, std::size_t count, std::string &error);
    /// Completes the header and moves the file into place.
    bool Commit(std::string &error);
    /// Removes the unfinished file (also done by the destructor).
    void Abort();

private:
    std::FILE *m_file = nullptr;
    std::string m_path, m_partPath;
    std::uint64_t m_dataBytes = 0;
    int m_blockAlign = 0;
    long m_riffSizeAt = 0, m_dataSizeAt = 0;
};

} // namespace zel::audio
