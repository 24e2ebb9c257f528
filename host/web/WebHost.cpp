#include "host/web/WebHost.h"

#include "host/HostServices.h"
#include "host/HostSession.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/io/HttpClient.h"
#include "engine/io/WallClock.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace hoplahost {

namespace {

/** The fixed frame step in milliseconds. */
constexpr double kTickMs = 1000.0 * static_cast<double>(1.0f / 30);

// clang-format off
// The origin that answers the time when the command line names no time server: the node
// harness's service (Module.hoplaTimeOrigin), else the page's own origin; "" for neither.
EM_JS(char*, hopla_web_time_origin, (), {
    var origin = Module["hoplaTimeOrigin"];
    if (!origin && typeof location === "object" && /^https?:$/.test(location.protocol)) origin = location.origin;
    if (!origin) return 0;
    var size = lengthBytesUTF8(origin) + 1;
    var text = _malloc(size);
    stringToUTF8(origin, text, size);
    return text;
});

// Tells the harness which path its time service answers (the desktop's local service answers
// only the configured path).
EM_JS(void, hopla_web_time_path, (const char* path), {
    Module["hoplaTimePath"] = UTF8ToString(path);
});

// Shows an RGBA frame on the page's canvas, when there is one.
EM_JS(void, hopla_web_show_frame, (const unsigned char* pixels, int width, int height), {
    var canvas = Module["canvas"];
    if (!canvas || typeof canvas.getContext !== "function") return;
    if (canvas.width !== width || canvas.height !== height) { canvas.width = width; canvas.height = height; }
    var context = canvas.getContext("2d");
    if (!context) return;
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4).slice(), width, height);
    context.putImageData(image, 0, 0);
});
// clang-format on

/** The path and query of an http(s) address ("/time" for "http://127.0.0.1:18480/time"). */
std::string pathOfUrl(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "/";
    const std::size_t slash = url.find('/', scheme + 3);
    return slash == std::string::npos ? std::string("/") : url.substr(slash);
}

void mainLoopCall(void* arg) {
    auto* host = static_cast<WebHost*>(arg);
    if (host->tick(emscripten_get_now())) return;
    const int status = host->exitStatus();
    emscripten_cancel_main_loop();
    delete host;
    emscripten_force_exit(status);
}

} // namespace

WebHost::WebHost() = default;

WebHost::~WebHost() {
    end();
}

void WebHost::chooseTimeServer() {
    if (!_options.timeServer.empty()) return;
    char* origin = hopla_web_time_origin();
    if (!origin) return; // the session then says it cannot serve the time itself
    const std::string path = pathOfUrl(HostServices::configuredTimeServer());
    _options.timeServer = std::string(origin) + path;
    std::free(origin);
    hopla_web_time_path(path.c_str());
}

int WebHost::start(const std::vector<std::string>& args) {
    ParseResult parsed = parseCommandLine(args);
    if (parsed.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    _options = parsed.options;
    _session = std::make_unique<HostSession>(_options);
    if (int status = _session->prepare()) return status;
    chooseTimeServer(); // needs the content, which prepare() found
    // Sound and the canvas's window come with the page's own host; this one draws offscreen.
    vexa::AudioEngine::useSilentBackend();
    _renderer = vexa::OffscreenRenderer::create(648, 1080);
    if (!_renderer) {
        std::fprintf(stderr, "hopla: cannot make the offscreen renderer\n");
        return 1;
    }
    const uint32_t seed = _options.seed.value_or(
        _options.headless ? 1u : static_cast<uint32_t>(vexa::WallClock::systemNow() * 1000.0));
    _session->start(seed, vexa::Size(648, 1080), _renderer.get());
    _running = true;
    return 0;
}

bool WebHost::tick(double nowMs) {
    if (!_running) return false;
    if (_options.headless) {
        // The answer of a deterministic request arrives between frames: the next frame waits
        // for it, as a desktop headless run's step 2 does.
        if (vexa::HttpClient* http = vexa::HttpClient::peekInstance(); http && http->isHoldingFrames())
            return true;
    } else {
        // Animation frames come at the display's rate; the game steps at its own, and a late
        // frame is one step, never two (the game slows down instead).
        if (_nextTickMs < 0) _nextTickMs = nowMs;
        if (nowMs < _nextTickMs) return true;
        _nextTickMs += kTickMs;
        if (_nextTickMs < nowMs) _nextTickMs = nowMs + kTickMs;
    }
    bool more = !_session->reachedFrameLimit() && _session->runFrame();
    if (!_options.headless) present();
    if (more && !_session->reachedFrameLimit()) return true;
    end();
    return false;
}

void WebHost::present() {
    vexa::Image frame;
    if (_renderer && _renderer->captureFrame(frame) && !frame.isEmpty())
        hopla_web_show_frame(frame.getPixels().data(), frame.getWidth(), frame.getHeight());
}

void WebHost::end() {
    if (!_running) return;
    _running = false;
    _status = _session->finish();
    _session.reset();
    _renderer.reset();
}

int runWebHost(const std::vector<std::string>& args) {
    auto* host = new (std::nothrow) WebHost();
    if (!host) return 1;
    const int status = host->start(args);
    if (!host->isRunning()) {
        delete host;
        return status;
    }
    // The main loop never returns here; its last call exits the module with the run's status.
    emscripten_set_main_loop_arg(mainLoopCall, host, 0, 1);
    return 0;
}

} // namespace hoplahost

/** The game's wall clock in whole seconds, for the node harness's time service (which answers
 *  between frames, as the desktop's local service reads the same clock). */
extern "C" EMSCRIPTEN_KEEPALIVE double hopla_web_wall_clock() {
    return static_cast<double>(vexa::WallClock::nowSeconds());
}
