#pragma once
// The gain filter: multiplies every sample by `gain` decibels and limits the
// result by `mode` (hard clip at full scale, or a soft limit that bends
// values above half scale towards full scale). Formats: AD_PCM16LE,
// AD_PCM24LE, AD_PCM32F, AD_LINEAR32F (and the planar AD_LINEAR16/24).

#include "audio/audiofilter.h"

namespace zel::audio {

class TGain : public TAudioFilterBase
{
    Q_OBJECT
    Q_PROPERTY(double gain READ gain WRITE set_gain)
    Q_PROPERTY(TGainMode mode READ mode WRITE set_mode)

public:
    enum TGainMode { gmHardClip, gmSoftLimit };
    Q_ENUM(TGainMode)

    TGain() = default;

    double gain() const { return Fgain; }
    void set_gain(double value) { Fgain = value; }
    TGainMode mode() const { return Fmode; }
    void set_mode(TGainMode value) { Fmode = value; }

    /// The output takes the input's format, rate and channel map, with owned
    /// memory; false for a format the kernels do not take.
    bool Init(TAudioProcessor *processor) override;
    void Filter(QObject *Sender) override;
    void UnInit() override;

private:
    double Fgain = 0.0;
    TGainMode Fmode = gmHardClip;
};

/// The gain filter module's start-up: adds TGain to AudioFilterFactory.
void InitialiseGainFilter();

} // namespace zel::audio
