#pragma once
// WebHost: hopla as a WebAssembly module, in a page or under node. It reads the desktop's
// command line and runs the same session (HostSession: files, director, scripted input,
// screenshots, report), but the JavaScript event loop drives the frames: one frame per call
// from emscripten's main loop, which returns to the event loop in between, so fetches and
// timers run between frames. Headless (node and tests) the frames follow each other as fast as
// the event loop allows, deterministic like a desktop headless run: a frame waits while a
// deterministic HTTP request is in flight. In a page the frames follow the display's animation
// frames at the fixed 1/30 s tick (a late tick is skipped, never run twice) and each drawn frame
// is shown on the page's canvas. The run ends as on the desktop, with the report, the last
// screenshot and the exit status of the module.

#include "host/CommandLine.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa {
class OffscreenRenderer;
}

namespace hoplahost {

class HostSession;

class WebHost {
public:
    WebHost();
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    /** Parses the command line and starts the session: 0 when frames are to run, else the exit
     *  status (after one line on stderr, or 0 for --help). */
    int start(const std::vector<std::string>& args);
    /** One call of the main loop; false once the run is over (then exitStatus() is final). */
    bool tick(double nowMs);
    int exitStatus() const { return _status; }
    /** True from a successful start() until the run is over. */
    bool isRunning() const { return _running; }

private:
    void chooseTimeServer();
    void present();
    void end();

    HostOptions _options;
    // Declared before the session, which draws through it, so that the session goes first.
    std::unique_ptr<vexa::OffscreenRenderer> _renderer;
    std::unique_ptr<HostSession> _session;
    double _nextTickMs = -1; // page: when the next frame is due
    int _status = 0;
    bool _running = false;
};

/** The program: starts a WebHost and hands it to emscripten's main loop; the module exits
 *  with the run's status. */
int runWebHost(const std::vector<std::string>& args);

} // namespace hoplahost
