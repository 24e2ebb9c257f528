#pragma once
// ClippingNode: a node whose children are drawn only inside its stencil's on-screen bounding
// rectangle, or, when inverted, only outside it. The stencil is any node: one in the tree
// (anywhere, e.g. a button of another layer) is taken where it is drawn; one without a parent
// is placed in the clipping node's space. Its area is the projected rectangle of its content
// size (a DrawNode's: of what it drew); shapes are not followed. No stencil, or an invisible
// one, is an empty area: nothing is drawn, or everything when inverted. Clipping nodes nest
// (areas intersect). The stencil is retained, not drawn by the clipping node.

#include "engine/render/RenderTypes.h"
#include "engine/scene/Node.h"

namespace vexa {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    /** Retained; null clears it. */
    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }
    /** Kept for layouts that set it; rectangle clipping ignores it. */
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }

    /** The stencil's area on the target for the renderer's current camera; false when the
     *  area is empty (no stencil, invisible, or behind the eye). */
    bool getStencilRect(Renderer* renderer, const Mat4& clipNodeToWorld, PixelRect* out) const;

    void visit(Renderer* renderer, const Mat4& parentTransform) override;

protected:
    ClippingNode() = default;

private:
    Node* _stencil = nullptr; // retained; may be null
    bool _inverted = false;
    float _alphaThreshold = 1.0f;
};

} // namespace vexa
