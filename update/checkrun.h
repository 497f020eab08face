#pragma once

// The steps of one update check, with no Qt in them: what the worker thread
// runs between its start and its end. The worker (TWebUpdateRequester)
// supplies the hooks that need the product, the registry and the main
// thread; this part owns the order of the requests and reports and the way
// a check stops, so that it can be run under ThreadSanitizer with a plain
// std::thread and a server on 127.0.0.1.
//
//     CheckRun run(http, hooks, webHitSent);
//     std::thread worker([&] { run.run(); });
//     ...            // at shutdown, from the main thread:
//     run.stop();    // the transfer in progress ends within about a second
//     worker.join();

#include "update/httpclient.h"

#include <atomic>
#include <functional>
#include <string>

namespace zel::update {

/// One report of a check, in the order they come: Started, then Failed or
/// DataGot, then HitSent.
struct CheckReport {
    enum Kind { Started, Failed, DataGot, HitSent };
    Kind kind;
    /// Failed: whether the connection failed (false for an empty answer or
    /// a stopped check). DataGot: whether a newer version exists. HitSent:
    /// whether the hit was posted.
    bool flag = false;
    /// HitSent: the server's answer to the hit, or the reason phrase of the
    /// update page request when none was posted.
    std::string text;
};

/// What a check asks of its host. Each hook runs on the worker thread.
struct CheckHooks {
    /// Hands a report to the main thread and returns once its receiver ran.
    std::function<void(const CheckReport &)> report;
    /// The address of the product's update page.
    std::function<std::string()> pageUrl;
    /// Stores the update page (its bytes): the time of the check and the
    /// version it announces. False when storing failed.
    std::function<bool(const std::string &page)> store;
    /// Whether the stored version is newer than the running one.
    std::function<bool()> newer;
    /// Whether the user lets hits be posted.
    std::function<bool()> sendHits;
    /// The hit's address with its query string; empty when a field is missing.
    std::function<std::string()> hitUrl;
};

class CheckRun
{
public:
    /// `webHitSent` is the product's flag, kept across checks: set once a hit
    /// was posted, and read to skip the hit of a stopped check.
    CheckRun(HttpClient &http, CheckHooks hooks, bool &webHitSent);

    /// The check: the update page, its report, then the hit. Worker thread.
    void run();
    /// Asks the check to stop and ends its transfer in progress; the client
    /// then fails every later request (this is for shutdown). Any thread.
    void stop();
    bool stopped() const { return m_stop.load(); }

    /// The reason phrase and status of the update page request, the phrase
    /// replaced by the server's answer to the hit once one is posted.
    /// Written by the worker; read them there or after it has ended.
    const std::string &reasonPhrase() const { return m_reasonPhrase; }
    long reasonCode() const { return m_reasonCode; }

private:
    void checkUpdatePage();
    void sendHit();
    void report(CheckReport::Kind kind, bool flag, const std::string &text = std::string());

    HttpClient &m_http;
    CheckHooks m_hooks;
    bool &m_webHitSent;
    std::atomic<bool> m_stop{false};
    std::string m_reasonPhrase;
    long m_reasonCode = 0;
};

} // namespace zel::update
