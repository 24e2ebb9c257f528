#include "host/HostSession.h"

#include "host/AnimPreview.h"
#include "host/DemoScene.h"
#include "host/LayoutPreview.h"
#include "host/LevelViewer.h"

#include "game/app/CSingletonMgr.h"
#include "game/record/CGameRecordDataMgr.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/anim/SkeletonLayoutNodes.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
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

/** The content root: --res-dir, else the res/ folder the build was configured from, else
 *  res/ beside the executable. "" when none exists. */
std::string findResDir(const HostOptions& opt) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!opt.resDir.empty()) return fs::is_directory(opt.resDir, ec) ? opt.resDir : std::string();
    if (fs::is_directory(HOPLA_DEFAULT_RES_DIR, ec)) return HOPLA_DEFAULT_RES_DIR;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "res";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return std::string();
}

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
    std::string data = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
    std::error_code ec;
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
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    files->setResourceRoot(res);
    files->setWritablePath(data);
    return 0;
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
    if (!_opt.input.empty()) {
        std::string error;
        if (!_script.loadFile(_opt.input, &error)) {
            std::fprintf(stderr, "hopla: %s\n", error.c_str());
            return 2;
        }
    }
    if (int status = setUpFiles(_opt)) return status;
    _filesReady = true;
    if (!_opt.layout.empty())
        if (int status = checkLayoutPreview(_opt.layout)) return status;
    std::string error;
    if (!_screenshots.prepare(error)) {
        std::fprintf(stderr, "hopla: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

void HostSession::start(uint32_t seed, const vexa::Size& frameSize, vexa::Renderer* renderer) {
    _seed = seed;
    vexa::Random::getInstance().setSeed(seed);
    _director = vexa::Director::getInstance();
    setUpDirector(_director, frameSize);
    _renderer = renderer;
    _director->setRenderer(renderer);
    _router = std::make_unique<InputRouter>(_director);
    if (!_opt.report.empty())
        _report.attach(_director,
                       [renderer]() { return static_cast<int>(renderer->getLastFrameStats().drawCalls); });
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
        scene = createAnimPreviewScene(
            AnimPreviewRequest{_opt.anim, _opt.animPlay, _opt.animSkin, _opt.animArmature}, &error);
        if (!scene) {
            // A file that cannot be shown is a bad value: the run stops before its first frame.
            std::fprintf(stderr, "hopla: bad value '%s' for --anim: %s\n", _opt.anim.c_str(), error.c_str());
            _status = 2;
            scene = vexa::Scene::create();
        }
    } else if (!_opt.level.empty()) {
        std::string error;
        scene = createLevelScene(_opt.level, &error);
        if (!scene) {
            // A level that cannot be built ends the run before its first frame.
            std::fprintf(stderr, "hopla: %s\n", error.c_str());
            _status = 1;
            scene = vexa::Scene::create();
        }
    } else {
        scene = createDemoScene();
    }
    _director->runWithScene(scene);
}

bool HostSession::runFrame() {
    if (_status != 0) return false;
    _script.feed(_frames, *_router);
    _director->mainLoop();
    ++_frames;
    std::string error;
    if (!_screenshots.afterFrame(_frames, *_renderer, error)) {
        std::fprintf(stderr, "hopla: %s\n", error.c_str());
        _status = 1;
        return false;
    }
    return !_director->isEnding();
}

int HostSession::finish() {
    std::string error;
    if (_status == 0 && !_screenshots.finish(*_renderer, error)) {
        std::fprintf(stderr, "hopla: %s\n", error.c_str());
        _status = 1;
    }
    if (!_opt.report.empty()) {
        vexa::Scene* scene = _director->getRunningScene();
        if (!_report.writeFile(_opt.report, _frames, _seed, scene ? scene->getTag() : -1,
                               sceneClassName(scene), levelRunFigures())) {
            std::fprintf(stderr, "hopla: cannot write the report '%s'\n", _opt.report.c_str());
            _status = 1;
        }
    }
    return _status;
}

void HostSession::teardown() {
    if (_director) {
        if (!_opt.report.empty()) _report.detach(_director);
        _router.reset();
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
        // The game's managers after the scenes, which hand their worlds back to them on exit;
        // the record is written before any of them goes.
        if (CGameRecordDataMgr* record = CGameRecordDataMgr::_singleton) record->_record();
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
