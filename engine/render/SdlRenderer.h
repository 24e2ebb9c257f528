#pragma once
// SdlRenderer: the Renderer backend on an SDL_Renderer; every batch is one SDL_RenderGeometry
// call. Subclasses make the SDL renderer (OffscreenRenderer: SDL's software renderer on a
// surface; the window backend: a renderer of a window) and hand it over with
// initWithSdlRenderer. Textures are uploaded when the texture cache makes them or on first use;
// the SDL texture lives in the Texture2D's backend handle, holds the picture's only copy, and
// is freed with the Texture2D or with this renderer, whichever goes first (then the pixels go
// back to the texture). Main thread only.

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
    /** Uploads texture now (it hands its pixels over); false when SDL refuses it. */
    bool uploadTexture(Texture2D* texture) override;
    /** The software renderer's streaming textures are plain surfaces that fill writes into;
     *  other renderers, and sides of two texels (uploaded doubled), give null. */
    Texture2D* createTextureFrom(int width, int height, const std::string& key,
                                 const std::function<bool(uint8_t* rows, int pitch)>& fill) override;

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
    /** What opaque drawing spared in the last frame: batches drawn without blending, whether
     *  the clear was left out under a picture that covered the target, and the quads left out
     *  because they change no pixel (alpha 0 at every corner under a normal or additive blend). */
    struct OpaqueStats {
        unsigned int unblendedBatches = 0;
        bool clearSkipped = false;
        unsigned int skippedQuads = 0;
    };
    const OpaqueStats& getLastOpaqueStats() const { return _lastOpaque; }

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
    /** Makes the handle of an SDL texture just filled for texture. False (t destroyed) without
     *  memory. */
    bool adopt(Texture2D* texture, SDL_Texture* t, bool streaming, int sx, int sy);
    /** The upload's SDL texture with the texture's filter applied. */
    SDL_Texture* textureScaled(const Texture2D* texture, Upload* upload);
    void forget(Upload* upload) { _uploads.erase(upload); }
    /** Gives the pixels of upload back to its texture (read from SDL's copy; decoded again
     *  from the texture's file when SDL cannot read it). */
    void handBack(Upload* upload);
    void applyClip(const PixelRect& clip);
    /** Clears the whole target to the frame's clear colour now. */
    void clearNow();
    /** Whether batch is a screen-aligned textured rectangle that covers the whole target and is
     *  drawn as SDL's plain copy of a texture rectangle (so it leaves no pixel untouched). */
    bool coversTarget(const RenderBatch& batch) const;
    /** Recomputes the target size from the output and the requested area. */
    void updateArea();
    /** Leaves out of batch the quads that draw nothing (see OpaqueStats::skippedQuads), into
     *  _visibleIndices; false when it has none. */
    bool dropInvisibleQuads(const RenderBatch& batch);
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
    // With opaque drawing the clear waits for the first batch, which may cover it.
    bool _clearPending = false;
    Color4B _frameClear;
    OpaqueStats _opaque, _lastOpaque;
    bool _software = false; // SDL's software renderer (see fixTurnedRectangles)
    std::vector<int> _visibleIndices;
    std::vector<ScreenVertex> _fixedVertices;
    std::vector<int> _fixedIndices;
    std::vector<ScreenVertex> _clippedVertices;
    std::vector<int> _clippedIndices;
};

} // namespace vexa
