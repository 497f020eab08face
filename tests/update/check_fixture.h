#pragma once

// What the update checker's tests share: a fresh prefix with the launcher's
// versioned key, a server on 127.0.0.1 that both host names point at, and a
// loaded tray updater whose reports are recorded in order. The test
// executable is named like the launcher ("ZelStart", version 5.0.0.12), so
// the catalogue detects it as the current product.

#include "support/scoped_env.h"
#include "support/temp_prefix.h"
#include "update/http_server.h"

#include "framework/imagelist.h"
#include "platform/registry.h"
#include "update/products.h"
#include "update/softwareobject.h"
#include "update/trayicon.h"
#include "update/trayupdater.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
// Readable failure messages for Qt's strings.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{' << l.join(QStringLiteral(" | ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace zel::test {

inline const QString kProductKey = QStringLiteral("\\Software\\Zel\\Ember Suite\\5.0");

inline platform::RegistryKey productKey(platform::RegAccess access = platform::RegAccess::Write)
{
    return platform::RegistryKey::open(platform::RegRoot::CurrentUser, kProductKey, access);
}

class UpdateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(update::GetCurrentProduct(), nullptr) << "the test runs as ZelStart";
        ASSERT_TRUE(productKey().isValid());
        tray.reset(makeTray());
    }
    void TearDown() override { tray.reset(); }

    update::TZelTrayUpdater *makeTray()
    {
        auto *t = new update::TZelTrayUpdater;
        t->SetLicenseKey(QStringLiteral("KEY-1&2"));
        t->BeginLoading();
        t->EndLoading();
        t->fadeStepMs = 0;
        QObject::connect(t, &update::TZelTrayUpdater::checkStarted, [this] { events << QStringLiteral("started"); });
        QObject::connect(t, &update::TZelTrayUpdater::checkFailed,
                         [this](bool c) { events << QStringLiteral("failed(%1)").arg(c); });
        QObject::connect(t, &update::TZelTrayUpdater::updateDataGot,
                         [this](bool s) { events << QStringLiteral("data(%1)").arg(s); });
        QObject::connect(t, &update::TZelTrayUpdater::hitSent,
                         [this](bool ok, const QString &) { events << QStringLiteral("hit(%1)").arg(ok); });
        return t;
    }

    /// Serves `body` as the launcher's update page.
    void servePage(const std::string &body, int status = 200, const std::string &reason = "OK")
    {
        HttpRoute r;
        r.status = status;
        r.reason = reason;
        r.body = body;
        server.route("/update/discwright5.htm", r);
    }
    void serveHit(const std::string &answer = "hit stored")
    {
        HttpRoute r;
        r.body = answer;
        server.route("/zel_updater/", r);
    }

    /// Runs a forced check and waits (bounded) until the worker has ended.
    bool runCheck(int timeoutMs = 15000)
    {
        if (!tray->CheckForUpdate(true))
            return false;
        return QTest::qWaitFor([&] { return tray->FCurrentProduct->WebUpdaterThread == nullptr; }, timeoutMs);
    }

    std::vector<HttpRequest> requestsTo(const std::string &path)
    {
        std::vector<HttpRequest> out;
        for (const HttpRequest &r : server.requests())
            if (r.target.rfind(path, 0) == 0)
                out.push_back(r);
        return out;
    }

    TempPrefix prefix;
    HttpTestServer server;
    const QByteArray host = QByteArray("127.0.0.1:") + QByteArray::number(server.port());
    ScopedEnv webHost{"ZEL_WEB_HOST", host};
    ScopedEnv updateHost{"ZEL_UPDATE_HOST", host};
    ScopedEnv noProxy{"no_proxy", "127.0.0.1,localhost"};
    std::unique_ptr<update::TZelTrayUpdater> tray;
    QStringList events;
};

} // namespace zel::test
