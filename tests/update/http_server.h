#pragma once

// A small HTTP/1.x server on 127.0.0.1 for the update checker's tests, with
// no Qt in it (the transfer tests also run under ThreadSanitizer). Each path
// answers as its route says: a page, an error status, a redirect, silence, a
// trickle or an endless body. Every request is recorded. With a
// certificate it speaks https: the server makes a key and a self-signed
// certificate for the names it is given, and writes the certificate to a
// file that a client can trust.

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zel::test {

struct HttpRoute {
    enum Mode {
        Answer,  // status, headers and body, then close
        Silent,  // read the request and never answer
        Trickle, // headers, then one byte every 200 ms
        Endless, // a Content-Length of `endlessBytes`, sent as fast as the client reads
    };
    Mode mode = Answer;
    int status = 200;
    std::string reason = "OK";
    std::string body;
    std::vector<std::string> headers; // "Location: /x"
    long long endlessBytes = 100LL * 1024 * 1024;
};

struct HttpRequest {
    std::string method, target, version, headers, body;
};

/// The names an https server's certificate is made for, as a
/// subjectAltName list ("IP:127.0.0.1", "DNS:elsewhere.example").
struct TlsNames {
    std::string subjectAltName;
};

class HttpTestServer {
public:
    HttpTestServer() { start(); }
    /// An https server whose self-signed certificate holds `names`.
    explicit HttpTestServer(const TlsNames &names)
    {
        makeCertificate(names.subjectAltName);
        start();
    }
    ~HttpTestServer()
    {
        m_stop = true;
        m_acceptor.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(m_mutex);
            workers.swap(m_workers);
        }
        for (std::thread &t : workers)
            t.join();
        ::close(m_listen);
        if (m_tls)
            SSL_CTX_free(m_tls);
        if (!m_certificateFile.empty())
            std::remove(m_certificateFile.c_str());
    }
    HttpTestServer(const HttpTestServer &) = delete;
    HttpTestServer &operator=(const HttpTestServer &) = delete;

    int port() const { return m_port; }
    /// "http://127.0.0.1:PORT", or "https://..." for an https server.
    std::string base() const
    {
        return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
    }
    /// The PEM file of an https server's certificate (empty for http).
    const std::string &certificateFile() const { return m_certificateFile; }

    /// Sets how `path` (without query) answers; unknown paths answer 404.
    void route(const std::string &path, HttpRoute r)
    {
        std::lock_guard lock(m_mutex);
        m_routes[path] = std::move(r);
    }
    std::vector<HttpRequest> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    /// Waits (bounded) until `count` requests have arrived.
    bool waitForRequests(size_t count, int timeoutMs)
    {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_requests.size() >= count; });
    }
    /// Bytes sent in the bodies of Endless routes so far.
    long long endlessSent() const { return m_endlessSent.load(); }

    /// A port on 127.0.0.1 where nothing listens.
    static int closedPort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(s, reinterpret_cast<sockaddr *>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

private:
    // One accepted connection: the socket, and its TLS session on an https
    // server. The socket blocks, with time-outs, so that a TLS record is
    // read or written whole; poll() tells when a request has bytes.
    struct Connection {
        int fd;
        SSL *ssl = nullptr;
        ssize_t recv(char *buf, size_t size)
        {
            return ssl ? SSL_read(ssl, buf, static_cast<int>(size)) : ::recv(fd, buf, size, 0);
        }
        ssize_t send(const char *data, size_t size)
        {
            return ssl ? SSL_write(ssl, data, static_cast<int>(size)) : ::send(fd, data, size, MSG_NOSIGNAL);
        }
        bool pending() const { return ssl && SSL_pending(ssl) > 0; }
    };

    void makeCertificate(const std::string &subjectAltName)
    {
        // A client that hangs up must not end the test: OpenSSL writes with write().
        std::signal(SIGPIPE, SIG_IGN);
        EVP_PKEY *key = EVP_EC_gen("P-256");
        X509 *cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("zel test server"),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, subjectAltName.c_str()},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        X509_sign(cert, key, EVP_sha256());
        m_tls = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(m_tls, cert);
        SSL_CTX_use_PrivateKey(m_tls, key);
        std::string path = (std::filesystem::temp_directory_path() / "zel-test-cert-XXXXXX").string();
        const int fd = ::mkstemp(path.data());
        if (FILE *f = fd >= 0 ? ::fdopen(fd, "w") : nullptr) {
            PEM_write_X509(f, cert);
            std::fclose(f);
            m_certificateFile = path;
        }
        X509_free(cert);
        EVP_PKEY_free(key);
    }

    void start()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(m_listen, 16);
        socklen_t len = sizeof addr;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    void acceptLoop()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::lock_guard lock(m_mutex);
            m_workers.emplace_back([this, fd] {
                timeval limit{2, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
                Connection c{fd};
                if (m_tls) {
                    c.ssl = SSL_new(m_tls);
                    SSL_set_fd(c.ssl, fd);
                    if (SSL_accept(c.ssl) == 1)
                        serve(c);
                    SSL_free(c.ssl);
                } else {
                    serve(c);
                }
                ::close(fd);
            });
        }
    }

    // Waits for `c` to be readable, up to 50 ms at a time, until stopped.
    bool readable(Connection &c)
    {
        while (!m_stop) {
            if (c.pending())
                return true;
            pollfd p{c.fd, POLLIN, 0};
            const int n = ::poll(&p, 1, 50);
            if (n > 0)
                return true;
            if (n < 0)
                return false;
        }
        return false;
    }

    bool sendAll(Connection &c, const char *data, size_t size)
    {
        while (size > 0 && !m_stop) {
            pollfd p{c.fd, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const ssize_t n = c.send(data, size);
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return size == 0;
    }

    void serve(Connection &c)
    {
        std::string in;
        size_t headerEnd = std::string::npos;
        char buf[4096];
        while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
            if (!readable(c))
                return;
            const ssize_t n = c.recv(buf, sizeof buf);
            if (n <= 0)
                return;
            in.append(buf, static_cast<size_t>(n));
        }
        HttpRequest req;
        const std::string head = in.substr(0, headerEnd);
        const size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const size_t s1 = first.find(' ');
        const size_t s2 = first.rfind(' ');
        req.method = first.substr(0, s1);
        req.target = first.substr(s1 + 1, s2 - s1 - 1);
        req.version = first.substr(s2 + 1);
        req.headers = lineEnd == std::string::npos ? std::string() : head.substr(lineEnd + 2);
        req.body = in.substr(headerEnd + 4);
        const std::string path = req.target.substr(0, req.target.find('?'));
        HttpRoute r;
        r.status = 404;
        r.reason = "Not Found";
        {
            std::lock_guard lock(m_mutex);
            if (auto it = m_routes.find(path); it != m_routes.end())
                r = it->second;
            m_requests.push_back(req);
        }
        m_arrived.notify_all();
        std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + r.reason + "\r\n";
        for (const std::string &h : r.headers)
            out += h + "\r\n";
        switch (r.mode) {
        case HttpRoute::Silent:
            while (readable(c)) {
                if (c.recv(buf, sizeof buf) <= 0)
                    return;
            }
            return;
        case HttpRoute::Trickle:
            out += "Content-Length: 1000000\r\nConnection: close\r\n\r\n";
            if (!sendAll(c, out.data(), out.size()))
                return;
            while (!m_stop) {
                if (!sendAll(c, "5", 1))
                    return;
                for (int i = 0; i < 4 && !m_stop; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            return;
        case HttpRoute::Endless: {
            out += "Content-Length: " + std::to_string(r.endlessBytes) + "\r\nConnection: close\r\n\r\n";
            if (!sendAll(c, out.data(), out.size()))
                return;
            const std::string chunk(64 * 1024, 'x');
            for (long long left = r.endlessBytes; left > 0 && !m_stop;) {
                const size_t n = static_cast<size_t>(std::min<long long>(left, chunk.size()));
                if (!sendAll(c, chunk.data(), n))
                    return;
                m_endlessSent += static_cast<long long>(n);
                left -= static_cast<long long>(n);
            }
            return;
        }
        case HttpRoute::Answer:
            out += "Content-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
            sendAll(c, out.data(), out.size());
            return;
        }
    }

    SSL_CTX *m_tls = nullptr;
    std::string m_certificateFile;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_endlessSent{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::map<std::string, HttpRoute> m_routes;
    std::vector<HttpRequest> m_requests;
    std::vector<std::thread> m_workers;
};

} // namespace zel::test
