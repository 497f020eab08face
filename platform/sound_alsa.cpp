// Sound output over ALSA. A player owns one worker thread that opens the PCM
// device per sound, writes it in short periods and checks between periods
// whether it was stopped or replaced, so a new click cuts the previous one
// off quickly. ALSA reports every failure on stderr by default; a silent
// error handler is installed first, since a machine without sound hardware
// is a normal case here, not an error to print.
#include "platform/sound.h"

#include "platform/bytereader_p.h"

#include <alsa/asoundlib.h>

#include <QFile>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zel::platform {

namespace {

void silentAlsaError(const char *, int, const char *, int, const char *, ...) {}

void silenceAlsa()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(silentAlsaError); });
}

snd_pcm_format_t alsaFormat(uint16_t bits)
{
    switch (bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    case 32: return SND_PCM_FORMAT_S32_LE;
    default: return SND_PCM_FORMAT_UNKNOWN;
    }
}

void putLe(QByteArray &out, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

int64_t WavSound::frameCount() const
{
    const int frameBytes = channels * (bitsPerSample / 8);
    return frameBytes > 0 ? samples.size() / frameBytes : 0;
}

std::optional<WavSound> parseWav(QByteArrayView bytes)
{
    const ByteReader r(bytes);
    if (bytes.size() < 12 || bytes.first(4) != "RIFF" || bytes.sliced(8, 4) != "WAVE")
        return std::nullopt;
    WavSound sound;
    bool haveFormat = false;
    uint64_t pos = 12;
    while (r.contains(pos, 8)) {
        const QByteArrayView id = bytes.sliced(static_cast<qsizetype>(pos), 4);
        const uint32_t size = *r.u32(pos + 4);
        const uint64_t body = pos + 8;
        // A truncated last chunk keeps what is there (common for data chunks).
        const uint64_t available = std::min<uint64_t>(size, static_cast<uint64_t>(bytes.size()) - body);
        if (id == "fmt ") {
            if (available < 16)
                return std::nullopt;
            const uint16_t tag = *r.u16(body);
            sound.channels = *r.u16(body + 2);
            sound.sampleRate = *r.u32(body + 4);
            sound.bitsPerSample = *r.u16(body + 14);
            constexpr uint16_t kPcm = 1, kExtensible = 0xFFFE;
            if (tag != kPcm && tag != kExtensible)
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || sound.channels == 0 || sound.channels > 8 || sound.sampleRate == 0
                || alsaFormat(sound.bitsPerSample) == SND_PCM_FORMAT_UNKNOWN)
                return std::nullopt;
            const uint64_t frameBytes = sound.channels * (sound.bitsPerSample / 8u);
            sound.samples = r.slice(body, available - available % frameBytes)->toByteArray();
            return sound;
        }
        pos = body + size + (size & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

QByteArray makeToneWav(int frequencyHz, int durationMs, uint32_t sampleRate)
{
    const int frames = static_cast<int>(static_cast<int64_t>(sampleRate) * durationMs / 1000);
    QByteArray data;
    data.reserve(frames * 2);
    for (int i = 0; i < frames; ++i) {
        // A short fade at both ends avoids clicks.
        const double edge = std::min({1.0, i / 200.0, (frames - i) / 200.0});
        const double v = 0.3 * edge * std::sin(2.0 * M_PI * frequencyHz * i / sampleRate);
        putLe(data, static_cast<uint16_t>(static_cast<int16_t>(v * 32767)), 2);
    }
    QByteArray wav("RIFF");
    putLe(wav, static_cast<uint32_t>(36 + data.size()), 4);
    wav.append("WAVEfmt ");
    putLe(wav, 16, 4);
    putLe(wav, 1, 2); // PCM
    putLe(wav, 1, 2); // mono
    putLe(wav, sampleRate, 4);
    putLe(wav, sampleRate * 2, 4);
    putLe(wav, 2, 2);
    putLe(wav, 16, 2);
    wav.append("data");
    putLe(wav, static_cast<uint32_t>(data.size()), 4);
    wav.append(data);
    return wav;
}

struct SoundPlayer::State {
    QByteArray device;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::optional<WavSound> pending;
    bool busy = false;
    bool interrupt = false;
    bool quit = false;
    int64_t frames = 0;
    int failedOpens = 0;
    std::thread worker;

    void run();
    void playOne(const WavSound &sound);
};

void SoundPlayer::State::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return quit || pending; });
        if (quit)
            return;
        WavSound sound = std::move(*pending);
        pending.reset();
        interrupt = false;
        busy = true;
        lock.unlock();
        playOne(sound);
        lock.lock();
        busy = false;
        if (!pending)
            idle.notify_all();
    }
}

void SoundPlayer::State::playOne(const WavSound &sound)
{
    snd_pcm_t *pcm = nullptr;
    if (snd_pcm_open(&pcm, device.constData(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        std::lock_guard lock(mutex);
        ++failedOpens;
        return;
    }
    constexpr unsigned kLatencyUs = 100000;
    if (snd_pcm_set_params(pcm, alsaFormat(sound.bitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED, sound.channels,
                           sound.sampleRate, 1, kLatencyUs)
        < 0) {
        snd_pcm_close(pcm);
        std::lock_guard lock(mutex);
        ++failedOpens;
        return;
    }
    const int frameBytes = sound.channels * (sound.bitsPerSample / 8);
    const int64_t total = sound.frameCount();
    const snd_pcm_uframes_t period = std::max<snd_pcm_uframes_t>(256, sound.sampleRate / 50);
    int64_t done = 0;
    bool stopped = false;
    while (done < total) {
        {
            std::lock_guard lock(mutex);
            if (interrupt || pending || quit) {
                stopped = true;
                break;
            }
        }
        const auto chunk = static_cast<snd_pcm_uframes_t>(std::min<int64_t>(period, total - done));
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, sound.samples.constData() + done * frameBytes, chunk);
        if (written < 0)
            written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
        if (written < 0)
            break; // the device went away
        done += written;
        std::lock_guard lock(mutex);
        frames += written;
    }
    if (stopped)
        snd_pcm_drop(pcm);
    else
        snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
}

SoundPlayer::SoundPlayer(const QString &device) : m_state(std::make_shared<State>())
{
    silenceAlsa();
    m_state->device = device.toUtf8();
    m_state->worker = std::thread([state = m_state.get()] { state->run(); });
}

SoundPlayer::~SoundPlayer()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->quit = true;
    }
    m_state->wake.notify_all();
    m_state->worker.join();
}

bool SoundPlayer::play(WavSound sound)
{
    if (sound.frameCount() == 0)
        return false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->pending = std::move(sound);
    }
    m_state->wake.notify_all();
    return true;
}

void SoundPlayer::stop()
{
    std::lock_guard lock(m_state->mutex);
    m_state->pending.reset();
    m_state->interrupt = true;
}

bool SoundPlayer::waitIdle(int timeoutMs)
{
    std::unique_lock lock(m_state->mutex);
    return m_state->idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [this] { return !m_state->busy && !m_state->pending; });
}

int64_t SoundPlayer::framesPlayed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->frames;
}

int SoundPlayer::failedOpens() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->failedOpens;
}

int waveOutDeviceCount()
{
    silenceAlsa();
    int count = 0;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t *ctl = nullptr;
        const QByteArray name = "hw:" + QByteArray::number(card);
        if (snd_ctl_open(&ctl, name.constData(), 0) < 0)
            continue;
        snd_pcm_info_t *info = nullptr;
        snd_pcm_info_malloc(&info);
        int device = -1;
        while (snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
            snd_pcm_info_set_device(info, static_cast<unsigned>(device));
            snd_pcm_info_set_subdevice(info, 0);
            snd_pcm_info_set_stream(info, SND_PCM_STREAM_PLAYBACK);
            if (snd_ctl_pcm_info(ctl, info) == 0)
                ++count;
        }
        snd_pcm_info_free(info);
        snd_ctl_close(ctl);
    }
    return count;
}

SoundPlayer &defaultSoundPlayer()
{
    static SoundPlayer player;
    return player;
}

bool playWavAsync(QByteArrayView wav)
{
    auto sound = parseWav(wav);
    return sound && defaultSoundPlayer().play(std::move(*sound));
}

bool playWavFileAsync(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return playWavAsync(file.readAll());
}

void beep()
{
    static const QByteArray tone = makeToneWav(880, 150);
    playWavAsync(tone);
}

} // namespace zel::platform
