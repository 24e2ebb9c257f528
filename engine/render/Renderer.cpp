/*
 * Turns a scene into batches of screen-space triangles for a backend. renderScene makes each
 * visible camera current and walks the tree. Node draws call back into drawTriangles, which
 * projects, culls and appends to one pending batch. That batch goes out through flush when the
 * texture, blend mode or clip rectangle changes, and at the end of the frame. The current camera,
 * its view-projection and the clip stack are shared state that draws read, so drawing without a
 * current camera does nothing.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Director.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {
// Clip-space w below this counts as behind the eye (the near plane is at least this far).
constexpr float kMinW = 1e-4f;
// The physics outlines' width, design units.
constexpr float kOverlayLineWidth = 2.0f;
} // namespace

// The stack holds one rectangle from the start, so back() is valid before the first frame. It is
// empty, so nothing can draw through it.
Renderer::Renderer() {
    _clipStack.push_back(PixelRect{});
}

Renderer::~Renderer() {
    safeRelease(_batchTexture);
    safeRelease(_physicsOverlay);
}

// The counters collect in _stats and are copied to _lastStats at the end, so a reader during the
// frame still sees the previous frame's numbers.
void Renderer::renderScene(Scene* scene) {
    _stats = FrameStats{};
    _targetW = static_cast<float>(getTargetWidth());
    _targetH = static_cast<float>(getTargetHeight());
    // Starting over with the whole target also discards rectangles that an earlier frame pushed
    // without popping.
    _clipStack.assign(1, PixelRect{0, 0, getTargetWidth(), getTargetHeight()});
    beginFrame(_clearColor);
    if (scene) {
        // A copy: a draw must not change the tree, but a camera list change must not break
        // the walk either.
        std::vector<Camera*> cameras = scene->getCameras();
        for (Camera* camera : cameras) {
            if (!camera->isVisible()) continue;
            _camera = camera;
            Camera::setVisitingCamera(camera);
            _viewProjection = camera->getViewProjectionMatrix();
            scene->visit(this, Mat4::IDENTITY);
        }
        drawPhysicsOverlay(scene);
    }
    // The last batch is still pending here and must reach the backend before endFrame. There is no
    // flush between cameras: vertices are already projected, so triangles of two cameras can share
    // a batch.
    flush();
    _camera = nullptr;
    Camera::setVisitingCamera(nullptr);
    endFrame();
    _lastStats = _stats;
}

// Rebuilds the outlines from the physics world every frame and queues them like a node's
// triangles, so they join the frame's last batches.
void Renderer::drawPhysicsOverlay(Scene* scene) {
    PhysicsWorld* world = scene->getPhysicsWorld();
    Camera* camera = scene->getDefaultCamera();
    Director* director = Director::peekInstance();
    if (!world || !camera || !camera->isVisible() || !director) return;
    if (!_physicsDebugDraw && !world->isDebugDrawEnabled()) return;
    if (!_physicsOverlay) {
        _physicsOverlay = DrawNode::create();
        if (!_physicsOverlay) return;
        // Keeps the node for later frames; the destructor releases it.
        _physicsOverlay->retain();
        _physicsOverlay->setLineWidth(kOverlayLineWidth);
    }
    // Without this the outlines of earlier frames would pile up.
    _physicsOverlay->clear();
    PhysicsDebugDraw draw;
    draw.drawSegment = [this](const Vec2& a, const Vec2& b, float radius, const Color4F& color) {
        // The radius is half the line's width: a segment of radius 0 is drawn with radius 1, so it
        // stays visible at 2 units wide.
        _physicsOverlay->drawSegment(a, b, std::max(radius, kOverlayLineWidth / 2), color);
    };
    draw.drawCircle = [this](const Vec2& centre, float radius, float angle, const Color4F& color) {
        _physicsOverlay->drawCircle(centre, radius, angle, 32, true, color);
    };
    world->debugDraw(draw);
    // Physics lives in the plane of x and y; it is drawn where the default camera shows that
    // plane at scale 1, which is where the layer the camera follows is drawn.
    _camera = camera;
    // The camera loop leaves its last camera current, which need not be the default one.
    Camera::setVisitingCamera(camera);
    _viewProjection = camera->getViewProjectionMatrix();
    // m[14] is the camera's z in the world. With getZEye() at 500, a camera at z 500 gives plane 0
    // and one at z 600 gives plane 100.
    const float planeZ = camera->getNodeToWorldTransform().m[14] - director->getZEye();
    _physicsOverlay->draw(this, Mat4::createTranslation(0.0f, 0.0f, planeZ));
}

void Renderer::visitNode(Node* node, const Mat4& parentTransform) {
    if (!node || !node->isVisible() || !_camera) return;
    const Mat4 world = parentTransform * node->getNodeToParentTransform();
    // The mask decides only about the node's own draw; its children are visited either way and
    // test their own masks.
    const bool draws = _camera->drawsMask(node->getCameraMask());
    const std::vector<Node*>& children = node->getChildren();
    std::size_t i = 0;
    // Stops at the first child with z-order 0 or more, so the children must be sorted by z-order:
    // a negative one further back would be drawn over the node.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        children[i]->visit(this, world);
    if (draws) node->draw(this, world);
    for (; i < children.size(); ++i)
        children[i]->visit(this, world);
}

// Every quad uses the same index pattern, so the index table is kept between calls and only grows.
void Renderer::drawQuads(Texture2D* texture, const Vertex2D* vertices, std::size_t quadCount,
                         const Mat4& transform, BlendFunc blend) {
    if (!vertices || quadCount == 0) return;
    // 65536 vertices fit uint16 indices; larger sets go in chunks.
    constexpr std::size_t kMaxQuads = 16384;
    std::vector<uint16_t>& indices = _quadIndices;
    const std::size_t chunk = std::min(quadCount, kMaxQuads);
    if (indices.size() < chunk * 6) {
        // Only the missing part is filled: with 10 quads in the table and 25 wanted, quads 10 to
        // 24 are written.
        std::size_t have = indices.size() / 6;
        indices.resize(chunk * 6);
        for (std::size_t q = have; q < chunk; ++q) {
            // The last quad of a full chunk starts at 16383 * 4 = 65532, so its highest index is
            // 65535, the uint16 limit.
            auto b = static_cast<uint16_t>(q * 4);
            uint16_t* p = &indices[q * 6];
            // bottom-left, bottom-right, top-left / bottom-right, top-right, top-left
            p[0] = b;
            p[1] = static_cast<uint16_t>(b + 1);
            p[2] = static_cast<uint16_t>(b + 2);
            p[3] = static_cast<uint16_t>(b + 1);
            p[4] = static_cast<uint16_t>(b + 3);
            p[5] = static_cast<uint16_t>(b + 2);
        }
    }
    // Each chunk moves the vertex pointer and reuses the indices from 0: 20000 quads go as 16384
    // and then 3616.
    for (std::size_t done = 0; done < quadCount; done += kMaxQuads) {
        std::size_t n = std::min(kMaxQuads, quadCount - done);
        drawTriangles(texture, vertices + done * 4, n * 4, indices.data(), n * 6, transform, blend);
    }
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex2D* vertices, std::size_t vertexCount,
                             const uint16_t* indices, std::size_t indexCount, const Mat4& transform,
                             BlendFunc blend) {
    if (!_camera || !vertices || !indices || vertexCount == 0 || indexCount < 3) return;
    const PixelRect& clip = _clipStack.back();
    if (clip.isEmpty()) return;
    // Leftover indices that make no whole triangle are ignored: 8 become 6.
    indexCount -= indexCount % 3;
    // An index past the vertices would read garbage: such a set is dropped whole.
    for (std::size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return;

    // Project every vertex: clip = VP * M * (x, y, 0, 1), then the divide and the viewport.
    const Mat4 mvp = _viewProjection * transform;
    // The matrix is stored by columns. Elements 8 to 11 are left out because they multiply z,
    // which is 0 in a node's plane.
    const float* m = mvp.m;
    // Vertices are projected into scratch space first, so that a set dropped halfway leaves the
    // pending batch untouched.
    _scratch.resize(vertexCount);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    bool allNear = true, allFar = true;
    const float halfW = _targetW * 0.5f, halfH = _targetH * 0.5f;
    for (std::size_t i = 0; i < vertexCount; ++i) {
        const Vertex2D& v = vertices[i];
        const float x = v.position.x, y = v.position.y;
        const float cw = m[3] * x + m[7] * y + m[15];
        if (!(cw > kMinW)) return; // behind the eye (or not a number)
        const float cx = m[0] * x + m[4] * y + m[12];
        const float cy = m[1] * x + m[5] * y + m[13];
        const float cz = m[2] * x + m[6] * y + m[14];
        const float inv = 1.0f / cw;
        const float nz = cz * inv;
        allNear = allNear && nz < -1.0f;
        allFar = allFar && nz > 1.0f;
        ScreenVertex& s = _scratch[i];
        // Positions snap to 1/256 pixel, as a GPU's rasteriser does, so that an edge that
        // should fall on a pixel boundary does not land a rounding error short of it (the
        // software backend would leave a gap between abutting pieces).
        s.x = std::round((cx * inv + 1.0f) * halfW * 256.0f) * (1.0f / 256.0f);
        // y is flipped because clip space points up and target rows run down: cy * inv = 1 lands
        // on row 0.
        s.y = std::round((1.0f - cy * inv) * halfH * 256.0f) * (1.0f / 256.0f);
        s.r = v.color.r;
        s.g = v.color.g;
        s.b = v.color.b;
        s.a = v.color.a;
        // SDL refuses a whole call when a coordinate leaves 0..1.
        s.u = v.texCoord.x >= 0.0f ? (v.texCoord.x <= 1.0f ? v.texCoord.x : 1.0f) : 0.0f;
        // A coordinate that is not a number fails the first comparison and becomes 0.
        s.v = v.texCoord.y >= 0.0f ? (v.texCoord.y <= 1.0f ? v.texCoord.y : 1.0f) : 0.0f;
        if (!std::isfinite(s.x) || !std::isfinite(s.y)) return;
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    if (allNear || allFar) return;
    // Merely touching the clip's edge counts as outside: with a clip from 0 to 100, a set whose
    // minX is 100 is dropped.
    if (maxX <= static_cast<float>(clip.x) || minX >= static_cast<float>(clip.x + clip.w) ||
        maxY <= static_cast<float>(clip.y) || minY >= static_cast<float>(clip.y + clip.h))
        return;

    const BlendMode mode = blend.toBlendMode();
    // An empty batch can take on any state, so the first triangles of a frame are not counted as a
    // break.
    if (!_indices.empty() && (texture != _batchTexture || mode != _batchBlend || clip != _batchClip)) {
        ++_stats.batchBreaks;
        flush();
    }
    if (_indices.empty()) {
        if (texture != _batchTexture) {
            // The batch is submitted after this call returns, so it holds its own reference to the
            // texture until flush.
            safeRetain(texture);
            safeRelease(_batchTexture);
            _batchTexture = texture;
        }
        _batchBlend = mode;
        _batchClip = clip;
    }
    // A new batch starts from its texture's opacity; one vertex with alpha below 255 then makes it
    // non-opaque for good.
    if (_indices.empty()) _batchOpaque = !texture || texture->isOpaque();
    for (std::size_t i = 0; i < vertexCount && _batchOpaque; ++i)
        _batchOpaque = _scratch[i].a == 255;
    // Indices count from this call's first vertex: with 8 vertices already in the batch, index 2
    // becomes 10. They are stored as int, so a batch may pass 65536 vertices.
    const int base = static_cast<int>(_vertices.size());
    _vertices.insert(_vertices.end(), _scratch.begin(), _scratch.end());
    _indices.reserve(_indices.size() + indexCount);
    for (std::size_t i = 0; i < indexCount; ++i)
        _indices.push_back(base + indices[i]);
}

void Renderer::flush() {
    if (!_indices.empty()) {
        RenderBatch batch;
        batch.texture = _batchTexture;
        batch.blend = _batchBlend;
        batch.clip = _batchClip;
        batch.vertices = _vertices.data();
        batch.vertexCount = static_cast<int>(_vertices.size());
        batch.indices = _indices.data();
        batch.indexCount = static_cast<int>(_indices.size());
        batch.opaque = _batchOpaque;
        submitBatch(batch);
        ++_stats.drawCalls;
        _stats.triangles += static_cast<unsigned int>(_indices.size() / 3);
    }
    // Cleared only after submitBatch, because the batch points into these arrays.
    _vertices.clear();
    _indices.clear();
    safeRelease(_batchTexture);
}

bool Renderer::projectToTarget(const Vec3& worldPoint, Vec2* out) const {
    if (!_camera) return false;
    Vec4 c = _viewProjection.transformVec4(Vec4(worldPoint, 1.0f));
    if (!(c.w > kMinW)) return false;
    // On a 1280 x 720 target, a point at (0.5, 0.5) after the divide lands on pixel (960, 180).
    // Unlike drawTriangles, this does not snap the result.
    if (out) *out = Vec2((c.x / c.w + 1.0f) * 0.5f * _targetW, (1.0f - c.y / c.w) * 0.5f * _targetH);
    return true;
}

// The result is the upright box around the projected corners, so for a rotated node it is larger
// than the node's picture. out is written only on success.
bool Renderer::projectRectToTarget(const Rect& nodeRect, const Mat4& nodeToWorld, PixelRect* out) const {
    const Vec2 corners[4] = {{nodeRect.getMinX(), nodeRect.getMinY()},
                             {nodeRect.getMaxX(), nodeRect.getMinY()},
                             {nodeRect.getMinX(), nodeRect.getMaxY()},
                             {nodeRect.getMaxX(), nodeRect.getMaxY()}};
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vec2& c : corners) {
        Vec2 p;
        if (!projectToTarget(nodeToWorld.transformPoint(Vec3(c.x, c.y, 0.0f)), &p)) return false;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Bounded so that far-away corners cannot overflow int.
    auto edge = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e8f, 1e8f))); };
    if (out) {
        // Edges are rounded rather than the width, so rectangles sharing an edge still meet: edges
        // 10.4 and 20.6 give x 10 and width 11.
        int x0 = edge(minX), y0 = edge(minY), x1 = edge(maxX), y1 = edge(maxY);
        *out = PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
    return true;
}

// A nested clip can only shrink the area. When nothing overlaps, the pushed rectangle is empty and
// triangles are dropped until the pop.
void Renderer::pushClipRect(const PixelRect& rect) {
    _clipStack.push_back(_clipStack.back().intersection(rect));
}

void Renderer::popClipRect() {
    // The bottom rectangle stays, so a surplus pop is ignored. A pending batch keeps its own copy
    // of the clip and is unaffected.
    if (_clipStack.size() > 1) _clipStack.pop_back();
}

} // namespace vexa
