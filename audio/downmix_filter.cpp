#include "audio/downmix_filter.h"

#include "audio/audioprocessor.h"
#include "audio/channels.h"
#include "audio/filter_io_p.h"

namespace zel::audio {

bool TDownmix::Init(TAudioProcessor *processor)
{
    TAudioFilterBase::Init(processor);
    if (!Fin_audio || !Fout_audio || !KernelSampleType(Fin_audio->format()) ||
        Fin_audio->ChannelCount() > kMaxMixChannels)
        return false;
    Fout_audio->set_own_buffer(false);
    Fout_audio->set_format(Fin_audio->format());
    Fout_audio->set_sample_rate(Fin_audio->sample_rate());
    Fout_audio->set_relation(CHR_NONE);
    Fout_audio->set_sample_count(0);
    Fout_audio->set_mask(Ftarget == dtStereo ? ChannelMaskBits[CH_FRONT_LEFT] | ChannelMaskBits[CH_FRONT_RIGHT]
                                             : ChannelMaskBits[CH_FRONT_CENTER]);
    Fout_audio->set_own_buffer(true);
    m_matrix.clear();
    return true;
}

void TDownmix::prepare()
{
    std::vector<std::uint8_t> defs = detail::channelDefinitions(Fin_audio);
    if (!m_matrix.empty() && defs == m_definitions && m_matrixNormalised == Fnormalise && m_matrixTarget == Ftarget)
        return;
    const std::vector<double> m =
        DownmixMatrix(defs.data(), static_cast<int>(defs.size()),
                      Ftarget == dtStereo ? EDownmixTarget::Stereo : EDownmixTarget::Mono, Fnormalise);
    m_matrix.assign(m.begin(), m.end());
    m_definitions = std::move(defs);
    m_matrixNormalised = Fnormalise;
    m_matrixTarget = Ftarget;
}

void TDownmix::Filter(QObject *Sender)
{
    if (!Fin_audio || !Fout_audio)
        return;
    const auto type = KernelSampleType(Fin_audio->format());
    const int n = Fin_audio->sample_count();
    const int outputs = Ftarget == dtStereo ? 2 : 1;
    if (!type || Fout_audio->format() != Fin_audio->format() || !Fout_audio->own_buffer() ||
        Fout_audio->ChannelCount() != outputs || Fin_audio->ChannelCount() > kMaxMixChannels) {
        Fout_audio->Submit(Sender, Fin_audio);
        return;
    }
    if (n > 0 && Fin_audio->ChannelCount() > 0 && detail::channelsHaveMemory(Fin_audio)) {
        prepare();
        const int first = Fout_audio->sample_count();
        Fout_audio->FillSamples(n);
        if (Fout_audio->sample_count() == first + n) {
            const std::vector<TConstChannelRef> in = detail::constChannelRefs(Fin_audio, 0);
            const std::vector<TChannelRef> out = detail::channelRefs(Fout_audio, first);
            MixChannels(*type, in.data(), static_cast<int>(in.size()), *type, out.data(), outputs, m_matrix.data(),
                        static_cast<std::size_t>(n));
        }
    }
    Fin_audio->set_sample_count(0);
    Fout_audio->Post(Sender);
}

void TDownmix::UnInit()
{
    Fin_audio = nullptr;
    Fout_audio = nullptr;
}

void InitialiseDownmixFilter()
{
    if (AudioFilterFactory)
        AudioFilterFactory->Add(AudioFilterClassOf<TDownmix>());
}

} // namespace zel::audio
