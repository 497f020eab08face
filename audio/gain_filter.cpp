#include "audio/gain_filter.h"

#include "audio/audioprocessor.h"
#include "audio/filter_io_p.h"

#include <cmath>

namespace zel::audio {

bool TGain::Init(TAudioProcessor *processor)
{
    TAudioFilterBase::Init(processor);
    if (!Fin_audio || !Fout_audio || !KernelSampleType(Fin_audio->format()) ||
        Fin_audio->ChannelCount() > kMaxMixChannels)
        return false;
    Fout_audio->set_own_buffer(false);
    Fout_audio->Assign(Fin_audio);
    Fout_audio->set_sample_count(0);
    Fout_audio->set_own_buffer(true);
    return true;
}

void TGain::Filter(QObject *Sender)
{
    if (!Fin_audio || !Fout_audio)
        return;
    const auto type = KernelSampleType(Fin_audio->format());
    const int n = Fin_audio->sample_count();
    if (!type || Fout_audio->format() != Fin_audio->format() || !Fout_audio->own_buffer()) {
        Fout_audio->Submit(Sender, Fin_audio);
        return;
    }
    const int first = Fout_audio->AppendFrom(Fin_audio);
    Fin_audio->set_sample_count(0);
    if (first >= 0 && n > 0 && detail::channelsHaveMemory(Fout_audio)) {
        const std::vector<TChannelRef> refs = detail::channelRefs(Fout_audio, first);
        const float linear = static_cast<float>(std::pow(10.0, Fgain / 20.0));
        ApplyGain(*type, refs.data(), static_cast<int>(refs.size()), static_cast<std::size_t>(n), linear,
                  Fmode == gmSoftLimit ? EGainLaw::SoftLimit : EGainLaw::HardClip);
    }
    Fout_audio->Post(Sender);
}

void TGain::UnInit()
{
    Fin_audio = nullptr;
    Fout_audio = nullptr;
}

void InitialiseGainFilter()
{
    if (AudioFilterFactory)
        AudioFilterFactory->Add(AudioFilterClassOf<TGain>());
}

} // namespace zel::audio
