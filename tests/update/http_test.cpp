// The update checker's HTTP client against a server on 127.0.0.1: statuses
// and reason phrases, protocol versions on the wire, redirects, time-outs,
// the abort from another thread and the answer limit. No Qt, so that these
// also run under ThreadSanitizer.

#include "update/http_server.h"
#include "update/httpclient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using zel::test::HttpRoute;
using zel::test::HttpTestServer;
using zel::update::HttpClient;
using zel::update::HttpResponse;

namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

HttpRoute answer(int status, const std::string &reason, const std::string &body, std::vector<std::string> headers = {})
{
    HttpRoute r;
    r.status = status;
    r.reason = reason;
    r.body = body;
    r.headers = std::move(headers);
    return r;
}

HttpRoute mode(HttpRoute::Mode m)
{
    HttpRoute r;
    r.mode = m;
    return r;
}

} // namespace

TEST(HttpClient, GetKeepsStatusReasonAndBodyAndSpeaksHttp10WhenAsked)
{
    HttpTestServer server;
    server.route("/page", answer(200, "Fine Thanks", "5.0.2.13\t2026/01/01 10:00:00\r\n"));
    HttpClient http;
    http.ProtocolVersion = HttpClient::Version::Http10;
    const HttpResponse r = http.Get(server.base() + "/page");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.reason, "Fine Thanks");
    EXPECT_EQ(r.body, "5.0.2.13\t2026/01/01 10:00:00\r\n");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].version, "HTTP/1.0");
    EXPECT_EQ(server.requests()[0].headers.find("Cookie"), std::string::npos);
}

TEST(HttpClient, PostsAnEmptyFormWithHttp11)
{
    HttpTestServer server;
    server.route("/hit", answer(200, "OK", "thanks"));
    HttpClient http;
    const HttpResponse r = http.Post(server.base() + "/hit?a=b+c&d={x}");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.body, "thanks");
    ASSERT_EQ(server.requests().size(), 1u);
    const auto req = server.requests()[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.version, "HTTP/1.1");
    EXPECT_EQ(req.target, "/hit?a=b+c&d={x}");
    EXPECT_NE(req.headers.find("Content-Length: 0"), std::string::npos);
    EXPECT_NE(req.headers.find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_TRUE(req.body.empty());
}

TEST(HttpClient, ErrorStatusesCompleteButAreNotOk)
{
    HttpTestServer server;
    server.route("/e500", answer(500, "Internal Server Error", "broken"));
    HttpClient http;
    for (const auto &[path, status, reason] :
         {std::tuple{"/e500", 500, "Internal Server Error"}, std::tuple{"/missing", 404, "Not Found"}}) {
        const HttpResponse r = http.Get(server.base() + path);
        EXPECT_TRUE(r.transferred) << path;
        EXPECT_FALSE(r.ok()) << path;
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.reason, reason);
    }
}

TEST(HttpClient, FollowsRedirectsOnlyWhenAskedAndStopsALoop)
{
    HttpTestServer server;
    server.route("/old", answer(302, "Found", "", {"Location: /new"}));
    server.route("/new", answer(200, "Here", "page"));
    server.route("/loop", answer(301, "Moved", "", {"Location: /loop"}));
    server.route("/file", answer(302, "Found", "", {"Location: file:///etc/passwd"}));
    HttpClient http;
    EXPECT_EQ(http.Get(server.base() + "/old").status, 302);
    http.HandleRedirects = true;
    const HttpResponse moved = http.Get(server.base() + "/old");
    EXPECT_TRUE(moved.ok());
    EXPECT_EQ(moved.reason, "Here");
    EXPECT_EQ(moved.body, "page");
    const HttpResponse loop = http.Get(server.base() + "/loop");
    EXPECT_FALSE(loop.transferred);
    EXPECT_FALSE(loop.error.empty());
    // Only http and https are followed.
    EXPECT_FALSE(http.Get(server.base() + "/file").ok());
}

TEST(HttpClient, RefusedConnectionFails)
{
    HttpClient http;
    const HttpResponse r = http.Get("http://127.0.0.1:" + std::to_string(HttpTestServer::closedPort()) + "/x");
    EXPECT_FALSE(r.transferred);
    EXPECT_FALSE(r.error.empty());
}

TEST(HttpClient, SilentAndTricklingServersTimeOut)
{
    HttpTestServer server;
    server.route("/silent", mode(HttpRoute::Silent));
    server.route("/trickle", mode(HttpRoute::Trickle));
    HttpClient http;
    http.limits.lowSpeedBytes = 100;
    http.limits.lowSpeedSeconds = 1;
    for (const char *path : {"/silent", "/trickle"}) {
        const auto start = Clock::now();
        const HttpResponse r = http.Get(server.base() + path);
        EXPECT_FALSE(r.transferred) << path;
        EXPECT_LT(msSince(start), 4000) << path;
    }
}

TEST(HttpClient, AbortFromAnotherThreadEndsATransferAndLaterRequests)
{
    HttpTestServer server;
    server.route("/silent", mode(HttpRoute::Silent));
    server.route("/trickle", mode(HttpRoute::Trickle));
    for (const char *path : {"/silent", "/trickle"}) {
        HttpClient http;
        HttpResponse r;
        std::thread worker([&] { r = http.Get(server.base() + path); });
        ASSERT_TRUE(server.waitForRequests(path[1] == 's' ? 1 : 2, 5000));
        const auto start = Clock::now();
        http.Abort();
        worker.join();
        EXPECT_LT(msSince(start), 1500) << path;
        EXPECT_TRUE(r.aborted) << path;
        EXPECT_FALSE(http.Get(server.base() + "/silent").transferred);
    }
}

TEST(HttpClient, AnAnswerOverTheLimitFailsWithoutBeingRead)
{
    HttpTestServer server;
    server.route("/huge", mode(HttpRoute::Endless));
    HttpClient http;
    const HttpResponse r = http.Get(server.base() + "/huge");
    EXPECT_FALSE(r.transferred);
    EXPECT_TRUE(r.tooLarge);
    EXPECT_TRUE(r.body.empty());
    // The transfer stopped near the limit, not after 100 MB.
    EXPECT_LT(server.endlessSent(), 16LL * 1024 * 1024);
}

TEST(HttpClient, CookiesAreNotSentBackUnlessAllowed)
{
    HttpTestServer server;
    server.route("/set", answer(200, "OK", "x", {"Set-Cookie: session=1; Path=/"}));
    server.route("/next", answer(200, "OK", "y"));
    HttpClient http;
    http.Get(server.base() + "/set");
    http.Get(server.base() + "/next");
    http.AllowCookies = true;
    http.Get(server.base() + "/set");
    http.Get(server.base() + "/next");
    // Turned off again, the kept cookies go too.
    http.AllowCookies = false;
    http.Get(server.base() + "/next");
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 5u);
    EXPECT_EQ(reqs[1].headers.find("Cookie:"), std::string::npos);
    EXPECT_NE(reqs[3].headers.find("Cookie: session=1"), std::string::npos);
    EXPECT_EQ(reqs[4].headers.find("Cookie:"), std::string::npos);
}

TEST(HttpClient, HttpsVerifiesTheCertificateAndTheHostName)
{
    HttpTestServer secure(zel::test::TlsNames{"IP:127.0.0.1"});
    HttpTestServer otherName(zel::test::TlsNames{"DNS:elsewhere.example"});
    HttpTestServer plain;
    for (HttpTestServer *s : {&secure, &otherName})
        s->route("/update/page.htm", answer(200, "Fine", "5.0.2.14\r\n"));
    // A redirect from http to https is followed, and verified the same way.
    plain.route("/moved", answer(301, "Moved", "", {"Location: " + secure.base() + "/update/page.htm"}));
    struct {
        const char *name;
        std::string url;
        const std::string *trusted; // the certificate given as the authority; null: the system's
        bool ok;
    } table[] = {
        {"trusted", secure.base() + "/update/page.htm", &secure.certificateFile(), true},
        {"redirected to https", plain.base() + "/moved", &secure.certificateFile(), true},
        {"not trusted", secure.base() + "/update/page.htm", nullptr, false},
        {"redirected, not trusted", plain.base() + "/moved", nullptr, false},
        {"another host's certificate", otherName.base() + "/update/page.htm", &otherName.certificateFile(), false},
    };
    ASSERT_EQ(secure.base().rfind("https://", 0), 0u);
    for (const auto &c : table) {
        HttpClient http;
        http.HandleRedirects = true;
        if (c.trusted)
            http.CaFile = *c.trusted;
        const HttpResponse r = http.Get(c.url);
        EXPECT_EQ(r.ok(), c.ok) << c.name << ": " << r.error;
        if (c.ok) {
            EXPECT_EQ(r.reason, "Fine") << c.name;
            EXPECT_EQ(r.body, "5.0.2.14\r\n") << c.name;
        } else {
            EXPECT_FALSE(r.transferred) << c.name;
            EXPECT_TRUE(r.body.empty()) << c.name;
            // Refused for its certificate, not for anything else.
            EXPECT_NE(r.error.find("certificate"), std::string::npos) << c.name << ": " << r.error;
        }
    }
    // The refused handshakes never reached a request.
    EXPECT_EQ(secure.requests().size(), 2u);
    EXPECT_TRUE(otherName.requests().empty());
}
