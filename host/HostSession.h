#pragma once
// HostSession: one run of the game, the same for a window and a headless run: the scripted
// input, the files (content root, data directory), the director with its view and renderer,
// the screenshots and the run report. The window or the headless loop drives its frames; the
// destructor tears everything down in a safe order (audio, caches, director, files).

#include "host/Autoplay.h"
#include "host/CommandLine.h"
#include "host/HostServices.h"
#include "host/InputRouter.h"
#include "host/RunFigures.h"
#include "host/RunReport.h"
#include "host/ScreenshotWriter.h"
#include "host/ScriptedInput.h"

#include "game/app/CGameApp.h"

#include "engine/base/Size.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vexa {
class Director;
class Renderer;
class Scene;
} // namespace vexa

namespace hoplahost {

class HostSession {
public:
    explicit HostSession(const HostOptions& opt);
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    /** Reads the input script and sets up the files and the screenshot folder. 0, or the exit
     *  status after one line on stderr (2 for bad usage, 1 for failures). */
    int prepare();
    /** Starts the director with a view of frameSize pixels drawing through renderer (owned by
     *  the caller, which must keep it until this session is gone) and runs the first scene (the
     *  --anim preview, the --level viewer, the demo, or the game's launch). */
    void start(uint32_t seed, const vexa::Size& frameSize, vexa::Renderer* renderer);

    vexa::Director* director() const { return _director; }
    /** The application object: the game's entry points (the background ones in every run). */
    CGameApp& app() { return _app; }
    InputRouter& router() { return *_router; }
    /** The clock, time server and host class of the session; null before start(). */
    HostServices* services() const { return _services.get(); }
    /** Frames run so far. */
    long long frames() const { return _frames; }
    bool reachedFrameLimit() const { return _opt.frames > 0 && _frames >= _opt.frames; }
    /** Runs one frame (its scripted input first); false when the run must stop (the game
     *  ended it, or a screenshot could not be written). */
    bool runFrame();
    /** Writes the last screenshot and the report; returns the exit status. */
    int finish();

    /** The class name of a scene without namespaces ("GameScene"), "" for none. */
    static std::string sceneClassName(const vexa::Scene* scene);

private:
    void teardown();

    const HostOptions& _opt;
    CGameApp _app;
    ScriptedInput _script;
    ScreenshotWriter _screenshots;
    RunReport _report;
    RunFigures _figures;
    std::unique_ptr<Autoplay> _autoplay; // --autoplay only
    bool _levelSeen = false;             // --level: its game scene ran
    std::unique_ptr<InputRouter> _router;
    std::unique_ptr<HostServices> _services;
    vexa::Director* _director = nullptr; // the shared instance while the session runs
    vexa::Renderer* _renderer = nullptr; // not owned
    uint32_t _seed = 1;
    long long _frames = 0;
    int _status = 0;
    bool _filesReady = false;
};

} // namespace hoplahost
