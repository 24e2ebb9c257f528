#pragma once
// LoopbackServer: a raw TCP server on 127.0.0.1 for tests of HTTP clients, one connection at a
// time on its own thread. The handler gets each accepted socket after the request's header was
// read, and writes whatever the test needs: a proper reply, garbage, a slow drip, nothing, an
// endless body. Handlers must return soon once `stopping` is set or the peer went away
// (sendAll fails, waitWhileOpen returns). Header-only, so every test program can use it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
public:
    using Handler = std::function<void(int fd, const std::atomic<bool>& stopping)>;

    explicit LoopbackServer(Handler handler) : _handler(std::move(handler)) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(_listen, 8) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        _stopping = true;
        if (_thread.joinable()) _thread.join();
        if (_listen >= 0) ::close(_listen);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /** 0 when the server could not listen. */
    int port() const { return _port; }
    std::string url(const std::string& path = "/time") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }
    /** Connections accepted so far. */
    int connections() const { return _connections.load(); }
    /** Connections whose handler has returned (the peer went away, or the reply was sent). */
    int finishedConnections() const { return _finished.load(); }
    /** Waits (at most about two seconds) until n handlers have returned; true when they have. */
    bool waitForFinished(int n) const {
        for (int i = 0; i < 200 && _finished.load() < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return _finished.load() >= n;
    }
    /** The request line of the newest request ("GET /time HTTP/1.1"). */
    std::string lastRequestLine() const {
        std::lock_guard<std::mutex> lock(_lineMutex);
        return _lastLine;
    }

    /** A loopback port on which nothing listens (connections are refused). */
    static int closedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

    /** Writes all of text; false once the peer is gone or the server stops (a peer that
     *  stopped reading never blocks the server's shutdown). */
    static bool sendAll(int fd, const std::string& text, const std::atomic<bool>* stopping = nullptr) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            if (stopping && *stopping) return false;
            // POLLRDHUP: the peer closed its side; a client that gave up may leave its window
            // shut, so waiting for room to write would never end.
            pollfd p{fd, POLLOUT | POLLRDHUP, 0};
            const int ready = ::poll(&p, 1, 10);
            if (ready < 0) return false;
            if (ready == 0) continue;
            if (p.revents & (POLLERR | POLLHUP | POLLRDHUP)) return false;
            ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    /** Waits until the peer closes or the server stops (a server that says nothing). */
    static void waitWhileOpen(int fd, const std::atomic<bool>& stopping) {
        char buf[256];
        while (!stopping) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) > 0) {
                if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
            }
        }
    }
    /** A whole reply with the given status and body. */
    static std::string reply(int status, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) +
               " X\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    /** A handler that answers every request with reply(status, body). */
    static Handler replying(int status, const std::string& body) {
        return [status, body](int fd, const std::atomic<bool>&) { sendAll(fd, reply(status, body)); };
    }

private:
    void run() {
        while (!_stopping) {
            pollfd p{_listen, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            int fd = ::accept(_listen, nullptr, nullptr);
            if (fd < 0) continue;
            ++_connections;
            readRequest(fd);
            if (_handler) _handler(fd, _stopping);
            ++_finished;
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    }
    // Reads up to the end of the request's header (bounded; a test request is small).
    void readRequest(int fd) {
        std::string got;
        char buf[512];
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.find("\r\n\r\n") == std::string::npos && got.size() < 65536 && !_stopping &&
               std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        std::lock_guard<std::mutex> lock(_lineMutex);
        _lastLine = got.substr(0, got.find("\r\n"));
    }

    Handler _handler;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _connections{0};
    std::atomic<int> _finished{0};
    mutable std::mutex _lineMutex;
    std::string _lastLine;
    std::thread _thread;
};

} // namespace testsupport
