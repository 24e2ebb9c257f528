#pragma once
// SdlRenderer: the Renderer backend on an SDL_Renderer; every batch is one SDL_RenderGeometry
// call. Subclasses make the SDL renderer (OffscreenRenderer: SDL's software renderer on a
// surface; the window backend: a renderer of a window) and hand it over with
// initWithSdlRenderer. Textures are uploaded on first use; the SDL texture lives in the
// Texture2D's backend handle and is freed with the Texture2D or with this renderer, whichever
// goes first. Main thread only.

#include "engine/render/Renderer.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace vexa {

class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;

    /** The size of the area the scene is drawn into (the whole output unless an output area
     *  is set). */
    int getTargetWidth() const override { return _width; }
    int getTargetHeight() const override { return _height; }
    /** Reads the target (the output area) back (SDL_RenderReadPixels), opaque; false when SDL
     *  cannot. */
    bool captureFrame(Image& out) override;

    /** Draws the scene into area of the output only (pixels, origin top left), as a window
     *  wider than the game's view does (pillar-boxing); everything outside it is cleared to the
     *  clear colour every frame. The target size becomes the area's. The area is kept inside
     *  the output; an empty one draws into the whole output again. */
    void setOutputArea(const PixelRect& area);
    /** The area set, clamped to the output (the whole output when none is set). */
    PixelRect getOutputArea() const;
    /** The whole output in pixels (the window's drawable or the surface). */
    int getOutputWidth() const { return _outputW; }
    int getOutputHeight() const { return _outputH; }
    /** Reads the whole output back, bars included; false when SDL cannot. */
    bool captureOutput(Image& out);
    /** Textures this renderer has uploaded and not yet freed. */
    std::size_t getUploadedTextureCount() const { return _uploads.size(); }

protected:
    SdlRenderer();
    /** Takes over renderer (destroyed by releaseSdlRenderer or the destructor); width and
     *  height are the target's pixels. False (and renderer destroyed) when it is null or a
     *  size is not positive. */
    bool initWithSdlRenderer(SDL_Renderer* renderer, int width, int height);
    /** Frees every uploaded texture, then the SDL renderer. Subclasses call it in their
     *  destructor before they free what the renderer draws to. */
    void releaseSdlRenderer();
    SDL_Renderer* getSdlRenderer() const { return _sdl; }
    /** A window backend whose drawable was resized tells the renderer its new pixel size (the
     *  output area set stays, clamped to the new output). */
    void setTargetSize(int width, int height);

    // Renderer backend
    void beginFrame(const Color4B& color) override;
    void submitBatch(const RenderBatch& batch) override;
    void endFrame() override;

    /** Shows the frame (SDL_RenderPresent); the offscreen backend only flushes. */
    virtual void present();

private:
    struct Upload;
    /** The SDL texture of texture on this renderer, uploaded now when needed; null when the
     *  upload failed. */
    SDL_Texture* textureFor(Texture2D* texture);
    /** The upload's SDL texture with the texture's filter applied. */
    SDL_Texture* textureScaled(const Texture2D* texture, Upload* upload);
    void forget(Upload* upload) { _uploads.erase(upload); }
    void applyClip(const PixelRect& clip);
    /** Recomputes the target size from the output and the requested area. */
    void updateArea();
    /** For the software renderer: rewrites a batch whose screen-aligned quads carry a texture
     *  turned by 90 degrees into _fixed*; false when the batch needs no change. */
    bool fixTurnedRectangles(const RenderBatch& batch);
    /** For the software renderer: cuts the geometry of batch that reaches far past the target
     *  down to what the target shows, into _clipped*; false when none does. */
    bool cutFarGeometry(const RenderBatch& batch, SDL_Texture* tex);

    SDL_Renderer* _sdl = nullptr;         // owned
    int _width = 0, _height = 0;          // target pixels: the output area's size
    int _outputW = 0, _outputH = 0;       // the whole output, pixels
    PixelRect _area;                      // requested output area; empty: the whole output
    std::unordered_set<Upload*> _uploads; // owned through the textures' handles
    bool _clipEnabled = false;
    PixelRect _clip;
    bool _software = false; // SDL's software renderer (see fixTurnedRectangles)
    std::vector<ScreenVertex> _fixedVertices;
    std::vector<int> _fixedIndices;
    std::vector<ScreenVertex> _clippedVertices;
    std::vector<int> _clippedIndices;
};

} // namespace vexa
