#include "host/HostApp.h"

#include "host/CommandLine.h"
#include "host/DemoScene.h"
#include "host/InputRouter.h"
#include "host/RunReport.h"
#include "host/ScreenshotWriter.h"
#include "host/ScriptedInput.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/FontCache.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

#include <SDL.h>

#include <cxxabi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

namespace hoplahost {

namespace {

/** The class name of a scene without namespaces ("GameScene"), or "" for none. */
std::string sceneClassName(const vexa::Scene* scene) {
    if (!scene) return std::string();
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*scene).name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : typeid(*scene).name();
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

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
 *  exit status after a message on stderr: 2 for a bad --res-dir, 1 when nothing usable is found. */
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
        std::fprintf(stderr, "hopla: cannot use the data directory '%s'\n", data.c_str());
        return 1;
    }
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    files->setResourceRoot(res);
    files->setWritablePath(data);
    return 0;
}

void setUpDirector(vexa::Director* director) {
    if (vexa::View* view = vexa::View::create("hopla")) {
        view->setFrameSize(648, 1080);
        view->setDesignResolutionSize(648, 1080, vexa::View::ResolutionPolicy::FIXED_WIDTH);
        director->setView(view);
    }
    director->setAnimationInterval(static_cast<double>(1.0f / 30));
}

int runHeadless(const HostOptions& opt) {
    ScriptedInput script;
    if (!opt.input.empty()) {
        std::string error;
        if (!script.loadFile(opt.input, &error)) {
            std::fprintf(stderr, "hopla: %s\n", error.c_str());
            return 2;
        }
    }
    if (int status = setUpFiles(opt)) return status;
    ScreenshotWriter screenshots(opt.screenshotEvery, opt.screenshotDir, opt.screenshot);
    std::string error;
    if (!screenshots.prepare(error)) {
        std::fprintf(stderr, "hopla: %s\n", error.c_str());
        vexa::FileUtils::destroyInstance();
        return 1;
    }
    vexa::AudioEngine::useSilentBackend();
    const uint32_t seed = opt.seed.value_or(1);
    vexa::Random::getInstance().setSeed(seed);
    vexa::Director* director = vexa::Director::getInstance();
    setUpDirector(director);
    // The offscreen surface has the view's frame size; the design area is scaled onto it.
    const vexa::Size frameSize =
        director->getView() ? director->getView()->getFrameSize() : vexa::Size(648, 1080);
    std::unique_ptr<vexa::OffscreenRenderer> renderer = vexa::OffscreenRenderer::create(
        static_cast<int>(frameSize.width), static_cast<int>(frameSize.height));
    if (!renderer) {
        std::fprintf(stderr, "hopla: cannot make the offscreen renderer\n");
        vexa::Director::destroyInstance();
        vexa::FileUtils::destroyInstance();
        return 1;
    }
    director->setRenderer(renderer.get());
    director->runWithScene(createDemoScene());

    RunReport report;
    if (!opt.report.empty())
        report.attach(director,
                      [&renderer]() { return static_cast<int>(renderer->getLastFrameStats().drawCalls); });
    InputRouter router(director);
    int status = 0;
    long long frame = 0;
    for (; opt.frames == 0 || frame < opt.frames; ++frame) {
        script.feed(frame, router);
        director->mainLoop();
        if (!screenshots.afterFrame(frame + 1, *renderer, error)) {
            std::fprintf(stderr, "hopla: %s\n", error.c_str());
            status = 1;
            ++frame;
            break;
        }
        if (director->isEnding()) {
            ++frame;
            break;
        }
    }
    if (status == 0 && !screenshots.finish(*renderer, error)) {
        std::fprintf(stderr, "hopla: %s\n", error.c_str());
        status = 1;
    }
    if (!opt.report.empty()) {
        vexa::Scene* scene = director->getRunningScene();
        if (!report.writeFile(opt.report, frame, seed, scene ? scene->getTag() : -1, sceneClassName(scene),
                              {})) {
            std::fprintf(stderr, "hopla: cannot write the report '%s'\n", opt.report.c_str());
            status = 1;
        }
        report.detach(director);
    }
    // Audio first: its mixer thread may still post finished sounds to the director.
    vexa::AudioEngine::destroyInstance();
    director->setRenderer(nullptr);
    vexa::SpriteFrameCache::destroyInstance();
    vexa::BitmapFont::purgeCache();
    vexa::Director::destroyInstance();
    vexa::FontCache::destroyInstance();
    renderer.reset();
    vexa::FileUtils::destroyInstance();
    return status;
}

} // namespace

int runHost(const std::vector<std::string>& args) {
    ParseResult parsed = parseCommandLine(args);
    if (parsed.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    const HostOptions& opt = parsed.options;
    if (!opt.headless) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "hopla: no display available (%s); run with --headless\n", SDL_GetError());
            return 1;
        }
        SDL_Quit();
        std::fprintf(stderr, "hopla: the window is not built yet; run with --headless\n");
        return 1;
    }
    return runHeadless(opt);
}

} // namespace hoplahost
