#pragma once
// AppActivity: the desktop host's side of the host class "org/vrdm/hopla/AppActivity". It
// registers the analytics methods and the share request with the engine's host bridge for the
// length of a session. Every report is appended to the analytics file (analytics.jsonl in the
// data directory) as one JSON object per line: the frame, the game's wall-clock seconds, the
// method and its arguments. A share request is answered as the session says (always a
// success with --share-succeeds, else the window's confirmation, else a failure); a success
// is reported back through the game's native entry on a host thread of its own, as a phone's
// host would.

#include "engine/base/Value.h"

#include <cstdint>
#include <functional>
#include <string>

namespace hoplahost {

class AppActivity {
public:
    /** The host class the methods are registered under. */
    static constexpr const char* kClassPath = "org/vrdm/hopla/AppActivity";
    /** The analytics file's name inside the data directory. */
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";

    /** frames: the session's frame count (for the lines). */
    AppActivity(std::string analyticsPath, std::function<long long()> frames);
    /** Takes the methods off the bridge. */
    ~AppActivity();
    AppActivity(const AppActivity&) = delete;
    AppActivity& operator=(const AppActivity&) = delete;

    /** Registers every method with the engine's host bridge; false when the bridge is missing. */
    bool registerMethods();

    /** How a share request is answered: true = it succeeded. Unset: every share fails. */
    void setShareAnswer(std::function<bool()> answer) { _shareAnswer = std::move(answer); }
    /** Share requests seen so far. */
    int shareRequests() const { return _shareRequests; }

    /** One line of the analytics file (without the line break). */
    static std::string analyticsLine(long long frame, int64_t time, const std::string& method,
                                     const vexa::ValueVector& args);

private:
    void appendReport(const std::string& method, const vexa::ValueVector& args);
    void onShareRequest();

    std::string _analyticsPath;
    std::function<long long()> _frames;
    std::function<bool()> _shareAnswer;
    int _shareRequests = 0;
    bool _writeFailed = false; // reported once
};

} // namespace hoplahost
