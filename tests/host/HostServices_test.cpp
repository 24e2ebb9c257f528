// The desktop host's services: the --clock, --time-server and --share-succeeds options, the
// local time service, and the host class that writes analytics.jsonl and answers shares.

#include "host/AppActivity.h"
#include "host/CommandLine.h"
#include "host/HostServices.h"
#include "host/LocalTimeService.h"

#include "game/app/CGameStatis.h"
#include "game/app/RecordValueCodec.h"
#include "game/record/RecordKeys.h"

#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"

#include "engine/base/Configuration.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HostBridge.h"
#include "engine/io/HttpClient.h"
#include "engine/io/UserDefault.h"
#include "engine/io/WallClock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using hoplahost::AppActivity;
using hoplahost::HostServices;
using hoplahost::LocalTimeService;
using hoplahost::parseCommandLine;

namespace {

/** Runs a test in a fixed time zone, and restores the one before. */
class ZoneScope {
public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    explicit ZoneScope(const char* zone) {
        if (const char* tz = std::getenv("TZ")) _old = tz;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again. Without it, conversions such as mktime's relatives
        // could go on using the zone loaded earlier.
        tzset();
    }
    ~ZoneScope() {
        // A TZ that was not set is removed again instead of being left empty, since an empty TZ is
        // a setting of its own.
        if (_old)
            setenv("TZ", _old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from holding an empty string.
    std::optional<std::string> _old;
};

// Turns a file of one JSON value per line into a list, in file order. Empty text gives an empty
// list, and the line break at the end of the file adds no entry, so the size of the list is the
// number of reports.
std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(nlohmann::json::parse(line)); // throws (and fails the test) on a bad line
    return out;
}

} // namespace

TEST(HostServicesOptions, TheClockIsALocalTimeInTheYearsTheGameRuns) {
    // The zone must have summer time: the expected values use UTC+1 in March and UTC+2 in July,
    // and the skipped hour exists just because the clocks change.
    ZoneScope zone("Europe/Berlin");
    struct Case {
        const char* text;
        bool ok;
        int64_t unix;
    };
    // The first case is 04:30 at UTC+1, so 03:30 UTC, which is 1709263800. On 31 March 2024
    // Berlin's clocks go from 02:00 straight to 03:00, so 02:30 names no moment and is refused
    // rather than moved. The last minute of 1999 and the first of 2100 are outside the accepted
    // years. The rest fail on their form or on a field out of range: no time, a one-digit hour, a
    // zone suffix, month 13, hour 24.
    const Case cases[] = {
        {"2024-03-01T04:30", true, 1709263800},    // 03:30 UTC in winter time
        {"2024-07-01 04:30:15", true, 1719801015}, // 02:30:15 UTC in summer time
        {"2040-01-01T00:00", true, 2208985200},    // past 2038
        {"2024-02-29T12:00", true, 1709204400},    // a leap day
        {"2023-02-29T12:00", false, 0},            // no such day
        {"2024-03-31T02:30", false, 0},            // skipped by the clock change
        {"1999-12-31T23:59", false, 0},
        {"2100-01-01T00:00", false, 0},
        {"2024-03-01", false, 0},
        {"2024-03-01T4:30", false, 0},
        {"2024-03-01T04:30Z", false, 0},
        {"2024-13-01T04:30", false, 0},
        {"2024-03-01T24:00", false, 0},
        {"tomorrow", false, 0},
    };
    for (const Case& c : cases) {
        int64_t t = -1;
        EXPECT_EQ(HostServices::parseLocalClock(c.text, t), c.ok) << c.text;
        // The time is compared for accepted texts alone; what a refused text leaves in t is not
        // part of the contract tested here.
        if (c.ok) {
            EXPECT_EQ(t, c.unix) << c.text;
        }
    }
}

TEST(HostServicesOptions, TheCommandLineTakesTheNetworkOptions) {
    // parseCommandLine converts the --clock text with the process's time zone. In UTC, 04:59:50 on
    // 1 March 2024 is 1709269190, whatever zone the machine is set to.
    ZoneScope zone("UTC");
    auto r = parseCommandLine({"hopla", "--time-server", "http://127.0.0.1:9/t", "--share-succeeds",
                               "--clock", "2024-03-01T04:59:50"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.timeServer, "http://127.0.0.1:9/t");
    EXPECT_TRUE(r.options.shareSucceeds);
    EXPECT_EQ(r.options.clockStart.value(), 1709269190);
    EXPECT_EQ(parseCommandLine({"hopla", "--time-server=off"}).options.timeServer, "off");
    // The option takes an http address or the word off; another scheme, another word or no value
    // is an error. The clock text is judged during parsing too, so "soon" fails here and not when
    // the session starts.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"hopla", "--time-server", "ftp://x/"},
             {"hopla", "--time-server", "on"},
             {"hopla", "--time-server"},
             {"hopla", "--share-succeeds=yes"},
             {"hopla", "--clock", "soon"},
         }) {
        auto b = parseCommandLine(bad);
        EXPECT_FALSE(b.ok) << bad.back();
        EXPECT_EQ(b.error.find('\n'), std::string::npos);
    }
    // Through the program: one line on stderr, status 2.
    auto run =
        testsupport::runCommand(std::string(HOPLA_EXE) + " --headless --frames 1 --time-server gopher://x");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--time-server"), std::string::npos) << run.err;
}

// ---- the local time service, asked through the engine's HTTP client -----------------------------

class LocalTimeServiceTest : public testsupport::EngineFixture {
protected:
    // The HTTP client and the clock function are process-wide, so they are reset here to keep one
    // test's client or clock from reaching the next. This happens before the base fixture takes
    // the engine down.
    void TearDown() override {
        vexa::HttpClient::destroyInstance();
        vexa::WallClock::useFunction(nullptr);
        EngineFixture::TearDown();
    }
    /** Asks url once; the body, or "" and the error. */
    std::pair<int, std::string> ask(const std::string& url) {
        // -1 stays in place if the callback never runs. That is distinct from 0, the code the
        // tests below expect for a request that got no HTTP answer.
        std::pair<int, std::string> out{-1, ""};
        vexa::HttpRequest request;
        request.setUrl(url);
        // The callback writes into a local variable by reference, so the answer has to arrive
        // during the step() below, before ask returns.
        request.setResponseCallback([&](const vexa::HttpResponse& r) {
            out = {r.getResponseCode(), r.getResponseData()};
        });
        vexa::HttpClient::getInstance()->send(request);
        step();
        return out;
    }
};

TEST_F(LocalTimeServiceTest, AnswersTheWallClockOnItsPathOnly) {
    // The fraction shows that the service cuts to whole seconds instead of rounding: 2208985200.75
    // is answered as 2208985200.
    vexa::WallClock::useFrameStepped(2208985200.75); // 2040, past the 32-bit seconds
    LocalTimeService service;
    // Port 0 lets the system choose a free port, so the test does not depend on a fixed one;
    // port() then tells which it was.
    ASSERT_TRUE(service.start(0, "/time"));
    ASSERT_GT(service.port(), 0);
    EXPECT_EQ(service.url(), "http://127.0.0.1:" + std::to_string(service.port()) + "/time");
    EXPECT_EQ(ask(service.url()), std::make_pair(200, std::string("2208985200\n")));
    step(60); // two seconds of frames
    // From .75, the 60 frames add two seconds and the step inside each ask a thirtieth more, which
    // makes about 2208985202.82 and is answered as 2208985202. The query string does not count as
    // part of the path.
    EXPECT_EQ(ask(service.url() + "?x=1"), std::make_pair(200, std::string("2208985202\n")));
    EXPECT_EQ(ask("http://127.0.0.1:" + std::to_string(service.port()) + "/other").first, 404);

    // A taken port cannot be listened on twice.
    LocalTimeService second;
    EXPECT_FALSE(second.start(service.port(), "/time"));
    EXPECT_FALSE(second.isRunning());
    // Copied before stop(), after which url() is empty and the old address could no longer be
    // asked.
    const std::string url = service.url();
    service.stop();
    EXPECT_EQ(service.url(), "");
    EXPECT_EQ(ask(url).first, 0) << "nothing answers once it stopped";
}

// ---- the host class ------------------------------------------------------------------------------

class AppActivityTest : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        vexa::HostBridge::destroyInstance();
        vexa::WallClock::useFunction(nullptr);
        EngineFixture::TearDown();
    }
    testsupport::TempDir dir;
};

TEST_F(AppActivityTest, EveryReportIsOneJsonLineWithItsArguments) {
    // The half second is dropped in the file: the reports carry 1709269190 as their time.
    vexa::WallClock::useFunction([] { return 1709269190.5; });
    long long frame = 41;
    // The frame number comes from a function, not a value, so each report asks for the current
    // one. Changing frame from 41 to 42 below shows up in the next line.
    AppActivity activity(dir.file("analytics.jsonl"), [&frame] { return frame; });
    ASSERT_TRUE(activity.registerMethods());
    CGameStatis::tj_newJQLevel("1-2");
    frame = 42;
    CGameStatis::tj_winJQLevel("1-2", 3, 12.5f, 1);
    // The byte 0xFF cannot occur in valid UTF-8. It must come out as U+FFFD, the bytes EF BF BD,
    // because a JSON line has to stay parseable whatever a name contains.
    CGameStatis::tj_exitLevel(2, std::string("bad\xff name"));
    CGameStatis::tj_getGem(GEM_SOURCE_SHARE, 2);
    const auto lines = jsonLines(testsupport::readFile(dir.file("analytics.jsonl")));
    ASSERT_EQ(lines.size(), 4u);
    // Compared as parsed JSON, so the order of the keys in the written line does not matter.
    EXPECT_EQ(lines[0], nlohmann::json::parse(
                            R"({"frame":41,"time":1709269190,"method":"tj_newJQLevel","args":["1-2"]})"));
    EXPECT_EQ(lines[1]["method"], "tj_winJQLevel");
    EXPECT_EQ(lines[1]["frame"], 42);
    // 12.5 has an exact binary form, so the float compares equal to the parsed number; a value
    // such as 12.3f would not.
    EXPECT_EQ(lines[1]["args"], nlohmann::json::parse(R"(["1-2",3,12.5,1])"));
    EXPECT_EQ(lines[2]["args"][1], "bad\xEF\xBF\xBD name") << "bytes that are not UTF-8 are replaced";
    EXPECT_EQ(lines[3]["args"], nlohmann::json::parse("[6,2]"));

    // A second session appends to the same file.
    vexa::HostBridge::getInstance()->unregisterClass(AppActivity::kClassPath);
    AppActivity again(dir.file("analytics.jsonl"), [] { return 1LL; });
    again.registerMethods();
    CGameStatis::tj_newWJLevel();
    EXPECT_EQ(jsonLines(testsupport::readFile(dir.file("analytics.jsonl"))).size(), 5u);
}

TEST_F(AppActivityTest, AShareIsAnsweredAsTheSessionSays) {
    AppActivity activity(dir.file("analytics.jsonl"), [] { return 0LL; });
    ASSERT_TRUE(activity.registerMethods());
    // The result of callHostMethod says that the method was found and called, not that the share
    // succeeded. The share's outcome would arrive later, through the main-thread queue.
    EXPECT_TRUE(CGameStatis::callHostMethod("reShare", "()V", {}));
    EXPECT_EQ(activity.shareRequests(), 1);
    EXPECT_EQ(director->getScheduler()->pendingMainThreadFunctions(), 0u) << "no answer: the share failed";
    // The answer is a function the session supplies. Once it returns true, the next request queues
    // one function for the main thread instead of calling back inside the request.
    activity.setShareAnswer([] { return true; });
    EXPECT_TRUE(CGameStatis::callHostMethod("reShare", "()V", {}));
    EXPECT_EQ(director->getScheduler()->pendingMainThreadFunctions(), 1u)
        << "the success waits on the main-thread queue";
    // Destroyed with the session: the methods leave the bridge.
    {
        AppActivity gone(dir.file("other.jsonl"), [] { return 0LL; });
    }
    // activity still exists here, and gone never called registerMethods(), yet the call finds
    // nothing. The registration belongs to the class path, which the instances share, and not to
    // one object.
    EXPECT_FALSE(CGameStatis::callHostMethod("reShare", "()V", {}));
}

// ---- the session's services ------------------------------------------------------------------------

class HostServicesTest : public LocalTimeServiceTest {
protected:
    void SetUp() override {
        LocalTimeServiceTest::SetUp();
        // Configuration files are named relative to this root, such as config/globalCon.con in a
        // test below.
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
    }
    void TearDown() override {
        // A session writes its time server address into this shared configuration. Dropping it
        // keeps the address out of the next test.
        vexa::Configuration::destroyInstance();
        vexa::FileUtils::destroyInstance();
        LocalTimeServiceTest::TearDown();
    }
    testsupport::TempDir dir;
};

TEST_F(HostServicesTest, TheGameAsksAServiceOfTheSessionEvenWhenTheConfiguredPortIsTaken) {
    hoplahost::HostOptions opt;
    opt.headless = true;
    opt.clockStart = 1709269190;
    // Whoever holds the configured port first (this blocker, or another program), the session
    // serves on a free port and points the game's configuration there.
    LocalTimeService blocker;
    // The result is left unchecked on purpose: if start fails, another program already holds the
    // port, and the session finds it taken either way.
    blocker.start(18480, "/time");
    HostServices services(opt, [] { return 0LL; });
    services.start(dir.path());
    ASSERT_TRUE(services.timeService().isRunning());
    EXPECT_NE(services.timeService().port(), 18480);
    EXPECT_EQ(services.timeServerUrl(), services.timeService().url());
    // The game learns the address from this configuration value, so it must name the port really
    // in use and not the configured one.
    EXPECT_EQ(vexa::Configuration::getInstance()->getValue("timeServerUrl").asString(),
              services.timeServerUrl());
    // ask runs one frame, which moves the stepped clock by a fraction of a second, so the answer
    // is still the starting second.
    EXPECT_EQ(ask(services.timeServerUrl()), std::make_pair(200, std::string("1709269190\n")));
    EXPECT_TRUE(vexa::WallClock::isFrameStepped());
    services.stop();
    EXPECT_FALSE(services.timeService().isRunning());
}

TEST_F(HostServicesTest, TheTimeServerOptionReplacesOrSwitchesOffTheService) {
    hoplahost::HostOptions opt;
    opt.headless = true;
    // Nothing has to listen at this address, because the first half of the test compares the
    // stored text and sends no request.
    opt.timeServer = "http://127.0.0.1:9/elsewhere";
    {
        HostServices services(opt, [] { return 0LL; });
        services.start(dir.path());
        EXPECT_FALSE(services.timeService().isRunning());
        EXPECT_EQ(vexa::Configuration::getInstance()->getValue("timeServerUrl").asString(), opt.timeServer);
        // The game's configuration file, loaded later, keeps the host's value.
        vexa::Configuration::getInstance()->loadConfigFile("config/globalCon.con");
        EXPECT_EQ(vexa::Configuration::getInstance()->getValue("timeServerUrl").asString(), opt.timeServer);
    }
    // The first session's address would otherwise still be in the configuration when the second
    // session starts with the service off.
    vexa::Configuration::destroyInstance();
    opt.timeServer = "off";
    HostServices services(opt, [] { return 0LL; });
    services.start(dir.path());
    EXPECT_FALSE(services.timeService().isRunning());
    EXPECT_EQ(services.timeServerUrl(), "");
    // peekInstance does not create a client, so a non-null result shows that start() made one in
    // order to switch its network off. ask then goes through this same client and gets code 0.
    ASSERT_NE(vexa::HttpClient::peekInstance(), nullptr);
    EXPECT_FALSE(vexa::HttpClient::peekInstance()->isNetworkEnabled());
    EXPECT_EQ(ask("http://127.0.0.1:9/").first, 0);
}

TEST(HostServicesRun, APlayedRunLeavesItsReportsInTheDataDirectory) {
    // Both runs share this directory, unlike most tests here, so the file must hold one line after
    // the first run and two after the second.
    testsupport::TempDir dir;
    for (int run = 1; run <= 2; ++run) {
        auto r = testsupport::runCommand(std::string(HOPLA_EXE) +
                                         " --headless --frames 5 --time-server off --data-dir " + dir.path() +
                                         " --watch --level map/level_1-1.gmap");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = jsonLines(testsupport::readFile(dir.file("analytics.jsonl")));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(run)) << "each run appends its own line";
        EXPECT_EQ(lines.back()["method"], "tj_newJQLevel");
        EXPECT_EQ(lines.back()["args"], nlohmann::json::parse(R"(["1-1"])"));
    }
}

TEST(HostServicesRun, TwoRunsWithTheSameSeedAndRepliesLeaveTheSameRecord) {
    // The server gives the same reply to each connection, so the time the game receives cannot
    // make the two runs differ.
    testsupport::LoopbackServer server(testsupport::LoopbackServer::replying(200, "1709269190\n"));
    auto runOnce = [&](const testsupport::TempDir& dir) {
        auto r = testsupport::runCommand(
            std::string(HOPLA_EXE) +
            " --headless --frames 40 --seed 5 --clock 2024-03-01T04:59:50 --time-server " + server.url() +
            " --watch --level map/level_1-1.gmap --data-dir " + dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        // The record is opened after the program has ended, so what is read is what the run left
        // on disk.
        auto store = vexa::UserDefault::createAtPath(dir.file(vexa::UserDefault::kFileName));
        std::vector<std::string> values;
        for (const RECORD_KEY* k : recordkey::kAll)
            values.push_back(decodeRecordValue(store->getStringForKey(k->key, ""), "<absent>"));
        // Adding the report file makes the comparison cover the frame and time of each report as
        // well as the stored values.
        values.push_back(testsupport::readFile(dir.file("analytics.jsonl")));
        return values;
    };
    testsupport::TempDir a, b;
    const auto first = runOnce(a);
    // connections() counts from the server's start, so it is read between the runs: 1 here, and 2
    // after the second.
    const int asked = server.connections();
    EXPECT_EQ(asked, 1) << "the record asked the named server for the time, once";
    EXPECT_EQ(runOnce(b), first);
    EXPECT_EQ(server.connections(), 2 * asked);
}
