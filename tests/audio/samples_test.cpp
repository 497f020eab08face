// The sample kernels: every vector table against the plain one, bit for
// bit, over random and boundary values; the down-mix against a plain
// double-precision reference on every layout; the channel tables.

#include "audio/channels.h"
#include "audio/sample_kernels.h"
#include "audio/samples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace zel::audio {
namespace {

std::vector<const TSampleKernels *> vectorTables()
{
    std::vector<const TSampleKernels *> tables;
    for (int level = 1; level <= 2; ++level) {
        if (const TSampleKernels *k = SampleKernelsForLevel(level))
            tables.push_back(k);
    }
    return tables;
}

// Floats around every boundary the kernels treat specially, plus noise.
std::vector<float> testFloats(std::size_t n)
{
    // clang-format off
    std::vector<float> v = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.49999997f, 0.50000006f, 1.0000001f,
                            -1.0000001f, 2.0f, -2.0f, 1e30f, -1e30f, 32767.5f / 32768.0f, -32768.5f / 32768.0f,
                            0.5f / 32768.0f, 1.5f / 32768.0f, 2.5f / 32768.0f, -0.5f / 32768.0f,
                            0.5f / 8388608.0f, 8388607.5f / 8388608.0f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e-40f};
    // clang-format on
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> wide(-1.6f, 1.6f);
    while (v.size() < n)
        v.push_back(wide(rng));
    return v;
}

std::vector<std::uint8_t> randomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> b(n);
    for (auto &x : b)
        x = static_cast<std::uint8_t>(rng());
    // The integer extremes at the start.
    const std::uint8_t edges[] = {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00};
    std::memcpy(b.data(), edges, std::min(sizeof edges, n));
    return b;
}

// Bit-for-bit equality of two float rows (NaN included).
bool sameBits(const std::vector<float> &a, const std::vector<float> &b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * 4) == 0);
}

// Odd lengths reach every vector tail.
constexpr std::size_t kLengths[] = {0, 1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 1000, 1029};

TEST(SampleKernels, PlainIsAlwaysThereAndActiveIsOneOfTheLevels)
{
    EXPECT_EQ(SampleKernelsForLevel(0), &SampleKernelsPlain());
    EXPECT_EQ(SampleKernelsForLevel(SampleKernelLevel()), &ActiveSampleKernels());
    EXPECT_EQ(SampleKernelsForLevel(3), nullptr);
}

TEST(SampleKernels, IntegerToFloatRowsMatchThePlainRows)
{
    const TSampleKernels &plain = SampleKernelsPlain();
    for (const TSampleKernels *k : vectorTables()) {
        for (std::size_t n : kLengths) {
            const std::vector<std::uint8_t> src = randomBytes(3 * n + 1, static_cast<unsigned>(n));
            std::vector<float> a(n + 1, 9.0f), b(n + 1, 9.0f);
            plain.S16ToF32(src.data() + 1, a.data(), n);
            k->S16ToF32(src.data() + 1, b.data(), n);
            EXPECT_EQ(0, std::memcmp(a.data(), b.data(), (n + 1) * 4)) << k->name << " s16 n=" << n;
            plain.S24ToF32(src.data(), a.data(), n);
            k->S24ToF32(src.data(), b.data(), n);
            EXPECT_EQ(0, std::memcmp(a.data(), b.data(), (n + 1) * 4)) << k->name << " s24 n=" << n;
            for (float gain : {0.70794576f, 1.41253757f, 3.0f}) {
                std::vector<std::uint8_t> x(src.begin(), src.begin() + 2 * n + 1), y = x;
                plain.GainS16(x.data() + 1, n, gain);
                k->GainS16(y.data() + 1, n, gain);
                EXPECT_EQ(x, y) << k->name << " gain n=" << n;
            }
        }
    }
}

TEST(SampleKernels, FloatRowsMatchThePlainRows)
{
    const TSampleKernels &plain = SampleKernelsPlain();
    const std::vector<float> src = testFloats(1100);
    for (const TSampleKernels *k : vectorTables()) {
        for (std::size_t n : kLengths) {
            std::vector<std::uint8_t> a(3 * n + 4, 0xEE), b(3 * n + 4, 0xEE);
            plain.F32ToS16(src.data(), a.data(), n);
            k->F32ToS16(src.data(), b.data(), n);
            EXPECT_EQ(a, b) << k->name << " to s16 n=" << n;
            plain.F32ToS24(src.data(), a.data(), n);
            k->F32ToS24(src.data(), b.data(), n);
            EXPECT_EQ(a, b) << k->name << " to s24 n=" << n;

            using Row = void (*)(float *, std::size_t);
            const auto scale = [](const TSampleKernels &t) {
                return [&t](float *x, std::size_t m) { t.ScaleF32(x, m, 1.41253757f); };
            };
            const std::pair<std::function<void(float *, std::size_t)>, std::function<void(float *, std::size_t)>>
                rows[] = {{scale(plain), scale(*k)},
                          {Row(plain.ClampF32), Row(k->ClampF32)},
                          {Row(plain.SoftLimitF32), Row(k->SoftLimitF32)}};
            for (const auto &[p, v] : rows) {
                std::vector<float> x(src.begin(), src.begin() + static_cast<std::ptrdiff_t>(n)), y = x;
                p(x.data(), n);
                v(y.data(), n);
                EXPECT_TRUE(sameBits(x, y)) << k->name << " n=" << n;
            }
        }
    }
}

TEST(SampleKernels, MixRowsMatchThePlainRow)
{
    const std::vector<float> src = testFloats(6 * 1100);
    const float coeffs[6] = {1.0f, 0.70710677f, -0.5f, 0.25f, 0.70710677f, 3.0f};
    const float *planes[6];
    for (int c = 0; c < 6; ++c)
        planes[c] = src.data() + c * 1100;
    for (const TSampleKernels *k : vectorTables()) {
        for (std::size_t n : kLengths) {
            for (int count = 1; count <= 6; ++count) {
                std::vector<float> a(n), b(n);
                SampleKernelsPlain().MixF32(planes, coeffs, count, a.data(), n);
                k->MixF32(planes, coeffs, count, b.data(), n);
                EXPECT_TRUE(sameBits(a, b)) << k->name << " n=" << n << " c=" << count;
            }
        }
    }
}

TEST(SampleKernels, InterleavedMixRowsMatchThePlainRow)
{
    const std::vector<float> src = testFloats(6 * 1100);
    // 5.1 to stereo and mono (the vector forms), 3.0 to stereo (their
    // fallback), an output without coefficients, and a coefficient of zero.
    struct Case {
        int in, out;
        std::vector<float> matrix;
    };
    const Case cases[] = {
        {6, 2, {1, 0, 0.70710677f, 0, 0.70710677f, 0, 0, 1, 0.70710677f, 0, 0, 0.70710677f}},
        {6, 1, {0.70710677f, 0.70710677f, 1, 0, 0.5f, 0.5f}},
        {6, 2, {0, 0, 0, 0, 0, 0, 0.25f, -1, 3, 0.5f, 0.125f, 2}},
        {3, 2, {1, 0, 0.70710677f, 0, 1, 0.70710677f}},
    };
    for (const Case &c : cases) {
        TMixPlan plan;
        plan.inCount = c.in;
        plan.outCount = c.out;
        for (int o = 0; o < c.out; ++o) {
            for (int i = 0; i < c.in; ++i) {
                if (c.matrix[o * c.in + i] != 0.0f) {
                    plan.index[o][plan.count[o]] = i;
                    plan.coeff[o][plan.count[o]++] = c.matrix[o * c.in + i];
                }
            }
        }
        for (const TSampleKernels *k : vectorTables()) {
            for (std::size_t n : kLengths) {
                std::vector<float> a(n * c.out, 7.0f), b(n * c.out, 7.0f);
                SampleKernelsPlain().MixInterleavedF32(src.data(), a.data(), n, plan);
                k->MixInterleavedF32(src.data(), b.data(), n, plan);
                EXPECT_TRUE(sameBits(a, b)) << k->name << " n=" << n << " " << c.in << " to " << c.out;
            }
        }
    }
}

TEST(SampleKernels, ConversionsRoundToNearestEvenAndSaturate)
{
    const TSampleKernels &k = SampleKernelsPlain();
    const float in[] = {0.5f / 32768, 1.5f / 32768, -0.5f / 32768, 2.0f, -2.0f, 32767.4f / 32768};
    std::int16_t out[6];
    k.F32ToS16(in, reinterpret_cast<std::uint8_t *>(out), 6);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 32767);
    EXPECT_EQ(out[4], -32768);
    EXPECT_EQ(out[5], 32767);
    const std::uint8_t s24[6] = {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80};
    float f[2];
    k.S24ToF32(s24, f, 2);
    EXPECT_EQ(f[0], 8388607.0f / 8388608.0f);
    EXPECT_EQ(f[1], -1.0f);
}

TEST(SampleKernels, SoftLimitKeepsHalfScaleAndStaysBelowFullScale)
{
    const TSampleKernels &k = SampleKernelsPlain();
    float x[] = {0.25f, -0.5f, 0.75f, -10.0f, 1000.0f};
    k.SoftLimitF32(x, 5);
    EXPECT_EQ(x[0], 0.25f);
    EXPECT_EQ(x[1], -0.5f);
    EXPECT_GT(x[2], 0.5f);
    EXPECT_LT(x[2], 0.75f);
    EXPECT_LT(x[3], -0.97f);
    EXPECT_GT(x[3], -1.0f);
    EXPECT_LE(x[4], 1.0f);
    EXPECT_GT(x[4], 0.999f);
}

// --- Down-mix -------------------------------------------------------------

struct Layout {
    const char *name;
    std::uint32_t mask;
};

// Every layout worth naming, and each defined position alone.
std::vector<Layout> layouts()
{
    // clang-format off
    std::vector<Layout> l = {{"mono", 0x4},       {"stereo", 0x3},     {"3.0", 0x7},       {"quad", 0x33},
                             {"5.0", 0x37},       {"5.1", 0x3F},       {"5.1 side", 0x60F}, {"6.1", 0x70F},
                             {"7.1", 0x63F},      {"7.1 wide", 0xFF},  {"all", 0x6003FFFF}};
    // clang-format on
    for (int d = 0; d < kChannelDefinitions; ++d) {
        if (ChannelMaskBits[d])
            l.push_back({ChannelNames[d], ChannelMaskBits[d]});
    }
    return l;
}

// Interleaved frames in `type`, channel c a different sine.
std::vector<std::uint8_t> makeFrames(ESampleType type, int channels, std::size_t frames)
{
    const int size = SampleTypeSize(type);
    std::vector<std::uint8_t> data(frames * channels * size);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
    std::vector<float> row(frames * channels);
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c)
            row[f * channels + c] = 0.6f * std::sin(0.01f * (c + 1) * f) + noise(rng);
    }
    row[0] = 1.0f; // full scale, so that sums clip in the integer types
    const TSampleKernels &k = SampleKernelsPlain();
    if (type == ESampleType::S16)
        k.F32ToS16(row.data(), data.data(), row.size());
    else if (type == ESampleType::S24)
        k.F32ToS24(row.data(), data.data(), row.size());
    else
        std::memcpy(data.data(), row.data(), data.size());
    return data;
}

double readSample(ESampleType type, const std::uint8_t *p)
{
    if (type == ESampleType::S16) {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return v / 32768.0;
    }
    if (type == ESampleType::S24) {
        std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
        return ((v ^ 0x800000) - 0x800000) / 8388608.0;
    }
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

class DownmixLayouts : public ::testing::TestWithParam<ESampleType> {};

TEST_P(DownmixLayouts, MatchesADoublePrecisionReferenceOnEveryLayout)
{
    const ESampleType type = GetParam();
    const int size = SampleTypeSize(type);
    const double lsb = type == ESampleType::S16 ? 1.0 / 32768 : type == ESampleType::S24 ? 1.0 / 8388608 : 0.0;
    for (const Layout &layout : layouts()) {
        for (EDownmixTarget target : {EDownmixTarget::Stereo, EDownmixTarget::Mono}) {
            for (bool normalise : {false, true}) {
                const std::vector<std::uint8_t> defs = DefinitionsFromMask(layout.mask, std::popcount(layout.mask));
                const int nin = static_cast<int>(defs.size()), nout = target == EDownmixTarget::Stereo ? 2 : 1;
                const std::vector<double> m = DownmixMatrix(defs.data(), nin, target, normalise);
                const std::vector<float> mf(m.begin(), m.end());
                const std::size_t frames = 701;
                const std::vector<std::uint8_t> in = makeFrames(type, nin, frames);
                std::vector<std::uint8_t> out(frames * nout * size);
                std::vector<TConstChannelRef> inRefs;
                std::vector<TChannelRef> outRefs;
                for (int c = 0; c < nin; ++c)
                    inRefs.push_back({in.data() + c * size, nin * size});
                for (int o = 0; o < nout; ++o)
                    outRefs.push_back({out.data() + o * size, nout * size});
                MixChannels(type, inRefs.data(), nin, type, outRefs.data(), nout, mf.data(), frames);

                double worst = 0.0;
                for (std::size_t f = 0; f < frames; ++f) {
                    for (int o = 0; o < nout; ++o) {
                        double want = 0.0;
                        for (int c = 0; c < nin; ++c)
                            want += m[o * nin + c] * readSample(type, in.data() + (f * nin + c) * size);
                        if (type != ESampleType::F32)
                            want = std::clamp(want, -1.0, 1.0 - lsb);
                        const double got = readSample(type, out.data() + (f * nout + o) * size);
                        worst = std::max(worst, std::fabs(got - want));
                    }
                }
                // Integers: the rounding step (half an LSB) plus float error;
                // float: float arithmetic on values up to a few units.
                const double allowed = type == ESampleType::F32 ? 4e-6 : 0.5 * lsb + 1e-6;
                EXPECT_LE(worst, allowed) << layout.name << " to " << nout << " normalise " << normalise;
                if (normalise) {
                    for (int o = 0; o < nout; ++o) {
                        double sum = 0.0;
                        for (int c = 0; c < nin; ++c)
                            sum += std::fabs(m[o * nin + c]);
                        EXPECT_LE(sum, 1.0 + 1e-12) << layout.name;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, DownmixLayouts,
                         ::testing::Values(ESampleType::S16, ESampleType::S24, ESampleType::F32));

TEST(DownmixMatrix, FollowsTheRecommendationForFivePointOne)
{
    const std::uint8_t defs[6] = {0, 1, 2, 3, 4, 5};
    const double k = 1.0 / std::sqrt(2.0);
    const std::vector<double> stereo = DownmixMatrix(defs, 6, EDownmixTarget::Stereo, false);
    const std::vector<double> want = {1, 0, k, 0, k, 0, 0, 1, k, 0, 0, k};
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(stereo[i], want[i]) << i;
    const std::vector<double> mono = DownmixMatrix(defs, 6, EDownmixTarget::Mono, false);
    const std::vector<double> wantMono = {k, k, 1, 0, 0.5, 0.5};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(mono[i], wantMono[i], 1e-15) << i;
    const std::vector<double> norm = DownmixMatrix(defs, 6, EDownmixTarget::Stereo, true);
    EXPECT_NEAR(norm[0], 1.0 / (1 + 2 * k), 1e-15);
}

TEST(MixChannels, PlanarAndScatteredChannelsGiveTheInterleavedResult)
{
    // The same 5.1 input laid out interleaved, as separate planes, and
    // interleaved in reverse slot order (the per-sample path).
    const std::size_t frames = 300;
    const std::vector<std::uint8_t> in = makeFrames(ESampleType::S16, 6, frames);
    const std::uint8_t defs[6] = {0, 1, 2, 3, 4, 5};
    const std::vector<double> m = DownmixMatrix(defs, 6, EDownmixTarget::Stereo, false);
    const std::vector<float> mf(m.begin(), m.end());
    std::vector<std::uint8_t> planes(in.size()), reversed(in.size());
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < 6; ++c) {
            std::memcpy(&planes[(c * frames + f) * 2], &in[(f * 6 + c) * 2], 2);
            std::memcpy(&reversed[(f * 6 + 5 - c) * 2], &in[(f * 6 + c) * 2], 2);
        }
    }
    TConstChannelRef inter[6], plane[6], back[6];
    for (int c = 0; c < 6; ++c) {
        inter[c] = {in.data() + c * 2, 12};
        plane[c] = {planes.data() + c * frames * 2, 2};
        back[c] = {reversed.data() + (5 - c) * 2, 12};
    }
    std::vector<std::uint8_t> a(frames * 4), b(frames * 4), c(frames * 4);
    const TChannelRef outA[2] = {{a.data(), 4}, {a.data() + 2, 4}};
    const TChannelRef outB[2] = {{b.data(), 2}, {b.data() + frames * 2, 2}};
    const TChannelRef outC[2] = {{c.data() + 2, 4}, {c.data(), 4}};
    MixChannels(ESampleType::S16, inter, 6, ESampleType::S16, outA, 2, mf.data(), frames);
    MixChannels(ESampleType::S16, plane, 6, ESampleType::S16, outB, 2, mf.data(), frames);
    MixChannels(ESampleType::S16, back, 6, ESampleType::S16, outC, 2, mf.data(), frames);
    for (std::size_t f = 0; f < frames; ++f) {
        EXPECT_EQ(0, std::memcmp(&a[f * 4], &b[f * 2], 2)) << f;
        EXPECT_EQ(0, std::memcmp(&a[f * 4 + 2], &b[(frames + f) * 2], 2)) << f;
        // c holds right before left.
        EXPECT_EQ(0, std::memcmp(&a[f * 4], &c[f * 4 + 2], 2)) << f;
        EXPECT_EQ(0, std::memcmp(&a[f * 4 + 2], &c[f * 4], 2)) << f;
    }
}

TEST(MixChannels, ThreadsMixingAtOnceGetWhatOneThreadGets)
{
    // Each call keeps its scratch rows per thread and the kernel table is
    // chosen once, so concurrent calls on separate buffers do not meet.
    const std::size_t frames = 2000;
    const std::vector<std::uint8_t> in = makeFrames(ESampleType::S24, 6, frames);
    const std::uint8_t defs[6] = {0, 1, 2, 3, 4, 5};
    const std::vector<double> m = DownmixMatrix(defs, 6, EDownmixTarget::Stereo, true);
    const std::vector<float> mf(m.begin(), m.end());
    const auto mix = [&](std::vector<std::uint8_t> &out) {
        TConstChannelRef inRefs[6];
        for (int c = 0; c < 6; ++c)
            inRefs[c] = {in.data() + c * 3, 18};
        out.assign(frames * 6, 0);
        const TChannelRef outRefs[2] = {{out.data(), 6}, {out.data() + 3, 6}};
        MixChannels(ESampleType::S24, inRefs, 6, ESampleType::S24, outRefs, 2, mf.data(), frames);
        ApplyGain(ESampleType::S24, outRefs, 2, frames, 0.5f, EGainLaw::SoftLimit);
    };
    std::vector<std::uint8_t> want;
    mix(want);
    for (int threads : {1, 2, 4}) {
        std::vector<std::vector<std::uint8_t>> got(threads);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                for (int round = 0; round < 20; ++round)
                    mix(got[t]);
            });
        for (std::thread &th : pool)
            th.join();
        for (const auto &g : got)
            EXPECT_EQ(g, want) << threads;
    }
}

TEST(ApplyGain, HardClipSaturatesIntegersAndClampsFloats)
{
    std::int16_t s[4] = {1000, -1000, 20000, -20000};
    const TChannelRef ch[2] = {{reinterpret_cast<std::uint8_t *>(s), 4}, {reinterpret_cast<std::uint8_t *>(s) + 2, 4}};
    ApplyGain(ESampleType::S16, ch, 2, 2, 2.0f, EGainLaw::HardClip);
    EXPECT_EQ(s[0], 2000);
    EXPECT_EQ(s[1], -2000);
    EXPECT_EQ(s[2], 32767);
    EXPECT_EQ(s[3], -32768);
    float f[3] = {0.25f, 0.75f, -0.75f};
    const TChannelRef fc[1] = {{reinterpret_cast<std::uint8_t *>(f), 4}};
    ApplyGain(ESampleType::F32, fc, 1, 3, 2.0f, EGainLaw::HardClip);
    EXPECT_EQ(f[0], 0.5f);
    EXPECT_EQ(f[1], 1.0f);
    EXPECT_EQ(f[2], -1.0f);
}

// --- Channel tables -------------------------------------------------------

TEST(ChannelTables, MaskBitsAreTheDefinitionBitsAndRanksAreOrders)
{
    for (int d = 0; d < kChannelDefinitions; ++d) {
        const bool undefined = d >= CH_FIRST_UNDEFINED && d <= CH_LAST_UNDEFINED;
        EXPECT_EQ(ChannelMaskBits[d], undefined ? 0u : 1u << d) << d;
        EXPECT_EQ(std::string(ChannelNames[d]).empty(), undefined) << d;
        EXPECT_EQ(AC3ChannelRank[d] == 255, undefined) << d;
        EXPECT_EQ(OGGChannelRank[d] == 255, undefined) << d;
    }
    // Ranks of the 20 defined positions are 1 to 20, each once.
    for (const std::uint8_t *ranks : {AC3ChannelRank, OGGChannelRank}) {
        std::vector<int> seen(21, 0);
        for (int d = 0; d < kChannelDefinitions; ++d) {
            if (ranks[d] != 255)
                ++seen.at(ranks[d]);
        }
        for (int r = 1; r <= 20; ++r)
            EXPECT_EQ(seen[r], 1) << r;
    }
}

TEST(ChannelTables, DefinitionsFromMaskPlaceExtraChannelsOnUndefinedPositions)
{
    EXPECT_EQ(DefinitionsFromMask(0x3F, 6), (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(DefinitionsFromMask(0x3F, 2), (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(DefinitionsFromMask(0x80000003u | 0x40000, 4), (std::vector<std::uint8_t>{0, 1, 18, 19}));
    EXPECT_EQ(DefinitionsFromMask(0x6003FFFF, 31).size(), 31u);
    EXPECT_TRUE(DefinitionsFromMask(0x6003FFFF, 32).empty());
    EXPECT_EQ(DefaultChannelMask(6), 0x3Fu);
    EXPECT_EQ(DefaultChannelMask(8), 0x63Fu);
}

} // namespace
} // namespace zel::audio
