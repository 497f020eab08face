#pragma once
// The filter chain of zelaudio: one TAudioProcessor per --filter, each
// stage's output submitted into the next stage's input, the last output
// handed to a sink.

#include "audio/audioprocessor.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zel::zelaudio {

/// One --filter argument: a filter name and its KEY=VALUE settings.
struct TFilterChoice {
    QString name;
    std::vector<std::pair<QString, QString>> settings;
};

/// Parses "NAME[:KEY=VALUE[,KEY=VALUE...]]"; false with a reason.
bool ParseFilterChoice(const QString &text, TFilterChoice &choice, std::string &error);

class TChain
{
public:
    /// Receives each block the last stage posts (interleaved frames of the
    /// output's channels); false stops the run.
    using TSink = std::function<bool(const std::uint8_t *frames, int count)>;

    /// Builds the stages for `input`'s shape; false with a reason for an
    /// unknown filter, setting or value, or a filter that cannot take what
    /// reaches it.
    bool Build(const audio::TAudioIO &input, const std::vector<TFilterChoice> &choices, std::string &error);
    /// The shape of what the chain delivers.
    const audio::TAudioIO &Output() const;
    void SetSink(TSink sink) { m_sink = std::move(sink); }
    /// Runs `count` interleaved frames of the input's shape through the chain.
    bool Push(std::uint8_t *frames, int count);

private:
    bool deliver(audio::TAudioIO *out);

    audio::TAudioIO m_source;
    std::vector<std::unique_ptr<audio::TAudioProcessor>> m_stages;
    std::vector<std::uint8_t> m_frames;
    TSink m_sink;
    bool m_ok = true;
};

/// The lines zelaudio --list prints: each filter and its settings.
std::vector<std::string> DescribeFilters();

} // namespace zel::zelaudio
