// The update check end to end: the worker thread against a real server on
// 127.0.0.1 through libcurl, its reports on the main thread in order, the
// stored values, the hit's query string, time-outs and shutdown.

#include "update/check_fixture.h"

#include "localisation/system_helpers.h"
#include "platform/guid.h"
#include "update/updatepage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTimer>

#include <cmath>

using namespace zel;
using namespace zel::test;
using update::TZelTrayUpdater;

namespace {

struct PageCase {
    const char *name;
    std::string body;
    int status;
    QStringList events;
    QString stored; // "LastWebVersion" afterwards; null: not written
};

std::string utf16le(const QString &text)
{
    QStringEncoder encode(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return QByteArray(encode(text)).toStdString();
}

std::vector<PageCase> pageCases()
{
    return {
        // clang-format off
        {"UpToDate", "5.0.0.12\t2026/01/02 10:00:00\r\n5.0.0.11\t2025/12/01 10:00:00\r\n", 200,
         {"started", "data(0)", "hit(1)"}, "5.0.0.12"},
        {"Newer", "\r\n  5.0.2.14\t2026/03/01 10:00:00\r\n5.0.0.12\t2026/01/02 10:00:00\r\n", 200,
         {"started", "data(1)", "hit(1)"}, "5.0.2.14"},
        // clang-format on
        {"Packed", "\n\n05000C0D=5.0.3.13\n", 200, {"started", "data(1)", "hit(1)"}, "5.0.3.13"},
        {"PackedNotHex", "zz=1\n", 200, {"started", "data(0)", "hit(1)"}, "0.0.0.0"},
        {"Empty", "", 200, {"started", "failed(0)", "hit(1)"}, QString()},
        {"NotFound", "gone", 404, {"started", "failed(1)", "hit(1)"}, QString()},
        {"ServerError", "5.0.9.9", 500, {"started", "failed(1)", "hit(1)"}, QString()},
        // clang-format off
        {"Utf16WithBom", utf16le(QStringLiteral("5.0.2.14\t2026/03/01 10:00:00\r\n")), 200,
         {"started", "data(1)", "hit(1)"}, "5.0.2.14"},
        {"Garbage", std::string("\x01\xff\xfe\x00zz\x80\x81\t\x90", 10), 200, {"started", "data(0)", "hit(1)"},
         // clang-format on
         "see above"},
    };
}

class PageAnswers : public UpdateFixture, public ::testing::WithParamInterface<PageCase> {};

} // namespace

TEST_P(PageAnswers, ReportInOrderStoreTheAnswerAndPostTheHit)
{
    const PageCase &c = GetParam();
    productKey().writeString(QStringLiteral("LastWebVersion"), QStringLiteral("before"));
    servePage(c.body, c.status, c.status == 200 ? "OK" : "Bad");
    serveHit();
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, c.events);
    const platform::RegistryKey key = productKey(platform::RegAccess::Read);
    if (c.stored.isNull()) {
        // A failed check keeps the previous values.
        EXPECT_EQ(key.readString(QStringLiteral("LastWebVersion")), QStringLiteral("before"));
        EXPECT_FALSE(key.hasValue(QStringLiteral("NetUpdate_LastCheck")));
    } else {
        // For garbage, whatever the parser makes of it, up to its first
        // null (where a registry string ends).
        QString expected = c.stored;
        if (std::string(c.name) == "Garbage") {
            expected = update::ParseUpdatePageVersion(update::updatePageLines(QByteArray::fromStdString(c.body)));
            expected.truncate(expected.indexOf(QChar(0)));
        }
        EXPECT_EQ(key.readString(QStringLiteral("LastWebVersion")), expected);
        double stored = 0;
        ASSERT_TRUE(
            update::dateTimeValueFromBytes(key.readBinary(QStringLiteral("NetUpdate_LastCheck")).value_or(""), stored));
        const double now = update::dateTimeToValue(QDateTime::currentDateTime());
        EXPECT_LT(std::fabs(now - stored) * 86400.0, 60.0);
    }
    EXPECT_EQ(requestsTo("/zel_updater/").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Update, PageAnswers, ::testing::ValuesIn(pageCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdateFixture, RequestsCarryTheProtocolVersionsAndTheHitItsExactQueryString)
{
    servePage("5.0.0.12\t2026/01/02 10:00:00\r\n");
    serveHit("counted");
    productKey().writeDWord(QStringLiteral("Lng_LangId"), 1036);
    QString response;
    QObject::connect(tray.get(), &TZelTrayUpdater::hitSent, [&](bool, const QString &r) { response = r; });
    ASSERT_TRUE(runCheck());
    const auto page = requestsTo("/update/");
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].method, "GET");
    EXPECT_EQ(page[0].version, "HTTP/1.0");
    const auto hits = requestsTo("/zel_updater/");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].method, "POST");
    EXPECT_EQ(hits[0].version, "HTTP/1.1");
    EXPECT_TRUE(hits[0].body.empty());
    const QString id = productKey().isValid() ? platform::RegistryKey::open(platform::RegRoot::CurrentUser,
                                                                            QStringLiteral("Software\\SoftQrx"))
                                                    .readString(QStringLiteral("ComputerID"))
                                              : QString();
    ASSERT_EQ(id.size(), 38);
    EXPECT_EQ(id, id.toUpper());
    const QString crc = update::FileCRC32(QCoreApplication::applicationFilePath());
    ASSERT_TRUE(crc.startsWith(QLatin1Char('$')));
    // Spaces become "+", nothing else is escaped ("&" in the key stays).
    const QString expected = QStringLiteral("/zel_updater/?product_name=Zel+Ember+Suite+Starter&id_computer=") + id
                             + QStringLiteral("&license_key=KEY-1&2&product_id=32&language_os=")
                             + QString::number(platform::systemDefaultLcid())
                             + QStringLiteral("&language_app=1036&version=5.0.0.12&checksum=") + crc;
    EXPECT_EQ(QString::fromStdString(hits[0].target), expected);
    EXPECT_EQ(response, QStringLiteral("counted"));
    EXPECT_TRUE(tray->FCurrentProduct->FWebHitSent);
}

TEST_F(UpdateFixture, RedirectsAreFollowedAndALoopFails)
{
    HttpRoute moved;
    moved.status = 302;
    moved.reason = "Found";
    moved.headers = {"Location: /elsewhere/page.htm"};
    server.route("/update/discwright5.htm", moved);
    HttpRoute page;
    page.body = "5.0.2.14\t2026/03/01 10:00:00\r\n";
    server.route("/elsewhere/page.htm", page);
    serveHit();
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, (QStringList{"started", "data(1)", "hit(1)"}));

    events.clear();
    moved.headers = {"Location: /update/discwright5.htm"};
    server.route("/update/discwright5.htm", moved);
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, (QStringList{"started", "failed(1)", "hit(1)"}));
}

TEST_F(UpdateFixture, HttpsHostsWorkWithTheirCertificateVerified)
{
    HttpTestServer secure(TlsNames{"IP:127.0.0.1"});
    HttpRoute page;
    page.body = "5.0.2.14\t2026/03/01 10:00:00\r\n";
    secure.route("/update/discwright5.htm", page);
    HttpRoute hit;
    hit.body = "counted";
    secure.route("/zel_updater/", hit);
    const QByteArray https = QByteArray("https://127.0.0.1:") + QByteArray::number(secure.port());
    ScopedEnv web("ZEL_WEB_HOST", https);
    ScopedEnv update("ZEL_UPDATE_HOST", https);
    // The system's authorities do not know the test's certificate.
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, (QStringList{"started", "failed(1)", "hit(0)"}));
    EXPECT_TRUE(secure.requests().empty());
    events.clear();
    tray->HitSenderModule.CaFile = secure.certificateFile();
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, (QStringList{"started", "data(1)", "hit(1)"}));
    const auto requests = secure.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/update/discwright5.htm");
    EXPECT_EQ(requests[1].target.rfind("/zel_updater/?product_name=Zel+Ember+Suite+Starter&", 0), 0u);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UpdateFixture, ARefusedConnectionFailsAndTheHitFailsToo)
{
    const QByteArray closed = QByteArray("127.0.0.1:") + QByteArray::number(HttpTestServer::closedPort());
    ScopedEnv web("ZEL_WEB_HOST", closed);
    ScopedEnv update("ZEL_UPDATE_HOST", closed);
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, (QStringList{"started", "failed(1)", "hit(0)"}));
    EXPECT_FALSE(tray->FCurrentProduct->FWebHitSent);
}

TEST_F(UpdateFixture, AHundredMegabyteAnswerFailsWithoutBeingHeld)
{
    HttpRoute huge;
    huge.mode = HttpRoute::Endless;
    server.route("/update/discwright5.htm", huge);
    serveHit();
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, (QStringList{"started", "failed(1)", "hit(1)"}));
    EXPECT_LT(server.endlessSent(), 16LL * 1024 * 1024);
}

TEST_F(UpdateFixture, ASilentServerFailsWithinTheTimeOutWhileTheMainThreadRuns)
{
    HttpRoute silent;
    silent.mode = HttpRoute::Silent;
    server.route("/update/discwright5.htm", silent);
    serveHit();
    tray->HitSenderModule.limits.lowSpeedBytes = 1;
    tray->HitSenderModule.limits.lowSpeedSeconds = 1;
    // The main thread keeps turning: the longest gap between ticks stays short.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    ASSERT_TRUE(runCheck(8000));
    EXPECT_EQ(events, (QStringList{"started", "failed(1)", "hit(1)"}));
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_LT(longest, 300);
}

TEST_F(UpdateFixture, ShutdownWhileTheServerHangsOrTricklesTakesUnderTwoSeconds)
{
    for (HttpRoute::Mode mode : {HttpRoute::Silent, HttpRoute::Trickle}) {
        HttpRoute r;
        r.mode = mode;
        server.route("/update/discwright5.htm", r);
        serveHit();
        events.clear();
        const size_t before = server.requests().size();
        ASSERT_TRUE(tray->CheckForUpdate(true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() > before; }, 5000));
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        tray.reset();
        EXPECT_LT(clock.elapsed(), 2000) << "mode " << mode;
        // The stopped check posts no hit.
        EXPECT_EQ(requestsTo("/zel_updater/").size(), 0u);
        tray.reset(makeTray());
    }
}

TEST_F(UpdateFixture, ASecondCheckWhileOneRunsStartsNoOtherWorker)
{
    HttpRoute silent;
    silent.mode = HttpRoute::Silent;
    server.route("/update/discwright5.htm", silent);
    tray->HitSenderModule.limits.lowSpeedBytes = 1;
    tray->HitSenderModule.limits.lowSpeedSeconds = 1;
    ASSERT_TRUE(tray->CheckForUpdate(true));
    update::TWebUpdateRequester *first = tray->FCurrentProduct->WebUpdaterThread;
    EXPECT_FALSE(tray->CheckForUpdate(true));
    EXPECT_EQ(tray->FCurrentProduct->WebUpdaterThread, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tray->FCurrentProduct->WebUpdaterThread == nullptr; }, 8000));
    EXPECT_EQ(events.count(QStringLiteral("started")), 1);
    EXPECT_EQ(requestsTo("/update/").size(), 1u);
}

TEST_F(UpdateFixture, TheHitSettingTurnsThePostOff)
{
    servePage("5.0.0.12\n");
    serveHit();
    productKey().writeString(QStringLiteral("NetUpdate_SendHit"), QStringLiteral("FALSE"));
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, (QStringList{"started", "data(0)", "hit(0)"}));
    EXPECT_TRUE(requestsTo("/zel_updater/").empty());
    // No computer identifier is made for a hit that is not posted.
    const auto soft = [] {
        return platform::RegistryKey::open(platform::RegRoot::CurrentUser, QStringLiteral("Software\\SoftQrx"),
                                           platform::RegAccess::Read);
    };
    EXPECT_FALSE(soft().isValid() && soft().hasValue(QStringLiteral("ComputerID")));
    // The number 0 turns it off too.
    productKey().writeDWord(QStringLiteral("NetUpdate_SendHit"), 0);
    events.clear();
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, (QStringList{"started", "data(0)", "hit(0)"}));
    productKey().writeString(QStringLiteral("NetUpdate_SendHit"), QStringLiteral("TRUE"));
    events.clear();
    ASSERT_TRUE(runCheck());
    EXPECT_EQ(events, (QStringList{"started", "data(0)", "hit(1)"}));
    EXPECT_TRUE(soft().hasValue(QStringLiteral("ComputerID")));
}

TEST_F(UpdateFixture, AMissingVersionedKeyStoresNothingAndStillReports)
{
    ASSERT_EQ(platform::Registry::current()->deleteTree(platform::RegRoot::CurrentUser, kProductKey),
              platform::RegError::None);
    servePage("5.0.2.14\n");
    serveHit();
    ASSERT_TRUE(runCheck());
    // The comparison uses the previous (empty) stored version: up to date.
    EXPECT_EQ(events, (QStringList{"started", "data(0)", "hit(1)"}));
    EXPECT_FALSE(platform::Registry::current()->keyExists(platform::RegRoot::CurrentUser, kProductKey));
}

TEST_F(UpdateFixture, TheComputerIdentifierIsKeptReplacedOrRefused)
{
    const auto soft = [] {
        return platform::RegistryKey::open(platform::RegRoot::CurrentUser, QStringLiteral("Software\\SoftQrx"),
                                           platform::RegAccess::Write);
    };
    // A number instead of a string: a new identifier is written over it.
    soft().writeDWord(QStringLiteral("ComputerID"), 7);
    const QUuid made = tray->GetComputerID();
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(soft().readString(QStringLiteral("ComputerID")), platform::guidToString(made));
    EXPECT_EQ(tray->GetComputerID(), made);
    // A stored identifier is read, and cached per instance.
    soft().writeString(QStringLiteral("ComputerID"), QStringLiteral("{8D3B6A2E-0F4C-4E7B-9A1D-2C5E6F708192}"));
    tray.reset(makeTray());
    EXPECT_EQ(platform::guidToString(tray->GetComputerID()), QStringLiteral("{8D3B6A2E-0F4C-4E7B-9A1D-2C5E6F708192}"));
    // A malformed text gives no identifier, so no hit.
    soft().writeString(QStringLiteral("ComputerID"), QStringLiteral("not a guid"));
    tray.reset(makeTray());
    EXPECT_TRUE(tray->GetComputerID().isNull());
    EXPECT_TRUE(tray->FCurrentProduct->WebHit().isEmpty());
}

TEST_F(UpdateFixture, TheLanguagesComeFromTheProductKeyOrTheSystem)
{
    EXPECT_EQ(tray->OSLanguage(), QString::number(platform::systemDefaultLcid()));
    EXPECT_EQ(tray->AppLanguage(), tray->OSLanguage());
    productKey().writeDWord(QStringLiteral("Lng_LangId"), 1031);
    EXPECT_EQ(tray->AppLanguage(), QStringLiteral("1031"));
}

TEST_F(UpdateFixture, WithoutALicenseKeyThereIsNoHit)
{
    tray->SetLicenseKey(QString());
    EXPECT_TRUE(tray->FCurrentProduct->WebHit().isEmpty());
    tray->SetLicenseKey(QStringLiteral("K"));
    EXPECT_TRUE(tray->FCurrentProduct->WebHit().startsWith(QString::fromLatin1("http://" + host + "/zel_updater/?")));
}

TEST_F(UpdateFixture, TheCommandLineCheckPrintsOneLineAndAnswersTheResult)
{
    const QString zelstart = qEnvironmentVariable("ZEL_BIN_DIR") + QStringLiteral("/zelstart");
    ASSERT_TRUE(QFile::exists(zelstart));
    struct {
        int status;
        const char *page;
        int code;
        const char *line;
    } table[] = {
        {200, "5.0.0.12\t2026/01/02 10:00:00\r\n", 0, "up to date: Zel Ember Suite Starter 5.0.0.12"},
        {200, "5.0.2.14\t2026/03/01 10:00:00\r\n", 1, "newer version available: 5.0.2.14 (running 5.0.0.12)"},
        {404, "", 2, "check failed: no answer from http://"},
    };
    serveHit();
    for (const auto &c : table) {
        servePage(c.page, c.status);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        child.setProcessEnvironment(env);
        child.start(zelstart, {QStringLiteral("--check-for-update"), QStringLiteral("--wait"), QStringLiteral("0")});
        ASSERT_TRUE(child.waitForFinished(30000));
        const QStringList out =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(child.exitCode(), c.code) << c.page;
        ASSERT_EQ(out.size(), 1) << out.join("|").toStdString();
        EXPECT_TRUE(out[0].startsWith(QString::fromLatin1(c.line))) << out[0].toStdString();
    }
    // The child's check posted its hit each time.
    EXPECT_EQ(requestsTo("/zel_updater/").size(), 3u);
}
