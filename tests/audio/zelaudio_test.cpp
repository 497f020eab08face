// build/bin/zelaudio as its user runs it: on WAV files made by sox, with the
// result compared to sox's own remix and vol of the same input, and on
// broken files, which must give an error and no output file; and with its
// messages on a terminal, where it shows its progress.

#include "audio/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace zel::audio {
namespace {

namespace fs = std::filesystem;

struct Result {
    int code = -1;
    std::string output;
};

// Starts a program with these file actions; answers its process id, or 0.
pid_t spawn(const std::vector<std::string> &args, const posix_spawn_file_actions_t *actions)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// Waits for a started program; answers its exit code (128 when it did not exit).
int exitCodeOf(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Runs a program with its output (both streams) captured.
Result run(const std::vector<std::string> &args, const fs::path &log)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    Result r;
    if (const pid_t pid = spawn(args, &actions))
        r.code = exitCodeOf(pid);
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(log);
    r.output.assign(std::istreambuf_iterator<char>(in), {});
    return r;
}

// Runs a program with both its output streams on a new terminal, and gives
// back what the terminal showed.
Result runOnTerminal(const std::vector<std::string> &args)
{
    Result r;
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, 1);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, master);
    posix_spawn_file_actions_addclose(&actions, slave);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const pid_t pid = spawn(args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    // The terminal reads as ended (EIO) once the program has closed its side.
    char buffer[4096];
    for (ssize_t n; pid && (n = ::read(master, buffer, sizeof buffer)) > 0;)
        r.output.append(buffer, static_cast<std::size_t>(n));
    ::close(master);
    if (pid)
        r.code = exitCodeOf(pid);
    return r;
}

struct Wav {
    TWavFormat format;
    std::vector<double> samples; // interleaved, full scale 1
};

Wav readWav(const fs::path &path)
{
    Wav w;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return w;
    TFileSource src(f);
    std::string error;
    if (ReadWavHeader(src, w.format, error)) {
        std::vector<std::uint8_t> bytes(w.format.frames * w.format.blockAlign);
        src.Read(bytes.data(), bytes.size());
        const int size = SampleTypeSize(w.format.type);
        for (std::size_t i = 0; i + size <= bytes.size(); i += size) {
            const std::uint8_t *p = &bytes[i];
            if (w.format.type == ESampleType::S16) {
                std::int16_t v;
                std::memcpy(&v, p, 2);
                w.samples.push_back(v / 32768.0);
            } else if (w.format.type == ESampleType::S24) {
                const std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
                w.samples.push_back(((v ^ 0x800000) - 0x800000) / 8388608.0);
            } else {
                float v;
                std::memcpy(&v, p, 4);
                w.samples.push_back(v);
            }
        }
    }
    std::fclose(f);
    return w;
}

class ZelAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *bin = std::getenv("ZEL_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        m_tool = (fs::path(bin) / "zelaudio").string();
        m_dir = fs::temp_directory_path()
                / ("zelaudio_test_" + std::to_string(::getpid()) + "_"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    Result sox(std::vector<std::string> args)
    {
        args.insert(args.begin(), "sox");
        return run(args, m_dir / "sox.log");
    }
    Result zelaudio(std::vector<std::string> args)
    {
        args.insert(args.begin(), m_tool);
        return run(args, m_dir / "zelaudio.log");
    }
    // A test signal of `channels` sines at 0.3 of full scale.
    std::string makeInput(const std::string &name, int channels, const std::vector<std::string> &encoding)
    {
        std::vector<std::string> args = {"-n", "-r", "48000", "-c", std::to_string(channels)};
        args.insert(args.end(), encoding.begin(), encoding.end());
        args.push_back(path(name));
        args.insert(args.end(), {"synth", "0.5"});
        for (int c = 0; c < channels; ++c)
            args.insert(args.end(), {"sine", std::to_string(220 + 110 * c)});
        args.insert(args.end(), {"vol", "0.3"});
        const Result r = sox(args);
        EXPECT_EQ(r.code, 0) << r.output;
        return path(name);
    }
    void expectClose(const std::string &ours, const std::string &theirs, double tolerance, int channels)
    {
        const Wav a = readWav(ours), b = readWav(theirs);
        ASSERT_EQ(a.format.channels, channels);
        ASSERT_EQ(b.format.channels, channels);
        EXPECT_EQ(a.format.type, b.format.type);
        ASSERT_EQ(a.samples.size(), b.samples.size());
        ASSERT_GT(a.samples.size(), 1000u);
        double worst = 0, energy = 0;
        for (std::size_t i = 0; i < a.samples.size(); ++i) {
            worst = std::max(worst, std::fabs(a.samples[i] - b.samples[i]));
            energy += a.samples[i] * a.samples[i];
        }
        EXPECT_LE(worst, tolerance);
        EXPECT_GT(energy, 0.01 * a.samples.size()); // not silence
    }

    std::string m_tool;
    fs::path m_dir;
};

// The stereo down-mix of 5.1 as sox remix arguments.
const char *kStereoFrom51 = "1v1,3v0.70710678,5v0.70710678";
const char *kStereoFrom51R = "2v1,3v0.70710678,6v0.70710678";

TEST_F(ZelAudio, DownmixMatchesSoxRemixForEverySampleFormat)
{
    struct Case {
        const char *name;
        std::vector<std::string> encoding;
        double tolerance;
    };
    const Case cases[] = {
        {"16-bit", {"-b", "16"}, 1.0 / 32768 + 1e-9},
        {"24-bit", {"-b", "24"}, 3.0 / 8388608},
        {"float", {"-b", "32", "-e", "floating-point"}, 1e-6},
    };
    for (const Case &c : cases) {
        const std::string in = makeInput(std::string("in51_") + c.name + ".wav", 6, c.encoding);
        // 5.1 by its mask (sox writes one for integer samples) or by the
        // usual layout of six channels (its float files have no mask).
        ASSERT_EQ(readWav(in).format.definitions, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5})) << c.name;
        const Result z = zelaudio({"--filter", "Downmix:target=stereo", in, path("ours.wav")});
        ASSERT_EQ(z.code, 0) << z.output;
        const Result s = sox({"-D", in, path("theirs.wav"), "remix", "-m", kStereoFrom51, kStereoFrom51R});
        ASSERT_EQ(s.code, 0) << s.output;
        expectClose(path("ours.wav"), path("theirs.wav"), c.tolerance, 2);
    }
}

TEST_F(ZelAudio, ChainOfDownmixAndGainMatchesSoxRemixAndVol)
{
    const std::string in = makeInput("in51.wav", 6, {"-b", "32", "-e", "floating-point"});
    const Result z = zelaudio({"--filter", "Downmix:target=stereo", "--filter", "Gain:gain=-3", in, path("ours.wav")});
    ASSERT_EQ(z.code, 0) << z.output;
    const Result s = sox({"-D", in, path("theirs.wav"), "remix", "-m", kStereoFrom51, kStereoFrom51R, "vol", "-3dB"});
    ASSERT_EQ(s.code, 0) << s.output;
    expectClose(path("ours.wav"), path("theirs.wav"), 1e-6, 2);

    // Stereo to mono in 16 bits, and a gain alone in 24 bits.
    const std::string st = makeInput("st.wav", 2, {"-b", "16"});
    ASSERT_EQ(zelaudio({"--filter", "downmix:target=mono", st, path("mono.wav")}).code, 0);
    ASSERT_EQ(sox({"-D", st, path("mono_sox.wav"), "remix", "-m", "1v0.70710678,2v0.70710678"}).code, 0);
    expectClose(path("mono.wav"), path("mono_sox.wav"), 1.0 / 32768 + 1e-9, 1);
    const std::string st24 = makeInput("st24.wav", 2, {"-b", "24"});
    ASSERT_EQ(zelaudio({"--filter=Gain:gain=-6.5,mode=hardclip", st24, path("g.wav")}).code, 0);
    ASSERT_EQ(sox({"-D", st24, path("g_sox.wav"), "vol", "-6.5dB"}).code, 0);
    expectClose(path("g.wav"), path("g_sox.wav"), 2.0 / 8388608, 2);
}

TEST_F(ZelAudio, BadFilesAndArgumentsGiveAnErrorAndNoOutput)
{
    const std::string good = makeInput("good.wav", 2, {"-b", "16"});
    std::ifstream f(good, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    ASSERT_GT(bytes.size(), 100u);
    // sox's plain 16-bit stereo header: fmt at 12, data size at 40.
    const auto patched = [&](std::size_t at, std::vector<char> with) {
        std::vector<char> b = bytes;
        std::memcpy(&b[at], with.data(), with.size());
        return b;
    };
    struct Case {
        const char *name;
        std::vector<char> file;
        const char *message;
    };
    const Case cases[] = {
        {"truncated", std::vector<char>(bytes.begin(), bytes.begin() + 1000), "truncated"},
        {"huge chunk", patched(40, {'\xF0', '\xFF', '\xFF', '\xFF'}), "truncated"},
        {"no channels", patched(22, {0, 0}), "channel count 0"},
        {"300 channels", patched(22, {0x2C, 0x01}), "channel count 300"},
        {"unknown format", patched(20, {0x11, 0}), "unknown sample format"},
        {"not a WAV file", std::vector<char>{'h', 'e', 'l', 'l', 'o'}, "not a WAV file"},
    };
    ASSERT_EQ(std::string(&bytes[36], 4), "data");
    for (const Case &c : cases) {
        const std::string in = path("bad.wav"), out = path("out.wav");
        std::ofstream(in, std::ios::binary).write(c.file.data(), static_cast<std::streamsize>(c.file.size()));
        const Result z = zelaudio({"--filter", "Gain:gain=-3", in, out});
        EXPECT_EQ(z.code, 1) << c.name;
        EXPECT_NE(z.output.find(c.message), std::string::npos) << c.name << ": " << z.output;
        EXPECT_FALSE(fs::exists(out)) << c.name;
    }
    const struct {
        std::vector<std::string> args;
        const char *message;
    } argCases[] = {
        {{"--filter", "Echo"}, "unknown filter 'Echo'"},
        {{"--filter", "Gain:loud=1"}, "no setting 'loud'"},
        {{"--filter", "Gain:gain=loud"}, "not a value of gain"},
        {{"--filter", "Downmix:target=quad"}, "not a value of target"},
    };
    for (const auto &c : argCases) {
        std::vector<std::string> args = c.args;
        args.push_back(good);
        args.push_back(path("out.wav"));
        const Result z = zelaudio(args);
        EXPECT_EQ(z.code, 1) << c.message;
        EXPECT_NE(z.output.find(c.message), std::string::npos) << z.output;
        EXPECT_FALSE(fs::exists(path("out.wav")));
    }
    // Nothing but the inputs and the logs is left in the folder.
    for (const auto &e : fs::directory_iterator(m_dir)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "good.wav" || name == "bad.wav" || name.ends_with(".log")) << name;
    }
}

TEST_F(ZelAudio, ShowsItsProgressOnlyOnATerminalAndNotWhenQuiet)
{
    const std::string in = makeInput("st.wav", 2, {"-b", "16"});
    const std::string frames = std::to_string(readWav(in).format.frames);
    ASSERT_EQ(frames, "24000");
    const std::string last = "100% (" + frames + " of " + frames + " frames)";

    const Result shown = runOnTerminal({m_tool, "--filter", "Gain:gain=-3", in, path("a.wav")});
    ASSERT_EQ(shown.code, 0) << shown.output;
    // Each line is redrawn over the last one, and the last is ended.
    EXPECT_TRUE(shown.output.starts_with("\rzelaudio: ")) << shown.output;
    EXPECT_TRUE(shown.output.ends_with("\rzelaudio: " + last + "\r\n")) << shown.output;
    EXPECT_EQ(shown.output.find('\n'), shown.output.size() - 1) << shown.output;

    const Result quiet = runOnTerminal({m_tool, "--quiet", "--filter", "Gain:gain=-3", in, path("b.wav")});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.output, "");
    const Result piped = zelaudio({"--filter", "Gain:gain=-3", in, path("c.wav")});
    EXPECT_EQ(piped.code, 0);
    EXPECT_EQ(piped.output, "");
    EXPECT_EQ(readWav(path("a.wav")).samples, readWav(path("c.wav")).samples);
}

} // namespace
} // namespace zel::audio
