#pragma once
// What several benchmark programs set up alike: the director's 648 x 1080 view with the
// game's fixed-width policy, and a renderer backend that only counts what the engine hands
// over (the engine's own share of a frame, without rasterising).

#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

namespace benchsupport {

/** Gives the director a 648 x 1080 view with the fixed-width policy. */
inline void setDesignView(vexa::Director* director) {
    vexa::View* view = vexa::View::create("bench");
    view->setFrameSize(648, 1080);
    view->setDesignResolutionSize(648, 1080, vexa::View::ResolutionPolicy::FIXED_WIDTH);
    director->setView(view);
}

/** Draws nothing: counts what the engine hands over. */
class CountingRenderer : public vexa::Renderer {
public:
    int getTargetWidth() const override { return 648; }
    int getTargetHeight() const override { return 1080; }
    bool captureFrame(vexa::Image&) override { return false; }

protected:
    void beginFrame(const vexa::Color4B&) override {}
    void submitBatch(const vexa::RenderBatch& batch) override { benchmark::DoNotOptimize(batch.vertices); }
    void endFrame() override {}
};

} // namespace benchsupport
