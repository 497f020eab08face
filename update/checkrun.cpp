#include "update/checkrun.h"

#include <utility>

namespace zel::update {

CheckRun::CheckRun(HttpClient &http, CheckHooks hooks, bool &webHitSent)
    : m_http(http), m_hooks(std::move(hooks)), m_webHitSent(webHitSent)
{
}

void CheckRun::stop()
{
    m_stop.store(true);
    m_http.Abort();
}

void CheckRun::report(CheckReport::Kind kind, bool flag, const std::string &text)
{
    if (m_hooks.report)
        m_hooks.report(CheckReport{kind, flag, text});
}

void CheckRun::run()
{
    report(CheckReport::Started, false);
    checkUpdatePage();
    sendHit();
}

void CheckRun::checkUpdatePage()
{
    m_http.AllowCookies = false;
    m_http.ProtocolVersion = HttpClient::Version::Http10;
    const HttpResponse answer = m_http.Get(m_hooks.pageUrl());
    if (stopped()) {
        report(CheckReport::Failed, false);
        return;
    }
    if (!answer.ok()) {
        // No connection, a time-out, an answer over the limit or an error status.
        report(CheckReport::Failed, true);
        return;
    }
    if (answer.body.empty()) {
        report(CheckReport::Failed, false);
        return;
    }
    if (!m_hooks.store(answer.body)) {
        report(CheckReport::Failed, true);
        return;
    }
    report(CheckReport::DataGot, m_hooks.newer());
    m_reasonPhrase = answer.reason;
    m_reasonCode = answer.status;
}

// The hit, after every check that was not stopped.
void CheckRun::sendHit()
{
    if (stopped() && m_webHitSent)
        return;
    m_http.AllowCookies = false;
    m_http.ProtocolVersion = HttpClient::Version::Http11;
    // A stopped check does not read the whole executable for a checksum it
    // will not send, and a user who turned hits off gets no computer
    // identifier made for one.
    const std::string url = stopped() || !m_hooks.sendHits() ? std::string() : m_hooks.hitUrl();
    if (stopped() || url.empty()) {
        report(CheckReport::HitSent, false, m_reasonPhrase);
        return;
    }
    const HttpResponse answer = m_http.Post(url);
    if (!answer.ok()) {
        report(CheckReport::HitSent, false, m_reasonPhrase);
        return;
    }
    m_reasonPhrase = answer.body;
    m_webHitSent = true;
    report(CheckReport::HitSent, true, m_reasonPhrase);
}

} // namespace zel::update
