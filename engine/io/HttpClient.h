#pragma once
// HttpClient: GET requests on cpp-httplib, on a worker thread, with the answers delivered on
// the main thread through the scheduler's queue (step 2 of a frame). One shared instance
// (getInstance / destroyInstance), used from the main thread.
//
// Bounds: every request ends, one way or another, within the whole-request time-out: the
// connect time-out limits the connection, the read time-out each wait for data, and a
// watchdog shuts the connection when the whole time-out runs out (a server that drips its
// headers or body byte by byte). A body larger than the size limit ends the request as
// TOO_LARGE as soon as it passes the limit. Redirects are not followed. Requests run one at a
// time in the order sent; the time-outs of a queued request run from its hand-over to the
// worker, so a request stuck behind a slow one fails too rather than waiting for ever.
//
// Determinism: with the deterministic setting (the default; headless runs and tests) a request
// is handed to the worker at the first step 2 after send() (the next frame's for a request sent
// in an update or a callback) and the main thread waits there for its answer, at most the
// whole-request time-out and a second, so the frame on which the callback runs depends only on
// when the request was sent, and a server that reads the wall clock answers from a frame that
// stands still. Otherwise (a window) the worker starts at once and the callback runs at the
// first step 2 after the answer: a slow server never holds a frame.
//
// Without threads (the WebAssembly build, HttpClient_web.cpp) the requests go through the
// browser's fetch and the main thread cannot wait inside a frame: a deterministic request is
// fetched between frames instead, and the host runs no frame while isHoldingFrames() is true,
// so its callback still runs at the first step 2 after send(), from a frame that stood still.
//
// Lifetime: destroyInstance() drops the requests not yet answered (their callbacks never run)
// and joins the threads. The worker posts to the director's scheduler, so the host destroys
// the client before the director.

#include "engine/io/HttpRequest.h"
#include "engine/io/HttpResponse.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vexa {

class HttpClient {
public:
    /** The shared client, made on first use; null only when the allocation failed. */
    static HttpClient* getInstance();
    /** The instance if it exists, without making one. */
    static HttpClient* peekInstance() { return s_instance; }
    /** Drops unanswered requests and ends the threads; the next getInstance() makes a new one. */
    static void destroyInstance();

    /** Deterministic delivery (see above); on by default. */
    static void setDeterministic(bool deterministic);
    static bool isDeterministic();

    /** True for an address send() would try: "http(s)://host[:port][/path][?query]", without
     *  user names, spaces or control characters. */
    static bool isAcceptedUrl(const std::string& url);

    /** Sends the request; its callback runs on the main thread (see above). Settings are read
     *  at this call. False, and the callback never runs, when it could not be sent: there is
     *  no director, or no thread or memory for it. */
    bool send(const HttpRequest& request);

    /** Seconds a connection may take (default 10). Values <= 0 are ignored. */
    void setTimeoutForConnect(double seconds);
    double getTimeoutForConnect() const { return _connectTimeout; }
    /** Seconds one wait for data may take (default 10). */
    void setTimeoutForRead(double seconds);
    double getTimeoutForRead() const { return _readTimeout; }
    /** Seconds the whole request may take, from its hand-over to the worker (default 15). */
    void setTotalTimeout(double seconds);
    double getTotalTimeout() const { return _totalTimeout; }
    /** Bytes of body accepted (default 64 KiB); 0 is ignored. */
    void setMaxResponseSize(std::size_t bytes);
    std::size_t getMaxResponseSize() const { return _maxResponseSize; }
    /** Off: every request fails as OFFLINE without touching the network (an offline device). */
    void setNetworkEnabled(bool enabled) { _networkEnabled = enabled; }
    bool isNetworkEnabled() const { return _networkEnabled; }

    /** Requests sent whose callback has not run yet. */
    std::size_t getPendingCount() const;
    /** True while a deterministic request waits for an answer that the next frame must
     *  deliver: a host without threads runs no frame meanwhile (see above). Always false where
     *  the main thread waits inside step 2 (the desktop). */
    bool isHoldingFrames() const;

    /** The longest time-out a setting takes (a day); longer ones are cut to it. */
    static constexpr double LONGEST_TIMEOUT = 86400.0;

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    struct Core; // the threads and the queue (internal)

private:
    HttpClient() = default;
    /** Starts the threads on first use; false when they could not be started. */
    bool ensureCore();

    static HttpClient* s_instance;
    static bool s_deterministic;

    std::shared_ptr<Core> _core;
    double _connectTimeout = 10.0;
    double _readTimeout = 10.0;
    double _totalTimeout = 15.0;
    std::size_t _maxResponseSize = 64 * 1024;
    bool _networkEnabled = true;
};

} // namespace vexa
