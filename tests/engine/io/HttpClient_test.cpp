/*
 * Runs the HTTP client against small loopback servers that answer properly, stall, drip bytes,
 * flood or break off. A request is sent from the main thread, a worker does the transfer, and the
 * callback runs on a later frame through the director's scheduler. In deterministic mode the next
 * frame waits for the answer, so step() is enough to see it; otherwise frames go on and tests have
 * to poll. The client must be destroyed before the director because its worker posts to that
 * scheduler.
 */
#include "engine/io/HttpClient.h"

#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>

using testsupport::LoopbackServer;
using vexa::HttpClient;
using vexa::HttpError;
using vexa::HttpRequest;
using vexa::HttpResponse;

namespace vexa {
// Readable names in failure messages.
std::ostream& operator<<(std::ostream& os, HttpError e) {
    // Indexed by the enum's numeric value, so the order must match HttpError and a new enumerator
    // needs its name here, or the index leaves the array.
    static const char* const names[] = {"NONE",    "OFFLINE",   "BAD_URL", "CONNECT",
                                        "TIMEOUT", "TOO_LARGE", "TRANSFER"};
    return os << names[static_cast<int>(e)];
}
} // namespace vexa

namespace {

// A copy of what the response said, so it can be examined after the callback has returned.
struct Outcome {
    bool succeeded = false;
    int code = 0;
    std::string body;
    HttpError error = HttpError::NONE;
    unsigned long long frame = 0; // the director's frame count when the callback ran
};

class HttpClientTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        HttpClient::setDeterministic(true);
        client = HttpClient::getInstance();
        client->setTimeoutForConnect(1.0);
        client->setTimeoutForRead(5.0);
        // The total limit is far below the read timeout of 5 s. A server that sends a byte now and
        // then keeps resetting a per-read timer, so the total limit is what ends those transfers.
        client->setTotalTimeout(0.6);
        // Small enough that a flooding server passes it long before the 0.6 s run out, which keeps
        // TOO_LARGE apart from TIMEOUT.
        client->setMaxResponseSize(1024);
    }
    void TearDown() override {
        // Before the director: the worker posts to its scheduler.
        HttpClient::destroyInstance();
        // The mode is a static setting that survives the instance, and some tests switch it off,
        // so it is put back here.
        HttpClient::setDeterministic(true);
        EngineFixture::TearDown();
    }

    /** Sends a GET whose callback stores its outcome in `out`. */
    void get(const std::string& url, std::optional<Outcome>& out) {
        HttpRequest request;
        request.setUrl(url);
        request.setTag("time");
        // The callback holds a reference to `out`, so the variable must live until the callback
        // has run or the client has been destroyed.
        request.setResponseCallback([this, &out](const HttpResponse& r) {
            out = Outcome{r.isSucceed(), r.getResponseCode(), r.getResponseData(), r.getError(),
                          director->getTotalFrames()};
        });
        client->send(request);
    }

    HttpClient* client = nullptr;
};

// One table for every kind of server: what the callback sees, always on the frame after the
// request in a deterministic run, however the server behaves.
TEST_F(HttpClientTest, EveryServerEndsOnTheNextFrameWithItsOutcome) {
    using H = LoopbackServer::Handler;
    struct Case {
        const char* name;
        H handler;
        bool succeeded;
        int code;
        HttpError error;
        const char* body;
    };
    const std::string endlessHeaderLine = "X-Pad: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    const Case cases[] = {
        {"a time", LoopbackServer::replying(200, "1712345678\n"), true, 200, HttpError::NONE, "1712345678\n"},
        {"not found", LoopbackServer::replying(404, "no"), true, 404, HttpError::NONE, "no"},
        {"slow but in time",
         [](int fd, const std::atomic<bool>&) {
             // 150 ms is well within the 600 ms total, so a delay by itself is no error.
             std::this_thread::sleep_for(std::chrono::milliseconds(150));
             LoopbackServer::sendAll(fd, LoopbackServer::reply(200, "42"));
         },
         true, 200, HttpError::NONE, "42"},
        {"silent", [](int fd, const std::atomic<bool>& stop) { LoopbackServer::waitWhileOpen(fd, stop); },
         false, 0, HttpError::TIMEOUT, ""},
        {"header drip",
         [](int fd, const std::atomic<bool>& stop) {
             // At 40 ms a byte, 4096 bytes would take over two minutes; the header never completes
             // before the total limit.
             const std::string head = "HTTP/1.1 200 OK\r\nX-Slow: " + std::string(4096, 'z');
             for (char c : head) {
                 // Passing the stop flag lets the send fail when the client has gone or the server
                 // is stopping, which ends the handler.
                 if (!LoopbackServer::sendAll(fd, std::string(1, c), &stop)) return;
                 std::this_thread::sleep_for(std::chrono::milliseconds(40));
             }
         },
         false, 0, HttpError::TIMEOUT, ""},
        {"body drip",
         [](int fd, const std::atomic<bool>& stop) {
             // 500 bytes stay under the 1024 limit but would need 20 s at this pace, so time is
             // the one limit that can trip.
             if (!LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n")) return;
             for (int i = 0; i < 500 && !stop; ++i) {
                 if (!LoopbackServer::sendAll(fd, "1", &stop)) return;
                 std::this_thread::sleep_for(std::chrono::milliseconds(40));
             }
         },
         false, 0, HttpError::TIMEOUT, ""},
        {"endless chunked body",
         [](int fd, const std::atomic<bool>& stop) {
             if (!LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
                 return;
             // The chunk size is hexadecimal: 100 means 256 bytes. Four chunks reach exactly 1024
             // and the fifth goes over, though no total length was ever declared.
             const std::string chunk = "100\r\n" + std::string(256, '7') + "\r\n";
             while (LoopbackServer::sendAll(fd, chunk, &stop)) {
             }
         },
         false, 0, HttpError::TOO_LARGE, ""},
        {"declared huge body",
         [](int fd, const std::atomic<bool>& stop) {
             // The declared length is itself far above the limit, and the handler goes on sending
             // for as long as the client stays connected.
             if (!LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n"))
                 return;
             while (LoopbackServer::sendAll(fd, std::string(4096, '1'), &stop)) {
             }
         },
         false, 0, HttpError::TOO_LARGE, ""},
        {"endless headers",
         [endlessHeaderLine](int fd, const std::atomic<bool>& stop) {
             // No blank line ever ends these headers, so the size limit has to cover them as well
             // as the body.
             if (!LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\n")) return;
             std::string block;
             for (int i = 0; i < 100; ++i)
                 block += endlessHeaderLine;
             while (LoopbackServer::sendAll(fd, block, &stop)) {
             }
         },
         false, 0, HttpError::TOO_LARGE, ""},
        {"garbage",
         [](int fd, const std::atomic<bool>&) { LoopbackServer::sendAll(fd, "hello there\r\n\r\n"); }, false,
         0, HttpError::TRANSFER, ""},
        {"cut short",
         [](int fd, const std::atomic<bool>&) {
             // 50 bytes are promised and 4 arrive before the connection closes; the partial body
             // is not handed over.
             LoopbackServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n1712");
         },
         false, 0, HttpError::TRANSFER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.handler);
        ASSERT_NE(server.port(), 0);
        std::optional<Outcome> out;
        // Read before sending, since the frame count has not yet gone up when the callback runs in
        // the next frame; equality is expected, not one more.
        const unsigned long long sentAt = director->getTotalFrames();
        get(server.url("/time?probe=1"), out);
        EXPECT_FALSE(out) << "no answer inside the frame that sent the request";
        step();
        ASSERT_TRUE(out);
        EXPECT_EQ(out->frame, sentAt) << "the callback runs at step 2 of the next frame";
        // Success means that a complete reply arrived, whatever its status: the 404 row succeeds
        // with code 404, while failures carry code 0 and an empty body.
        EXPECT_EQ(out->succeeded, c.succeeded);
        EXPECT_EQ(out->code, c.code);
        EXPECT_EQ(out->error, c.error);
        EXPECT_EQ(out->body, c.body);
        EXPECT_EQ(server.lastRequestLine(), "GET /time?probe=1 HTTP/1.1");
        EXPECT_EQ(client->getPendingCount(), 0u);
        // The client let go of the connection when it gave up: the server's handler (which only
        // returns once its peer is gone) ends without the server being stopped.
        EXPECT_TRUE(server.waitForFinished(1));
    }
}

// Refused addresses and the offline switch still report through the callback on the next frame,
// like any other outcome. Spaces and line breaks matter in the address because they could
// otherwise end the request line and add a header.
TEST_F(HttpClientTest, RequestsThatNeverReachANetworkFailAtOnce) {
    LoopbackServer server(LoopbackServer::replying(200, "1"));
    struct Case {
        std::string url;
        bool offline;
        HttpError error;
    };
    const std::string good = server.url();
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/time", false,
         HttpError::CONNECT},
        {"ftp://127.0.0.1/time", false, HttpError::BAD_URL},
        {"127.0.0.1:80/time", false, HttpError::BAD_URL},
        {"http://user@127.0.0.1:" + std::to_string(server.port()) + "/", false, HttpError::BAD_URL},
        {good + " HTTP/1.1\r\nX: y", false, HttpError::BAD_URL},
        {"http://127.0.0.1:99999/", false, HttpError::BAD_URL},
        {"http:///time", false, HttpError::BAD_URL},
        {good, true, HttpError::OFFLINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Set on each pass, so the offline state of one row does not carry into another.
        client->setNetworkEnabled(!c.offline);
        std::optional<Outcome> out;
        get(c.url, out);
        step();
        ASSERT_TRUE(out);
        EXPECT_FALSE(out->succeeded);
        EXPECT_EQ(out->error, c.error);
    }
    EXPECT_EQ(server.connections(), 0)
        << "neither a refused address nor the offline switch reaches the server";
}

TEST_F(HttpClientTest, ACallbackMaySendTheNextRequest) {
    LoopbackServer server(LoopbackServer::replying(200, "7"));
    std::vector<unsigned long long> frames;
    // The function captures itself by reference to send again from its own callback, so it has to
    // stay alive until the last answer is in; the third answer ends the chain.
    std::function<void()> sendOne = [&] {
        HttpRequest request;
        request.setUrl(server.url());
        request.setResponseCallback([&](const HttpResponse& r) {
            EXPECT_TRUE(r.isSucceed());
            frames.push_back(director->getTotalFrames());
            if (frames.size() < 3) sendOne();
        });
        client->send(request);
    };
    // Sent from an update (step 3): each answer comes at step 2 of the following frame.
    director->getScheduler()->scheduleOnce([&](float) { sendOne(); }, this, 0.0, "send");
    // One frame to send and three for the answers, with one to spare that would expose a fourth
    // request.
    step(5);
    // Guards against an empty list, so that a run without answers fails the comparison instead of
    // reading past the end.
    const unsigned long long first = frames.empty() ? 0 : frames[0];
    EXPECT_EQ(frames, (std::vector<unsigned long long>{first, first + 1, first + 2}));
    EXPECT_EQ(server.connections(), 3);
}

// A window never waits for the worker: frames go on while a silent server holds the request,
// and the failure arrives on some later frame.
TEST_F(HttpClientTest, AWindowKeepsDrawingWhileAServerStaysSilent) {
    // Switched after SetUp has created the client, so the setting also takes effect on an existing
    // instance.
    HttpClient::setDeterministic(false);
    LoopbackServer server(
        [](int fd, const std::atomic<bool>& stop) { LoopbackServer::waitWhileOpen(fd, stop); });
    std::optional<Outcome> out;
    get(server.url(), out);
    step(3);
    EXPECT_FALSE(out) << "the frames ran without waiting for the reply";
    // Waits up to about 5 s, well beyond the 0.6 s total timeout, and leaves as soon as the
    // callback has run.
    for (int i = 0; i < 1000 && !out; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        step();
    }
    ASSERT_TRUE(out);
    EXPECT_EQ(out->error, HttpError::TIMEOUT);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsItsPendingCallbacks) {
    HttpClient::setDeterministic(false);
    // Long enough that a timeout cannot be what ends the requests during this test.
    client->setTotalTimeout(30.0);
    LoopbackServer server(
        [](int fd, const std::atomic<bool>& stop) { LoopbackServer::waitWhileOpen(fd, stop); });
    std::optional<Outcome> out;
    get(server.url(), out);
    get(server.url(), out);
    step();
    // Gives the worker up to a second to connect, so the destruction below meets a request in
    // progress as well as one still waiting.
    for (int i = 0; i < 200 && server.connections() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(client->getPendingCount(), 2u);
    HttpClient::destroyInstance(); // cuts the running request short instead of waiting 30 s
    // The old pointer dangles now; TearDown goes through the static call and does not need it.
    client = nullptr;
    // Further frames give a callback that was already posted the chance to run, which must not
    // happen.
    step(3);
    EXPECT_FALSE(out);
}

} // namespace
