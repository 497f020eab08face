// The in-code lookup and applying a language file, against Qt's QTranslator
// on a .qm file (made by lrelease) and gettext's dgettext on a .mo file (made
// by msgfmt), all three holding the same 10,000 translated strings, in the
// same process. The ratios are printed at the end.
#include "framework/inifile.h"
#include "localisation/localiser.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <libintl.h>
#include <map>
#include <string>
#include <vector>

using namespace zel::localisation;

namespace {

constexpr int kStrings = 10000;
const char *const kDomain = "zelbench";
const char *const kContext = "Launcher";

QString original(int i)
{
    return QStringLiteral("Burn the project number %1 to a disc").arg(i);
}
QString translation(int i)
{
    return QStringLiteral("Graver le projet numéro %1 sur un disque").arg(i);
}
QString absent(int i)
{
    return QStringLiteral("A text nobody translated, number %1").arg(i);
}

/// The three catalogues, written once into a temporary folder.
struct Catalogues {
    QTemporaryDir dir;
    QString languageFile;     // Windows path of our language file
    QString languageHostFile; // the same file as this system names it
    QString qmFile;
    std::vector<QString> present, missing;
    std::vector<QByteArray> presentUtf8, missingUtf8;

    Catalogues()
    {
        qputenv("ZEL_PREFIX", dir.filePath("prefix").toLocal8Bit());
        for (int i = 0; i < kStrings; ++i) {
            present.push_back(original(i));
            missing.push_back(absent(i));
            presentUtf8.push_back(original(i).toUtf8());
            missingUtf8.push_back(absent(i).toUtf8());
        }
        writeLanguageFile();
        writeQm();
        writeMo();
    }

    static void run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
            std::exit(1);
        }
    }

    void writeLanguageFile()
    {
        TLocaliser writer(nullptr);
        writer.set_revision(6);
        for (int i = 0; i < kStrings; ++i) {
            TStored_string *s = writer.in_code()->direct_add(original(i));
            s->set_locale(translation(i));
            s->set_locale_rev(6);
        }
        TLocale_file file(&writer);
        zel::framework::TIniFile ini;
        file.WriteTo(ini);
        const QString host = dir.filePath("STARTER_France.ini");
        ini.SaveToFile(host);
        languageHostFile = host;
        languageFile = zel::platform::windowsPath(host);
    }

    void writeQm()
    {
        QString ts = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                    "<TS version=\"2.1\" language=\"fr_FR\"><context><name>%1</name>\n")
                         .arg(QLatin1String(kContext));
        for (int i = 0; i < kStrings; ++i)
            ts += QStringLiteral("<message><source>%1</source><translation>%2</translation></message>\n")
                      .arg(original(i).toHtmlEscaped(), translation(i).toHtmlEscaped());
        ts += QStringLiteral("</context></TS>\n");
        QFile f(dir.filePath("fr.ts"));
        f.open(QIODevice::WriteOnly);
        f.write(ts.toUtf8());
        f.close();
        qmFile = dir.filePath("fr.qm");
        run(QStringLiteral(ZEL_LRELEASE), {QStringLiteral("-silent"), f.fileName(), QStringLiteral("-qm"), qmFile});
    }

    void writeMo()
    {
        QString po = QStringLiteral("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n");
        for (int i = 0; i < kStrings; ++i)
            po += QStringLiteral("\nmsgid \"%1\"\nmsgstr \"%2\"\n").arg(original(i), translation(i));
        QFile f(dir.filePath("fr.po"));
        f.open(QIODevice::WriteOnly);
        f.write(po.toUtf8());
        f.close();
        const QString messages = dir.filePath("fr/LC_MESSAGES");
        QDir().mkpath(messages);
        run(QStringLiteral(ZEL_MSGFMT), {QStringLiteral("-o"), messages + "/" + kDomain + ".mo", f.fileName()});
        // gettext looks catalogues up for the LANGUAGE list unless the
        // locale is plain "C"; C.UTF-8 exists everywhere.
        qputenv("LANGUAGE", "fr");
        std::setlocale(LC_ALL, "C.UTF-8");
        bindtextdomain(kDomain, dir.path().toLocal8Bit().constData());
        bind_textdomain_codeset(kDomain, "UTF-8");
    }
};

Catalogues &catalogues()
{
    static Catalogues c;
    return c;
}

/// The localiser with the language file applied, as after a selection.
TLocaliser &appliedLocaliser()
{
    static TLocaliser *loc = [] {
        auto *l = new TLocaliser(nullptr);
        l->set_revision(6);
        for (const QString &s : catalogues().present)
            l->in_code()->direct_add(s);
        TLocale_file file(l);
        if (!file.Load(catalogues().languageFile) || !l->apply_translation_file(&file)
            || in_code_lookup(original(7)) != translation(7)) {
            std::fprintf(stderr, "the language file did not apply\n");
            std::exit(1);
        }
        return l;
    }();
    return *loc;
}

QTranslator &translator()
{
    static QTranslator *t = [] {
        auto *tr = new QTranslator;
        if (!tr->load(catalogues().qmFile)
            || tr->translate(kContext, catalogues().presentUtf8[7].constData()) != translation(7)) {
            std::fprintf(stderr, "the .qm file did not load\n");
            std::exit(1);
        }
        return tr;
    }();
    return *t;
}

void checkGettext()
{
    if (QString::fromUtf8(dgettext(kDomain, catalogues().presentUtf8[7].constData())) != translation(7)) {
        std::fprintf(stderr, "gettext found no translation\n");
        std::exit(1);
    }
}

void BM_InCodeLookupPresent(benchmark::State &state)
{
    appliedLocaliser();
    const auto &keys = catalogues().present;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in_code_lookup(keys[i]));
        i = (i + 1) % keys.size();
    }
}

void BM_InCodeLookupAbsent(benchmark::State &state)
{
    appliedLocaliser();
    const auto &keys = catalogues().missing;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in_code_lookup(keys[i]));
        i = (i + 1) % keys.size();
    }
}

void BM_QTranslatorPresent(benchmark::State &state)
{
    QTranslator &tr = translator();
    const auto &keys = catalogues().presentUtf8;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tr.translate(kContext, keys[i].constData()));
        i = (i + 1) % keys.size();
    }
}

void BM_QTranslatorAbsent(benchmark::State &state)
{
    QTranslator &tr = translator();
    const auto &keys = catalogues().missingUtf8;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tr.translate(kContext, keys[i].constData()));
        i = (i + 1) % keys.size();
    }
}

void BM_DgettextPresent(benchmark::State &state)
{
    checkGettext();
    const auto &keys = catalogues().presentUtf8;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dgettext(kDomain, keys[i].constData()));
        i = (i + 1) % keys.size();
    }
}

void BM_DgettextAbsent(benchmark::State &state)
{
    checkGettext();
    const auto &keys = catalogues().missingUtf8;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dgettext(kDomain, keys[i].constData()));
        i = (i + 1) % keys.size();
    }
}

/// Reads the 10,000-string language file from disk and applies it.
void BM_ApplyLanguageFile(benchmark::State &state)
{
    TLocaliser &l = appliedLocaliser();
    TLocale_file file(&l);
    file.Load(catalogues().languageFile);
    for (auto _ : state)
        benchmark::DoNotOptimize(l.apply_translation_file(&file));
    state.counters["strings"] = l.in_code()->nb_valid_locales();
}

/// What any apply pays before its first string: the language file's bytes
/// read from disk and decoded from UTF-16.
void BM_ReadLanguageFileBytes(benchmark::State &state)
{
    const QString host = catalogues().languageHostFile;
    for (auto _ : state) {
        QFile f(host);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(zel::framework::decodeUtf16Le(f.readAll()));
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(host).size());
}

/// Reading and parsing the language file into the INI layer, without
/// applying anything.
void BM_ParseLanguageFile(benchmark::State &state)
{
    const QString host = catalogues().languageHostFile;
    for (auto _ : state) {
        zel::framework::TIniFile ini(host);
        benchmark::DoNotOptimize(ini.loaded());
    }
}

/// Loads the same strings from the .qm file into a new translator.
void BM_QTranslatorLoad(benchmark::State &state)
{
    for (auto _ : state) {
        QTranslator tr;
        benchmark::DoNotOptimize(tr.load(catalogues().qmFile));
    }
}

/// Loads the .qm file and translates every string once, as applying a
/// language file writes every translation.
void BM_QTranslatorLoadAndTranslateAll(benchmark::State &state)
{
    const auto &keys = catalogues().presentUtf8;
    for (auto _ : state) {
        QTranslator tr;
        benchmark::DoNotOptimize(tr.load(catalogues().qmFile));
        for (const QByteArray &k : keys)
            benchmark::DoNotOptimize(tr.translate(kContext, k.constData()));
    }
}

BENCHMARK(BM_InCodeLookupPresent);
BENCHMARK(BM_QTranslatorPresent);
BENCHMARK(BM_DgettextPresent);
BENCHMARK(BM_InCodeLookupAbsent);
BENCHMARK(BM_QTranslatorAbsent);
BENCHMARK(BM_DgettextAbsent);
BENCHMARK(BM_ApplyLanguageFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLanguageFileBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseLanguageFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTranslatorLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTranslatorLoadAndTranslateAll)->Unit(benchmark::kMillisecond);

/// Keeps each benchmark's time per iteration (the median when repetitions
/// are aggregated).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Iteration || median)
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char *ours, const char *peer) {
        const auto a = reporter.times.find(ours), b = reporter.times.find(peer);
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf("%s / %s: %.2f\n", ours, peer, a->second / b->second);
    };
    ratio("BM_InCodeLookupPresent", "BM_QTranslatorPresent");
    ratio("BM_InCodeLookupPresent", "BM_DgettextPresent");
    ratio("BM_InCodeLookupAbsent", "BM_QTranslatorAbsent");
    ratio("BM_InCodeLookupAbsent", "BM_DgettextAbsent");
    ratio("BM_ApplyLanguageFile", "BM_QTranslatorLoad");
    ratio("BM_ApplyLanguageFile", "BM_QTranslatorLoadAndTranslateAll");
    ratio("BM_ReadLanguageFileBytes", "BM_QTranslatorLoad");
    ratio("BM_ParseLanguageFile", "BM_QTranslatorLoad");
    ratio("BM_ApplyLanguageFile", "BM_ParseLanguageFile");
    benchmark::Shutdown();
    return 0;
}
