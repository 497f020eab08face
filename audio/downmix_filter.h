#pragma once
// The down-mix filter: any channel layout of the channel tables to stereo
// (front left, front right) or mono (front center), with the ITU-R BS.775
// coefficients of DownmixMatrix and, with `normalise`, scaled so that no
// output can clip. Formats as the gain filter.

#include "audio/audiofilter.h"

#include <vector>

namespace zel::audio {

class TDownmix : public TAudioFilterBase
{
    Q_OBJECT
    Q_PROPERTY(TDownmixTarget target READ target WRITE set_target)
    Q_PROPERTY(bool normalise READ normalise WRITE set_normalise)

public:
    enum TDownmixTarget { dtStereo, dtMono };
    Q_ENUM(TDownmixTarget)

    TDownmix() = default;

    TDownmixTarget target() const { return Ftarget; }
    void set_target(TDownmixTarget value) { Ftarget = value; }
    bool normalise() const { return Fnormalise; }
    void set_normalise(bool value) { Fnormalise = value; }

    /// The output takes the input's format and rate, the target's channels
    /// and owned memory; false for a format the kernels do not take.
    bool Init(TAudioProcessor *processor) override;
    void Filter(QObject *Sender) override;
    void UnInit() override;

    /// The coefficients in use ([output][input]), made for the input's
    /// channels as they are when Filter runs.
    const std::vector<float> &matrix() const { return m_matrix; }

private:
    void prepare();

    TDownmixTarget Ftarget = dtStereo;
    bool Fnormalise = false;
    std::vector<std::uint8_t> m_definitions;
    std::vector<float> m_matrix;
    bool m_matrixNormalised = false;
    TDownmixTarget m_matrixTarget = dtStereo;
};

/// The down-mix filter module's start-up: adds TDownmix to AudioFilterFactory.
void InitialiseDownmixFilter();

} // namespace zel::audio
