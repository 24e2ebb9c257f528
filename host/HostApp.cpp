#include "host/HostApp.h"

#include "host/CommandLine.h"

#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/View.h"
#include "engine/scene/Scene.h"

#include <SDL.h>

#include <cstdio>

namespace hoplahost {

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
    vexa::Random::getInstance().setSeed(opt.seed.value_or(1));
    vexa::Director* director = vexa::Director::getInstance();
    if (vexa::View* view = vexa::View::create("hopla")) {
        view->setFrameSize(648, 1080);
        view->setDesignResolutionSize(648, 1080, vexa::View::ResolutionPolicy::FIXED_WIDTH);
        director->setView(view);
    }
    director->setAnimationInterval(static_cast<double>(1.0f / 30));
    director->runWithScene(vexa::Scene::create());
    for (long long frame = 0; opt.frames == 0 || frame < opt.frames; ++frame) {
        director->mainLoop();
        if (director->isEnding()) break;
    }
    vexa::Director::destroyInstance();
    return 0;
}

} // namespace hoplahost
