#include "audio/module.h"

#include "audio/audiofilter.h"
#include "audio/downmix_filter.h"
#include "audio/gain_filter.h"

namespace zel::audio {

void InitialiseAudio()
{
    if (AudioFilterFactory)
        return;
    AudioFilterFactory = new TAudioFilterFactory;
    InitialiseGainFilter();
    InitialiseDownmixFilter();
}

void FinaliseAudio()
{
    delete AudioFilterFactory;
    AudioFilterFactory = nullptr;
}

} // namespace zel::audio
