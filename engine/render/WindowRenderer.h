#pragma once
// WindowRenderer: the window backend, an SDL renderer of an SDL window (hardware accelerated
// when the system offers it, SDL's software renderer otherwise; no vsync, the host paces the
// frames). It draws the same picture as the offscreen backend up to filtering and rounding.
// The window belongs to the host; the renderer must go before the window does.

#include "engine/render/Image.h"
#include "engine/render/SdlRenderer.h"

#include <memory>

struct SDL_Window;

namespace vexa {

class WindowRenderer : public SdlRenderer {
public:
    /** A renderer for window; null when SDL can make none. */
    static std::unique_ptr<WindowRenderer> create(SDL_Window* window);
    ~WindowRenderer() override;

    /** Reads the drawable's pixel size again (after a resize or a fullscreen switch). */
    void updateTargetSize();
    /** With keeping on, every presented frame is read back first, so captureFrame gives the
     *  last shown frame (the window's back buffer is undefined after presenting). Costly:
     *  only for screenshots. */
    void setKeepFrames(bool keep) { _keepFrames = keep; }
    bool captureFrame(Image& out) override;
    /** The name of the SDL render driver in use ("opengl", "software", ...). */
    const char* getDriverName() const { return _driver; }

protected:
    WindowRenderer() = default;
    // SdlRenderer
    void present() override;

private:
    bool _keepFrames = false;
    Image _lastFrame;
    const char* _driver = "";
};

} // namespace vexa
