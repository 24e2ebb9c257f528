#include "host/HostApp.h"

#include "host/CommandLine.h"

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
    for (long long frame = 0; frame < opt.frames; ++frame) {
    }
    return 0;
}

} // namespace hoplahost
