#include "platform/sound.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace zel::platform;

namespace {

void putLe(QByteArray &out, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

/// A RIFF/WAVE file with the given format fields, an optional chunk before
/// the data and `dataBytes` bytes of samples (the header may claim more).
QByteArray makeWav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int dataBytes,
                   uint32_t claimedData = 0, bool listChunkFirst = false)
{
    QByteArray body("WAVE");
    if (listChunkFirst) {
        body.append("LIST");
        putLe(body, 3, 4);
        body.append("abc");
        body.append('\0'); // odd chunks are padded
    }
    body.append("fmt ");
    putLe(body, 16, 4);
    putLe(body, tag, 2);
    putLe(body, channels, 2);
    putLe(body, rate, 4);
    putLe(body, rate * channels * bits / 8, 4);
    putLe(body, static_cast<uint32_t>(channels * bits / 8), 2);
    putLe(body, bits, 2);
    body.append("data");
    putLe(body, claimedData ? claimedData : static_cast<uint32_t>(dataBytes), 4);
    for (int i = 0; i < dataBytes; ++i)
        body.append(static_cast<char>(i * 7));
    QByteArray wav("RIFF");
    putLe(wav, static_cast<uint32_t>(body.size()), 4);
    return wav + body;
}

/// Runs `action` with the process's stderr sent to a file; answers what was written.
template <typename Action>
QByteArray captureStderr(Action action)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("stderr"));
    fflush(stderr);
    const int saved = dup(2);
    const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
    action();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

} // namespace

TEST(Wav, ParsesPcmFormatsAndRejectsOthers)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool ok;
        int64_t frames;
    };
    const Case cases[] = {
        {"8-bit mono", makeWav(1, 1, 11025, 8, 100), true, 100},
        {"16-bit stereo", makeWav(1, 2, 44100, 16, 400), true, 100},
        {"24-bit mono", makeWav(1, 1, 48000, 24, 30), true, 10},
        {"extensible 16-bit", makeWav(0xFFFE, 1, 22050, 16, 20), true, 10},
        {"chunk before fmt, padded", makeWav(1, 1, 8000, 16, 40, 0, true), true, 20},
        {"truncated data keeps whole frames", makeWav(1, 2, 44100, 16, 401, 4000), true, 100},
        {"float samples", makeWav(3, 1, 44100, 32, 40), false, 0},
        {"12-bit samples", makeWav(1, 1, 44100, 12, 40), false, 0},
        {"no channels", makeWav(1, 0, 44100, 16, 40), false, 0},
        {"not RIFF", QByteArray("RIFX") + makeWav(1, 1, 8000, 8, 10).mid(4), false, 0},
        {"header only", makeWav(1, 1, 8000, 8, 10).first(20), false, 0},
        {"empty", QByteArray(), false, 0},
    };
    for (const Case &c : cases) {
        const auto sound = parseWav(c.bytes);
        EXPECT_EQ(sound.has_value(), c.ok) << c.name;
        if (sound && c.ok) {
            EXPECT_EQ(sound->frameCount(), c.frames) << c.name;
        }
    }
    const auto tone = parseWav(makeToneWav(880, 100, 22050));
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->frameCount(), 2205);
}

TEST(Sound, PlaysEveryFrameOnTheNullDevice)
{
    SoundPlayer player("null");
    auto tone = parseWav(makeToneWav(440, 200, 22050));
    ASSERT_TRUE(tone);
    const int64_t frames = tone->frameCount();
    ASSERT_TRUE(player.play(std::move(*tone)));
    ASSERT_TRUE(player.waitIdle(10000));
    EXPECT_EQ(player.framesPlayed(), frames);
    EXPECT_EQ(player.failedOpens(), 0);
    EXPECT_FALSE(player.play(WavSound{})); // nothing to play
}

TEST(Sound, MissingDeviceIsSilent)
{
    const QByteArray printed = captureStderr([] {
        SoundPlayer player("zel_no_such_device");
        ASSERT_TRUE(player.play(*parseWav(makeToneWav(440, 50, 8000))));
        ASSERT_TRUE(player.waitIdle(10000));
        EXPECT_EQ(player.failedOpens(), 1);
        EXPECT_EQ(player.framesPlayed(), 0);
    });
    EXPECT_EQ(printed.toStdString(), "");
}

TEST(Sound, DeviceCountMatchesTheKernelsList)
{
    // /proc/asound/pcm lists "CC-DD: id : name : playback 1 : capture 1" per device.
    int expected = 0;
    QFile pcm("/proc/asound/pcm");
    if (pcm.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : pcm.readAll().split('\n'))
            expected += line.contains(": playback ") ? 1 : 0;
    }
    EXPECT_EQ(waveOutDeviceCount(), expected);
}

TEST(Sound, FilesAndBytesAreCheckedBeforePlaying)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("click.wav");
    const QString bad = dir.filePath("bad.wav");
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(makeToneWav(660, 30));
        QFile g(bad);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("RIFF....WAVEjunk");
    }
    EXPECT_TRUE(playWavFileAsync(good));
    EXPECT_FALSE(playWavFileAsync(bad));
    EXPECT_FALSE(playWavFileAsync(dir.filePath("missing.wav")));
    EXPECT_FALSE(playWavAsync(QByteArray("not a sound")));
    beep();
    EXPECT_TRUE(defaultSoundPlayer().waitIdle(10000));
}
