#include "host/HostSession.h"

#include "host/AnimPreview.h"
#include "host/ContentArgument.h"
#include "host/DemoScene.h"
#include "host/LayoutPreview.h"
#include "host/LevelViewer.h"

#include "game/app/CSceneMgr.h"
#include "game/app/CSingletonMgr.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/DialogTypes.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/anim/SkeletonLayoutNodes.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/io/NamedFile.h"
#include "engine/io/UserDefault.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/LayoutReader.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <typeinfo>

namespace hoplahost {

namespace {

/** The content root: --res-dir; else, for an installed program, the content installed with
 *  it (<prefix>/share/hopla/res beside <prefix>/bin); else the res/ folder the build was
 *  configured from; else res/ beside the executable. "" when none exists. */
std::string findResDir(const HostOptions& opt) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!opt.resDir.empty()) return fs::is_directory(opt.resDir, ec) ? opt.resDir : std::string();
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path installed = (exe.parent_path() / HOPLA_INSTALL_RES_RELATIVE).lexically_normal();
        if (fs::is_regular_file(installed / "config/globalCon.con", ec)) return installed.string();
    }
    if (fs::is_directory(HOPLA_DEFAULT_RES_DIR, ec)) return HOPLA_DEFAULT_RES_DIR;
    if (!exe.empty()) {
        fs::path beside = exe.parent_path() / "res";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return std::string();
}

/** A file every content root holds: the global configuration, the first file the game reads.
 *  A root without it is the wrong directory, whatever else it holds. */
constexpr const char* kContentMarker = "config/globalCon.con";

/** Points the file utilities at the content root and the data directory. Returns 0, or the
 *  exit status after a message on stderr: 2 for a bad --res-dir or --data-dir, 1 when no
 *  content root is found or the default data directory cannot be made. */
int setUpFiles(const HostOptions& opt) {
    std::string res = findResDir(opt);
    if (res.empty()) {
        if (!opt.resDir.empty()) {
            std::fprintf(stderr, "hopla: bad value '%s' for --res-dir: not a directory\n",
                         opt.resDir.c_str());
            return 2;
        }
        std::fprintf(stderr, "hopla: cannot find the game's res/ folder; pass --res-dir\n");
        return 1;
    }
    std::error_code ec;
    if (!opt.resDir.empty() &&
        !std::filesystem::is_regular_file(std::filesystem::path(res) / kContentMarker, ec)) {
        std::fprintf(stderr, "hopla: bad value '%s' for --res-dir: not the game's content (it has no %s)\n",
                     opt.resDir.c_str(), kContentMarker);
        return 2;
    }
    std::string data = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
    std::filesystem::create_directories(data, ec);
    if (!std::filesystem::is_directory(data, ec)) {
        if (!opt.dataDir.empty()) {
            std::fprintf(stderr, "hopla: bad value '%s' for --data-dir: cannot make the directory\n",
                         opt.dataDir.c_str());
            return 2;
        }
        std::fprintf(stderr, "hopla: cannot use the data directory '%s'\n", data.c_str());
        return 1;
    }
    // The file utilities keep both as absolute paths, so a relative --res-dir works exactly as
    // the same directory given absolutely.
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    files->setResourceRoot(res);
    files->setWritablePath(data);
    return 0;
}

/** 0 when the report can be written where --report says; else the exit status after one line
 *  (2 for a FIFO, a device or a socket, which are never opened; 1 for a directory). */
int checkReportTarget(const std::string& path) {
    if (path.empty()) return 0;
    std::string why;
    switch (vexa::NamedFile::checkTarget(path, &why)) {
    case vexa::NamedFile::Outcome::OK:
        return 0;
    case vexa::NamedFile::Outcome::REFUSED:
        std::fprintf(stderr, "hopla: bad value '%s' for --report: %s\n", path.c_str(), why.c_str());
        return 2;
    case vexa::NamedFile::Outcome::FAILED:
        break;
    }
    std::fprintf(stderr, "hopla: cannot write the report '%s': %s\n", path.c_str(), why.c_str());
    return 1;
}

/** The one line a level that cannot be played gets. */
std::string unplayableLevel(const std::string& path) {
    return "cannot load the level '" + path + "' (missing, damaged or not a playable level)";
}

/** 0 when the level file reads as a level the game can start (a story or endless world with a
 *  size and layers); else 1 after one line on stderr. What the file holds beyond that is the
 *  game's to judge: a level it cannot build leads to the main menu, which the session reports
 *  the same way. */
int checkPlayableLevel(const std::string& argument) {
    vexa::ValueMap desc;
    const std::string path = resolveContentArgument(argument);
    const bool reads = vexa::FileUtils::getInstance()->loadValueMapFromFile(path, desc, nullptr);
    const vexa::Value& type = vexa::valueForKey(desc, "type");
    const vexa::Value& size = vexa::valueForKey(desc, "mapSize");
    const vexa::Value& layers = vexa::valueForKey(desc, "mapData");
    if (reads && (type.isNull() || type.asInt() == 1 || type.asInt() == 2) &&
        size.getType() == vexa::Value::Type::MAP && layers.getType() == vexa::Value::Type::VECTOR &&
        !layers.asValueVector().empty())
        return 0;
    std::fprintf(stderr, "hopla: %s\n", unplayableLevel(path).c_str());
    return 1;
}

void setUpDirector(vexa::Director* director, const vexa::Size& frameSize) {
    if (vexa::View* view = vexa::View::create("hopla")) {
        view->setFrameSize(frameSize.width, frameSize.height);
        view->setDesignResolutionSize(648, 1080, vexa::View::ResolutionPolicy::FIXED_WIDTH);
        director->setView(view);
    }
    director->setAnimationInterval(static_cast<double>(1.0f / 30));
    director->setAccelerometerEnabled(true);
}

} // namespace

std::string HostSession::sceneClassName(const vexa::Scene* scene) {
    if (!scene) return std::string();
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*scene).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : typeid(*scene).name();
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

HostSession::HostSession(const HostOptions& opt)
    : _opt(opt), _screenshots(opt.screenshotEvery, opt.screenshotDir, opt.screenshot) {}

HostSession::~HostSession() {
    teardown();
}

int HostSession::prepare() {
    // Everything named on the command line is checked before the first frame: a file that is
    // missing or unreadable, or an output that is not a regular file, is a bad value (2); a file
    // whose content cannot be used, or an output that cannot be written, a failure (1).
    if (!_opt.input.empty()) {
        std::string error;
        if (int status = _script.loadFile(_opt.input, &error)) {
            std::fprintf(stderr, "hopla: %s\n", error.c_str());
            return status;
        }
    }
    if (int status = setUpFiles(_opt)) return status;
    _filesReady = true;
    if (int status = checkReportTarget(_opt.report)) return status;
    std::string error;
    if (int status = _screenshots.prepare(error)) {
        std::fprintf(stderr, "hopla: %s\n", error.c_str());
        return status;
    }
    if (!_opt.level.empty()) {
        if (int status = checkContentArgument("--level", _opt.level)) return status;
        if (!_opt.watch)
            if (int status = checkPlayableLevel(_opt.level)) return status;
    }
    if (!_opt.anim.empty()) {
        if (animPreviewKind(_opt.anim) == AnimPreviewKind::UNKNOWN) {
            std::fprintf(stderr,
                         "hopla: bad value '%s' for --anim: not an animation file the preview knows "
                         "(.json, .ExportJson, .plist)\n",
                         _opt.anim.c_str());
            return 2;
        }
        if (int status = checkContentArgument("--anim", _opt.anim)) return status;
    }
    if (!_opt.layout.empty())
        if (int status = checkLayoutPreview(_opt.layout)) return status;
    if (_opt.dialog > 0) {
        const DialogTypeRow* row = findDialogType(_opt.dialog);
        if (!row || !row->isBuilt()) {
            std::string why = row ? std::string("dialog type ") + std::to_string(row->type) + " (" +
                                        row->className + ") is not built yet"
                                  : std::string("there is no such dialog type (1 to 23, but not 12 or 22)");
            std::fprintf(stderr, "hopla: bad value '%d' for --dialog: %s\n", _opt.dialog, why.c_str());
            return 2;
        }
    }
    return 0;
}

void HostSession::start(uint32_t seed, const vexa::Size& frameSize, vexa::Renderer* renderer) {
    _seed = seed;
    vexa::Random::getInstance().setSeed(seed);
    _director = vexa::Director::getInstance();
    setUpDirector(_director, frameSize);
    _renderer = renderer;
    if (renderer) renderer->setPhysicsDebugDraw(_opt.physicsDebug);
    _director->setRenderer(renderer);
    _router = std::make_unique<InputRouter>(_director);
    if (!_opt.report.empty())
        _report.attach(_director,
                       [renderer]() { return static_cast<int>(renderer->getLastFrameStats().drawCalls); });
    // The record store opens while the game loads, not at its first write in a frame.
    vexa::UserDefault::getInstance();
    // Before the first scene, whose set-up may read the clock or the configuration.
    _services = std::make_unique<HostServices>(_opt, [this] { return _frames; });
    _services->start(vexa::FileUtils::getInstance()->getWritablePath());
    // Asynchronous armature loads wait for the worker at the start of the next frame in
    // headless runs (a run repeats exactly); a window never waits for them.
    vexa::ArmatureDataManager::setAsyncDeterministic(_opt.headless);
    // The node kinds the animation modules add to layouts (armatures, particles, skeletons).
    vexa::registerArmatureLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator);
    vexa::registerSkeletonLayoutNodes(&vexa::ui::LayoutReader::registerNodeCreator);
    vexa::Scene* scene = nullptr;
    if (!_opt.layout.empty()) {
        scene = createLayoutPreviewScene(_opt.layout);
        if (!scene) scene = vexa::Scene::create(); // checked in prepare(); only memory can fail here
    } else if (!_opt.anim.empty()) {
        std::string error;
        bool badContent = false;
        scene = createAnimPreviewScene(AnimPreviewRequest{resolveContentArgument(_opt.anim), _opt.animPlay,
                                                          _opt.animSkin, _opt.animArmature},
                                       &error, &badContent);
        if (!scene) {
            // The run stops before its first frame: a file that reads but cannot be shown is a
            // failure, a name it does not have (--play, --skin, --armature) a bad value.
            std::fprintf(stderr, "hopla: %s '%s' for --anim: %s\n", badContent ? "cannot show" : "bad value",
                         _opt.anim.c_str(), error.c_str());
            _status = badContent ? 1 : 2;
            scene = vexa::Scene::create();
        }
    } else if (!_opt.level.empty() && _opt.watch) {
        std::string error;
        scene = createLevelScene(resolveContentArgument(_opt.level), &error);
        if (!scene) {
            // A level that cannot be built ends the run before its first frame.
            std::fprintf(stderr, "hopla: %s\n", error.c_str());
            _status = 1;
            scene = vexa::Scene::create();
        }
    } else if (_opt.demo) {
        scene = createDemoScene();
    } else {
        // The game runs its own first scene.
        std::string error;
        CGameApp::LaunchOptions launch;
        launch.skipTutorial = _opt.skipTutorial;
        launch.dialogType = _opt.dialog;
        if (!_opt.level.empty()) launch.levelPath = resolveContentArgument(_opt.level);
        if (_opt.autoplay) _autoplay = std::make_unique<Autoplay>();
        _figures.attach();
        launch.startEndless = _opt.endless;
        if (_app.didFinishLaunching(launch, &error)) return;
        std::fprintf(stderr, "hopla: %s\n", error.c_str());
        _status = 1;
        scene = vexa::Scene::create();
    }
    _director->runWithScene(scene);
}

bool HostSession::runFrame() {
    if (_status != 0) return false;
    _script.feed(_frames, *_router);
    if (_autoplay) _autoplay->beforeFrame(_frames, *_router);
    _director->mainLoop();
    _figures.afterFrame();
    // What the frame set in the record is committed by the store's writer, in one go.
    if (vexa::UserDefault* store = vexa::UserDefault::peekInstance()) store->endFrame();
    ++_frames;
    std::string error;
    if (int status = _screenshots.afterFrame(_frames, *_renderer, error)) {
        std::fprintf(stderr, "hopla: %s\n", error.c_str());
        _status = status;
        return false;
    }
    if (!_opt.level.empty() && !_opt.watch) {
        // A level the game could not build sends it to the main menu instead.
        const int tag = CSceneMgr::getInstance()->getCurSceneType();
        if (tag == CSceneMgr::kGameSceneTag) _levelSeen = true;
        if (!_levelSeen && tag == CSceneMgr::kStartSceneTag) {
            std::fprintf(stderr, "hopla: %s\n", unplayableLevel(resolveContentArgument(_opt.level)).c_str());
            _status = 1;
            return false;
        }
    }
    // An autoplayed headless run ends a little after its result is shown.
    if (_autoplay && _opt.headless && _autoplay->runIsOver(_frames)) return false;
    return !_director->isEnding();
}

int HostSession::finish() {
    std::string error;
    if (_status == 0)
        if (int status = _screenshots.finish(*_renderer, error)) {
            std::fprintf(stderr, "hopla: %s\n", error.c_str());
            _status = status;
        }
    if (!_opt.report.empty()) {
        vexa::Scene* scene = _director->getRunningScene();
        std::string why;
        if (int status = _report.writeFile(_opt.report, _frames, _seed, scene ? scene->getTag() : -1,
                                           sceneClassName(scene),
                                           _opt.watch ? levelRunFigures() : _figures.figures(), why)) {
            std::fprintf(stderr, "hopla: cannot write the report '%s': %s\n", _opt.report.c_str(),
                         why.c_str());
            if (_status == 0) _status = status;
        }
    }
    return _status;
}

void HostSession::teardown() {
    if (_director) {
        if (!_opt.report.empty()) _report.detach(_director);
        _figures.detach();
        _router.reset();
        // The game first, while the engine runs: its scenes go, the record is written and its
        // managers are destroyed.
        _app.shutdown();
        // Audio first: its mixer thread may still post finished sounds to the director.
        vexa::AudioEngine::destroyInstance();
        // The HTTP worker posts to the director's scheduler too.
        if (_services) _services->stop();
        _director->setRenderer(nullptr);
        vexa::ui::LayoutReader::destroyInstance();
        // Before the frames and textures its files hold; it also ends the loader thread while
        // the file utilities it reads through still exist.
        vexa::ArmatureDataManager::destroyInstance();
        vexa::SpriteFrameCache::destroyInstance();
        vexa::BitmapFont::purgeCache();
        vexa::Director::destroyInstance();
        // Anything the engine's teardown made again (nothing should) goes too.
        CSingletonMgr::destoryAllGlobalInstance();
        // Closing the record's store folds its journal into the file.
        vexa::UserDefault::destroyInstance();
        vexa::FontCache::destroyInstance();
        _director = nullptr;
    } else {
        vexa::AudioEngine::destroyInstance();
    }
    if (_filesReady) vexa::FileUtils::destroyInstance();
    _filesReady = false;
}

} // namespace hoplahost
