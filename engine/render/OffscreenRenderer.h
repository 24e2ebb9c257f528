#pragma once
// OffscreenRenderer: the headless backend. SDL's software renderer draws into an RGBA surface
// of a fixed pixel size (the view's frame size, 648 x 1080 by default), so no display is
// needed; headless runs, screenshots and pixel tests use it. It gives the picture of the window
// backend up to texture filtering and rounding. Owned by whoever created it (the host, a test).

#include "engine/render/SdlRenderer.h"

#include <memory>

struct SDL_Surface;

namespace vexa {

class OffscreenRenderer : public SdlRenderer {
public:
    /** The largest width or height accepted, in pixels. */
    static constexpr int kMaxSide = 16384;

    /** A renderer on a width x height surface; null when a size is out of 1..kMaxSide or SDL
     *  cannot make the surface. */
    static std::unique_ptr<OffscreenRenderer> create(int width, int height);
    ~OffscreenRenderer() override;

protected:
    OffscreenRenderer() = default;
    bool init(int width, int height);
    // SdlRenderer
    void present() override;

private:
    SDL_Surface* _surface = nullptr; // owned; the software renderer draws into it
};

} // namespace vexa
