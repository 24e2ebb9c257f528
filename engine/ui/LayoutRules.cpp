/*
 * Works out a node's position and size from its parent's size with one calculation run per axis: x
 * with left and right, y with bottom and top. Size is settled before position, because the
 * position depends on the scaled box.
 */
#include "engine/ui/LayoutRules.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace vexa::ui {

namespace {

// One axis: the node's position p and size s (content units) with anchor a and scale k inside
// a parent of length L. Returns false when nothing changes.
void applyAxis(LayoutRules::Edge edge, float startMargin, float endMargin, bool hasPercentPos,
               float percentPos, bool hasPercentSize, float percentSize, float L, float a, float k, float& p,
               float& s) {
    const float absK = std::fabs(k) > 1e-6f ? std::fabs(k) : 0.0f;
    // Divides by the scale so that the box, not the content, gets the fraction: 0.5 of a 400 wide
    // parent at scale 2 gives s 100 and box 200. A scale near zero leaves s alone.
    if (hasPercentSize && absK > 0) s = percentSize * L / absK;
    float box = s * absK;
    switch (edge) {
    case LayoutRules::Edge::START:
        p = startMargin + a * box;
        break;
    case LayoutRules::Edge::END:
        p = L - endMargin - (1.0f - a) * box;
        break;
    case LayoutRules::Edge::CENTER:
        p = L * 0.5f + (a - 0.5f) * box;
        break;
    case LayoutRules::Edge::STRETCH:
        // Overrides a percent size. With L 400, margins 10 and 30, scale 2 and anchor 0.5: box
        // 360, s 180, p 190.
        box = L - startMargin - endMargin;
        if (box < 0) box = 0;
        if (absK > 0) s = box / absK;
        p = startMargin + a * box;
        break;
    case LayoutRules::Edge::NONE:
        if (hasPercentPos) p = percentPos * L;
        break;
    }
}

} // namespace

void LayoutRules::apply(Node* node, const Size& parentSize) const {
    if (!node || isEmpty()) return;
    Vec2 pos = node->getPosition();
    Size size = node->getContentSize();
    const Vec2& anchor = node->getAnchorPoint();
    applyAxis(horizontal, left, right, hasPercentX, percentX, hasPercentWidth, percentWidth, parentSize.width,
              anchor.x, node->getScaleX(), pos.x, size.width);
    applyAxis(vertical, bottom, top, hasPercentY, percentY, hasPercentHeight, percentHeight,
              parentSize.height, anchor.y, node->getScaleY(), pos.y, size.height);
    if (size != node->getContentSize()) node->setContentSize(size);
    node->setPosition(pos);
}

} // namespace vexa::ui
