#pragma once
// LocalTimeService: the time server of a desktop session, a small HTTP service on loopback
// that answers GET on its path with the game's wall clock in whole Unix seconds ("1712345678\n",
// the form the record store reads). It runs on one thread of its own from start() to stop()
// (or destruction) and reads the engine's wall clock, so a headless run, whose clock moves by
// the frame step, gets the same answers however fast it runs.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace hoplahost {

class LocalTimeService {
public:
    LocalTimeService();
    ~LocalTimeService();
    LocalTimeService(const LocalTimeService&) = delete;
    LocalTimeService& operator=(const LocalTimeService&) = delete;

    /** Listens on 127.0.0.1:port (0: a free port) and answers GET path. False, with the
     *  service stopped, when it cannot listen there (the port is taken). */
    bool start(int port, const std::string& path);
    void stop();
    bool isRunning() const { return _server != nullptr; }
    /** The port listened on, 0 when stopped. */
    int port() const { return _port; }
    /** "http://127.0.0.1:<port><path>", "" when stopped. */
    std::string url() const;

    /** The body of an answer: the seconds in decimal and a line break. */
    static std::string answerBody(int64_t seconds);

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    std::string _path;
};

} // namespace hoplahost
