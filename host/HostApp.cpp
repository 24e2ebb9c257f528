#include "host/HostApp.h"

#include "host/CommandLine.h"
#include "host/HostSession.h"
#include "host/WindowHost.h"

#include "engine/audio/AudioEngine.h"
#include "engine/render/OffscreenRenderer.h"

#include <cstdio>
#include <memory>

namespace hoplahost {

namespace {

int runHeadless(const HostOptions& opt) {
    // Declared before the session, so the session (and the director that draws through the
    // renderer) goes first.
    std::unique_ptr<vexa::OffscreenRenderer> renderer;
    HostSession session(opt);
    if (int status = session.prepare()) return status;
    vexa::AudioEngine::useSilentBackend();
    // The offscreen surface has the design area's size.
    renderer = vexa::OffscreenRenderer::create(648, 1080);
    if (!renderer) {
        std::fprintf(stderr, "hopla: cannot make the offscreen renderer\n");
        return 1;
    }
    session.start(opt.seed.value_or(1), vexa::Size(648, 1080), renderer.get());
    while (!session.reachedFrameLimit() && session.runFrame()) {
    }
    return session.finish();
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
    return opt.headless ? runHeadless(opt) : runWindowed(opt);
}

} // namespace hoplahost
