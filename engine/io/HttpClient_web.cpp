#include "engine/io/HttpClient.h"

// The WebAssembly transport: every request goes through the browser's (or node's) fetch, with
// the client's bounds enforced in JavaScript (a read time-out between chunks, the whole
// time-out, the body limit also on a declared Content-Length), and its answer comes back into
// the module between frames (JavaScript runs one task at a time, and a frame is one task).
// There are no threads: a deterministic request cannot be waited for inside step 2, so the
// host holds the next frame while one is in flight (isHoldingFrames) and the callback, queued
// at send() as on the desktop, finds its answer there.

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/io/HttpUrl.h"

#include <emscripten.h>

#include <map>
#include <memory>
#include <new>
#include <string>

namespace vexa {

namespace {

// The failures as JavaScript reports them.
static_assert(static_cast<int>(HttpError::NONE) == 0 && static_cast<int>(HttpError::OFFLINE) == 1 &&
                  static_cast<int>(HttpError::BAD_URL) == 2 && static_cast<int>(HttpError::CONNECT) == 3 &&
                  static_cast<int>(HttpError::TIMEOUT) == 4 && static_cast<int>(HttpError::TOO_LARGE) == 5 &&
                  static_cast<int>(HttpError::TRANSFER) == 6,
              "the fetch code below reports these numbers");

struct Job {
    HttpRequest request;
    bool deterministic = true;
    int code = 0;
    std::string body;
    HttpError error = HttpError::NONE;
    std::string message;
    bool done = false;

    void fail(HttpError e, std::string why) {
        code = 0;
        body.clear();
        error = e;
        message = std::move(why);
        done = true;
    }
};

// Starts fetch number id; its end calls vexa_http_web_finished exactly once, never from inside
// this call. Time-outs in milliseconds, the body limit in bytes.
// clang-format off
EM_JS(void, vexa_http_web_start, (int id, const char* urlText, double connectMs, double readMs, double totalMs,
                                  double maxBody), {
    var url = UTF8ToString(urlText);
    var fetches = Module["vexaHttpFetches"] || (Module["vexaHttpFetches"] = {});
    var controller = typeof AbortController === "function" ? new AbortController() : null;
    var ended = false;
    var gotReply = false;
    var wholeTimer = 0;
    var waitTimer = 0;
    function finish(code, error, bytes, message) {
        if (ended) return;
        ended = true;
        clearTimeout(wholeTimer);
        clearTimeout(waitTimer);
        delete fetches[id];
        if (controller && error !== 0) controller.abort();
        var length = bytes ? bytes.length : 0;
        var body = length ? _malloc(length) : 0;
        if (length) HEAPU8.set(bytes, body);
        var textSize = lengthBytesUTF8(message) + 1;
        var text = _malloc(textSize);
        stringToUTF8(message, text, textSize);
        _vexa_http_web_finished(id, code, error, body, length, text);
        if (body) _free(body);
        _free(text);
    }
    function tooLate() { finish(0, 4, null, "the request took longer than its time-out"); }
    function waitAtMost(ms) {
        clearTimeout(waitTimer);
        waitTimer = setTimeout(tooLate, ms);
    }
    fetches[id] = function() { ended = true; clearTimeout(wholeTimer); clearTimeout(waitTimer);
                               if (controller) controller.abort(); };
    if (typeof fetch !== "function") {
        setTimeout(function() { finish(0, 3, null, "no connection: this runtime has no fetch"); }, 0);
        return;
    }
    wholeTimer = setTimeout(tooLate, totalMs);
    waitAtMost(connectMs + readMs);
    var options = { method: "GET", redirect: "manual", headers: { "Accept": "text/plain, */*" } };
    if (controller) options.signal = controller.signal;
    var tooLarge = "the reply is larger than " + maxBody + " bytes";
    Promise.resolve().then(function() { return fetch(url, options); }).then(function(reply) {
        if (ended) return;
        gotReply = true;
        if (reply.type === "opaqueredirect") {
            finish(0, 6, null, "the transfer failed: the server redirects, which is not followed");
            return;
        }
        var declared = reply.headers.get("Content-Length");
        if (declared !== null && /^[0-9]+$/.test(declared.trim()) && Number(declared) > maxBody) {
            finish(0, 5, null, tooLarge);
            return;
        }
        var code = reply.status;
        var chunks = [];
        var size = 0;
        function take(bytes) {
            if (size + bytes.length > maxBody) {
                finish(0, 5, null, tooLarge);
                return false;
            }
            chunks.push(bytes);
            size += bytes.length;
            return true;
        }
        function whole() {
            var all = new Uint8Array(size);
            var at = 0;
            for (var i = 0; i < chunks.length; ++i) { all.set(chunks[i], at); at += chunks[i].length; }
            finish(code, 0, all, "");
        }
        waitAtMost(readMs);
        if (!reply.body || typeof reply.body.getReader !== "function") {
            return reply.arrayBuffer().then(function(buffer) {
                if (!ended && take(new Uint8Array(buffer))) whole();
            });
        }
        var reader = reply.body.getReader();
        function next() {
            return reader.read().then(function(part) {
                if (ended) { reader.cancel().catch(function() {}); return; }
                if (part.done) { whole(); return; }
                if (!take(part.value)) { reader.cancel().catch(function() {}); return; }
                waitAtMost(readMs);
                return next();
            });
        }
        return next();
    }).catch(function(e) {
        var why = (e && e.message) ? e.message : String(e);
        if (gotReply) finish(0, 6, null, "the transfer failed: " + why);
        else finish(0, 3, null, "no connection: " + why);
    });
});

// Drops fetch number id: it ends without calling back.
EM_JS(void, vexa_http_web_drop, (int id), {
    var fetches = Module["vexaHttpFetches"];
    if (fetches && fetches[id]) { fetches[id](); delete fetches[id]; }
});
// clang-format on

/** Fetch numbers are unique in the process, so an answer for a client that is gone never
 *  reaches a request of the next one. */
int g_nextFetch = 1;

} // namespace

struct HttpClient::Core {
    std::map<int, std::shared_ptr<Job>> fetching; // by fetch number, until the answer comes
    std::size_t pending = 0;                      // sent, callback not run yet
    std::size_t holding = 0;                      // deterministic requests still fetching
    std::weak_ptr<Core> selfRef;

    ~Core() {
        for (const auto& entry : fetching)
            vexa_http_web_drop(entry.first);
    }

    static void callBack(Core& core, const std::shared_ptr<Job>& job) {
        HttpResponse response(job->request, job->code, job->body, job->error, job->message);
        --core.pending;
        if (const HttpRequest::Callback& callback = response.getHttpRequest().getResponseCallback())
            callback(response);
    }

    // Step 2: the callback of a request, once its answer is in. A deterministic answer is in
    // by the first step 2 after send() unless the host ran a frame while isHoldingFrames() was
    // true; then it comes at a later frame rather than never.
    static void deliver(const std::weak_ptr<Core>& weak, const std::shared_ptr<Job>& job) {
        std::shared_ptr<Core> core = weak.lock();
        if (!core) return; // the client went away: its requests call back nothing
        if (!job->done) {
            if (Director* director = Director::peekInstance())
                director->getScheduler()->performFunctionInMainThread([weak, job] { deliver(weak, job); });
            return;
        }
        callBack(*core, job);
    }

    void finished(int id, int code, int error, const char* body, int length, const char* message) {
        auto it = fetching.find(id);
        if (it == fetching.end()) return;
        std::shared_ptr<Job> job = it->second;
        fetching.erase(it);
        job->code = code;
        job->body.assign(body ? body : "", body ? static_cast<std::size_t>(length) : 0u);
        job->error = static_cast<HttpError>(error);
        job->message = message ? message : "";
        job->done = true;
        if (job->deterministic) {
            --holding;
            return; // its delivery was queued at send()
        }
        if (Director* director = Director::peekInstance()) {
            std::weak_ptr<Core> weak = selfRef;
            director->getScheduler()->performFunctionInMainThread([weak, job] { deliver(weak, job); });
        }
    }
};

namespace {
HttpClient::Core* g_liveCore = nullptr; // the shared client's, while it exists
} // namespace

HttpClient::~HttpClient() {
    if (_core && g_liveCore == _core.get()) g_liveCore = nullptr;
}

std::size_t HttpClient::getPendingCount() const {
    return _core ? _core->pending : 0;
}

bool HttpClient::isHoldingFrames() const {
    return _core && _core->holding > 0;
}

bool HttpClient::ensureCore() {
    if (_core) return true;
    std::shared_ptr<Core> core(new (std::nothrow) Core());
    if (!core) return false;
    core->selfRef = core;
    _core = std::move(core);
    g_liveCore = _core.get();
    return true;
}

bool HttpClient::send(const HttpRequest& request) {
    Director* director = Director::peekInstance();
    Scheduler* scheduler = director ? director->getScheduler() : nullptr;
    if (!scheduler || !ensureCore()) return false;
    auto job = std::shared_ptr<Job>(new (std::nothrow) Job());
    if (!job) return false;
    job->request = request;
    job->deterministic = s_deterministic;
    ++_core->pending;
    HttpUrl url;
    std::string why;
    if (!_networkEnabled) {
        job->fail(HttpError::OFFLINE, "the network is switched off");
    } else if (!HttpUrl::parse(request.getUrl(), url, why)) {
        job->fail(HttpError::BAD_URL, why);
    } else {
        const int id = g_nextFetch++;
        _core->fetching[id] = job;
        if (job->deterministic) ++_core->holding;
        vexa_http_web_start(id, request.getUrl().c_str(), _connectTimeout * 1000.0, _readTimeout * 1000.0,
                            _totalTimeout * 1000.0, static_cast<double>(_maxResponseSize));
    }
    // Queued now, as on the desktop, so the callback keeps its place among the functions queued
    // in this frame; an answer that is not in yet (a window's) is delivered when it comes.
    if (job->deterministic || job->done) {
        std::weak_ptr<Core> weak = _core;
        scheduler->performFunctionInMainThread([weak, job] { Core::deliver(weak, job); });
    }
    return true;
}

} // namespace vexa

/** Called by the fetch code with the answer of fetch number id (body and message are copies
 *  the caller frees afterwards). */
extern "C" EMSCRIPTEN_KEEPALIVE void vexa_http_web_finished(int id, int code, int error, const char* body,
                                                            int length, const char* message) {
    if (vexa::g_liveCore) vexa::g_liveCore->finished(id, code, error, body, length, message);
}
