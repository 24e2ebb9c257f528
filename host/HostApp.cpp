#include "host/HostApp.h"

#include "host/CommandLine.h"
#include "host/InputRouter.h"
#include "host/RunReport.h"
#include "host/ScriptedInput.h"

#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/View.h"
#include "engine/scene/Scene.h"

#include <SDL.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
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
    const uint32_t seed = opt.seed.value_or(1);
    vexa::Random::getInstance().setSeed(seed);
    vexa::Director* director = vexa::Director::getInstance();
    setUpDirector(director);
    director->runWithScene(vexa::Scene::create());

    RunReport report;
    if (!opt.report.empty()) report.attach(director, nullptr);
    InputRouter router(director);
    long long frame = 0;
    for (; opt.frames == 0 || frame < opt.frames; ++frame) {
        script.feed(frame, router);
        director->mainLoop();
        if (director->isEnding()) {
            ++frame;
            break;
        }
    }
    int status = 0;
    if (!opt.report.empty()) {
        vexa::Scene* scene = director->getRunningScene();
        if (!report.writeFile(opt.report, frame, seed, scene ? scene->getTag() : -1, sceneClassName(scene),
                              {})) {
            std::fprintf(stderr, "hopla: cannot write the report '%s'\n", opt.report.c_str());
            status = 1;
        }
        report.detach(director);
    }
    vexa::Director::destroyInstance();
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
