#pragma once
// ScriptedInput: an input file replayed frame by frame. One event per line, "#" starts a
// comment, blank lines are skipped:
//   F touch down|move|up X Y    (design coordinates, origin bottom left)
//   F key down|up CODE          (engine key code: Space 59, Z 149, Back 6)
//   F tilt X Y                  (g)
// F counts frames from 0; the events of frame F are dispatched at step 1 of frame F, in the
// order of the file.

#include <string>
#include <vector>

namespace hoplahost {

class InputRouter;

class ScriptedInput {
public:
    struct Event {
        long long frame = 0;
        enum class Kind { TOUCH_DOWN, TOUCH_MOVE, TOUCH_UP, KEY_DOWN, KEY_UP, TILT } kind = Kind::TOUCH_DOWN;
        double x = 0.0, y = 0.0;
        int code = 0;
    };

    /** Script files larger than this are refused (bytes). */
    static constexpr unsigned long long kMaxFileSize = 64ull * 1024 * 1024;

    /** Parses a script; false with a one-line error naming the line on bad input. */
    bool parse(const std::string& text, std::string* error);
    /** Reads and parses a script file: 0, or the exit status with a one-line error: 2 when the
     *  file is missing or cannot be read (a directory, a device, an I/O error), 1 when a line is
     *  malformed. */
    int loadFile(const std::string& path, std::string* error);

    /** Feeds the events of frame into the router (call before that frame's mainLoop). */
    void feed(long long frame, InputRouter& router);
    const std::vector<Event>& events() const { return _events; }

private:
    std::vector<Event> _events; // sorted by frame, file order kept within a frame
    std::size_t _next = 0;
};

} // namespace hoplahost
