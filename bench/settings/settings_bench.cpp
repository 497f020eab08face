// The launcher's per-click cost: LoadFromRegistry of the suite settings (read
// every value from a snapshot; a key in its stored form is not written back), against
// QSettings reading and writing the same 85 values to an INI file. Both run in
// the same process on the same disk; the ratios are printed at the end.

#include "settings/embersuitesettings.h"

#include <QMetaProperty>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using zel::settings::TEmberSuiteSettings;

// The 85 stored values of a settings object with their QSettings forms.
QList<QPair<QString, QVariant>> suiteValues(const TEmberSuiteSettings &s)
{
    QList<QPair<QString, QVariant>> values;
    const QMetaObject *mo = s.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (!p.isStored() || p.metaType().id() == qMetaTypeId<zel::framework::TNotifyEvent>())
            continue;
        QVariant v = p.read(&s);
        if (p.metaType().id() == QMetaType::QChar)
            v = int(v.value<QChar>().unicode());
        values.append({QString::fromLatin1(p.name()), v});
    }
    return values;
}

void BM_LoadFromRegistry(benchmark::State &state)
{
    TEmberSuiteSettings settings;
    settings.LoadFromRegistry(); // creates the key with every default
    for (auto _ : state)
        benchmark::DoNotOptimize(settings.LoadFromRegistry());
    state.counters["values"] = static_cast<double>(suiteValues(settings).size());
}

void BM_QSettingsIni(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("suite.ini"));
    const TEmberSuiteSettings defaults;
    const QList<QPair<QString, QVariant>> values = suiteValues(defaults);
    {
        QSettings ini(file, QSettings::IniFormat);
        for (const auto &[name, value] : values)
            ini.setValue(QStringLiteral("Settings/") + name, value);
    }
    for (auto _ : state) {
        // As the reload does: open, read every value, write every value back.
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Settings"));
        for (const auto &[name, value] : values)
            benchmark::DoNotOptimize(ini.value(name));
        for (const auto &[name, value] : values)
            ini.setValue(name, value);
        ini.endGroup();
        ini.sync();
    }
    state.counters["values"] = static_cast<double>(values.size());
}

BENCHMARK(BM_LoadFromRegistry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QSettingsIni)->Unit(benchmark::kMicrosecond);

// Prints as usual and keeps each benchmark's real and CPU time per
// iteration (the median when repetitions are aggregated).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Iteration || median)
                m_times[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    // A prefix of its own: the registry database and the computed folders of
    // the settings go there, never into the user's.
    QTemporaryDir prefix;
    qputenv("ZEL_PREFIX", prefix.path().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto peer = reporter.m_times.find("BM_QSettingsIni");
    for (const char *name : {"BM_LoadFromRegistry"}) {
        const auto ours = reporter.m_times.find(name);
        if (ours != reporter.m_times.end() && peer != reporter.m_times.end() && peer->second.real > 0
            && peer->second.cpu > 0)
            std::printf("%s / QSettings INI: real time ratio %.2f, CPU time ratio %.2f\n", name,
                        ours->second.real / peer->second.real, ours->second.cpu / peer->second.cpu);
    }
    benchmark::Shutdown();
    return 0;
}
