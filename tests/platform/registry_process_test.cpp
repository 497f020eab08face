// Several processes on one registry file: real helper processes write and
// read the same keys at once, and one is killed in the middle of a batch.
#include "platform/registry.h"

#include "platform/store_fixture_p.h"

#include <QProcess>

#include <csignal>

namespace {

using namespace zel::platform;

class RegistryProcesses : public zel::test::StoreTest, public ::testing::WithParamInterface<int> {
protected:
    QString db() const { return m_prefix + QStringLiteral("/registry.db"); }
    std::unique_ptr<QProcess> start(const QStringList &args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(binary(QStringLiteral("pstore_registry_worker")), args);
        return p;
    }
};

TEST_P(RegistryProcesses, WritersLoseNothingAndReadersNeverSeeHalfABatch)
{
    const int writers = GetParam();
    constexpr int kBatches = 150;
    // The readers are running before any writer starts, and read until the
    // last batch is in, so they read while the writers write.
    std::vector<std::unique_ptr<QProcess>> readers, writing;
    for (int r = 0; r < 2; ++r) {
        readers.push_back(start({"read", db(), QString::number(writers), QString::number(kBatches)}));
        ASSERT_TRUE(readers.back()->waitForReadyRead(10000));
        ASSERT_EQ(readers.back()->readLine().trimmed(), "ready");
    }
    for (int w = 0; w < writers; ++w)
        writing.push_back(start({"write", db(), QString::number(w), QString::number(kBatches)}));
    // Every writer stops after half its batches. Each reader must see the
    // state they stopped in before they go on: it read in the middle of the
    // writes, whatever the scheduler did.
    for (auto &p : writing) {
        ASSERT_TRUE(p->waitForReadyRead(30000)) << "writer did not reach half";
        ASSERT_EQ(p->readLine().trimmed(), "half");
    }
    const QString halfway =
        Registry::openFile(db())->openKey(RegRoot::CurrentUser, "Software\\Stress").readString("v0");
    ASSERT_TRUE(halfway.endsWith(QStringLiteral(":%1").arg(kBatches / 2 - 1))) << halfway.toStdString();
    for (auto &p : readers) {
        const bool seen = zel::test::waitFor([&] {
            p->waitForReadyRead(20);
            while (p->canReadLine()) {
                if (p->readLine().trimmed() == "saw " + halfway.toUtf8())
                    return true;
            }
            return false;
        });
        ASSERT_TRUE(seen) << "a reader did not see " << halfway.toStdString();
    }
    for (auto &p : writing)
        p->write("go\n");
    for (auto *group : {&writing, &readers}) {
        for (auto &p : *group) {
            ASSERT_TRUE(p->waitForFinished(60000)) << "helper did not finish";
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << p->arguments().join(' ').toStdString();
        }
    }
    for (auto &p : readers) {
        // The last line: how many states it saw, the halfway one and the last
        // at least.
        const QList<QByteArray> lines = p->readAll().trimmed().split('\n');
        EXPECT_GE(lines.last().toInt(), 2);
    }
    auto reg = Registry::openFile(db());
    ASSERT_TRUE(reg);
    for (int w = 0; w < writers; ++w) {
        const RegistryKey own = reg->openKey(RegRoot::CurrentUser, QStringLiteral("Software\\Stress\\W%1").arg(w));
        EXPECT_EQ(own.readDWord("count").value_or(0), uint32_t(kBatches));
        EXPECT_EQ(own.valueNames().size(), kBatches + 1);
    }
    const RegistryKey stress = reg->openKey(RegRoot::CurrentUser, "Software\\Stress");
    const QString last = stress.readString("v0");
    EXPECT_TRUE(last.endsWith(QStringLiteral(":%1").arg(kBatches - 1))) << last.toStdString();
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(stress.readString(QStringLiteral("v%1").arg(i)), last);
}

INSTANTIATE_TEST_SUITE_P(Writers, RegistryProcesses, ::testing::Values(1, 4));

TEST_F(RegistryProcesses, KilledWriterLeavesAReadableStoreWithoutItsBatch)
{
    {
        auto reg = Registry::openFile(db());
        ASSERT_TRUE(reg);
        reg->openKey(RegRoot::CurrentUser, "Software\\Killed", RegAccess::Create).writeString("before", "kept");
    }
    auto p = start({"hang", db()});
    ASSERT_TRUE(p->waitForReadyRead(10000));
    ASSERT_EQ(p->readLine().trimmed(), "ready");
    ::kill(pid_t(p->processId()), SIGKILL);
    ASSERT_TRUE(p->waitForFinished(10000));
    EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);

    auto reg = Registry::openFile(db());
    ASSERT_TRUE(reg);
    const RegistryKey key = reg->openKey(RegRoot::CurrentUser, "Software\\Killed", RegAccess::Create);
    EXPECT_EQ(key.valueNames(), QStringList{"before"});
    // The dead writer's lock is gone: writing goes on at once.
    EXPECT_EQ(key.writeString("after", "ok"), RegError::None);
    auto writer = start({"write", db(), "9", "3"});
    writer->write("go\n"); // on at once after its first half
    ASSERT_TRUE(writer->waitForFinished(20000));
    EXPECT_EQ(writer->exitCode(), 0);
    EXPECT_EQ(reg->openKey(RegRoot::CurrentUser, "Software\\Stress\\W9").readDWord("count").value_or(0), 3u);
}

} // namespace
