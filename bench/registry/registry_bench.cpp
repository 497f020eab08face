// Import and export of a .reg file of 1,000,000 values (1,000 keys of 1,000
// values: strings, DWORDs and binaries, as a registry editor writes them,
// UTF-16 LE) through the store, with the process's peak memory during each,
// beside the floor of the same work: plain SQLite inserting and reading the
// same rows with prepared statements in one transaction. Peak memory is the
// process's peak resident size during the case (reset before it), file and
// store pages in the page cache not counted. Each case runs once
// on a fresh file (they take seconds); the ratios are printed at the end.
// The same at a tenth of the size (100 keys) shows how time and memory grow.
// Then a key 10,000 levels deep is imported, exported and imported again.

#include "platform/regfile.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

using namespace zel::platform;

constexpr int kKeys = 1000;
constexpr int kValuesPerKey = 1000;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString path(const char *name)
{
    return scratch().filePath(QString::fromLatin1(name));
}

// The peak resident size since the last reset, in bytes.
double peakRss()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024.0;
    }
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

RegFileValue valueOf(int k, int v)
{
    const QString name = QStringLiteral("Value %1").arg(v);
    switch (v % 3) {
    case 0:
        return {name, false, RegType::String,
                regEncodeString(QStringLiteral("C:\\Program Files\\Zel\\%1\\%2.exe").arg(k).arg(v))};
    case 1: return {name, false, RegType::DWord, regEncodeDWord(uint32_t(k * 7919 + v))};
    default: return {name, false, RegType::Binary, QByteArray(16, char(v))};
    }
}

// Writes the .reg file of `keys` keys once.
const QString &regFile(int keys = kKeys)
{
    static std::map<int, QString> files;
    QString &file = files[keys];
    if (file.isEmpty()) {
        const QString f = path(QStringLiteral("values_%1.reg").arg(keys).toLatin1().constData());
        QFile out(f);
        out.open(QIODevice::WriteOnly);
        RegFileWriter writer(out);
        for (int k = 0; k < keys; ++k) {
            RegFileKey key{RegRoot::CurrentUser, QStringLiteral("Software\\Bench\\Key %1").arg(k), false, {}};
            for (int v = 0; v < kValuesPerKey; ++v)
                key.values.append(valueOf(k, v));
            writer.write(key);
        }
        file = f;
    }
    return file;
}

std::map<std::string, double> &seconds()
{
    static std::map<std::string, double> s;
    return s;
}

void report(benchmark::State &state, const std::string &name, double elapsed, double peak,
            const QString &file = regFile(), int keys = kKeys)
{
    const double fileBytes = double(QFileInfo(file).size());
    state.SetIterationTime(elapsed);
    if (keys > 0)
        state.counters["values"] = double(keys) * kValuesPerKey;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_over_file"] = peak / fileBytes;
    seconds()[name] = elapsed;
}

// Imports `file` into a fresh store `db`; the time and peak memory.
void importInto(benchmark::State &state, const std::string &name, const QString &file, const char *db, int keys = 0)
{
    QFile::remove(path(db));
    auto registry = Registry::openFile(path(db));
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    RegFileParse parse;
    const bool ok = importRegFile(*registry, in, RegFileOptions{}, false, &parse);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok)
        state.SkipWithError((parse.stopped + parse.errors.join(QLatin1Char(' '))).toUtf8().constData());
    report(state, name, elapsed, peakRss(), file, keys);
}

std::string sized(const char *what, int keys)
{
    return what + std::string(keys == kKeys ? "" : " " + std::to_string(keys * kValuesPerKey));
}

const char *storeOf(int keys)
{
    return keys == kKeys ? "import.db" : "import_small.db";
}

void BM_ImportRegFile(benchmark::State &state)
{
    const int keys = int(state.range(0));
    for (auto _ : state)
        importInto(state, sized("import", keys), regFile(keys), storeOf(keys), keys);
}

// Exports the tree `key` of the store `db` into `file`; the time and peak memory.
void exportFrom(benchmark::State &state, const std::string &name, const char *db, const QString &key, const char *file,
                int keys = 0)
{
    auto registry = Registry::openFile(path(db));
    resetPeak();
    const auto start = std::chrono::steady_clock::now();
    QSaveFile out(path(file));
    out.open(QIODevice::WriteOnly);
    QString error;
    const bool ok =
        exportRegTree(*registry, RegRoot::CurrentUser, key, out, RegFileFormat::Unicode, 1252, &error) && out.commit();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok)
        state.SkipWithError(error.toUtf8().constData());
    report(state, name, elapsed, peakRss(), path(file), keys);
}

void BM_ExportRegFile(benchmark::State &state)
{
    const int keys = int(state.range(0));
    for (auto _ : state)
        exportFrom(state, sized("export", keys), storeOf(keys), QStringLiteral("Software\\Bench"), "export.reg", keys);
}

// The floor: the same rows written and read by plain SQLite, names as text.
void BM_PlainSqliteInsert(benchmark::State &state)
{
    for (auto _ : state) {
        QFile::remove(path("plain.db"));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path("plain.db")).constData(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE vals(id INTEGER PRIMARY KEY, key INTEGER, name TEXT, type INTEGER, data BLOB,"
                     " UNIQUE(key, name));",
                     nullptr, nullptr, nullptr);
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4)", -1, &st, nullptr);
        for (int k = 0; k < kKeys; ++k) {
            for (int v = 0; v < kValuesPerKey; ++v) {
                const RegFileValue value = valueOf(k, v);
                const QByteArray name = value.name.toUtf8();
                sqlite3_bind_int(st, 1, k);
                sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(st, 3, int(value.type));
                sqlite3_bind_blob(st, 4, value.data.constData(), int(value.data.size()), SQLITE_TRANSIENT);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sqlite3_close(db);
        report(state, "plain insert", elapsed, peakRss());
    }
}

void BM_PlainSqliteRead(benchmark::State &state)
{
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path("plain.db")).constData(), &db);
        resetPeak();
        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY id", -1, &st, nullptr);
        qint64 bytes = 0;
        for (int k = 0; k < kKeys; ++k) {
            sqlite3_bind_int(st, 1, k);
            while (sqlite3_step(st) == SQLITE_ROW)
                bytes += sqlite3_column_bytes(st, 0) + sqlite3_column_bytes(st, 2);
            sqlite3_reset(st);
        }
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(st);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sqlite3_close(db);
        report(state, "plain read", elapsed, peakRss());
    }
}

// A key 10,000 levels deep: one section line (a 40 KB file) imported, the
// tree exported (one section per level, so the export's size grows with the
// square of the depth) and the export imported again. Every level opens from
// its parent's handle, so each costs its own size.
constexpr int kDepth = 10000;

const QString &deepFile()
{
    static const QString file = [] {
        QString key = QStringLiteral("Deep");
        for (int i = 0; i < kDepth; ++i)
            key += QStringLiteral("\\k");
        const QString f = path("deep.reg");
        QFile out(f);
        out.open(QIODevice::WriteOnly);
        RegFileWriter writer(out);
        writer.write({RegRoot::CurrentUser, key, false, {}});
        return f;
    }();
    return file;
}

void BM_DeepImport(benchmark::State &state)
{
    for (auto _ : state)
        importInto(state, "deep import", deepFile(), "deep.db");
}

void BM_DeepExport(benchmark::State &state)
{
    for (auto _ : state)
        exportFrom(state, "deep export", "deep.db", QStringLiteral("Deep"), "deep_export.reg");
}

void BM_DeepReimport(benchmark::State &state)
{
    for (auto _ : state)
        importInto(state, "deep re-import", path("deep_export.reg"), "deep_again.db");
}

BENCHMARK(BM_ImportRegFile)->Arg(kKeys / 10)->Arg(kKeys)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRegFile)->Arg(kKeys / 10)->Arg(kKeys)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqliteInsert)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSqliteRead)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepImport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepExport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepReimport)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("writing the %d-value .reg file...\n", kKeys * kValuesPerKey);
    std::printf(".reg file: %.1f MB\n", double(QFileInfo(regFile()).size()) / 1e6);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto &s = seconds();
    if (s.count("import") && s.count("plain insert"))
        std::printf("import / plain SQLite insert: %.2f\n", s.at("import") / s.at("plain insert"));
    if (s.count("export") && s.count("plain read"))
        std::printf("export / plain SQLite read: %.2f\n", s.at("export") / s.at("plain read"));
    // Ten times the values: ten times the time when the cost is linear.
    for (const char *what : {"import", "export"}) {
        const std::string small = sized(what, kKeys / 10);
        if (s.count(what) && s.count(small))
            std::printf("%s of 1,000,000 / of 100,000 values: %.1f\n", what, s.at(what) / s.at(small));
    }
    return 0;
}
