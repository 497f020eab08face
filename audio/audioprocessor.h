#pragma once
// One stage of an audio chain: an input and an output description and the
// filter between them. Posting data into the input runs the stage; a stage
// without a filter, or whose filter is bypassed, moves its input to its
// output unchanged (by channel definition).
//
//     TAudioProcessor stage;
//     stage.set_filter_name("TGain");
//     stage.Set_Input(&source);     // format, rate, channel map
//     stage.Init();

#include "audio/audiofilter.h"
#include "audio/audioio.h"

#include <QString>

namespace zel::audio {

class TAudioProcessor : public framework::TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE set_name)
    Q_PROPERTY(QString filter_name READ filter_name WRITE set_filter_name)
    Q_PROPERTY(zel::audio::TAudioIO *Audio_In READ Audio_In WRITE set_Audio_In)
    Q_PROPERTY(zel::audio::TAudioIO *Audio_Out READ Audio_Out WRITE set_Audio_Out)

public:
    /// Creates both descriptions (owned by this processor) and binds the
    /// input's PostData to DoFilter.
    Q_INVOKABLE explicit TAudioProcessor(zel::framework::TCollection *Collection = nullptr);
    /// Frees the output, the input, then the filter.
    ~TAudioProcessor() override;

    /// Runs the stage on the input's valid samples.
    virtual void DoFilter(QObject *Sender);
    virtual bool Getout_defined_by_in() const;
    /// Assigns AudioIo (format, rate, channel map; buffers stay) to the
    /// input / output; false when AudioIo is null.
    virtual bool Set_Input(TAudioIO *AudioIo);
    virtual bool Set_Output(TAudioIO *AudioIo);

    /// False unless both descriptions and a filter exist; otherwise the
    /// filter's Init with this processor.
    bool Init();

    QString name() const { return Fname; }
    void set_name(const QString &value) { Fname = value; }
    /// The filter's class name, or "" without a filter.
    QString filter_name() const;
    /// Replaces the filter by a new one of the class named `value` from
    /// AudioFilterFactory (none when the name is unknown).
    void set_filter_name(const QString &value);
    TAudioIO *Audio_In() const { return FAudio_In; }
    void set_Audio_In(TAudioIO *value) { Set_Input(value); }
    TAudioIO *Audio_Out() const { return FAudio_Out; }
    void set_Audio_Out(TAudioIO *value) { Set_Output(value); }
    TAudioFilterBase *filter() const { return FFilter.get(); }
    bool out_defined_by_in() const { return Getout_defined_by_in(); }

protected:
    TAudioIO *FAudio_Out;
    TAudioIO *FAudio_In;
    TAudioFilterPtr FFilter;
    QString Fname;
};

} // namespace zel::audio
