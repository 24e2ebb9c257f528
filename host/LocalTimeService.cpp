#include "host/LocalTimeService.h"

#include "engine/io/WallClock.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <system_error>

namespace hoplahost {

LocalTimeService::LocalTimeService() = default;

LocalTimeService::~LocalTimeService() {
    stop();
}

std::string LocalTimeService::answerBody(int64_t seconds) {
    return std::to_string(seconds) + "\n";
}

std::string LocalTimeService::url() const {
    return _server ? "http://127.0.0.1:" + std::to_string(_port) + _path : std::string();
}

bool LocalTimeService::start(int port, const std::string& path) {
    stop();
    std::unique_ptr<httplib::Server> server(new (std::nothrow) httplib::Server());
    if (!server) return false;
    // One worker is plenty for one game; a client that stalls is dropped after a second.
    server->new_task_queue = [] { return new httplib::ThreadPool(1); };
    server->set_read_timeout(1, 0);
    server->set_write_timeout(1, 0);
    server->set_keep_alive_max_count(1);
    server->set_payload_max_length(1024);
    // Only SO_REUSEADDR: the library's default adds SO_REUSEPORT, which would let a second
    // session listen on the same port and share the requests.
    server->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The path is compared as text (the server's own patterns are regular expressions).
    std::string servedPath = path.substr(0, path.find_first_of("?#"));
    if (servedPath.empty() || servedPath[0] != '/') servedPath.insert(0, "/");
    server->Get("/.*", [servedPath](const httplib::Request& req, httplib::Response& res) {
        if (req.path != servedPath) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(answerBody(vexa::WallClock::nowSeconds()), "text/plain");
    });
    int bound = 0;
    if (port == 0) {
        bound = server->bind_to_any_port("127.0.0.1");
    } else if (server->bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0) return false;
    httplib::Server* raw = server.get();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    try {
        _thread = std::thread([raw, ended] {
            raw->listen_after_bind();
            ended->store(true);
        });
    } catch (const std::system_error&) {
        return false;
    }
    // A stop() before the accept loop runs would be lost (and the join would never end).
    while (!raw->is_running() && !ended->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    _server = std::move(server);
    _port = bound;
    _path = servedPath;
    return true;
}

void LocalTimeService::stop() {
    if (!_server) return;
    _server->stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
    _port = 0;
    _path.clear();
}

} // namespace hoplahost
