// One frame of 2,000 sprites on three map layers (z 0, -500, -1000) with four textures, drawn
// through the default camera: by the offscreen backend (projection, batching and SDL's
// software rasteriser), and by a backend that only counts (the engine's own share). The
// textures are either grouped per layer (few texture changes) or interleaved sprite by sprite
// (a change at every sprite). Counters: draw calls and texture/blend changes per frame.
#include "BenchSupport.h"

#include "host/HostSession.h"

#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vexa;

Scene* buildScene(bool interleaved) {
    Director* d = Director::getInstance();
    benchsupport::setDesignView(d);
    Scene* scene = Scene::create();
    // The game's camera reaches the layer at -1000 (the default far plane stops short of it).
    const float zeye = d->getZEye();
    scene->getDefaultCamera()->initPerspective(60.0f, 648.0f / 1080.0f, 600.0f, zeye + 540.0f + 500.0f);
    Texture2D* textures[4];
    const Color4B colours[4] = {
        {230, 90, 60, 255}, {80, 170, 230, 255}, {240, 200, 70, 255}, {120, 200, 120, 255}};
    for (int t = 0; t < 4; ++t) {
        std::vector<uint8_t> px(64 * 48 * 4);
        for (int i = 0; i < 64 * 48; ++i) {
            px[i * 4 + 0] = colours[t].r;
            px[i * 4 + 1] = colours[t].g;
            px[i * 4 + 2] = colours[t].b;
            px[i * 4 + 3] = (i % 64 < 4 || i % 64 > 59) ? 0 : 255; // transparent edges: real blending
        }
        textures[t] =
            d->getTextureCache()->addImage(Image(64, 48, std::move(px)), "bench" + std::to_string(t));
    }
    const float depths[3] = {-1000, -500, 0};
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int l = 0; l < 3; ++l) {
        Node* layer = Node::create();
        layer->setPositionZ(depths[l]);
        scene->addChild(layer, l);
        const int count = l == 2 ? 668 : 666;
        const float spread = 1.0f - depths[l] / 935.0f; // what the camera sees at that depth
        for (int i = 0; i < count; ++i) {
            // Grouped: a layer's sprites come texture by texture; interleaved: the texture
            // changes with every sprite.
            const int t = interleaved ? i % 4 : (i * 4) / count;
            Sprite* s = Sprite::createWithTexture(textures[t]);
            s->setPosition(324 + (next() - 0.5f) * 648 * spread, 540 + (next() - 0.5f) * 1080 * spread);
            layer->addChild(s);
        }
    }
    d->runWithScene(scene);
    return scene;
}

void runBench(benchmark::State& state, Renderer& renderer) {
    Director* d = Director::getInstance();
    d->setRenderer(nullptr);
    d->mainLoop(); // the scene enters
    Scene* scene = d->getRunningScene();
    for (auto _ : state)
        renderer.renderScene(scene);
    const FrameStats& st = renderer.getLastFrameStats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["changes"] = st.batchBreaks;
    state.counters["triangles"] = st.triangles;
}

} // namespace

static void BM_Render2000SpritesOffscreen(benchmark::State& state) {
    buildScene(state.range(0) != 0);
    std::unique_ptr<OffscreenRenderer> renderer = OffscreenRenderer::create(648, 1080);
    runBench(state, *renderer);
    Director::destroyInstance();
}
BENCHMARK(BM_Render2000SpritesOffscreen)
    ->ArgName("interleaved")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

static void BM_Render2000SpritesEngineOnly(benchmark::State& state) {
    buildScene(state.range(0) != 0);
    benchsupport::CountingRenderer renderer;
    runBench(state, renderer);
    Director::destroyInstance();
}
BENCHMARK(BM_Render2000SpritesEngineOnly)
    ->ArgName("interleaved")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Level 1-2 as `hopla --level map/level_1-2.gmap` shows it; after each frame the offscreen
// renderer draws the same frame twice more, opaque drawing on and off in turn, so that both see
// the same pictures under the same load. Counters: the medians and on_over_off (goal <= 0.4),
// the frames (every 30th compared) whose pictures differ between the two (must be 0), and the
// invisible quads left out of the last frame.
static void BM_DrawLevelPair(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string dataDir = (fs::temp_directory_path() / "hopla-bench-draw-XXXXXX").string();
    if (!mkdtemp(dataDir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::unique_ptr<OffscreenRenderer> renderer = OffscreenRenderer::create(648, 1080);
    {
        hoplahost::HostOptions opt;
        opt.headless = true;
        opt.level = "map/level_1-2.gmap";
        opt.dataDir = dataDir;
        hoplahost::HostSession session(opt);
        if (!renderer || session.prepare() != 0) {
            state.SkipWithError("the level cannot be shown");
            return;
        }
        session.start(1, Size(648, 1080), renderer.get());
        benchsupport::Samples on, off;
        bool onFirst = true;
        Image pictures[2]; // on, off: every 30th frame, which must be the same to the byte
        long frame = 0, differing = 0;
        unsigned skipped = 0;
        for (auto _ : state) {
            session.runFrame();
            Scene* scene = session.director()->getRunningScene();
            const bool check = frame++ % 30 == 0;
            for (int k = 0; k < 2; ++k) {
                const bool opaque = (k == 0) == onFirst;
                renderer->setOpaqueDrawing(opaque);
                (opaque ? on : off).time([&] { renderer->renderScene(scene); });
                if (check) renderer->captureFrame(pictures[opaque ? 0 : 1]);
            }
            if (check && pictures[0].getPixels() != pictures[1].getPixels()) ++differing;
            skipped = renderer->getLastOpaqueStats().skippedQuads;
            onFirst = !onFirst;
        }
        renderer->setOpaqueDrawing(true);
        state.counters["on_ms"] = on.median() / 1000.0;
        state.counters["off_ms"] = off.median() / 1000.0;
        state.counters["on_over_off"] = benchsupport::ratio(on, off);
        state.counters["draw_calls"] = renderer->getLastFrameStats().drawCalls;
        state.counters["pictures_differing"] = static_cast<double>(differing);
        state.counters["quads_left_out"] = skipped;
    }
    renderer.reset();
    fs::remove_all(dataDir);
}
BENCHMARK(BM_DrawLevelPair)->Iterations(300)->Unit(benchmark::kMillisecond);
