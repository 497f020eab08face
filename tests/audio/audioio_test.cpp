// TAudioIO: sizes and layouts by format, the mask, the reorders, and the
// data flow (fill, submit, consume, post), including refused counts.

#include "audio/audioio.h"
#include "audio/channels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace zel::audio {
namespace {

std::vector<std::uint8_t> definitions(const TAudioIO &io)
{
    std::vector<std::uint8_t> d;
    for (int i = 0; i < io.ChannelCount(); ++i)
        d.push_back(io.Channels(i)->definition());
    return d;
}

std::vector<QString> names(const TAudioIO &io)
{
    std::vector<QString> n;
    for (int i = 0; i < io.ChannelCount(); ++i)
        n.push_back(io.Channels(i)->name());
    return n;
}

std::int16_t sampleAt(const TAudioIO &io, int channel, int k)
{
    const TAudioChannelBase *ch = io.Channels(channel);
    std::int16_t v;
    std::memcpy(&v, ch->sample_buffer() + k * ch->sample_offset(), 2);
    return v;
}

TEST(AudioFormat, SampleSizesAndLayoutsOfEveryFormat)
{
    struct Row {
        AUDIO_DATA_FORMAT format;
        int size;
        bool planar;
    };
    // clang-format off
    const Row rows[] = {
        {AD_RAWDATA, 1, false},  {AD_LINEAR08, 1, true},  {AD_LINEAR16, 2, true},  {AD_LINEAR24, 3, true},
        {AD_LINEAR32, 4, true},  {AD_LINEAR32F, 4, true}, {AD_PCM8S, 1, false},    {AD_PCM8U, 1, false},
        {AD_PCM16LE, 2, false},  {AD_PCM24LE, 3, false},  {AD_PCM32LE, 4, false},  {AD_PCM16BE, 2, false},
        {AD_PCM24BE, 3, false},  {AD_PCM32BE, 4, false},  {AD_PCM32F, 4, false},   {AD_PCM64F, 8, false},
        {AD_PES, 1, false},      {AD_SPDIF, 1, false},    {AD_MPA, 1, false},      {AD_AC3, 1, false},
        {AD_DTS, 1, false},      {AD_AAC, 1, false},      {AD_OGG, 1, false},
    };
    // clang-format on
    ASSERT_EQ(std::size(rows), 23u);
    for (const Row &r : rows) {
        TAudioIO io;
        io.set_format(r.format);
        io.set_mask(0x7);
        ASSERT_TRUE(io.AllocateBuffers(10)) << r.format;
        EXPECT_EQ(io.sample_size(), r.size) << r.format;
        EXPECT_EQ(io.planar(), r.planar) << r.format;
        EXPECT_EQ(io.one_sample_bytesize(), 3 * r.size) << r.format;
        EXPECT_EQ(io.buffer_bytesize(), 30 * r.size) << r.format;
        io.set_sample_count(4);
        EXPECT_EQ(io.sample_bytesize(), 12 * r.size) << r.format;
        for (int i = 0; i < 3; ++i) {
            const TAudioChannelBase *ch = io.Channels(i);
            if (r.planar) {
                EXPECT_EQ(ch->sample_offset(), r.size) << r.format;
                EXPECT_EQ(io.interleaved_audio_data(), nullptr);
            } else {
                EXPECT_EQ(ch->sample_offset(), 3 * r.size) << r.format;
                EXPECT_EQ(ch->sample_buffer(), io.interleaved_audio_data() + i * r.size) << r.format;
            }
        }
    }
}

TEST(AudioIO, MaskOf5Point1GivesSixChannelsInMaskOrder)
{
    TAudioIO io;
    io.set_mask(0x3F | 0x1FFC0000u | 0x80000000u); // bits 18-28 and 31 are ignored
    EXPECT_EQ(names(io), (std::vector<QString>{"front left", "front right", "front center", "low frequency",
                                               "back left", "back right"}));
    EXPECT_EQ(io.front_channel_count(), 3);
    EXPECT_EQ(io.lfe_channel_count(), 1);
    EXPECT_EQ(io.back_channel_count(), 2);
    EXPECT_EQ(io.side_channel_count(), 0);
    EXPECT_EQ(io.mask(), 0x3Fu);
}

TEST(AudioIO, ReordersByOggAc3AndMaskRank)
{
    struct Case {
        std::uint32_t mask;
        void (TAudioIO::*reorder)();
        std::vector<std::uint8_t> want;
    };
    // clang-format off
    const Case cases[] = {
        {0x3F, &TAudioIO::OGG_Reorder, {0, 2, 1, 3, 4, 5}},
        {0x60F, &TAudioIO::OGG_Reorder, {0, 2, 1, 9, 10, 3}},
        {0x3F, &TAudioIO::AC3_Reorder, {0, 1, 2, 3, 4, 5}},
        {0x3F, &TAudioIO::MCI_Reorder, {0, 1, 2, 3, 4, 5}},
        {0x60F, &TAudioIO::AC3_Reorder, {0, 1, 2, 3, 9, 10}},
        {0x3F, &TAudioIO::DTS_Reorder, {0, 1, 2, 3, 4, 5}},
    };
    // clang-format on
    for (const Case &c : cases) {
        TAudioIO io;
        io.set_format(AD_PCM16LE);
        io.set_mask(c.mask);
        io.set_own_buffer(true);
        io.set_buffer_size(8);
        (io.*c.reorder)();
        EXPECT_EQ(definitions(io), c.want) << std::hex << c.mask;
        for (int i = 0; i < io.ChannelCount(); ++i) {
            EXPECT_EQ(io.Channels(i)->sample_buffer(), io.interleaved_audio_data() + 2 * i);
            EXPECT_EQ(io.Channels(i)->sample_offset(), 12);
        }
    }
    // MCI order restores mask order from any other.
    TAudioIO io;
    io.set_mask(0x60F);
    io.OGG_Reorder();
    io.MCI_Reorder();
    EXPECT_EQ(definitions(io), (std::vector<std::uint8_t>{0, 1, 2, 3, 9, 10}));
}

TEST(AudioIO, PlanarReorderRelabelsPlanesInPlace)
{
    // Plane i keeps its place and its bytes; the channel at position i after
    // the reorder describes it.
    TAudioIO io;
    io.set_format(AD_LINEAR16);
    io.set_mask(0x3F);
    io.set_own_buffer(true);
    io.set_buffer_size(4);
    std::vector<std::uint8_t *> planes;
    for (int i = 0; i < 6; ++i) {
        planes.push_back(io.Channels(i)->sample_buffer());
        const std::int16_t mark = static_cast<std::int16_t>(100 + i);
        std::memcpy(planes.back(), &mark, 2);
    }
    io.OGG_Reorder();
    EXPECT_EQ(definitions(io), (std::vector<std::uint8_t>{0, 2, 1, 3, 4, 5}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(io.Channels(i)->sample_buffer(), planes[i]);
        EXPECT_EQ(io.Channels(i)->sample_offset(), 2);
        EXPECT_EQ(sampleAt(io, i, 0), 100 + i);
    }
    // The owned planes went with their positions: growing keeps the bytes.
    io.set_buffer_size(1000);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sampleAt(io, i, 0), 100 + i);
}

TEST(AudioIO, ApplyOrderTakesOneDefinitionPerChannelOrNothing)
{
    TAudioIO io;
    io.set_format(AD_PCM16LE);
    io.set_mask(0x7);
    EXPECT_FALSE(io.Apply_Order({2, 0}));
    EXPECT_EQ(definitions(io), (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_TRUE(io.Apply_Order({2, 0, 1}));
    EXPECT_EQ(definitions(io), (std::vector<std::uint8_t>{2, 0, 1}));
    EXPECT_EQ(io.Channels(2)->sample_offset(), 6);
}

TEST(AudioIO, SubmitBufferThenConsumeStereo16)
{
    TAudioIO io;
    io.set_format(AD_PCM16LE);
    io.set_mask(0x3);
    io.set_own_buffer(true);
    int posts = 0;
    io.SetPostData({[&](QObject *, TAudioIO *src) {
        EXPECT_EQ(src, &io);
        ++posts;
    }});
    std::vector<std::int16_t> frames(200);
    std::iota(frames.begin(), frames.end(), 0);
    EXPECT_EQ(io.Submit_buffer(nullptr, reinterpret_cast<std::uint8_t *>(frames.data()), 100), 100);
    EXPECT_EQ(io.sample_count(), 100);
    EXPECT_EQ(io.sample_bytesize(), 400);
    EXPECT_EQ(posts, 1);
    ASSERT_TRUE(io.SetConsumedSamples(30));
    EXPECT_EQ(io.sample_count(), 70);
    EXPECT_EQ(sampleAt(io, 0, 0), 60);
    EXPECT_EQ(sampleAt(io, 1, 0), 61);
    EXPECT_EQ(sampleAt(io, 1, 69), 199);
}

TEST(AudioIO, RefusedCountsChangeNothing)
{
    TAudioIO io;
    io.set_format(AD_PCM16LE);
    io.set_mask(0x3);
    io.set_own_buffer(true);
    std::vector<std::int16_t> frames(20, 5);
    io.Submit_buffer(nullptr, reinterpret_cast<std::uint8_t *>(frames.data()), 10);
    const int capacity = io.buffer_size();
    EXPECT_FALSE(io.SetConsumedSamples(0));
    EXPECT_FALSE(io.SetConsumedSamples(-1));
    EXPECT_FALSE(io.SetConsumedSamples(11));
    EXPECT_EQ(io.Submit_buffer(nullptr, nullptr, 5), 0);
    EXPECT_EQ(io.Submit_buffer(nullptr, nullptr, 0), 0); // nothing to append
    EXPECT_EQ(io.Submit_buffer(nullptr, reinterpret_cast<std::uint8_t *>(frames.data()), -1), 0);
    EXPECT_EQ(io.FillSamples(-3), 10);
    EXPECT_FALSE(io.AllocateBuffers(-1));
    EXPECT_FALSE(io.AttachBuffer(nullptr, 4));
    EXPECT_EQ(io.sample_count(), 10);
    EXPECT_EQ(io.buffer_size(), capacity);
    EXPECT_TRUE(io.own_buffer());
    EXPECT_EQ(sampleAt(io, 1, 9), 5);
    // Consuming everything is allowed.
    EXPECT_TRUE(io.SetConsumedSamples(10));
    EXPECT_EQ(io.sample_count(), 0);
}

TEST(AudioIO, FillSamplesGrowsOwnedMemoryToExactlyWhatIsNeeded)
{
    for (AUDIO_DATA_FORMAT format : {AD_PCM16LE, AD_LINEAR32F}) {
        TAudioIO io;
        io.set_format(format);
        io.set_mask(0x3);
        io.set_buffer_size(4);
        io.set_own_buffer(true);
        for (int i = 0; i < 2; ++i)
            std::memset(io.Channels(i)->sample_buffer(), 0x55, 4 * io.sample_size());
        EXPECT_EQ(io.FillSamples(10), 10);
        EXPECT_EQ(io.buffer_size(), 10);
        for (int i = 0; i < 2; ++i) {
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(sampleAt(io, i, k), 0) << format;
        }
    }
    // Borrowed memory is written only within the capacity declared for it.
    std::vector<std::int16_t> borrowed(8, 7);
    TAudioIO io;
    io.set_format(AD_PCM16LE);
    io.set_mask(0x3);
    io.AttachBuffer(reinterpret_cast<std::uint8_t *>(borrowed.data()), 2);
    EXPECT_EQ(io.FillSamples(3), 2);
    io.set_buffer_size(4);
    EXPECT_EQ(io.FillSamples(2), 4);
    EXPECT_EQ(borrowed, (std::vector<std::int16_t>{7, 7, 7, 7, 0, 0, 0, 0}));
}

TEST(AudioIO, AttachBufferBorrowsPlanesBackToBackOrFrames)
{
    std::vector<std::int16_t> data(12);
    std::iota(data.begin(), data.end(), 0);
    auto *bytes = reinterpret_cast<std::uint8_t *>(data.data());
    TAudioIO planar;
    planar.set_format(AD_LINEAR16);
    planar.set_mask(0x7);
    planar.set_own_buffer(true);
    planar.set_buffer_size(16);
    ASSERT_TRUE(planar.AttachBuffer(bytes, 4));
    EXPECT_FALSE(planar.own_buffer());
    EXPECT_EQ(planar.sample_count(), 4);
    EXPECT_EQ(sampleAt(planar, 2, 1), 9);
    TAudioIO inter;
    inter.set_format(AD_PCM16LE);
    inter.set_mask(0x7);
    ASSERT_TRUE(inter.AttachBuffer(bytes, 4));
    EXPECT_EQ(inter.interleaved_audio_data(), bytes);
    EXPECT_EQ(sampleAt(inter, 2, 1), 5);
}

TEST(AudioIO, SubmitMovesByDefinitionIntoOwnedOrBorrowedChannels)
{
    // Source: interleaved 5.1 in Ogg order; destination: planar stereo.
    TAudioIO src;
    src.set_format(AD_PCM16LE);
    src.set_mask(0x3F);
    src.OGG_Reorder(); // slots: FL FC FR LFE BL BR
    std::vector<std::int16_t> frames(6 * 5);
    for (int f = 0; f < 5; ++f) {
        for (int s = 0; s < 6; ++s)
            frames[f * 6 + s] = static_cast<std::int16_t>(f * 10 + s);
    }
    src.AttachBuffer(reinterpret_cast<std::uint8_t *>(frames.data()), 5);

    TAudioIO dst;
    dst.set_format(AD_LINEAR16);
    dst.set_mask(0x3);
    dst.set_own_buffer(true);
    int posts = 0;
    dst.SetPostData({[&](QObject *, TAudioIO *) { ++posts; }});
    dst.Submit(nullptr, &src);
    EXPECT_EQ(src.sample_count(), 0);
    EXPECT_EQ(dst.sample_count(), 5);
    EXPECT_GE(dst.buffer_size(), 8);
    EXPECT_EQ(posts, 1);
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(sampleAt(dst, 0, f), f * 10 + 0); // front left in slot 0
        EXPECT_EQ(sampleAt(dst, 1, f), f * 10 + 2); // front right in slot 2
    }
    // Without owned memory the matched channels borrow the source's samples.
    src.set_sample_count(5);
    TAudioIO view;
    view.set_format(AD_PCM16LE);
    view.set_mask(0x4);
    view.Submit(nullptr, &src);
    EXPECT_EQ(view.sample_count(), 5);
    EXPECT_EQ(view.Channels(0)->sample_buffer(), reinterpret_cast<std::uint8_t *>(frames.data()) + 2);
    EXPECT_EQ(sampleAt(view, 0, 3), 31);
    // Nothing to post: no event.
    dst.Post(nullptr);
    EXPECT_EQ(posts, 2);
    dst.SetConsumedSamples(5);
    dst.Post(nullptr);
    EXPECT_EQ(posts, 2);
}

TEST(AudioIO, OwnershipFollowsBufferSizeFormatAndChannelChanges)
{
    TAudioIO io;
    io.set_format(AD_LINEAR16);
    io.set_mask(0x3);
    io.set_buffer_size(6);
    EXPECT_EQ(io.Channels(0)->sample_buffer(), nullptr); // not owning: only the field
    io.set_own_buffer(true);
    ASSERT_NE(io.Channels(0)->sample_buffer(), nullptr);
    io.AddChannel(CH_FRONT_CENTER);
    EXPECT_NE(io.Channels(2)->sample_buffer(), nullptr);
    io.set_sample_count(6);
    io.set_buffer_size(3); // samples past the capacity are gone
    EXPECT_EQ(io.sample_count(), 3);
    io.set_format(AD_PCM24LE); // another format releases owned memory
    EXPECT_FALSE(io.own_buffer());
    EXPECT_EQ(io.buffer_size(), 0);
    EXPECT_EQ(io.Channels(0)->sample_buffer(), nullptr);

    // Assign re-lays owned memory for the source's format and capacity.
    TAudioIO src;
    src.set_format(AD_PCM32F);
    src.set_mask(0x3F);
    src.set_buffer_size(100);
    TAudioIO owned;
    owned.set_format(AD_PCM16LE);
    owned.set_mask(0x3);
    owned.set_own_buffer(true);
    owned.set_buffer_size(10);
    owned.Assign(&src);
    EXPECT_EQ(owned.format(), AD_PCM32F);
    EXPECT_EQ(owned.ChannelCount(), 6);
    EXPECT_EQ(owned.buffer_size(), 100);
    ASSERT_TRUE(owned.own_buffer());
    EXPECT_EQ(owned.Channels(5)->sample_buffer(), owned.interleaved_audio_data() + 20);
    std::memset(owned.interleaved_audio_data(), 0, owned.buffer_bytesize()); // all of it is there
}

} // namespace
} // namespace zel::audio
