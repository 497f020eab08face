#include "update/httpclient.h"

#include <curl/curl.h>

#include <mutex>

namespace zel::update {

namespace {

struct Transfer {
    HttpResponse *response;
    const HttpLimits *limits;
    const std::atomic<bool> *abort;
};

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    if (t->response->body.size() + n > t->limits->maxBodyBytes) {
        t->response->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    t->response->body.append(data, n);
    return n;
}

// Every status line ("HTTP/1.1 301 Moved Permanently") replaces the reason
// phrase, so after redirects the final answer's phrase is kept.
size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        const size_t code = line.find(' ');
        const size_t text = code == std::string::npos ? std::string::npos : line.find(' ', code + 1);
        t->response->reason = text == std::string::npos ? std::string() : line.substr(text + 1);
    }
    return n;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *t = static_cast<Transfer *>(user);
    return t->abort->load() ? 1 : 0;
}

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HttpClient::HttpClient()
{
    globalInit();
}

HttpClient::~HttpClient()
{
    Disconnect();
}

void HttpClient::Disconnect()
{
    if (m_handle) {
        curl_easy_cleanup(static_cast<CURL *>(m_handle));
        m_handle = nullptr;
        m_cookiesKept = false;
    }
}

HttpResponse HttpClient::Get(const std::string &url)
{
    return perform(url, nullptr);
}

HttpResponse HttpClient::Post(const std::string &url, const std::string &formBody)
{
    return perform(url, &formBody);
}

HttpResponse HttpClient::perform(const std::string &url, const std::string *postBody)
{
    HttpResponse response;
    if (m_abort.load()) {
        response.aborted = true;
        response.error = "aborted";
        return response;
    }
    // A handle that kept cookies is dropped when cookies are turned off.
    if (!AllowCookies && m_cookiesKept)
        Disconnect();
    if (!m_handle)
        m_handle = curl_easy_init();
    CURL *curl = static_cast<CURL *>(m_handle);
    if (!curl) {
        response.error = "no HTTP handle";
        return response;
    }
    // The handle keeps its connections (and cookies) between requests;
    // every option is set again for each one. libcurl 7.88's reset drops
    // the list of cookie files without freeing it, so a handle that keeps
    // cookies is not reset.
    if (!m_cookiesKept)
        curl_easy_reset(curl);
    Transfer transfer{&response, &limits, &m_abort};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, HandleRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(
        curl, CURLOPT_HTTP_VERSION,
        static_cast<long>(ProtocolVersion == Version::Http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
    // Certificates are verified (libcurl's default, stated so that it stays).
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!CaFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, CaFile.c_str());
    // The cookie engine is off unless a cookie file is named.
    if (AllowCookies) {
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
        m_cookiesKept = true;
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (!postBody) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        // The body stays alive until the transfer ends (it is the caller's).
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    }
    const CURLcode code = curl_easy_perform(curl);
    // The buffer lives on this stack frame only.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    if (code == CURLE_OK) {
        response.transferred = true;
    } else {
        response.aborted = code == CURLE_ABORTED_BY_CALLBACK;
        response.error = response.tooLarge ? std::string("answer too large")
                         : errorText[0]    ? std::string(errorText)
                                           : std::string(curl_easy_strerror(code));
        response.body.clear();
    }
    return response;
}

} // namespace zel::update
