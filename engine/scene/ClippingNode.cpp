/*
 * Restricts the drawing of a subtree to a pixel rectangle, or to the region around it. On a visit
 * the stencil's area is projected to the target, and the node is then handed to the renderer
 * between a matching push and pop of the clip rectangle. In the inverted case this happens up to
 * four times, for strips that surround the hole. The stencil is held by reference count from
 * setStencil to the destructor.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"
#include "engine/scene/DrawNode.h"

#include <new>

namespace vexa {

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = new (std::nothrow) ClippingNode();
    if (c && c->init()) {
        c->setStencil(stencil);
        c->autorelease();
        return c;
    }
    delete c;
    return nullptr;
}

ClippingNode::~ClippingNode() {
    safeRelease(_stencil);
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // Retain comes before release because the old stencil may hold the last other reference to the
    // new one, for instance as its parent; the reverse order could destroy it.
    safeRetain(stencil);
    safeRelease(_stencil);
    _stencil = stencil;
}

bool ClippingNode::getStencilRect(Renderer* renderer, const Mat4& clipNodeToWorld, PixelRect* out) const {
    if (!renderer || !_stencil) return false;
    // A stencil in the tree counts only while it and its ancestors are shown.
    for (const Node* n = _stencil; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const Mat4 toWorld = _stencil->getParent() ? _stencil->getNodeToWorldTransform()
                                               : clipNodeToWorld * _stencil->getNodeToParentTransform();
    Rect area(Vec2::ZERO, _stencil->getContentSize());
    if (auto* draw = dynamic_cast<const DrawNode*>(_stencil)) {
        if (!draw->getDrawnBounds(&area)) return false;
    }
    if (area.size.width <= 0.0f || area.size.height <= 0.0f) return false;
    PixelRect r;
    if (!renderer->projectRectToTarget(area, toWorld, &r) || r.isEmpty()) return false;
    if (out) *out = r;
    return true;
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform) {
    if (!renderer || !isVisible()) return;
    const Mat4 world = parentTransform * getNodeToParentTransform();
    PixelRect hole;
    const bool haveArea = getStencilRect(renderer, world, &hole);
    if (!_inverted) {
        if (!haveArea) return;
        renderer->pushClipRect(hole);
        renderer->visitNode(this, parentTransform);
        renderer->popClipRect();
        return;
    }
    const PixelRect outer = renderer->getClipRect();
    const PixelRect cut = haveArea ? outer.intersection(hole) : PixelRect{};
    // A hole that misses the current clip area takes nothing away, so one plain visit is enough.
    if (cut.isEmpty()) {
        renderer->visitNode(this, parentTransform);
        return;
    }
    // Everything outside the hole: the bands above and below it across the whole width, and
    // the pieces left and right of it at its height. They do not overlap, so each pixel is
    // drawn once.
    const int ox0 = outer.x, oy0 = outer.y, ox1 = outer.x + outer.w, oy1 = outer.y + outer.h;
    // With outer (0, 0, 100, 80) and cut (20, 30, 40, 10) the parts are (0, 0, 100, 30), (0, 40,
    // 100, 40), (0, 30, 20, 10) and (60, 30, 40, 10).
    const int hx0 = cut.x, hy0 = cut.y, hx1 = cut.x + cut.w, hy1 = cut.y + cut.h;
    const PixelRect parts[4] = {
        {ox0, oy0, ox1 - ox0, hy0 - oy0},
        {ox0, hy1, ox1 - ox0, oy1 - hy1},
        {ox0, hy0, hx0 - ox0, hy1 - hy0},
        {hx1, hy0, ox1 - hx1, hy1 - hy0},
    };
    for (const PixelRect& part : parts) {
        if (part.isEmpty()) continue;
        renderer->pushClipRect(part);
        renderer->visitNode(this, parentTransform);
        renderer->popClipRect();
    }
}

} // namespace vexa
