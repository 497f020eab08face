// The WAV reader on good and broken headers, and the writer's round trip
// and its atomic commit.

#include "audio/wav.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace zel::audio {
namespace {

void put16(std::vector<std::uint8_t> &b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t> &b, std::uint32_t v)
{
    put16(b, v);
    put16(b, v >> 16);
}
void tag(std::vector<std::uint8_t> &b, const char *id)
{
    b.insert(b.end(), id, id + 4);
}

struct Header {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 2;
    std::uint32_t rate = 48000;
    std::uint16_t bits = 16;
    std::int32_t blockAlign = -1; // -1: the right one
    bool extensible = false;
    std::uint16_t subFormat = 1;
    std::uint32_t mask = 0;
    std::uint32_t frames = 4;
    std::int64_t dataSizeClaim = -1; // -1: the right one
    bool junkBeforeFormat = false;
};

std::vector<std::uint8_t> makeWav(const Header &s)
{
    std::vector<std::uint8_t> b;
    tag(b, "RIFF");
    put32(b, 0);
    tag(b, "WAVE");
    if (s.junkBeforeFormat) {
        tag(b, "LIST");
        put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0}); // odd size, padded
    }
    const std::uint16_t align = s.blockAlign >= 0 ? s.blockAlign : s.channels * (s.bits / 8);
    tag(b, "fmt ");
    put32(b, s.extensible ? 40 : 16);
    put16(b, s.extensible ? 0xFFFE : s.formatTag);
    put16(b, s.channels);
    put32(b, s.rate);
    put32(b, s.rate * align);
    put16(b, align);
    put16(b, s.bits);
    if (s.extensible) {
        put16(b, 22);
        put16(b, s.bits);
        put32(b, s.mask);
        put16(b, s.subFormat);
        const std::uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        b.insert(b.end(), tail, tail + 14);
    }
    tag(b, "data");
    const std::uint32_t bytes = s.frames * align;
    put32(b, s.dataSizeClaim >= 0 ? static_cast<std::uint32_t>(s.dataSizeClaim) : bytes);
    for (std::uint32_t i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(i));
    const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    return b;
}

TEST(WavReader, ReadsPlainFloatAndExtensibleHeaders)
{
    struct Case {
        const char *name;
        Header header;
        ESampleType type;
        std::vector<std::uint8_t> definitions;
    };
    Header ext51;
    ext51.extensible = true;
    ext51.channels = 6;
    ext51.mask = 0x3F;
    ext51.bits = 24;
    Header side;
    side.extensible = true;
    side.channels = 6;
    side.mask = 0x60F;
    side.subFormat = 3;
    side.bits = 32;
    Header fl;
    fl.formatTag = 3;
    fl.bits = 32;
    fl.channels = 1;
    fl.junkBeforeFormat = true;
    Header noMask = ext51;
    noMask.mask = 0;
    const Case cases[] = {
        {"16-bit stereo", Header{}, ESampleType::S16, {0, 1}},
        {"float mono after a padded chunk", fl, ESampleType::F32, {2}},
        {"24-bit 5.1 extensible", ext51, ESampleType::S24, {0, 1, 2, 3, 4, 5}},
        {"float 5.1 with side channels", side, ESampleType::F32, {0, 1, 2, 3, 9, 10}},
        {"extensible without a mask", noMask, ESampleType::S24, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case &c : cases) {
        const std::vector<std::uint8_t> file = makeWav(c.header);
        TMemorySource src(file.data(), file.size());
        TWavFormat fmt;
        std::string error;
        ASSERT_TRUE(ReadWavHeader(src, fmt, error)) << c.name << ": " << error;
        EXPECT_EQ(fmt.type, c.type) << c.name;
        EXPECT_EQ(fmt.definitions, c.definitions) << c.name;
        EXPECT_EQ(fmt.frames, 4u) << c.name;
        EXPECT_EQ(src.Remaining(), 4u * fmt.blockAlign) << c.name;
    }
}

TEST(WavReader, RejectsBrokenFilesWithAReason)
{
    struct Case {
        const char *name;
        std::vector<std::uint8_t> bytes;
        const char *reason;
    };
    Header zero;
    zero.channels = 0;
    zero.blockAlign = 2;
    Header many;
    many.channels = 300;
    Header huge;
    huge.dataSizeClaim = 0xFFFFFFF0;
    Header adpcm;
    adpcm.formatTag = 2;
    Header eight;
    eight.bits = 8;
    Header sub;
    sub.extensible = true;
    sub.subFormat = 0x55;
    Header align;
    align.blockAlign = 3;
    Header partial;
    partial.dataSizeClaim = 15;
    std::vector<std::uint8_t> truncated = makeWav(Header{});
    truncated.resize(truncated.size() - 5);
    std::vector<std::uint8_t> cut = makeWav(Header{});
    cut.resize(30);
    std::vector<std::uint8_t> bigChunk = makeWav(Header{});
    std::memcpy(&bigChunk[16], "\xF0\xFF\xFF\x7F", 4); // fmt chunk size
    const Case cases[] = {
        {"empty", {}, "not a WAV file"},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
        {"truncated samples", truncated, "truncated"},
        {"cut in the format chunk", cut, "runs past the end"},
        {"huge data chunk", makeWav(huge), "truncated"},
        {"huge format chunk", bigChunk, "runs past the end"},
        {"channel count 0", makeWav(zero), "channel count 0"},
        {"channel count 300", makeWav(many), "channel count 300"},
        {"ADPCM", makeWav(adpcm), "unknown sample format"},
        {"8-bit PCM", makeWav(eight), "unsupported sample format: 8-bit PCM"},
        {"unknown sub-format", makeWav(sub), "unknown sample format"},
        {"wrong block alignment", makeWav(align), "block alignment"},
        {"partial frame", makeWav(partial), "not whole frames"},
    };
    for (const Case &c : cases) {
        TMemorySource src(c.bytes.data(), c.bytes.size());
        TWavFormat fmt;
        std::string error;
        EXPECT_FALSE(ReadWavHeader(src, fmt, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(WavWriter, WritesWhatTheReaderReadsAndOnlyOnCommit)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
                                      / ("zel_wav_" + std::to_string(::getpid()) + "_"
                                         + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    for (const auto &[channels, mask, type] :
         {std::tuple{2, 0x3u, ESampleType::S16}, std::tuple{6, 0x60Fu, ESampleType::S24},
          std::tuple{1, 0x4u, ESampleType::F32}}) {
        const std::string path = (dir / "out.wav").string();
        std::filesystem::remove(path);
        const int frame = channels * SampleTypeSize(type);
        std::vector<std::uint8_t> frames(5 * frame);
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i] = static_cast<std::uint8_t>(i * 7);
        std::string error;
        {
            TWavWriter w;
            ASSERT_TRUE(w.Open(path, type, channels, 44100, mask, error)) << error;
            ASSERT_TRUE(w.Write(frames.data(), 5, error)) << error;
            EXPECT_FALSE(std::filesystem::exists(path));
            ASSERT_TRUE(w.Commit(error)) << error;
        }
        std::FILE *f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        TFileSource src(f);
        TWavFormat fmt;
        ASSERT_TRUE(ReadWavHeader(src, fmt, error)) << error;
        EXPECT_EQ(fmt.type, type);
        EXPECT_EQ(fmt.channels, channels);
        EXPECT_EQ(fmt.sampleRate, 44100u);
        EXPECT_EQ(fmt.extensible, channels > 2);
        EXPECT_EQ(fmt.frames, 5u);
        std::vector<std::uint8_t> back(frames.size());
        EXPECT_EQ(src.Read(back.data(), back.size()), back.size());
        EXPECT_EQ(back, frames);
        std::fclose(f);
    }
    {
        // An abandoned writer leaves nothing behind.
        const std::string path = (dir / "abandoned.wav").string();
        std::string error;
        TWavWriter w;
        ASSERT_TRUE(w.Open(path, ESampleType::S16, 2, 8000, 0x3, error));
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1u);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace zel::audio
