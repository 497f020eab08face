#include "audio/audioprocessor.h"

#include "audio/properties.h"

namespace zel::audio {

TAudioProcessor::TAudioProcessor(framework::TCollection *Collection)
    : TCollectionItem(Collection), FAudio_Out(new TAudioIO(this)), FAudio_In(new TAudioIO(this))
{
    FAudio_In->SetPostData({[this](QObject *Sender, TAudioIO *) { DoFilter(Sender); }});
}

TAudioProcessor::~TAudioProcessor()
{
    delete FAudio_Out;
    FAudio_Out = nullptr;
    delete FAudio_In;
    FAudio_In = nullptr;
    FFilter.reset();
}

void TAudioProcessor::DoFilter(QObject *Sender)
{
    // Without a filter the stage passes its input through, as a bypassed
    // filter does, so that data posted before the host chose a filter is
    // not lost.
    if (!FFilter || FFilter->ByPass())
        FAudio_Out->Submit(Sender, FAudio_In);
    else
        FFilter->Filter(Sender);
}

bool TAudioProcessor::Getout_defined_by_in() const
{
    return false;
}

bool TAudioProcessor::Set_Input(TAudioIO *AudioIo)
{
    if (!AudioIo)
        return false;
    FAudio_In->Assign(AudioIo);
    return true;
}

bool TAudioProcessor::Set_Output(TAudioIO *AudioIo)
{
    if (!AudioIo)
        return false;
    FAudio_Out->Assign(AudioIo);
    return true;
}

bool TAudioProcessor::Init()
{
    if (!FAudio_In || !FAudio_Out || !FFilter)
        return false;
    return FFilter->Init(this);
}

QString TAudioProcessor::filter_name() const
{
    return FFilter ? ShortClassName(FFilter.get()) : QString();
}

void TAudioProcessor::set_filter_name(const QString &value)
{
    FFilter.reset();
    if (AudioFilterFactory)
        FFilter = AudioFilterFactory->GetFilter(value);
}

} // namespace zel::audio
