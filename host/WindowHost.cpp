/*
 * Runs the game in an SDL window, from start-up to exit status. run() picks a video driver, opens
 * the window and its renderer, prepares and starts a HostSession and then stays in loop(). Each
 * turn of the loop carries out a pending fullscreen request, hands the waiting SDL events to
 * handle(), steps the tilt and runs one frame, then sleeps until the next tick. Pointer events
 * pass through toDesign() on their way to the session's InputRouter. Going to the background stops
 * the frames but not the event polling, since an event has to bring the game back.
 */
#include "host/WindowHost.h"

#include "host/HostSession.h"
#include "host/ShareConfirmation.h"
#include "host/WindowInput.h"

#include "game/app/CGameApp.h"
#include "game/app/CHostWindow.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/WindowRenderer.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace hoplahost {

namespace {

using Clock = std::chrono::steady_clock;

/** The window's icon, a content path (also installed for the desktop entry). */
constexpr const char* kIconFile = "icon/hopla.png";

/** Picks SDL's video driver for the session's display; false (with the reason) when there is
 *  no display to open a window on. */
bool chooseVideoDriver(std::string& why) {
    // A driver named in the environment skips the display check; openWindow() still turns down the
    // ones that show nothing.
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    if (forced && *forced) return true; // the user knows best
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as not set.
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    // SDL tries the drivers in the order listed, so with a Wayland display X11 remains as the
    // second choice.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, (wayland && *wayland) ? "wayland,x11" : "x11");
    return true;
}

/** The window, its renderer and the state of its input. */
class GameWindow {
public:
    explicit GameWindow(const HostOptions& opt) : _opt(opt) {}
    // Also cleans up after a start that failed half way, so each handle is tested first. SDL_Quit
    // comes last because the calls before it still need SDL.
    ~GameWindow() {
        _renderer.reset(); // before the window it draws to
        if (_controller) SDL_GameControllerClose(_controller);
        if (_window) SDL_DestroyWindow(_window);
        if (_sdlStarted) SDL_Quit();
    }

    int run() {
        std::string why;
        // openWindow() runs only when a driver could be chosen; either step leaves its reason in
        // why for the one line on stderr.
        if (!chooseVideoDriver(why) || !openWindow(why)) {
            std::fprintf(stderr, "hopla: no display available (%s); run with --headless\n", why.c_str());
            return 1;
        }
        // Local to run(), so the session is gone before the destructor takes down the renderer and
        // window it works with.
        HostSession session(_opt);
        if (int status = session.prepare()) return status;
        setIcon();
        vexa::AudioEngine::useSdlBackend();
        // Without a seed option the low 32 bits of the clock's microseconds serve, so runs differ
        // unless a seed is given.
        uint32_t seed = _opt.seed.value_or(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count()));
        // Frames are kept only when a screenshot option will want to read them back.
        _renderer->setKeepFrames(!_opt.screenshot.empty() || _opt.screenshotEvery > 0);
        // Must come before session.start(), because viewSize() reads the output area that is set
        // here.
        applyViewArea();
        session.start(seed, viewSize(), _renderer.get());
        if (!_opt.shareSucceeds && session.services() && session.services()->activity())
            session.services()->activity()->setShareAnswer([this] { return confirmShare(_window); });
        // The event handlers and toDesign() use _session without a test, so it has to be set
        // before loop() starts.
        _session = &session;
        // The game's settings switch asks here; the request is carried out between frames.
        CHostWindow::install({[this] { return _fullscreenWanted.value_or(isFullscreen()); },
                              [this](bool on) { _fullscreenWanted = on; }});
        loop();
        // The hooks capture this object, so they are removed as soon as the loop ends.
        CHostWindow::uninstall();
        _session = nullptr;
        return session.finish();
    }

private:
    // Returns false with the reason in why at the first step that fails. What was opened by then
    // stays in the members for the destructor.
    bool openWindow(std::string& why) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
            why = SDL_GetError();
            return false;
        }
        _sdlStarted = true;
        const char* driver = SDL_GetCurrentVideoDriver();
        // SDL_Init can succeed with a driver that shows nothing, for example with
        // SDL_VIDEODRIVER=dummy, which chooseVideoDriver() lets through. The game would then run
        // unseen, so this counts as no display.
        if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
            why = "SDL found no display, only its '" + std::string(driver ? driver : "?") + "' driver";
            return false;
        }
        // The surface the game asks for (SDL's OpenGL renderers use it; others ignore it).
        const CGameApp::SurfaceAttributes surface = CGameApp::getSurfaceAttributes();
        // SDL reads these attributes when it creates the window, so they have to be set before
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface.red);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface.green);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface.blue);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface.alpha);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface.depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface.stencil);
        SDL_Rect usable{0, 0, 648, 1080};
        // When the display cannot be measured, 720 x 1200 is assumed; 90 % of that is exactly the
        // 648 x 1080 design size.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 720, 1200};
        vexa::Size size =
            fittingWindowSize(vexa::Size(static_cast<float>(usable.w), static_cast<float>(usable.h)));
        _window = SDL_CreateWindow("Hopla", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(size.width), static_cast<int>(size.height),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                       (_opt.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
        if (!_window) {
            why = SDL_GetError();
            return false;
        }
        // A third of the design size, 648 x 1080, in each direction.
        SDL_SetWindowMinimumSize(_window, 216, 360);
        _renderer = vexa::WindowRenderer::create(_window);
        if (!_renderer) {
            why = std::string("no renderer for the window: ") + SDL_GetError();
            return false;
        }
        // Takes the first controller that opens; one at a time is used.
        for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i)
            if (SDL_IsGameController(i)) _controller = SDL_GameControllerOpen(i);
        return true;
    }

    /** The window's icon, the game's icon from the content (nothing when it does not load). */
    void setIcon() {
        std::string path = vexa::FileUtils::getInstance()->fullPathForFilename(kIconFile);
        // The surface below borrows these pixels instead of copying them, so the image must
        // outlive it. Rows are width * 4 bytes, one byte for each of red, green, blue and alpha.
        vexa::Image icon;
        if (path.empty() || !icon.initWithFile(path)) return;
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(icon.getPixels().data(), icon.getWidth(), icon.getHeight(), 32,
                                               icon.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return;
        SDL_SetWindowIcon(_window, surface); // SDL copies the pixels
        SDL_FreeSurface(surface);
    }

    /** The drawable's pixels, bars included. */
    vexa::Size pixelSize() const {
        int w = 648, h = 1080;
        if (_renderer) {
            w = _renderer->getOutputWidth();
            h = _renderer->getOutputHeight();
        }
        return vexa::Size(static_cast<float>(w), static_cast<float>(h));
    }

    /** The pixels of the area the game's view fills. */
    vexa::Size viewSize() const {
        vexa::PixelRect a = _renderer ? _renderer->getOutputArea() : vexa::PixelRect{0, 0, 648, 1080};
        return vexa::Size(static_cast<float>(a.w), static_cast<float>(a.h));
    }

    /** A window wider than the game's portrait view shows it pillar-boxed. */
    void applyViewArea() { _renderer->setOutputArea(portraitViewArea(pixelSize())); }

    // Logical units, as in SDL's mouse events; on a high-DPI screen pixelSize() is larger.
    vexa::Size windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        return vexa::Size(static_cast<float>(w), static_cast<float>(h));
    }

    vexa::Vec2 toDesign(float x, float y) const {
        vexa::Director* d = _session->director();
        return windowToDesign(vexa::Vec2(x, y), windowSize(), pixelSize(), _renderer->getOutputArea(),
                              d->getWinSize());
    }

    // The order matters: the renderer learns its new size first, the view area is worked out from
    // that, and the view then gets the area's size without the bars.
    void onResized() {
        _renderer->updateTargetSize();
        applyViewArea();
        vexa::Size px = viewSize();
        if (vexa::View* view = _session->director()->getView()) view->setFrameSize(px.width, px.height);
    }

    // Minimizing can bring several of the events that lead here, and the flag lets only the first
    // one through. The touch is cancelled because its release may go to another window and never
    // arrive.
    void enterBackground() {
        if (_background) return;
        _background = true;
        _session->router().touchCancel();
        _session->app().didEnterBackground();
    }

    void enterForeground() {
        if (!_background) return;
        _background = false;
        _session->app().willEnterForeground();
    }

    // SDL's desktop fullscreen value contains the plain fullscreen bit, so the test is true for
    // both modes.
    bool isFullscreen() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

    // Refreshes the sizes at once rather than waiting for SDL's size event, so the next frame is
    // already laid out for the new window.
    void setFullscreen(bool on) {
        if (on == isFullscreen()) return;
        SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        onResized();
    }

    void toggleFullscreen() { setFullscreen(!isFullscreen()); }

    /** Handles one SDL event; false when the window was closed. */
    bool handle(const SDL_Event& e) {
        InputRouter& input = _session->router();
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                onResized();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                enterBackground();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                enterForeground();
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under a special mouse id. They are skipped
            // here and in the two cases below, since the finger events already deliver them and a
            // tap would count twice.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.touchDown(toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK) &&
                input.isTouching())
                input.touchMove(toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                input.touchUp(toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so 0.5 across a window 648
            // wide becomes 324 before the conversion.
            vexa::Size win = windowSize();
            vexa::Vec2 p = toDesign(e.tfinger.x * win.width, e.tfinger.y * win.height);
            if (e.type == SDL_FINGERDOWN)
                input.touchDown(p);
            else if (e.type == SDL_FINGERMOTION)
                input.touchMove(p);
            else
                input.touchUp(p);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key arrives at the router as one press, without the system's key repeats.
            if (e.key.repeat) break;
            const SDL_Keycode sym = e.key.keysym.sym;
            const bool down = e.type == SDL_KEYDOWN;
            // F11 stops here for press and release alike, so the game does not receive it as a
            // key.
            if (sym == SDLK_F11) {
                if (down) toggleFullscreen();
                break;
            }
            // The steering keys set the tilt flags and still go on to the router as ordinary keys.
            if (sym == SDLK_LEFT || sym == SDLK_a) _left = down;
            if (sym == SDLK_RIGHT || sym == SDLK_d) _right = down;
            vexa::EventKeyboard::KeyCode code = engineKeyFor(sym);
            if (code == vexa::EventKeyboard::KeyCode::KEY_NONE) break;
            if (down)
                input.keyDown(code);
            else
                input.keyUp(code);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, which is a device index; for a removed one it is an instance
            // id, hence the lookup in the next case.
            if (!_controller) _controller = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_controller && SDL_GameControllerFromInstanceID(e.cdevice.which) == _controller) {
                SDL_GameControllerClose(_controller);
                _controller = nullptr;
                // No further axis event will come from this stick, so it is centred here;
                // otherwise the last tilt would stay.
                _tilt.setStick(0.0);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The lowest axis value, -32768, gives slightly less than -1; TiltRamp::step() limits
            // it.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) _tilt.setStick(e.caxis.value / 32767.0);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The south button is a tap in the middle of the screen.
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                vexa::Size win = _session->director()->getWinSize();
                vexa::Vec2 centre(win.width / 2, win.height / 2);
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    input.touchDown(centre);
                else
                    input.touchUp(centre);
            }
            break;
        default:
            break;
        }
        return true;
    }

    // Returns when the window is closed, when runFrame() returns false or when the frame limit is
    // reached.
    void loop() {
        const auto tick = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(_session->director()->getAnimationInterval()));
        auto next = Clock::now();
        for (;;) {
            // Cleared before it is carried out, so a request made during a later frame is kept for
            // the next turn.
            if (_fullscreenWanted) {
                const bool on = *_fullscreenWanted;
                _fullscreenWanted.reset();
                setFullscreen(on);
            }
            SDL_Event e;
            // The queue is emptied before the frame, so the frame sees all input up to now; a
            // close request ends the loop without another frame.
            while (SDL_PollEvent(&e))
                if (!handle(e)) return;
            if (!_background) {
                // Stepped exactly once per frame run, because the ramp rates are per frame; the
                // router hears of it only when the reading changes.
                _tilt.setKeys(_left, _right);
                bool changed = false;
                double x = _tilt.step(&changed);
                if (changed) _session->router().tilt(x, 0.0);
                if (!_session->runFrame() || _session->reachedFrameLimit()) return;
            }
            // A 1/30 s tick, not vsync; a frame that ran late starts the next tick from now,
            // so the game slows down instead of stepping further.
            next += tick;
            auto now = Clock::now();
            // Being late by up to one tick keeps the schedule, and shorter sleeps make up for it.
            // With next at 100 ms and a tick of about 33 ms, arriving at 120 just skips the sleep,
            // while arriving at 140 moves next to 140.
            if (now > next + tick) next = now;
            if (next > now) std::this_thread::sleep_for(next - now);
        }
    }

    // A reference, so the options must outlive the window.
    const HostOptions& _opt;
    bool _sdlStarted = false;
    SDL_Window* _window = nullptr;                   // owned
    std::unique_ptr<vexa::WindowRenderer> _renderer; // draws to _window
    SDL_GameController* _controller = nullptr;       // owned; null without a controller
    HostSession* _session = nullptr;                 // while run() runs
    TiltRamp _tilt;
    bool _left = false, _right = false;
    bool _background = false;
    // Empty when nothing is pending. While it is set, the hook that reports the fullscreen state
    // returns it, so the game reads back its own request before the window has changed.
    std::optional<bool> _fullscreenWanted; // the game asked for fullscreen on or off
};

} // namespace

int runWindowed(const HostOptions& opt) {
    GameWindow window(opt);
    return window.run();
}

} // namespace hoplahost
