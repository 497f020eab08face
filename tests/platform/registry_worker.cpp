// A separate process working on a registry file, for the multi-process tests.
//
//   write FILE ID BATCHES  each batch sets v0..v9 of Software\Stress to
//                          "ID:batch" and adds n<batch> below Software\Stress\W<ID>;
//                          after the first half prints "half" and waits for a
//                          line on standard input
//   read FILE WRITERS BATCHES
//                          prints "ready", then reads snapshots until every
//                          writer has committed all its batches: in each, v0..v9
//                          must come from one batch and each W<ID> must hold
//                          exactly its "count" of n<batch> values; prints
//                          "saw STATE" for each new state (v0), then the number
//                          of different states it saw
//   hang FILE              writes half a batch, prints "ready", waits to be killed
#include "platform/registry.h"

#include <QSet>
#include <QString>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace zel::platform;

namespace {

constexpr int kValues = 10;
const QString kStress = QStringLiteral("Software\\Stress");

QString valueName(int i)
{
    return QStringLiteral("v%1").arg(i);
}

int writer(Registry &reg, int id, int batches)
{
    for (int b = 0; b < batches; ++b) {
        auto batch = reg.beginBatch();
        const RegistryKey key = reg.openKey(RegRoot::CurrentUser, kStress, RegAccess::Create);
        const RegistryKey own =
            reg.openKey(RegRoot::CurrentUser, kStress + QStringLiteral("\\W%1").arg(id), RegAccess::Create);
        const QString text = QStringLiteral("%1:%2").arg(id).arg(b);
        for (int i = 0; i < kValues; ++i) {
            if (key.writeString(valueName(i), text) != RegError::None)
                return 1;
        }
        if (own.writeDWord(QStringLiteral("n%1").arg(b), uint32_t(b)) != RegError::None
            || own.writeDWord(QStringLiteral("count"), uint32_t(b + 1)) != RegError::None || !batch.commit())
            return 1;
        if (b + 1 == batches / 2) {
            std::printf("half\n");
            std::fflush(stdout);
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 1;
        }
    }
    return 0;
}

int reader(Registry &reg, int writers, int batches)
{
    std::printf("ready\n");
    std::fflush(stdout);
    // Bounded, so that a writer that died early fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    QSet<QString> states;
    for (;;) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "the writers did not finish\n");
            return 1;
        }
        auto snapshot = reg.beginRead();
        const RegistryKey key = reg.openKey(RegRoot::CurrentUser, kStress);
        if (!key.isValid())
            continue;
        const QString first = key.readString(valueName(0));
        for (int i = 1; i < kValues; ++i) {
            const QString other = key.readString(valueName(i));
            if (other != first) {
                std::fprintf(stderr, "torn batch: v0=%s v%d=%s\n", qPrintable(first), i, qPrintable(other));
                return 1;
            }
        }
        int finished = 0;
        for (int w = 0; w < writers; ++w) {
            const RegistryKey own = reg.openKey(RegRoot::CurrentUser, kStress + QStringLiteral("\\W%1").arg(w));
            const uint32_t count = own.readDWord(QStringLiteral("count")).value_or(0);
            const qsizetype expected = count ? qsizetype(count) + 1 : 0; // n0..n<count-1> and count
            if (own.valueNames().size() != expected) {
                std::fprintf(stderr, "torn batch: W%d has count %u and %d values\n", w, count,
                             int(own.valueNames().size()));
                return 1;
            }
            finished += count == uint32_t(batches);
        }
        if (!states.contains(first)) {
            states.insert(first);
            std::printf("saw %s\n", qPrintable(first));
            std::fflush(stdout);
        }
        if (finished == writers)
            break;
    }
    std::printf("%d\n", int(states.size()));
    return 0;
}

int hang(Registry &reg)
{
    auto batch = reg.beginBatch();
    const RegistryKey key = reg.openKey(RegRoot::CurrentUser, QStringLiteral("Software\\Killed"), RegAccess::Create);
    for (int i = 0; i < kValues / 2; ++i)
        key.writeString(valueName(i), QStringLiteral("half"));
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        pause();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    QString error;
    auto reg = Registry::openFile(QString::fromLocal8Bit(argv[2]), &error);
    if (!reg) {
        std::fprintf(stderr, "cannot open the registry: %s\n", qPrintable(error));
        return 3;
    }
    const QString mode = QString::fromLatin1(argv[1]);
    if (mode == QLatin1String("write") && argc == 5)
        return writer(*reg, std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == QLatin1String("read") && argc == 5)
        return reader(*reg, std::atoi(argv[3]), std::atoi(argv[4]));
    if (mode == QLatin1String("hang"))
        return hang(*reg);
    return 2;
}
