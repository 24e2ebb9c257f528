#include "host/HostServices.h"

#include "game/app/CResourceCipher.h"

#include "engine/base/Configuration.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HostBridge.h"
#include "engine/io/HttpClient.h"
#include "engine/io/WallClock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace hoplahost {

namespace {

constexpr const char* kTimeServerKey = "timeServerUrl";

/** The parts of an "http://host:port/path" address that the local service needs. */
struct LoopbackAddress {
    int port = 80;
    std::string path = "/";
};

/** True when url names a loopback host over plain http (which this host can serve). */
bool parseLoopbackUrl(const std::string& url, LoopbackAddress& out) {
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    const std::string rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    out.path = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    std::string host = authority;
    std::string port;
    if (authority.rfind("[::1]", 0) == 0) {
        host = "::1";
        if (authority.size() > 5 && authority[5] == ':') port = authority.substr(6);
    } else if (const std::size_t colon = authority.find(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host != "127.0.0.1" && host != "localhost" && host != "::1") return false;
    if (!port.empty()) {
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
        out.port = std::atoi(port.c_str());
        if (out.port < 1 || out.port > 65535) return false;
    }
    return true;
}

} // namespace

std::string HostServices::configuredTimeServer() {
    vexa::Configuration* config = vexa::Configuration::getInstance();
    if (config && config->hasValue(kTimeServerKey)) return config->getValue(kTimeServerKey).asString();
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    if (!files) return std::string();
    CResourceCipher::installBuildKeys(); // the configuration ships protected
    const vexa::ValueMap file = files->getValueMapFromFile("config/globalCon.con");
    return vexa::valueForKey(vexa::valueForKey(file, "data").asValueMap(), kTimeServerKey).asString();
}

HostServices::HostServices(const HostOptions& opt, std::function<long long()> frames)
    : _opt(opt), _frames(std::move(frames)) {}

HostServices::~HostServices() {
    stop();
}

bool HostServices::parseLocalClock(const std::string& text, int64_t& unixTime) {
    // Fixed widths: "2024-03-01T04:30" or "2024-03-01T04:30:15".
    if (text.size() != 16 && text.size() != 19) return false;
    auto digits = [&](std::size_t at, std::size_t n, int& out) {
        out = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, year) || text[4] != '-' || !digits(5, 2, month) || text[7] != '-' ||
        !digits(8, 2, day) || (text[10] != 'T' && text[10] != ' ') || !digits(11, 2, hour) ||
        text[13] != ':' || !digits(14, 2, minute))
        return false;
    if (text.size() == 19 && (text[16] != ':' || !digits(17, 2, second))) return false;
    if (year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 59)
        return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return false;
    // mktime moves days that do not exist (30 February) and times a clock change skips; both
    // are refused by reading the result back.
    std::tm back{};
    if (!localtime_r(&t, &back)) return false;
    if (back.tm_year != year - 1900 || back.tm_mon != month - 1 || back.tm_mday != day ||
        back.tm_hour != hour || back.tm_min != minute || back.tm_sec != second)
        return false;
    unixTime = static_cast<int64_t>(t);
    return true;
}

void HostServices::start(const std::string& dataDir) {
    stop();
    _started = true;
    // The wall clock: a headless run's moves by the frame step, a window's runs with real time.
    const double launch =
        _opt.clockStart ? static_cast<double>(*_opt.clockStart) : vexa::WallClock::systemNow();
    if (_opt.headless)
        vexa::WallClock::useFrameStepped(launch);
    else
        vexa::WallClock::useMonotonic(launch);

    vexa::HttpClient::setDeterministic(_opt.headless);
    if (vexa::HttpClient* http = vexa::HttpClient::getInstance())
        http->setNetworkEnabled(_opt.timeServer != "off");
    startTimeServer();

    const bool slash = !dataDir.empty() && dataDir.back() == '/';
    _activity =
        std::make_unique<AppActivity>(dataDir + (slash ? "" : "/") + AppActivity::kAnalyticsFile, _frames);
    _activity->registerMethods();
    if (_opt.shareSucceeds) _activity->setShareAnswer([] { return true; });
}

void HostServices::startTimeServer() {
    _timeServerUrl.clear();
    if (_opt.timeServer == "off") return;
    vexa::Configuration* config = vexa::Configuration::getInstance();
    if (!_opt.timeServer.empty()) {
        // Set before the game loads its configuration, whose file then keeps this value.
        if (config) config->setValue(kTimeServerKey, vexa::Value(_opt.timeServer));
        _setConfiguration = config != nullptr;
        _timeServerUrl = _opt.timeServer;
        return;
    }
    const std::string configured = configuredTimeServer();
    LoopbackAddress address;
    if (!parseLoopbackUrl(configured, address)) {
        _timeServerUrl = configured; // a server elsewhere (or none): nothing to serve here
        return;
    }
    if (_timeService.start(address.port, address.path)) {
        _timeServerUrl = configured;
        return;
    }
    // The port is taken (another session, say): serve on a free one and point the game there.
    if (_timeService.start(0, address.path)) {
        _timeServerUrl = _timeService.url();
        if (config) config->setValue(kTimeServerKey, vexa::Value(_timeServerUrl));
        _setConfiguration = config != nullptr;
        return;
    }
    std::fprintf(stderr,
                 "hopla: the local time service cannot listen on loopback; time requests will fail\n");
    _timeServerUrl = configured;
}

void HostServices::stop() {
    if (!_started) return;
    _started = false;
    _timeService.stop();
    // A later session in this process reads the configured address afresh.
    if (_setConfiguration)
        if (vexa::Configuration* config = vexa::Configuration::getInstance())
            config->setValue(kTimeServerKey, vexa::Value::Null);
    _setConfiguration = false;
    _activity.reset();
    // Before the director: the HTTP worker posts to its scheduler.
    vexa::HttpClient::destroyInstance();
    vexa::HostBridge::destroyInstance();
    vexa::HttpClient::setDeterministic(true);
    vexa::WallClock::useFunction(nullptr);
}

} // namespace hoplahost
