#include "chain.h"

#include "audio/properties.h"
#include "framework/convert.h"
#include "framework/rtti.h"

#include <cstring>

namespace zel::zelaudio {

using namespace zel::audio;
using namespace zel::framework;

namespace {

std::string text(const QString &s)
{
    return s.toStdString();
}

// The factory's class for a command-line name: as given, or with "T" before it.
QString resolveFilter(const QString &name)
{
    if (AudioFilterFactory->have_filter(name))
        return AudioFilterFactory->GetFilterclass(name)->ClassName();
    if (AudioFilterFactory->have_filter(QLatin1Char('T') + name))
        return AudioFilterFactory->GetFilterclass(QLatin1Char('T') + name)->ClassName();
    return {};
}

// A value name for an enumeration setting: as given, or a value whose name
// is the given text after its lower-case prefix ("stereo" for dtStereo).
QString enumValue(const TPropInfo &p, const QString &value)
{
    if (GetEnumValue(p, value) >= 0)
        return value;
    for (const QString &name : p.ValueNames()) {
        int at = 0;
        while (at < name.size() && name.at(at).isLower())
            ++at;
        if (at > 0 && at < name.size() && name.mid(at).compare(value, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

QString settingNames(const QObject *filter)
{
    QStringList names;
    for (const TPropInfo &p : GetPropList(filter))
        names << p.Name();
    return names.join(QStringLiteral(", "));
}

// Checks one KEY=VALUE against the filter's published properties and writes
// it as the parameter line the filter reads.
bool settingLine(const TAudioFilterBase *filter, const QString &key, const QString &value, QString &line,
                 std::string &error)
{
    const QString cls = ShortClassName(filter);
    const TPropInfo p = GetPropInfo(filter, key);
    if (!p.isValid()) {
        error = "filter " + text(cls) + " has no setting '" + text(key) + "' (settings: " + text(settingNames(filter))
                + ")";
        return false;
    }
    QString v = value;
    bool ok = true;
    switch (p.Kind()) {
    case tkFloat: ok = TryStrToFloat(value, QLatin1Char('.')).has_value(); break;
    case tkInteger:
    case tkInt64: ok = TryStrToInt64(value).has_value(); break;
    case tkEnumeration:
        v = enumValue(p, value);
        ok = !v.isEmpty();
        break;
    default: break;
    }
    if (!ok) {
        error = "filter " + text(cls) + ": '" + text(value) + "' is not a value of " + text(p.Name());
        if (!p.ValueNames().isEmpty())
            error += " (" + text(p.ValueNames().join(QStringLiteral(", "))) + ")";
        return false;
    }
    line = cls + QLatin1Char('.') + p.Name() + QLatin1Char('=') + v;
    return true;
}

} // namespace

bool ParseFilterChoice(const QString &arg, TFilterChoice &choice, std::string &error)
{
    const qsizetype colon = arg.indexOf(QLatin1Char(':'));
    choice.name = arg.left(colon).trimmed();
    choice.settings.clear();
    if (choice.name.isEmpty()) {
        error = "--filter needs a filter name";
        return false;
    }
    if (colon < 0)
        return true;
    for (const QString &item : arg.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            error = "filter setting '" + text(item) + "' is not KEY=VALUE";
            return false;
        }
        choice.settings.emplace_back(item.left(eq).trimmed(), item.mid(eq + 1).trimmed());
    }
    return true;
}

bool TChain::Build(const TAudioIO &input, const std::vector<TFilterChoice> &choices, std::string &error)
{
    m_source.Assign(&input);
    const TAudioIO *shape = &m_source;
    for (const TFilterChoice &choice : choices) {
        const QString cls = resolveFilter(choice.name);
        if (cls.isEmpty()) {
            error = "unknown filter '" + text(choice.name)
                    + "' (filters: " + text(AudioFilterFactory->ClassNames().join(QStringLiteral(", "))) + ")";
            return false;
        }
        auto stage = std::make_unique<TAudioProcessor>();
        stage->set_filter_name(cls);
        TAudioFilterBase *filter = stage->filter();
        TStringList lines;
        for (const auto &[key, value] : choice.settings) {
            QString line;
            if (!settingLine(filter, key, value, line, error))
                return false;
            lines.Add(line);
        }
        filter->SetParameters(&lines);
        stage->Set_Input(const_cast<TAudioIO *>(shape));
        stage->Audio_In()->set_sample_count(0);
        stage->Audio_In()->set_own_buffer(true);
        if (!stage->Init()) {
            error = "filter " + text(cls) + " cannot process "
                    + text(QString::fromLatin1(QMetaEnum::fromType<AUDIO_DATA_FORMAT>().valueToKey(shape->format())))
                    + " with " + std::to_string(shape->ChannelCount()) + " channels";
            return false;
        }
        filter->SetByPass(false);
        if (!m_stages.empty()) {
            TAudioProcessor *next = stage.get();
            m_stages.back()->Audio_Out()->SetPostData(
                {[next](QObject *Sender, TAudioIO *Src) { next->Audio_In()->Submit(Sender, Src); }});
        }
        shape = stage->Audio_Out();
        m_stages.push_back(std::move(stage));
    }
    if (!m_stages.empty())
        m_stages.back()->Audio_Out()->SetPostData({[this](QObject *, TAudioIO *out) { m_ok = deliver(out) && m_ok; }});
    return true;
}

const TAudioIO &TChain::Output() const
{
    return m_stages.empty() ? m_source : *m_stages.back()->Audio_Out();
}

bool TChain::deliver(TAudioIO *out)
{
    // Interleaves the output's channels into frames, whatever their layout.
    const int n = out->sample_count(), size = out->sample_size(), channels = out->ChannelCount();
    m_frames.resize(static_cast<std::size_t>(n) * size * channels);
    for (int c = 0; c < channels; ++c) {
        const TAudioChannelBase *ch = out->Channels(c);
        for (int k = 0; k < n; ++k)
            std::memcpy(&m_frames[(static_cast<std::size_t>(k) * channels + c) * size],
                        ch->sample_buffer() + static_cast<std::ptrdiff_t>(k) * ch->sample_offset(), size);
    }
    out->SetConsumedSamples(n);
    return !m_sink || m_sink(m_frames.data(), n);
}

bool TChain::Push(std::uint8_t *frames, int count)
{
    if (m_stages.empty())
        return !m_sink || m_sink(frames, count);
    m_ok = true;
    m_stages.front()->Audio_In()->Submit_buffer(nullptr, frames, count);
    return m_ok;
}

std::vector<std::string> DescribeFilters()
{
    std::vector<std::string> lines;
    for (const QString &cls : AudioFilterFactory->ClassNames()) {
        TAudioFilterPtr f = AudioFilterFactory->GetFilter(cls);
        std::string line = text(cls.mid(cls.startsWith(QLatin1Char('T')) ? 1 : 0)) + ":";
        for (const TPropInfo &p : GetPropList(f.get())) {
            line += " " + text(p.Name()) + "=";
            const QStringList values = p.ValueNames();
            line += values.isEmpty() ? text(GetPropText(f.get(), p)) : text(values.join(QLatin1Char('|')));
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace zel::zelaudio
