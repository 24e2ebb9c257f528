#pragma once
// Renderer: draws the running scene at step 7 of the frame. The director calls renderScene but
// does not own the renderer (the host does). For every camera of the scene, in depth order,
// the renderer walks the whole tree (Node::visit) and lets each visible node whose camera mask
// has the camera's flag draw itself; inside one camera the order is the walk order (children
// with z-order < 0, the node, the other children) with no depth test. Nodes hand over
// triangles in their own space; the renderer projects them through the camera's
// view-projection onto the target (the design area scaled to the target's pixels), merges
// consecutive triangles that share texture, blend mode and clip rectangle into one batch and
// gives each batch to its backend (SdlRenderer: a window or an offscreen surface).
// Main thread only; Node::draw must not change the tree.

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/render/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa {

class Camera;
class DrawNode;
class Image;
class Node;
class Scene;

class Renderer {
public:
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /** Draws one frame of scene through its cameras (clears the target first). */
    virtual void renderScene(Scene* scene);
    /** The counters of the last frame renderScene drew. */
    const FrameStats& getLastFrameStats() const { return _lastStats; }
    /** Outlines every physics shape of the scene's world over the frame (`hopla
     *  --physics-debug`), in its category's colour (PhysicsWorld::debugColorForCategory):
     *  after every camera has drawn, through the scene's default camera, on the plane that
     *  camera shows at scale 1, 2 design units wide. A world whose own debug-draw flag is on
     *  is outlined too. Off by default. */
    void setPhysicsDebugDraw(bool enabled) { _physicsDebugDraw = enabled; }
    bool isPhysicsDebugDraw() const { return _physicsDebugDraw; }
    /** The colour the target is cleared to at the start of a frame (opaque black by default). */
    void setClearColor(const Color4B& color) { _clearColor = color; }
    const Color4B& getClearColor() const { return _clearColor; }
    /** Opaque drawing (on by default): a batch whose pixels are all opaque is drawn without
     *  blending, and the target is not cleared under an opaque picture that covers it. The
     *  picture is the same either way; off is kept to measure against. */
    void setOpaqueDrawing(bool on) { _opaqueDrawing = on; }
    bool isOpaqueDrawing() const { return _opaqueDrawing; }

    /** Width and height of the target in pixels. */
    virtual int getTargetWidth() const = 0;
    virtual int getTargetHeight() const = 0;
    /** The last drawn frame as opaque RGBA pixels (rows from the top, the target's size);
     *  false when the backend cannot read it back. */
    virtual bool captureFrame(Image& out) = 0;
    /** Uploads texture to the backend now rather than at its first draw; a backend that keeps
     *  the pixels itself takes them over (the texture drops its copy). False when it did not. */
    virtual bool uploadTexture(Texture2D* texture) {
        (void)texture;
        return false;
    }
    /** A texture (autoreleased) of width x height texels under key whose pixels fill writes
     *  straight into the backend's own copy: rows of straight RGBA from the top, pitch bytes
     *  apart; the picture is never held twice. Null when the backend has no such memory for
     *  these sides or fill failed. */
    virtual Texture2D* createTextureFrom(int width, int height, const std::string& key,
                                         const std::function<bool(uint8_t* rows, int pitch)>& fill) {
        (void)width;
        (void)height;
        (void)key;
        (void)fill;
        return nullptr;
    }

    // ---- used while a frame is drawn ----------------------------------------------------
    /** The standard walk of one node: nothing when it is invisible; otherwise the children
     *  with z-order < 0, then the node's draw (when its mask has the camera's flag), then the
     *  other children. Node::visit calls it; nodes that wrap their subtree call it too. */
    void visitNode(Node* node, const Mat4& parentTransform);
    /** The camera whose walk is running, or null outside renderScene. */
    const Camera* getCurrentCamera() const { return _camera; }

    /** Queues triangles: vertices in the space given by transform (node to world), indices
     *  three per triangle into vertices. texture null draws plain colour. A primitive with a
     *  vertex behind the eye, or wholly in front of the near or beyond the far plane, or
     *  wholly outside the clip rectangle, is dropped (no partial depth clipping). */
    void drawTriangles(Texture2D* texture, const Vertex2D* vertices, std::size_t vertexCount,
                       const uint16_t* indices, std::size_t indexCount, const Mat4& transform,
                       BlendFunc blend);
    /** Queues quads of 4 vertices each, in the order bottom-left, bottom-right, top-left,
     *  top-right (two triangles per quad). */
    void drawQuads(Texture2D* texture, const Vertex2D* vertices, std::size_t quadCount, const Mat4& transform,
                   BlendFunc blend);

    /** A world point on the target (pixels, origin top left) through the current camera;
     *  false when there is no camera or the point is behind the eye. */
    bool projectToTarget(const Vec3& worldPoint, Vec2* out) const;
    /** The pixel rectangle around a rectangle of a node's space (its 4 corners projected by
     *  nodeToWorld and the current camera, edges rounded to the nearest pixel boundary);
     *  false when a corner is behind the eye. */
    bool projectRectToTarget(const Rect& nodeRect, const Mat4& nodeToWorld, PixelRect* out) const;

    /** Narrows the clip rectangle to its overlap with rect until the matching pop. */
    void pushClipRect(const PixelRect& rect);
    void popClipRect();
    /** The clip rectangle in force (the whole target when nothing clips). */
    const PixelRect& getClipRect() const { return _clipStack.back(); }

protected:
    Renderer();

    // ---- the backend ----------------------------------------------------------------------
    /** Starts a frame: clears the whole target to color. */
    virtual void beginFrame(const Color4B& color) = 0;
    /** Draws one batch (called only for batches with triangles and a non-empty clip). */
    virtual void submitBatch(const RenderBatch& batch) = 0;
    /** Ends the frame: everything submitted is on the target afterwards. */
    virtual void endFrame() = 0;

private:
    void flush();
    /** The physics outlines of scene over what its cameras drew (see setPhysicsDebugDraw). */
    void drawPhysicsOverlay(Scene* scene);

    Color4B _clearColor = Color4B::BLACK;
    bool _opaqueDrawing = true;
    bool _physicsDebugDraw = false;
    DrawNode* _physicsOverlay = nullptr; // owned (retained); made on first use
    FrameStats _stats, _lastStats;
    const Camera* _camera = nullptr; // not owned; set during renderScene
    Mat4 _viewProjection;
    float _targetW = 0.0f, _targetH = 0.0f;
    std::vector<PixelRect> _clipStack;

    // The batch being collected.
    Texture2D* _batchTexture = nullptr; // retained while its batch is collected
    BlendMode _batchBlend = BlendMode::ALPHA;
    PixelRect _batchClip;
    bool _batchOpaque = false; // every texel and vertex of the batch so far is opaque
    std::vector<ScreenVertex> _vertices;
    std::vector<int> _indices;
    std::vector<ScreenVertex> _scratch;
    std::vector<uint16_t> _quadIndices; // 0 1 2 1 3 2, 4 5 6 5 7 6, ...
};

} // namespace vexa
