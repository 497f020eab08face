// The WAV reader checks every size against the bytes that remain before it
// trusts it, so a hostile header can neither make it allocate nor seek
// beyond the file; samples are then read by the caller from the source.

#include "audio/wav.h"

#include "audio/channels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zel::audio {

std::size_t TMemorySource::Read(void *dst, std::size_t n)
{
    n = std::min(n, m_size - m_at);
    if (n)
        std::memcpy(dst, m_data + m_at, n);
    m_at += n;
    return n;
}

bool TMemorySource::Skip(std::uint64_t n)
{
    if (n > m_size - m_at)
        return false;
    m_at += static_cast<std::size_t>(n);
    return true;
}

TFileSource::TFileSource(std::FILE *file) : m_file(file)
{
    const long at = std::ftell(file);
    if (at >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end >= at)
            m_remaining = static_cast<std::uint64_t>(end - at);
        std::fseek(file, at, SEEK_SET);
    }
}

std::size_t TFileSource::Read(void *dst, std::size_t n)
{
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_remaining));
    const std::size_t got = std::fread(dst, 1, n, m_file);
    m_remaining -= got;
    return got;
}

bool TFileSource::Skip(std::uint64_t n)
{
    if (n > m_remaining || std::fseek(m_file, static_cast<long>(n), SEEK_CUR) != 0)
        return false;
    m_remaining -= n;
    return true;
}

namespace {

std::uint16_t le16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t *p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void put16(std::uint8_t *p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t *p, std::uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

constexpr std::uint16_t kTagPcm = 1, kTagFloat = 3, kTagExtensible = 0xFFFE;
// The fixed tail of the sub-format identifiers of WAVE_FORMAT_EXTENSIBLE.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// A chunk identifier fit to print.
std::string chunkName(const std::uint8_t *id)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += (id[i] >= 0x20 && id[i] < 0x7F) ? static_cast<char>(id[i]) : '?';
    return s;
}

bool parseFormat(const std::uint8_t *f, std::uint32_t size, TWavFormat &fmt, std::string &error)
{
    std::uint16_t tag = le16(f);
    const int channels = le16(f + 2);
    fmt.sampleRate = le32(f + 4);
    fmt.blockAlign = le16(f + 12);
    const int bits = le16(f + 14);
    fmt.channelMask = 0;
    fmt.extensible = tag == kTagExtensible;
    if (fmt.extensible) {
        if (size < 40 || le16(f + 16) < 22) {
            error = "the extensible format chunk is too short";
            return false;
        }
        const int validBits = le16(f + 18);
        fmt.channelMask = le32(f + 20);
        if (std::memcmp(f + 26, kGuidTail, sizeof kGuidTail) != 0 ||
            (le16(f + 24) != kTagPcm && le16(f + 24) != kTagFloat)) {
            error = "unknown sample format (the extensible sub-format is neither PCM nor float)";
            return false;
        }
        tag = le16(f + 24);
        if (validBits > bits) {
            error = "the extensible format claims " + std::to_string(validBits) + " valid bits in " +
                    std::to_string(bits) + "-bit samples";
            return false;
        }
    }
    if (channels == 0 || channels > kMaxWavChannels) {
        error =
            "channel count " + std::to_string(channels) + " is not between 1 and " + std::to_string(kMaxWavChannels);
        return false;
    }
    fmt.channels = channels;
    if (tag == kTagPcm && (bits == 16 || bits == 24)) {
        fmt.type = bits == 16 ? ESampleType::S16 : ESampleType::S24;
    } else if (tag == kTagFloat && bits == 32) {
        fmt.type = ESampleType::F32;
    } else if (tag == kTagPcm || tag == kTagFloat) {
        error = std::string("unsupported sample format: ") + std::to_string(bits) + "-bit " +
                (tag == kTagPcm ? "PCM" : "float") + " (16-bit and 24-bit PCM and 32-bit float are read)";
        return false;
    } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", tag);
        error = std::string("unknown sample format (format tag ") + hex + ")";
        return false;
    }
    if (fmt.blockAlign != channels * SampleTypeSize(fmt.type)) {
        error = "block alignment " + std::to_string(fmt.blockAlign) + " does not match " + std::to_string(channels) +
                " channels of " + std::to_string(bits) + "-bit samples";
        return false;
    }
    if (fmt.sampleRate == 0) {
        error = "sample rate 0";
        return false;
    }
    const std::uint32_t mask = fmt.channelMask ? fmt.channelMask : DefaultChannelMask(channels);
    fmt.definitions = DefinitionsFromMask(mask, channels);
    if (fmt.definitions.empty()) {
        error = "the channel mask cannot place " + std::to_string(channels) + " channels";
        return false;
    }
    return true;
}

} // namespace

bool ReadWavHeader(TByteSource &src, TWavFormat &fmt, std::string &error)
{
    std::uint8_t head[12];
    if (src.Read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    bool haveFormat = false;
    for (;;) {
        std::uint8_t chunk[8];
        if (src.Read(chunk, 8) != 8) {
            error = haveFormat ? "truncated file: no data chunk" : "truncated file: no format chunk";
            return false;
        }
        const std::uint32_t size = le32(chunk + 4);
        const std::string name = chunkName(chunk);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "the data chunk comes before the format chunk";
                return false;
            }
            if (size > src.Remaining()) {
                error = "truncated file: the data chunk claims " + std::to_string(size) + " bytes but " +
                        std::to_string(src.Remaining()) + " remain";
                return false;
            }
            if (size % static_cast<std::uint32_t>(fmt.blockAlign) != 0) {
                error = "the data chunk's " + std::to_string(size) + " bytes are not whole frames of " +
                        std::to_string(fmt.blockAlign) + " bytes";
                return false;
            }
            fmt.frames = size / static_cast<std::uint32_t>(fmt.blockAlign);
            return true;
        }
        const std::uint64_t padded = size + (size & 1u);
        if (size > src.Remaining()) {
            error = "chunk '" + name + "' of " + std::to_string(size) + " bytes runs past the end of the file";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (haveFormat) {
                error = "a second format chunk";
                return false;
            }
            if (size < 16) {
                error = "the format chunk is too short";
                return false;
            }
            std::uint8_t f[40] = {};
            const std::size_t take = std::min<std::uint32_t>(size, sizeof f);
            if (src.Read(f, take) != take || !src.Skip(std::min<std::uint64_t>(padded - take, src.Remaining())))
                return error = "truncated file in the format chunk", false;
            if (!parseFormat(f, size, fmt, error))
                return false;
            haveFormat = true;
        } else if (!src.Skip(std::min<std::uint64_t>(padded, src.Remaining()))) {
            error = "chunk '" + name + "' runs past the end of the file";
            return false;
        }
    }
}

TWavWriter::~TWavWriter()
{
    Abort();
}

bool TWavWriter::Open(const std::string &path, ESampleType type, int channels, std::uint32_t sampleRate,
                      std::uint32_t channelMask, std::string &error)
{
    Abort();
    if (channels < 1 || channels > kMaxWavChannels) {
        error = "cannot write " + std::to_string(channels) + " channels";
        return false;
    }
    m_path = path;
    // A new file beside the target (same file system, so the rename is
    // atomic), created with the usual mode less the umask.
    int fd = -1;
    std::random_device random;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
        m_partPath = path + suffix;
        fd = ::open(m_partPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        m_partPath.clear();
        return false;
    }
    if (!(m_file = ::fdopen(fd, "wb"))) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        ::close(fd);
        Abort();
        return false;
    }
    const int size = SampleTypeSize(type);
    m_blockAlign = channels * size;
    m_dataBytes = 0;
    const bool plain = (channels == 1 && (channelMask == 0 || channelMask == 0x4)) ||
                       (channels == 2 && (channelMask == 0 || channelMask == 0x3));
    const std::uint16_t tag = type == ESampleType::F32 ? kTagFloat : kTagPcm;
    std::uint8_t h[68] = {};
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    const std::uint32_t fmtSize = plain ? (tag == kTagPcm ? 16 : 18) : 40;
    put32(h + 16, fmtSize);
    std::uint8_t *f = h + 20;
    put16(f, plain ? tag : kTagExtensible);
    put16(f + 2, static_cast<std::uint32_t>(channels));
    put32(f + 4, sampleRate);
    put32(f + 8, sampleRate * static_cast<std::uint32_t>(m_blockAlign));
    put16(f + 12, static_cast<std::uint32_t>(m_blockAlign));
    put16(f + 14, static_cast<std::uint32_t>(size * 8));
    if (!plain) {
        put16(f + 16, 22);
        put16(f + 18, static_cast<std::uint32_t>(size * 8));
        put32(f + 20, channelMask);
        put16(f + 24, tag);
        std::memcpy(f + 26, kGuidTail, sizeof kGuidTail);
    }
    std::uint8_t *d = f + fmtSize;
    std::memcpy(d, "data", 4);
    m_riffSizeAt = 4;
    m_dataSizeAt = static_cast<long>(d + 4 - h);
    const std::size_t headerBytes = static_cast<std::size_t>(d + 8 - h);
    if (std::fwrite(h, 1, headerBytes, m_file) != headerBytes) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        Abort();
        return false;
    }
    return true;
}

bool TWavWriter::Write(const void *frames, std::size_t count, std::string &error)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * m_blockAlign;
    if (!m_file)
        return error = "no output file is open", false;
    if (m_dataBytes + bytes > 0xFFFFFFFFull - 80) {
        error = "the output is too large for a WAV file";
        return false;
    }
    if (bytes && std::fwrite(frames, 1, bytes, m_file) != bytes) {
        error = "cannot write " + m_path + ": " + std::strerror(errno);
        return false;
    }
    m_dataBytes += bytes;
    return true;
}

bool TWavWriter::Commit(std::string &error)
{
    if (!m_file)
        return error = "no output file is open", false;
    std::uint8_t v[4];
    bool ok = true;
    if (m_dataBytes & 1u)
        ok = std::fputc(0, m_file) != EOF;
    const long end = std::ftell(m_file);
    put32(v, static_cast<std::uint32_t>(end - 8));
    ok = ok && end > 0 && std::fseek(m_file, m_riffSizeAt, SEEK_SET) == 0 && std::fwrite(v, 1, 4, m_file) == 4;
    put32(v, static_cast<std::uint32_t>(m_dataBytes));
    ok = ok && std::fseek(m_file, m_dataSizeAt, SEEK_SET) == 0 && std::fwrite(v, 1, 4, m_file) == 4;
    ok = ok && std::fflush(m_file) == 0 && ::fsync(::fileno(m_file)) == 0;
    ok = (std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    if (!ok || std::rename(m_partPath.c_str(), m_path.c_str()) != 0) {
        error = "cannot write " + m_path + ": " + std::strerror(errno);
        std::remove(m_partPath.c_str());
        m_partPath.clear();
        return false;
    }
    m_partPath.clear();
    return true;
}

void TWavWriter::Abort()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_partPath.empty()) {
        std::remove(m_partPath.c_str());
        m_partPath.clear();
    }
}

} // namespace zel::audio
