/*
 * Turns a text script of touches, keys and tilts into a list of events ordered by frame, then
 * plays it into the input router. parse() fills the list and feed() walks it with the cursor
 * _next, which loading sets back to the start. The cursor only moves forward, so feed() needs
 * frame numbers that do not go down.
 */
#include "host/ScriptedInput.h"

#include "host/InputRouter.h"

#include "engine/io/NamedFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace hoplahost {

namespace {

// Coordinates and tilt readings beyond this are typing errors (and would not fit a float).
constexpr double kMaxMagnitude = 1e6;

// The whole word must be a number: for "12px" strtod stops at the p, which is not the terminator,
// so it is refused. "nan" and "inf" parse but fail the finite test, as does an overflow. out may
// be changed even when the result is false.
bool parseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out) && std::fabs(out) <= kMaxMagnitude;
}

bool parseInt(const std::string& s, long long min, long long max, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so a value left by
    // an earlier call would reject a good number.
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && out >= min && out <= max;
}

} // namespace

// All or nothing: the first bad line empties the list, so a script never plays in part. An empty
// text is valid and gives no events.
bool ScriptedInput::parse(const std::string& text, std::string* error) {
    _events.clear();
    _next = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = "input line " + std::to_string(lineNo) + ": " + what;
        _events.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // A # starts a comment anywhere in the line: "30 touch down 10 20 # jump" still has its
        // five words. Lines left empty are skipped but counted, so error messages match the file.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;)
            w.push_back(t);
        if (w.empty()) continue;
        Event e;
        if (!parseInt(w[0], 0, 1LL << 40, e.frame)) return fail("bad frame number '" + w[0] + "'");
        if (w.size() >= 2 && w[1] == "touch") {
            if (w.size() != 5) return fail("expected: F touch down|move|up X Y");
            if (w[2] == "down")
                e.kind = Event::Kind::TOUCH_DOWN;
            else if (w[2] == "move")
                e.kind = Event::Kind::TOUCH_MOVE;
            else if (w[2] == "up")
                e.kind = Event::Kind::TOUCH_UP;
            else
                return fail("unknown touch phase '" + w[2] + "'");
            if (!parseNumber(w[3], e.x) || !parseNumber(w[4], e.y)) return fail("bad coordinates");
        } else if (w.size() >= 2 && w[1] == "key") {
            if (w.size() != 4) return fail("expected: F key down|up CODE");
            if (w[2] == "down")
                e.kind = Event::Kind::KEY_DOWN;
            else if (w[2] == "up")
                e.kind = Event::Kind::KEY_UP;
            else
                return fail("unknown key phase '" + w[2] + "'");
            long long code = 0;
            if (!parseInt(w[3], 0, 100000, code)) return fail("bad key code '" + w[3] + "'");
            e.code = static_cast<int>(code);
        } else if (w.size() >= 2 && w[1] == "tilt") {
            if (w.size() != 4) return fail("expected: F tilt X Y");
            e.kind = Event::Kind::TILT;
            if (!parseNumber(w[2], e.x) || !parseNumber(w[3], e.y)) return fail("bad tilt values");
        } else {
            // A line holding only a frame number also ends here, with an empty event name in the
            // message.
            return fail("unknown event '" + (w.size() > 1 ? w[1] : std::string()) + "'");
        }
        _events.push_back(e);
    }
    // Lines may come in any frame order. Stability matters within one frame: a down and an up both
    // at frame 10 must keep their written order, or the release would arrive before the press.
    std::stable_sort(_events.begin(), _events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return true;
}

int ScriptedInput::loadFile(const std::string& path, std::string* error) {
    // Cleared before reading, so that a failed read leaves no events of an earlier script.
    _events.clear();
    _next = 0;
    std::string text, why;
    if (vexa::NamedFile::read(path, text, &why, kMaxFileSize) != vexa::NamedFile::Outcome::OK) {
        if (error) *error = "bad value '" + path + "' for --input: " + why;
        return 2;
    }
    // 2 means the file could not be read within the size limit, 1 that its text is malformed.
    return parse(text, error) ? 0 : 1;
}

void ScriptedInput::feed(long long frame, InputRouter& router) {
    // Events of a frame that was never fed are dropped, not sent late: after feeding 4 and then 6,
    // an event for 5 is lost.
    while (_next < _events.size() && _events[_next].frame < frame)
        ++_next; // frames already past
    // Sends every event of this frame in order. The cursor passes each one, so feeding the same
    // frame again sends nothing.
    for (; _next < _events.size() && _events[_next].frame == frame; ++_next) {
        const Event& e = _events[_next];
        // Narrowed to float here; kMaxMagnitude keeps the values well within its range.
        vexa::Vec2 p(static_cast<float>(e.x), static_cast<float>(e.y));
        auto code = static_cast<vexa::EventKeyboard::KeyCode>(e.code);
        switch (e.kind) {
        case Event::Kind::TOUCH_DOWN:
            router.touchDown(p);
            break;
        case Event::Kind::TOUCH_MOVE:
            router.touchMove(p);
            break;
        case Event::Kind::TOUCH_UP:
            router.touchUp(p);
            break;
        case Event::Kind::KEY_DOWN:
            router.keyDown(code);
            break;
        case Event::Kind::KEY_UP:
            router.keyUp(code);
            break;
        case Event::Kind::TILT:
            router.tilt(e.x, e.y);
            break;
        }
    }
}

} // namespace hoplahost
