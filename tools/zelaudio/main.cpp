// zelaudio: runs a chain of audio filters over a WAV file.
//
//   zelaudio [--quiet] [--filter NAME[:KEY=VALUE[,KEY=VALUE...]]]... IN.wav OUT.wav
//   zelaudio --list
//
// NAME is a filter class of the audio factory with or without its leading
// "T" (Gain, Downmix); KEY=VALUE sets one published property, an
// enumeration by its value name with or without the lower-case prefix
// (Downmix:target=stereo, Gain:mode=softlimit), numbers with a point. Reads
// 16-bit and 24-bit PCM and 32-bit float WAV files, WAVE_FORMAT_EXTENSIBLE
// with its channel mask included; the output has the format of the last
// stage and appears only when the whole input was processed.

#include "chain.h"

#include "audio/channels.h"
#include "audio/module.h"
#include "audio/wav.h"
#include "framework/convert.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

using namespace zel;
using namespace zel::audio;

namespace {

constexpr int kBlockFrames = 4096;

int usage()
{
    std::fprintf(stderr, "usage: zelaudio [--quiet] [--filter NAME[:KEY=VALUE,...]]... IN.wav OUT.wav\n"
                         "       zelaudio --list\n");
    return 2;
}

int fail(const std::string &what)
{
    std::fprintf(stderr, "zelaudio: %s\n", what.c_str());
    return 1;
}

AUDIO_DATA_FORMAT formatOf(ESampleType t)
{
    return t == ESampleType::S16 ? AD_PCM16LE : t == ESampleType::S24 ? AD_PCM24LE : AD_PCM32F;
}

// A progress line, redrawn at most ten times a second, only on a terminal.
class TProgress
{
public:
    TProgress(bool enabled, std::uint64_t total) : m_enabled(enabled && ::isatty(STDERR_FILENO)), m_total(total) {}
    void Show(std::uint64_t done, bool last = false)
    {
        if (!m_enabled)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - m_shown < std::chrono::milliseconds(100))
            return;
        m_shown = now;
        std::fprintf(stderr, "\rzelaudio: %3d%% (%llu of %llu frames)%s",
                     m_total ? static_cast<int>(done * 100 / m_total) : 100, static_cast<unsigned long long>(done),
                     static_cast<unsigned long long>(m_total), last ? "\n" : "");
        std::fflush(stderr);
    }

private:
    bool m_enabled;
    std::uint64_t m_total;
    std::chrono::steady_clock::time_point m_shown{};
};

} // namespace

int main(int argc, char **argv)
{
    bool quiet = false, list = false;
    std::vector<zelaudio::TFilterChoice> choices;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quiet" || arg == "-q") {
            quiet = true;
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--filter" || arg.rfind("--filter=", 0) == 0) {
            const bool joined = arg.size() > 8;
            if (!joined && i + 1 >= argc)
                return usage();
            zelaudio::TFilterChoice choice;
            std::string error;
            if (!zelaudio::ParseFilterChoice(QString::fromLocal8Bit(joined ? argv[i] + 9 : argv[++i]), choice, error))
                return fail(error);
            choices.push_back(choice);
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    // Numbers on a command line are written with a point, whatever the locale.
    framework::FormatSettings().DecimalSeparator = QLatin1Char('.');
    InitialiseAudio();
    struct TShutdown {
        ~TShutdown() { FinaliseAudio(); }
    } shutdown;

    if (list) {
        for (const std::string &line : zelaudio::DescribeFilters())
            std::printf("%s\n", line.c_str());
        return 0;
    }
    if (files.size() != 2)
        return usage();

    std::FILE *in = std::fopen(files[0].c_str(), "rb");
    if (!in)
        return fail(files[0] + ": " + std::strerror(errno));
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> closeIn(in, &std::fclose);
    TFileSource source(in);
    TWavFormat wav;
    std::string error;
    if (!ReadWavHeader(source, wav, error))
        return fail(files[0] + ": " + error);

    TAudioIO shape;
    shape.set_format(formatOf(wav.type));
    shape.set_sample_rate(static_cast<int>(wav.sampleRate));
    for (std::uint8_t d : wav.definitions)
        shape.AddChannel(d);
    zelaudio::TChain chain;
    if (!chain.Build(shape, choices, error))
        return fail(error);

    const TAudioIO &out = chain.Output();
    const auto outType = KernelSampleType(out.format());
    if (!outType || out.planar())
        return fail("the last filter's output cannot be written as WAV");
    TWavWriter writer;
    if (!writer.Open(files[1], *outType, out.ChannelCount(), static_cast<std::uint32_t>(out.sample_rate()), out.mask(),
                     error))
        return fail(error);
    chain.SetSink([&](const std::uint8_t *frames, int count) { return writer.Write(frames, count, error); });

    TProgress progress(!quiet, wav.frames);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(kBlockFrames) * wav.blockAlign);
    for (std::uint64_t done = 0; done < wav.frames;) {
        const int n = static_cast<int>(std::min<std::uint64_t>(kBlockFrames, wav.frames - done));
        const std::size_t bytes = static_cast<std::size_t>(n) * wav.blockAlign;
        if (source.Read(block.data(), bytes) != bytes)
            return fail(files[0] + ": the file ended inside its samples");
        if (!chain.Push(block.data(), n))
            return fail(error);
        done += static_cast<std::uint64_t>(n);
        progress.Show(done, done == wav.frames);
    }
    if (!writer.Commit(error))
        return fail(error);
    return 0;
}
