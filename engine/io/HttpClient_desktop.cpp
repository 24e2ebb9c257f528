#include "engine/io/HttpClient.h"

// The desktop transport: cpp-httplib on a worker thread, watched by a watchdog thread.

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/io/HttpUrl.h"
#include "engine/io/SocketMeter.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace vexa {

namespace {

using SteadyClock = std::chrono::steady_clock;

/** Header bytes allowed on top of the body limit before a reply counts as a flood. */
constexpr int64_t kHeaderAllowance = 64 * 1024;
/** How often the watchdog looks at a running request. */
constexpr auto kWatchPeriod = std::chrono::milliseconds(10);
/** How much longer than the whole-request time-out the main thread waits for the worker. */
constexpr auto kWaitGrace = std::chrono::seconds(1);

struct Settings {
    double connect = 10.0;
    double read = 10.0;
    double total = 15.0;
    std::size_t maxBody = 64 * 1024;
    bool network = true;
};

constexpr double kLongestTimeout = HttpClient::LONGEST_TIMEOUT;

std::chrono::microseconds toMicros(double seconds) {
    return std::chrono::microseconds(static_cast<long long>(std::min(seconds, kLongestTimeout) * 1e6));
}

// ---- one request ------------------------------------------------------------------------------

// A request on its way. The worker writes the results and then sets done; the main thread
// reads them only after seeing done, and not at all once it gave up waiting (abandoned).
struct Job {
    HttpRequest request;
    Settings settings;
    bool deterministic = true;
    Scheduler* scheduler = nullptr; // where the worker posts the answer (not deterministic)
    SteadyClock::time_point deadline;

    int code = 0;
    std::string body;
    HttpError error = HttpError::NONE;
    std::string message;

    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;

    void fail(HttpError e, std::string why) {
        code = 0;
        body.clear();
        error = e;
        message = std::move(why);
    }
    void finish() {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        cv.notify_all();
    }
    bool waitUntil(SteadyClock::time_point limit) {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_until(lock, limit, [this] { return done; });
    }
};

} // namespace

// ---- the threads ------------------------------------------------------------------------------

struct HttpClient::Core {
    // The queue of the worker.
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::shared_ptr<Job>> queue;
    bool stopping = false;
    std::thread worker;

    // What the watchdog watches: the running request's client and its limits.
    std::mutex watchMutex;
    std::condition_variable watchCv;
    httplib::Client* current = nullptr;
    SteadyClock::time_point currentDeadline;
    int64_t currentByteLimit = 0;
    std::atomic<int> currentSocket{-1}; // set from inside the connect, without the lock
    HttpError watchVerdict = HttpError::NONE;
    bool forceStop = false;
    bool watchEnd = false;
    std::thread watchdog;

    std::atomic<std::size_t> pending{0};

    ~Core() { shutdown(); }

    bool start() {
        try {
            worker = std::thread([this] { runWorker(); });
        } catch (const std::system_error&) {
            return false;
        }
        try {
            watchdog = std::thread([this] { runWatchdog(); });
        } catch (const std::system_error&) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                stopping = true;
            }
            cv.notify_all();
            worker.join();
            return false;
        }
        return true;
    }

    void push(std::shared_ptr<Job> job) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(job));
        }
        cv.notify_one();
    }

    // Drops the queued requests, cuts the running one short and joins both threads.
    void shutdown() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            queue.clear();
        }
        cv.notify_all();
        {
            std::lock_guard<std::mutex> lock(watchMutex);
            forceStop = true;
        }
        watchCv.notify_all();
        if (worker.joinable()) worker.join();
        {
            std::lock_guard<std::mutex> lock(watchMutex);
            watchEnd = true;
        }
        watchCv.notify_all();
        if (watchdog.joinable()) watchdog.join();
    }

    void runWorker() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                cv.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            perform(*job);
            job->finish();
            if (!job->deterministic && job->scheduler) {
                std::weak_ptr<Core> self = selfRef;
                bool stopped = false;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    stopped = stopping;
                }
                if (!stopped)
                    job->scheduler->performFunctionInMainThread([self, job] { deliver(self, job); });
            }
        }
    }

    // Shuts the running request's connection once its time is up or it floods, and keeps doing
    // so until the worker lets go of it (a stop that lands before the socket opens is lost).
    void runWatchdog() {
        std::unique_lock<std::mutex> lock(watchMutex);
        while (!watchEnd) {
            if (!current) {
                watchCv.wait(lock);
                continue;
            }
            const SteadyClock::time_point now = SteadyClock::now();
            HttpError verdict = HttpError::NONE;
            if (forceStop || now >= currentDeadline) {
                verdict = HttpError::TIMEOUT;
            } else {
                const int64_t received = socketBytesReceived(currentSocket.load());
                if (received > currentByteLimit) verdict = HttpError::TOO_LARGE;
            }
            if (verdict != HttpError::NONE) {
                if (watchVerdict == HttpError::NONE) watchVerdict = verdict;
                current->stop();
                watchCv.wait_for(lock, kWatchPeriod);
                continue;
            }
            watchCv.wait_until(lock, std::min(now + kWatchPeriod, currentDeadline));
        }
    }

    void perform(Job& job) {
        const Settings& s = job.settings;
        if (!s.network) {
            job.fail(HttpError::OFFLINE, "the network is switched off");
            return;
        }
        HttpUrl url;
        std::string why;
        if (!HttpUrl::parse(job.request.getUrl(), url, why)) {
            job.fail(HttpError::BAD_URL, why);
            return;
        }
        if (SteadyClock::now() >= job.deadline) {
            job.fail(HttpError::TIMEOUT, "the request waited too long behind others");
            return;
        }
        httplib::Client client(url.schemeHostPort);
        if (!client.is_valid()) {
            job.fail(HttpError::BAD_URL, "the address is not usable");
            return;
        }
        client.set_connection_timeout(toMicros(s.connect));
        client.set_read_timeout(toMicros(std::min(s.read, s.total)));
        client.set_write_timeout(toMicros(std::min(s.read, s.total)));
        client.set_keep_alive(false);
        client.set_follow_location(false);
        currentSocket.store(-1);
        client.set_socket_options([this](socket_t sock) { currentSocket.store(static_cast<int>(sock)); });
        {
            std::lock_guard<std::mutex> lock(watchMutex);
            current = &client;
            currentDeadline = job.deadline;
            currentByteLimit = static_cast<int64_t>(s.maxBody) + kHeaderAllowance;
            watchVerdict = HttpError::NONE;
        }
        watchCv.notify_all();

        const std::size_t limit = s.maxBody;
        const SteadyClock::time_point deadline = job.deadline;
        std::string body;
        bool tooLarge = false;
        bool late = false;
        const SteadyClock::time_point started = SteadyClock::now();
        httplib::Result result = client.Get(
            url.path, httplib::Headers{{"Accept", "text/plain, */*"}},
            [&](const httplib::Response& response) {
                // A declared length over the limit ends the request before any body is read.
                if (response.has_header("Content-Length")) {
                    const std::string declared = response.get_header_value("Content-Length");
                    errno = 0;
                    const unsigned long long length = std::strtoull(declared.c_str(), nullptr, 10);
                    if (errno != 0 || length > limit) {
                        tooLarge = true;
                        return false;
                    }
                }
                return true;
            },
            [&](const char* data, std::size_t size) {
                if (SteadyClock::now() >= deadline) {
                    late = true;
                    return false;
                }
                if (size > limit - body.size()) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, size);
                return true;
            });

        HttpError verdict = HttpError::NONE;
        {
            std::lock_guard<std::mutex> lock(watchMutex);
            current = nullptr;
            verdict = watchVerdict;
        }
        // The library reports its own read time-out as a plain read error, and it may fire a
        // moment before the watchdog's deadline: a read that failed once its time was up is a
        // time-out, not a broken transfer.
        const SteadyClock::time_point ended = SteadyClock::now();
        if (!result && result.error() == httplib::Error::Read &&
            (ended >= deadline || ended - started >= toMicros(std::min(s.read, s.total)))) {
            late = true;
        }
        if (tooLarge || verdict == HttpError::TOO_LARGE) {
            job.fail(HttpError::TOO_LARGE, "the reply is larger than " + std::to_string(limit) + " bytes");
        } else if (late || verdict == HttpError::TIMEOUT) {
            job.fail(HttpError::TIMEOUT, "the request took longer than its time-out");
        } else if (!result) {
            switch (result.error()) {
            case httplib::Error::Connection:
            case httplib::Error::BindIPAddress:
            case httplib::Error::SSLConnection:
            case httplib::Error::SSLLoadingCerts:
            case httplib::Error::SSLServerVerification:
                job.fail(HttpError::CONNECT, "no connection: " + httplib::to_string(result.error()));
                break;
            case httplib::Error::ConnectionTimeout:
                job.fail(HttpError::TIMEOUT, "the connection took longer than its time-out");
                break;
            default:
                job.fail(HttpError::TRANSFER, "the transfer failed: " + httplib::to_string(result.error()));
                break;
            }
        } else {
            job.code = result->status;
            job.body = std::move(body);
            job.error = HttpError::NONE;
            job.message.clear();
        }
    }

    // Main thread: the callback of a request whose worker part is done (or given up on).
    static void deliver(const std::weak_ptr<Core>& weak, const std::shared_ptr<Job>& job) {
        std::shared_ptr<Core> core = weak.lock();
        if (!core) return; // the client went away: its requests call back nothing
        HttpResponse response(job->request, job->code, job->body, job->error, job->message);
        callBack(*core, response);
    }

    // Main thread, deterministic requests: hand over, wait, call back.
    static void runDeterministic(const std::weak_ptr<Core>& weak, const std::shared_ptr<Job>& job) {
        std::shared_ptr<Core> core = weak.lock();
        if (!core) return;
        job->deadline = SteadyClock::now() + toMicros(job->settings.total);
        core->push(job);
        if (!job->waitUntil(job->deadline + kWaitGrace)) {
            // The worker is stuck beyond every bound (a name lookup that does not return); the
            // frame goes on and the late result is dropped.
            HttpResponse response(job->request, 0, std::string(), HttpError::TIMEOUT,
                                  "the request took longer than its time-out");
            callBack(*core, response);
            return;
        }
        deliver(weak, job);
    }

    static void callBack(Core& core, const HttpResponse& response) {
        core.pending.fetch_sub(1);
        if (const HttpRequest::Callback& callback = response.getHttpRequest().getResponseCallback())
            callback(response);
    }

    std::weak_ptr<Core> selfRef;
};

// ---- the instance (the shared part is in HttpClient.cpp) ----------------------------------------

HttpClient::~HttpClient() {
    if (_core) _core->shutdown();
}

bool HttpClient::isHoldingFrames() const {
    return false; // the main thread waits for deterministic answers inside step 2
}

std::size_t HttpClient::getPendingCount() const {
    return _core ? _core->pending.load() : 0;
}

bool HttpClient::ensureCore() {
    if (_core) return true;
    std::shared_ptr<Core> core(new (std::nothrow) Core());
    if (!core) return false;
    core->selfRef = core;
    if (!core->start()) return false;
    _core = std::move(core);
    return true;
}

bool HttpClient::send(const HttpRequest& request) {
    Director* director = Director::peekInstance();
    Scheduler* scheduler = director ? director->getScheduler() : nullptr;
    if (!scheduler || !ensureCore()) return false;
    auto job = std::shared_ptr<Job>(new (std::nothrow) Job());
    if (!job) return false;
    job->request = request;
    job->settings = Settings{_connectTimeout, _readTimeout, _totalTimeout, _maxResponseSize, _networkEnabled};
    job->deterministic = s_deterministic;
    job->scheduler = scheduler;
    _core->pending.fetch_add(1);
    std::weak_ptr<Core> weak = _core;
    if (job->deterministic) {
        scheduler->performFunctionInMainThread([weak, job] { Core::runDeterministic(weak, job); });
    } else {
        job->deadline = std::chrono::steady_clock::now() + toMicros(job->settings.total);
        _core->push(job);
    }
    return true;
}

} // namespace vexa
