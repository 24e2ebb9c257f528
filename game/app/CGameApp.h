#pragma once
// CGameApp: the application object, the entry points the host calls. didFinishLaunching sets
// up the view, the frame interval, the search paths, the configuration, the event bus and the
// stored volumes and runs the first scene; the background calls stop the frames and pause the
// sound and resume exactly that; shutdown (also the destructor) takes the running scene off
// the stage and lets it go, writes the record and destroys every singleton, while the engine
// still runs. The host owns the object (also for runs that show something else than the game,
// which only use the exit) and tears the engine down after it.

#include <functional>
#include <string>

class CGameApp {
public:
    /** The drawing surface the game asks for: 8 bits per colour channel and alpha, a 24-bit
     *  depth and an 8-bit stencil buffer. */
    struct SurfaceAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8;
        int depth = 24, stencil = 8;
    };
    /** How the host starts the game. */
    struct LaunchOptions {
        /** Tutorial step 5 before the first scene. */
        bool skipTutorial = false;
        /** Above 0: that dialog over its scene (CSceneMgr::startDialogStage) instead of the
         *  logo. */
        int dialogType = 0;
        /** Not empty: that level file is started after the launch (CSceneMgr::startLevel)
         *  instead of the logo. */
        std::string levelPath;
        /** An endless run instead of the entry screen once the logo's data initialisation is
         *  done (CSceneMgr::startEndlessRun). */
        bool startEndless = false;
    };
    /** The search paths, in order; every sound is named by its ".ogg" name and found here. */
    static constexpr const char* kSearchPaths[] = {"ui/",  "mapSection/", "mapSection/s/", "gadata/",
                                                   "map/", "ogg/",        "mp3/"};
    /** The view's name when the game makes it itself, and the design resolution. */
    static constexpr const char* kViewName = "daduzi";
    static constexpr float kDesignWidth = 648.0f, kDesignHeight = 1080.0f;

    CGameApp() = default;
    ~CGameApp();
    CGameApp(const CGameApp&) = delete;
    CGameApp& operator=(const CGameApp&) = delete;

    static SurfaceAttributes getSurfaceAttributes() { return {}; }

    /** The launch sequence; false, with one line in error, when the first scene cannot run. */
    bool didFinishLaunching(const LaunchOptions& options, std::string* error = nullptr);
    /** The program went to the background: no frames, music and sound effects paused, and the
     *  record store drained (what was set is in its file). */
    void didEnterBackground();
    /** It came back: frames again, and exactly what was paused plays on. */
    void willEnterForeground();
    /** The end of the program: the running scene leaves the stage and is let go, the record
     *  is written, then every singleton is destroyed, newest first. Once; the destructor calls
     *  it too. */
    void shutdown();

    bool isLaunched() const { return _launched; }

    /** Called with the name of each exit step as it begins ("scene", "record", "singletons"),
     *  for tests that check the order. */
    void setShutdownObserver(std::function<void(const char*)> observer) { _observer = std::move(observer); }

private:
    bool _launched = false;
    bool _shutDown = false;
    std::function<void(const char*)> _observer;
};
