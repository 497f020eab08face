// The filter chain: processors with and without filters, parameters as
// text, the factory from several threads, and the gain and down-mix filters
// on every format they take against the plain kernels.

#include "audio/audioprocessor.h"
#include "audio/channels.h"
#include "audio/downmix_filter.h"
#include "audio/gain_filter.h"
#include "audio/module.h"
#include "audio/properties.h"
#include "audio/sample_kernels.h"
#include "framework/convert.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>

namespace zel::audio {
namespace {

using framework::TStringList;

// A filter with the two kinds the parameter edge case names, and one that
// cannot be read from text.
class TSampleFilter : public TAudioFilterBase {
    Q_OBJECT
    Q_PROPERTY(double level READ level WRITE set_level)
    Q_PROPERTY(zel::audio::CHANNEL_RELATION relation READ relation WRITE set_relation)

public:
    double level() const { return m_level; }
    void set_level(double v) { m_level = v; }
    CHANNEL_RELATION relation() const { return m_relation; }
    void set_relation(CHANNEL_RELATION v) { m_relation = v; }
    void Filter(QObject *) override { ++filtered; }
    void UnInit() override { ++uninits; }

    double m_level = 1.5;
    CHANNEL_RELATION m_relation = CHR_DOLBY2;
    int filtered = 0;
    static inline int uninits = 0;
};

class TVariantFilter : public TAudioFilterBase {
    Q_OBJECT
    Q_PROPERTY(QVariant any MEMBER m_any)

public:
    void Filter(QObject *) override {}
    void UnInit() override {}
    QVariant m_any;
};

class AudioChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitialiseAudio();
        AudioFilterFactory->Add(AudioFilterClassOf<TSampleFilter>());
        framework::FormatSettings().DecimalSeparator = QLatin1Char(',');
    }
    void TearDown() override
    {
        framework::FormatSettings().DecimalSeparator = QLatin1Char('.');
        FinaliseAudio();
    }
};

TEST_F(AudioChain, ParametersRoundTripWithTheCurrentDecimalSeparator)
{
    TSampleFilter f;
    const framework::TStrings *lines = f.Parameters();
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ(lines->Strings(0), QStringLiteral("TSampleFilter.level=1,5"));
    EXPECT_EQ(lines->Strings(1), QStringLiteral("TSampleFilter.relation=CHR_DOLBY2"));

    TSampleFilter other;
    other.m_level = 0;
    other.m_relation = CHR_NONE;
    TStringList written;
    written.AddStrings(lines);
    written.SetStrings(0, QStringLiteral("tsamplefilter.LEVEL=1,5"));
    EXPECT_TRUE(other.SetParameters(&written));
    EXPECT_EQ(other.m_level, 1.5);
    EXPECT_EQ(other.m_relation, CHR_DOLBY2);

    // Unparsable numbers keep the value; unknown names fail.
    TStringList bad;
    bad.Add(QStringLiteral("TSampleFilter.level=abc"));
    EXPECT_TRUE(other.SetParameters(&bad));
    EXPECT_EQ(other.m_level, 1.5);
    bad.Add(QStringLiteral("TSampleFilter.relation=CHR_NOTHING"));
    EXPECT_FALSE(other.SetParameters(&bad));
    EXPECT_EQ(other.m_relation, CHR_DOLBY2);
}

TEST_F(AudioChain, AValueForAPropertyOfAnUnreadableKindIsAnAssertion)
{
    TVariantFilter f;
    TStringList lines;
    lines.Add(QStringLiteral("TVariantFilter.any=1"));
    try {
        f.SetParameters(&lines);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed &e) {
        EXPECT_STREQ(e.file(), "audio_processor/U_AudioProcessorBase");
        EXPECT_EQ(e.line(), 1691);
    }
}

TEST_F(AudioChain, ProcessorsAndCollectionsSaveAndLoadTheirChannels)
{
    TAudioIO io;
    io.set_name(QStringLiteral("in"));
    io.set_format(AD_PCM24LE);
    io.set_sample_rate(44100);
    io.set_mask(0x7);
    TStringList lines;
    SaveProperties(QStringLiteral("x."), &io, &lines);
    EXPECT_EQ(lines.IndexOf(QStringLiteral("x.format=AD_PCM24LE")) >= 0, true);
    EXPECT_GE(lines.IndexOf(QStringLiteral("x.count=3")), 0);
    EXPECT_GE(lines.IndexOf(QStringLiteral("x.3.name=front center")), 0);
    TAudioIO back;
    EXPECT_TRUE(LoadProperties(QStringLiteral("x."), &back, &lines));
    EXPECT_EQ(back.name(), QStringLiteral("in"));
    EXPECT_EQ(back.format(), AD_PCM24LE);
    EXPECT_EQ(back.sample_rate(), 44100);
    ASSERT_EQ(back.ChannelCount(), 3);
    EXPECT_EQ(back.Channels(2)->name(), QStringLiteral("front center"));

    TAudioProcessor p;
    p.set_name(QStringLiteral("stage"));
    p.set_filter_name(QStringLiteral("TGain"));
    TStringList pl;
    SaveProperties(QString(), &p, &pl);
    EXPECT_GE(pl.IndexOf(QStringLiteral("filter_name=TGain")), 0);
    EXPECT_GE(pl.IndexOf(QStringLiteral("TAudioIO.count=0")), 0);
}

TEST_F(AudioChain, FilterNameReadsTheClassAndWritingAnotherCaseMakesANewOne)
{
    TAudioProcessor p;
    EXPECT_EQ(p.filter_name(), QString());
    EXPECT_FALSE(p.Init());
    p.set_filter_name(QStringLiteral("TSampleFilter"));
    ASSERT_NE(p.filter(), nullptr);
    EXPECT_EQ(p.filter_name(), QStringLiteral("TSampleFilter"));
    const TAudioFilterBase *first = p.filter();
    const int uninits = TSampleFilter::uninits;
    p.set_filter_name(QStringLiteral("tsAMPLEfilter"));
    ASSERT_NE(p.filter(), nullptr);
    EXPECT_NE(p.filter(), first);
    EXPECT_EQ(p.filter_name(), QStringLiteral("TSampleFilter"));
    EXPECT_EQ(TSampleFilter::uninits, uninits + 1);
    EXPECT_TRUE(p.Init());
    EXPECT_EQ(p.filter()->in_audio(), p.Audio_In());
    p.set_filter_name(QStringLiteral("NoSuchFilter"));
    EXPECT_EQ(p.filter(), nullptr);
    EXPECT_FALSE(p.Init());
}

TEST_F(AudioChain, WithoutAFilterOrBypassedTheStagePassesItsInputThrough)
{
    for (bool withFilter : {false, true}) {
        TAudioProcessor p;
        if (withFilter)
            p.set_filter_name(QStringLiteral("TSampleFilter")); // ByPass is true after construction
        TAudioIO shape;
        shape.set_format(AD_PCM16LE);
        shape.set_mask(0x3);
        p.Set_Input(&shape);
        p.Set_Output(&shape);
        p.Audio_In()->set_own_buffer(true);
        p.Audio_Out()->set_own_buffer(true);
        std::int16_t frames[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        p.Audio_In()->Submit_buffer(nullptr, reinterpret_cast<std::uint8_t *>(frames), 4);
        EXPECT_EQ(p.Audio_In()->sample_count(), 0);
        ASSERT_EQ(p.Audio_Out()->sample_count(), 4);
        EXPECT_EQ(0, std::memcmp(p.Audio_Out()->interleaved_audio_data(), frames, sizeof frames));
        if (withFilter) {
            auto *f = static_cast<TSampleFilter *>(p.filter());
            EXPECT_EQ(f->filtered, 0);
            f->SetByPass(false);
            p.Audio_In()->Submit_buffer(nullptr, reinterpret_cast<std::uint8_t *>(frames), 4);
            EXPECT_EQ(f->filtered, 1);
        }
    }
}

TEST_F(AudioChain, FactoryServesSeveralThreadsAtOnce)
{
    for (int threads : {1, 2, 4}) {
        std::atomic<int> made{0}, wrong{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                for (int i = 0; i < 200; ++i) {
                    AudioFilterFactory->Add(AudioFilterClassOf<TGain>());
                    AudioFilterFactory->Add(AudioFilterClassOf<TDownmix>());
                    TAudioFilterPtr f = AudioFilterFactory->GetFilter((i + t) % 2 ? QStringLiteral("tgain")
                                                                                  : QStringLiteral("TDOWNMIX"));
                    if (!f || !AudioFilterFactory->have_filter(QStringLiteral("TSampleFilter")))
                        ++wrong;
                    else
                        ++made;
                }
            });
        }
        for (std::thread &th : pool)
            th.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(made.load(), threads * 200);
        EXPECT_EQ(AudioFilterFactory->Count(), 3); // each class once
    }
    EXPECT_EQ(AudioFilterFactory->GetFilterclass(QStringLiteral("nothing")), nullptr);
}

// --- The two filters ------------------------------------------------------

// Frames of `format` with random values near full scale.
std::vector<std::uint8_t> randomFrames(AUDIO_DATA_FORMAT format, int channels, int frames, unsigned seed)
{
    const int size = sample_size(format);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(frames) * channels * size);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-0.95f, 0.95f);
    std::vector<float> v(static_cast<std::size_t>(frames) * channels);
    for (float &x : v)
        x = d(rng);
    const TSampleKernels &k = SampleKernelsPlain();
    const ESampleType t = *KernelSampleType(format);
    if (t == ESampleType::S16)
        k.F32ToS16(v.data(), data.data(), v.size());
    else if (t == ESampleType::S24)
        k.F32ToS24(v.data(), data.data(), v.size());
    else
        std::memcpy(data.data(), v.data(), data.size());
    return data;
}

struct Stage {
    TAudioProcessor p;
    std::vector<std::uint8_t> out;
    int posts = 0;

    Stage(const QString &filter, AUDIO_DATA_FORMAT format, std::uint32_t mask)
    {
        TAudioIO shape;
        shape.set_format(format);
        shape.set_sample_rate(48000);
        shape.set_mask(mask);
        p.set_filter_name(filter);
        p.Set_Input(&shape);
        p.Audio_In()->set_own_buffer(true);
        p.Audio_Out()->SetPostData({[this](QObject *, TAudioIO *o) {
            ++posts;
            // Gather every channel's samples, channel after channel.
            for (int i = 0; i < o->ChannelCount(); ++i) {
                const TAudioChannelBase *ch = o->Channels(i);
                for (int k = 0; k < o->sample_count(); ++k) {
                    const std::uint8_t *s = ch->sample_buffer() + k * ch->sample_offset();
                    out.insert(out.end(), s, s + o->sample_size());
                }
            }
            o->SetConsumedSamples(o->sample_count());
        }});
    }
    bool init()
    {
        const bool ok = p.Init();
        p.filter()->SetByPass(false);
        return ok;
    }
    // Submits frames as the format lays them out (planes back to back when planar).
    void feed(const std::vector<std::uint8_t> &frames, int n)
    {
        p.Audio_In()->Submit_buffer(nullptr, const_cast<std::uint8_t *>(frames.data()), n);
    }
};

constexpr AUDIO_DATA_FORMAT kFilterFormats[] = {AD_PCM16LE, AD_PCM24LE, AD_PCM32F, AD_LINEAR32F};

TEST_F(AudioChain, GainFilterMatchesThePlainKernelOnEveryFormat)
{
    for (AUDIO_DATA_FORMAT format : kFilterFormats) {
        for (TGain::TGainMode mode : {TGain::gmHardClip, TGain::gmSoftLimit}) {
            Stage s(QStringLiteral("TGain"), format, 0x3F);
            TStringList params;
            params.Add(QStringLiteral("TGain.gain=6"));
            params.Add(QStringLiteral("TGain.mode=")
                       + (mode == TGain::gmHardClip ? QStringLiteral("gmHardClip") : QStringLiteral("gmSoftLimit")));
            ASSERT_TRUE(s.p.filter()->SetParameters(&params));
            ASSERT_TRUE(s.init()) << format;
            EXPECT_EQ(s.p.Audio_Out()->mask(), 0x3Fu);
            const std::vector<std::uint8_t> frames = randomFrames(format, 6, 777, 11);
            s.feed(frames, 500);
            s.feed(std::vector<std::uint8_t>(frames.begin() + 500 * 6 * sample_size(format), frames.end()), 277);
            EXPECT_EQ(s.posts, 2);

            // Expected: the plain kernels on the same samples, channel after channel.
            const ESampleType t = *KernelSampleType(format);
            const int size = sample_size(format);
            const bool isPlanar = planar(format);
            std::vector<std::uint8_t> want;
            for (int part : {0, 1}) {
                const int first = part ? 500 : 0, n = part ? 277 : 500;
                std::vector<std::uint8_t> block(frames.begin() + first * 6 * size,
                                                frames.begin() + (first + n) * 6 * size);
                std::vector<TChannelRef> refs;
                for (int c = 0; c < 6; ++c)
                    refs.push_back(isPlanar ? TChannelRef{block.data() + c * n * size, size}
                                            : TChannelRef{block.data() + c * size, 6 * size});
                ApplyGain(SampleKernelsPlain(), t, refs.data(), 6, n, static_cast<float>(std::pow(10.0, 0.3)),
                          mode == TGain::gmSoftLimit ? EGainLaw::SoftLimit : EGainLaw::HardClip);
                std::vector<std::uint8_t> perChannel;
                for (int c = 0; c < 6; ++c) {
                    for (int k = 0; k < n; ++k) {
                        const std::uint8_t *p = refs[c].data + k * refs[c].stride;
                        perChannel.insert(perChannel.end(), p, p + size);
                    }
                }
                want.insert(want.end(), perChannel.begin(), perChannel.end());
            }
            EXPECT_EQ(s.out, want) << "format " << format << " mode " << mode;
        }
    }
}

TEST_F(AudioChain, DownmixFilterGivesStereoOrMonoOnEveryFormat)
{
    const double k = 1.0 / std::sqrt(2.0);
    for (AUDIO_DATA_FORMAT format : kFilterFormats) {
        for (bool mono : {false, true}) {
            Stage s(QStringLiteral("TDownmix"), format, 0x60F); // 5.1 with side channels
            TStringList params;
            params.Add(mono ? QStringLiteral("TDownmix.target=dtMono") : QStringLiteral("TDownmix.target=dtStereo"));
            ASSERT_TRUE(s.p.filter()->SetParameters(&params));
            ASSERT_TRUE(s.init());
            EXPECT_EQ(s.p.Audio_Out()->mask(), mono ? 0x4u : 0x3u);
            EXPECT_EQ(s.p.Audio_Out()->format(), format);
            const int n = 300;
            const std::vector<std::uint8_t> frames = randomFrames(format, 6, n, 5);
            s.feed(frames, n);
            const int outs = mono ? 1 : 2, size = sample_size(format);
            ASSERT_EQ(s.out.size(), static_cast<std::size_t>(n * outs * size));
            const ESampleType t = *KernelSampleType(format);
            const double lsb = t == ESampleType::S16 ? 1.0 / 32768 : t == ESampleType::S24 ? 1.0 / 8388608 : 0;
            const auto read = [&](const std::uint8_t *p) {
                float v;
                (t == ESampleType::S16 ? SampleKernelsPlain().S16ToF32
                 : t == ESampleType::S24
                     ? SampleKernelsPlain().S24ToF32
                     : [](const std::uint8_t *src, float *d, std::size_t) { std::memcpy(d, src, 4); })(p, &v, 1);
                return static_cast<double>(v);
            };
            const auto in = [&](int f, int c) {
                return read(frames.data() + (planar(format) ? (c * n + f) : (f * 6 + c)) * size);
            };
            double worst = 0;
            for (int f = 0; f < n; ++f) {
                // Slots: FL FR FC LFE SL SR.
                const double l = in(f, 0) + k * in(f, 2) + k * in(f, 4);
                const double r = in(f, 1) + k * in(f, 2) + k * in(f, 5);
                const double want[2] = {mono ? k * (in(f, 0) + in(f, 1)) + in(f, 2) + 0.5 * (in(f, 4) + in(f, 5)) : l,
                                        r};
                for (int o = 0; o < outs; ++o) {
                    double w = want[o];
                    if (lsb > 0)
                        w = std::clamp(w, -1.0, 1.0 - lsb);
                    worst = std::max(worst, std::fabs(read(s.out.data() + (o * n + f) * size) - w));
                }
            }
            EXPECT_LE(worst, lsb > 0 ? 0.5 * lsb + 1e-6 : 4e-6) << "format " << format << " mono " << mono;
        }
    }
}

} // namespace
} // namespace zel::audio

#include "chain_test.moc"
