#pragma once
// HostServices: what the desktop host offers the game besides the window, for one session:
// the wall clock (from the launch instant, or the local time --clock names), the HTTP client's
// mode (deterministic headless, offline with --time-server off), the time server (the
// session's own local time service on the port "timeServerUrl" names, or --time-server URL),
// and the host class "org/vrdm/hopla/AppActivity" (analytics into analytics.jsonl, share
// requests). The session starts it before the first scene and stops it before the director
// goes (the HTTP worker posts to the director's scheduler).

#include "host/AppActivity.h"
#include "host/CommandLine.h"
#include "host/LocalTimeService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace hoplahost {

class HostServices {
public:
    /** frames: the session's frame count (for the analytics lines). */
    HostServices(const HostOptions& opt, std::function<long long()> frames);
    ~HostServices();
    HostServices(const HostServices&) = delete;
    HostServices& operator=(const HostServices&) = delete;

    /** Sets up the clock, the HTTP client, the time server and the host class; dataDir is
     *  where analytics.jsonl goes. A local time service that cannot listen at all is reported
     *  in one line on stderr; the game then runs as if offline. */
    void start(const std::string& dataDir);
    /** Ends the time service, the host class, the HTTP client and the bridge. */
    void stop();

    /** Null before start() and after stop(). */
    AppActivity* activity() const { return _activity.get(); }
    const LocalTimeService& timeService() const { return _timeService; }
    /** The address the game asks for the time ("" when --time-server off). */
    const std::string& timeServerUrl() const { return _timeServerUrl; }

    /** Reads "YYYY-MM-DDTHH:MM[:SS]" (or a space for the "T") as a local time, years 2000 to
     *  2099; false for anything else, a date that does not exist, or a local time that the
     *  clock change skips. */
    static bool parseLocalClock(const std::string& text, int64_t& unixTime);
    /** The time server the configuration names ("timeServerUrl"; "" when absent): the value
     *  set in the configuration, else the shipped global configuration's. */
    static std::string configuredTimeServer();

private:
    void startTimeServer();

    const HostOptions& _opt;
    std::function<long long()> _frames;
    LocalTimeService _timeService;
    std::unique_ptr<AppActivity> _activity;
    std::string _timeServerUrl;
    bool _setConfiguration = false; // the session put its address into the configuration
    bool _started = false;
};

} // namespace hoplahost
