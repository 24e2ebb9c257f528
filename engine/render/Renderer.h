#pragma once
// Renderer: draws the running scene at step 7 of the frame. Backends: the window (SDL2) and
// the offscreen surface used by headless runs and pixel tests. The director does not own it.

namespace vexa {

class Scene;

class Renderer {
public:
    virtual ~Renderer() = default;
    /** Draws one frame of scene through its cameras. */
    virtual void renderScene(Scene* scene) = 0;
};

} // namespace vexa
