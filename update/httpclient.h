#pragma once

// The update checker's HTTP client over libcurl, with no Qt in it, so that
// the transfer can be tested under ThreadSanitizer on its own.
//
// One client is owned by the tray updater and used by one worker at a time.
// Abort() may be called from any thread: a transfer in progress ends within
// about a second (libcurl calls the progress function at least once a
// second, also while it waits for a silent server), and every later request
// fails at once. Answers are kept up to a limit; a larger answer fails
// instead of filling memory.
//
//     HttpClient http;
//     http.HandleRedirects = true;
//     http.ProtocolVersion = HttpClient::Version::Http10;
//     HttpResponse r = http.Get("http://127.0.0.1:8080/update/page.htm");
//     if (r.ok() && r.status == 200) use(r.body);

#include <atomic>
#include <cstddef>
#include <string>

namespace zel::update {

/// What one request answered.
struct HttpResponse {
    /// Whether the exchange completed (a status line and the whole answer
    /// arrived); false for a refused connection, a time-out, too many
    /// redirects, an answer over the limit or an abort.
    bool transferred = false;
    /// The status code and reason phrase of the last status line (after
    /// redirects, the final one).
    long status = 0;
    std::string reason;
    std::string body;
    /// Why the exchange failed (empty when it completed).
    std::string error;
    bool tooLarge = false;
    bool aborted = false;

    /// A completed exchange with a status in 200 .. 299.
    bool ok() const { return transferred && status >= 200 && status < 300; }
};

/// Time-outs and limits of a client.
struct HttpLimits {
    long connectTimeoutMs = 15000;
    /// A transfer slower than lowSpeedBytes per second for lowSpeedSeconds
    /// seconds (a server that never answers, or trickles) fails.
    long lowSpeedBytes = 16;
    long lowSpeedSeconds = 20;
    /// Upper bound of a whole request, redirects included.
    long totalTimeoutMs = 120000;
    long maxRedirects = 10;
    /// The longest answer kept; an update page is a few lines.
    std::size_t maxBodyBytes = 64 * 1024;
};

class HttpClient
{
public:
    enum class Version { Http10, Http11 };

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    /// Follow redirects (http and https only).
    bool HandleRedirects = false;
    /// Keep cookies between requests of this client.
    bool AllowCookies = false;
    Version ProtocolVersion = Version::Http11;
    HttpLimits limits;
    /// A PEM file of the certificate authorities that https answers are
    /// checked against instead of the system's; empty: the system's. The
    /// certificate and the host name are always verified.
    std::string CaFile;

    /// GET of url.
    HttpResponse Get(const std::string &url);
    /// POST of url with `formBody` as an url-encoded form (empty: no fields).
    HttpResponse Post(const std::string &url, const std::string &formBody = std::string());

    /// Ends the transfer in progress and fails every later request; any thread.
    void Abort() { m_abort.store(true); }
    bool Aborted() const { return m_abort.load(); }

    /// Whether a connection is kept open for the next request.
    bool Connected() const { return m_handle != nullptr; }
    /// Closes kept connections.
    void Disconnect();

private:
    HttpResponse perform(const std::string &url, const std::string *postBody);

    void *m_handle = nullptr; // CURL *
    bool m_cookiesKept = false;
    std::atomic<bool> m_abort{false};
};

} // namespace zel::update
