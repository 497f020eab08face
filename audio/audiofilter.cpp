#include "audio/audiofilter.h"

#include "audio/audioprocessor.h"
#include "audio/properties.h"

#include <algorithm>

namespace zel::audio {

TAudioFilterFactory *AudioFilterFactory = nullptr;

TAudioFilterBase::TAudioFilterBase() : FParameters(new framework::TStringList(this)) {}

TAudioFilterBase::~TAudioFilterBase()
{
    delete FParameters;
    FParameters = nullptr;
}

bool TAudioFilterBase::GetByPass() const
{
    return FBypass;
}

void TAudioFilterBase::SetByPass(bool value)
{
    FBypass = value;
}

bool TAudioFilterBase::Init(TAudioProcessor *processor)
{
    Fin_audio = processor ? processor->Audio_In() : nullptr;
    Fout_audio = processor ? processor->Audio_Out() : nullptr;
    return true;
}

void TAudioFilterBase::Flush(QObject *) {}

framework::TStrings *TAudioFilterBase::Parameters()
{
    FParameters->Clear();
    SaveProperties(ShortClassName(this) + QLatin1Char('.'), this, FParameters);
    return FParameters;
}

bool TAudioFilterBase::SetParameters(const framework::TStrings *lines)
{
    return LoadProperties(ShortClassName(this) + QLatin1Char('.'), this, lines);
}

void TAudioFilterDeleter::operator()(TAudioFilterBase *filter) const
{
    if (!filter)
        return;
    filter->UnInit();
    delete filter;
}

QString TAudioFilterClassInfo::ClassName() const
{
    return ShortClassName(meta);
}

TAudioFilterClass TAudioFilterFactory::find(const QString &name) const
{
    for (TAudioFilterClass cls : m_classes) {
        if (cls->ClassName().compare(name, Qt::CaseInsensitive) == 0)
            return cls;
    }
    return nullptr;
}

void TAudioFilterFactory::Add(TAudioFilterClass cls)
{
    if (!cls)
        return;
    std::lock_guard lock(m_lock);
    if (std::find(m_classes.begin(), m_classes.end(), cls) == m_classes.end())
        m_classes.push_back(cls);
}

bool TAudioFilterFactory::have_filter(const QString &name) const
{
    std::lock_guard lock(m_lock);
    return find(name) != nullptr;
}

TAudioFilterClass TAudioFilterFactory::GetFilterclass(const QString &name) const
{
    std::lock_guard lock(m_lock);
    return find(name);
}

TAudioFilterPtr TAudioFilterFactory::GetFilter(const QString &name) const
{
    std::lock_guard lock(m_lock);
    TAudioFilterClass cls = find(name);
    return TAudioFilterPtr(cls ? cls->create() : nullptr);
}

int TAudioFilterFactory::Count() const
{
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_classes.size());
}

QStringList TAudioFilterFactory::ClassNames() const
{
    std::lock_guard lock(m_lock);
    QStringList names;
    for (TAudioFilterClass cls : m_classes)
        names << cls->ClassName();
    return names;
}

} // namespace zel::audio
