// The steps of an update check on a worker thread against a server on
// 127.0.0.1, with its reports handed to the test's main thread one at a
// time (the worker waits for each), as the program hands them to its user
// interface: the order of the reports, the hit after every check, the hit
// setting, and a stop from the main thread while the server hangs or
// trickles. No Qt, so that these also run under ThreadSanitizer.

#include "update/checkrun.h"
#include "update/http_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using zel::test::HttpRoute;
using zel::test::HttpTestServer;
using zel::update::CheckHooks;
using zel::update::CheckReport;
using zel::update::CheckRun;
using zel::update::HttpClient;

namespace {

using Clock = std::chrono::steady_clock;

// The worker hands work over and waits until the main thread has run it;
// the main thread runs handed-over work while it waits for the worker.
class HandOver {
public:
    void synchronize(const std::function<void()> &fn)
    {
        std::unique_lock lock(m_mutex);
        m_pending = &fn;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_pending == nullptr; });
    }
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_finished = false;
    }
    void finish()
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    /// Runs handed-over work until the worker has finished or `timeoutMs`
    /// passed; answers whether it finished.
    bool runUntilFinished(int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::unique_lock lock(m_mutex);
        while (!m_finished) {
            if (m_pending) {
                (*m_pending)();
                m_pending = nullptr;
                m_changed.notify_all();
                continue;
            }
            if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout)
                return m_finished;
        }
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::function<void()> *m_pending = nullptr;
    bool m_finished = false;
};

std::string describe(const CheckReport &r)
{
    static const char *names[] = {"started", "failed", "data", "hit"};
    std::string s = names[r.kind];
    if (r.kind != CheckReport::Started)
        s += r.flag ? "(1)" : "(0)";
    if (r.kind == CheckReport::HitSent)
        s += " " + r.text;
    return s;
}

HttpRoute answer(int status, const std::string &body)
{
    HttpRoute r;
    r.status = status;
    r.reason = status == 200 ? "Fine" : "Bad";
    r.body = body;
    return r;
}

class CheckRunTest : public ::testing::Test {
protected:
    CheckRunTest()
    {
        server.route("/zel_updater/", answer(200, "thanks"));
        hooks.report = [this](const CheckReport &r) { handOver.synchronize([&] { reports.push_back(describe(r)); }); };
        hooks.pageUrl = [this] { return pageUrl; };
        hooks.store = [this](const std::string &page) {
            stored = page;
            return storeSucceeds;
        };
        hooks.newer = [] { return true; };
        hooks.sendHits = [this] { return sendHits; };
        hooks.hitUrl = [this] {
            ++hitUrlsMade;
            return server.base() + "/zel_updater/?product_name=a+b&x=1";
        };
    }

    /// Starts the check on a worker thread.
    void start(HttpClient &client)
    {
        handOver.reset();
        run = std::make_unique<CheckRun>(client, hooks, webHitSent);
        worker = std::thread([this] {
            run->run();
            handOver.finish();
        });
    }
    /// Runs the check to its end, serving its reports on this thread.
    void runCheck()
    {
        start(http);
        EXPECT_TRUE(handOver.runUntilFinished(30000));
        worker.join();
    }
    size_t hits()
    {
        size_t n = 0;
        for (const auto &r : server.requests())
            n += r.target.rfind("/zel_updater/", 0) == 0;
        return n;
    }

    HttpTestServer server;
    HttpClient http;
    HandOver handOver;
    CheckHooks hooks;
    std::string pageUrl = server.base() + "/update/page.htm";
    bool storeSucceeds = true;
    bool sendHits = true;
    int hitUrlsMade = 0;
    std::string stored;
    bool webHitSent = false;
    std::vector<std::string> reports;
    std::unique_ptr<CheckRun> run;
    std::thread worker;
};

} // namespace

TEST_F(CheckRunTest, ReportsComeInOrderAndTheHitFollowsEveryCheck)
{
    const struct {
        const char *name;
        int status;
        std::string body;
        bool storeSucceeds;
        std::vector<std::string> reports;
    } table[] = {
        {"answer", 200, "5.0.2.14\t2026/03/01 10:00:00\r\n", true, {"started", "data(1)", "hit(1) thanks"}},
        {"empty", 200, "", true, {"started", "failed(0)", "hit(1) thanks"}},
        {"not found", 404, "gone", true, {"started", "failed(1)", "hit(1) thanks"}},
        {"server error", 500, "5.0.9.9", true, {"started", "failed(1)", "hit(1) thanks"}},
        {"store fails", 200, "5.0.2.14\r\n", false, {"started", "failed(1)", "hit(1) thanks"}},
    };
    size_t posted = 0;
    for (const auto &c : table) {
        server.route("/update/page.htm", answer(c.status, c.body));
        storeSucceeds = c.storeSucceeds;
        stored.clear();
        reports.clear();
        webHitSent = false;
        runCheck();
        EXPECT_EQ(reports, c.reports) << c.name;
        EXPECT_EQ(stored, c.status == 200 ? c.body : std::string()) << c.name;
        EXPECT_TRUE(webHitSent) << c.name;
        EXPECT_EQ(hits(), ++posted) << c.name;
        EXPECT_EQ(run->reasonPhrase(), "thanks") << c.name;
    }
    const auto requests = server.requests();
    EXPECT_EQ(requests.back().method, "POST");
    EXPECT_EQ(requests.back().version, "HTTP/1.1");
    EXPECT_EQ(requests.back().target, "/zel_updater/?product_name=a+b&x=1");
    EXPECT_EQ(requests.front().version, "HTTP/1.0");
}

TEST_F(CheckRunTest, ARefusedConnectionFailsAndSoDoesItsHit)
{
    const std::string closed = "http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort());
    pageUrl = closed + "/update/page.htm";
    hooks.hitUrl = [&] { return closed + "/zel_updater/?x=1"; };
    runCheck();
    EXPECT_EQ(reports, (std::vector<std::string>{"started", "failed(1)", "hit(0) "}));
    EXPECT_FALSE(webHitSent);
}

TEST_F(CheckRunTest, WithHitsTurnedOffNoHitIsMadeOrPosted)
{
    server.route("/update/page.htm", answer(200, "5.0.0.12\r\n"));
    sendHits = false;
    runCheck();
    // The hit's report carries the update page's reason phrase.
    EXPECT_EQ(reports, (std::vector<std::string>{"started", "data(1)", "hit(0) Fine"}));
    EXPECT_EQ(hitUrlsMade, 0);
    EXPECT_EQ(hits(), 0u);
    EXPECT_FALSE(webHitSent);
}

TEST_F(CheckRunTest, AStopFromTheMainThreadEndsAHangingCheckWithinTwoSeconds)
{
    for (HttpRoute::Mode mode : {HttpRoute::Silent, HttpRoute::Trickle}) {
        for (bool hitSentBefore : {false, true}) {
            HttpRoute r;
            r.mode = mode;
            server.route("/update/page.htm", r);
            // Stopping leaves a client aborted for good.
            HttpClient fresh;
            webHitSent = hitSentBefore;
            reports.clear();
            const size_t before = server.requests().size();
            start(fresh);
            // The first report is served, then the request hangs.
            EXPECT_FALSE(handOver.runUntilFinished(300));
            ASSERT_TRUE(server.waitForRequests(before + 1, 5000));
            const auto stopAt = Clock::now();
            run->stop();
            EXPECT_TRUE(handOver.runUntilFinished(5000));
            worker.join();
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stopAt);
            EXPECT_LT(took.count(), 2000) << "mode " << mode;
            // A stopped check posts no hit; it reports the hit as not sent
            // unless one was sent before.
            std::vector<std::string> expected = {"started", "failed(0)"};
            if (!hitSentBefore)
                expected.push_back("hit(0) ");
            EXPECT_EQ(reports, expected) << "mode " << mode;
            EXPECT_EQ(hits(), 0u);
            EXPECT_EQ(hitUrlsMade, 0);
            EXPECT_TRUE(fresh.Aborted());
        }
    }
}
