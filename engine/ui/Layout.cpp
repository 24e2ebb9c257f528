/*
 * Draws a panel's background and decides whether its subtree is clipped. visit() hands the node to
 * the renderer, inside a clip rectangle when clipping is on; draw() puts down the colour first and
 * the image over it. Both read the content size at the time of the call, so a resized panel needs
 * no other update here.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"

#include <new>

namespace vexa::ui {

Layout* Layout::create() {
    Layout* l = new (std::nothrow) Layout();
    if (l && l->init()) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    _bgColor = color;
    _colorType = BackGroundColorType::SOLID;
}

bool Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    return _bgImage.load(name, type == TextureResType::PLIST ? WidgetImage::Source::FRAME
                                                             : WidgetImage::Source::FILE);
}

void Layout::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer) return;
    const Size& s = getContentSize();
    if (_colorType == BackGroundColorType::SOLID && s.width > 0 && s.height > 0) {
        const Color3B dc = getDisplayedColor();
        // Each channel is scaled by the displayed value out of 255 and rounded down: a background
        // opacity of 128 under a displayed opacity of 128 gives 128 * 128 / 255 = 64. An alpha of
        // 0 skips the quad.
        const Color4B c(static_cast<uint8_t>(_bgColor.r * dc.r / 255),
                        static_cast<uint8_t>(_bgColor.g * dc.g / 255),
                        static_cast<uint8_t>(_bgColor.b * dc.b / 255),
                        static_cast<uint8_t>(_bgOpacity * getDisplayedOpacity() / 255));
        if (c.a > 0) {
            _quad = {{Vec2(0, 0), c, Vec2()},
                     {Vec2(s.width, 0), c, Vec2()},
                     {Vec2(0, s.height), c, Vec2()},
                     {Vec2(s.width, s.height), c, Vec2()}};
            renderer->drawQuads(nullptr, _quad.data(), 1, transform, BlendFunc::ALPHA_PREMULTIPLIED);
        }
    }
    if (_bgImage.isLoaded())
        _bgImage.draw(renderer, transform, Rect(0, 0, s.width, s.height), displayColor());
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform) {
    if (!renderer) return;
    if (!_clipping || !isVisible()) {
        renderer->visitNode(this, parentTransform);
        return;
    }
    const Mat4 world = parentTransform * getNodeToParentTransform();
    const Size& s = getContentSize();
    PixelRect area;
    // On false the whole subtree is skipped; leaving before the push keeps pushes and pops paired.
    if (!renderer->projectRectToTarget(Rect(0, 0, s.width, s.height), world, &area)) return;
    renderer->pushClipRect(area);
    renderer->visitNode(this, parentTransform);
    renderer->popClipRect();
}

Widget* Layout::createCloneInstance() const {
    return Layout::create();
}

// Copies background and clipping state; a model that is not a Layout leaves this panel as it was.
void Layout::copySpecialProperties(const Widget* model) {
    const auto* m = dynamic_cast<const Layout*>(model);
    if (!m) return;
    _colorType = m->_colorType;
    _bgColor = m->_bgColor;
    _bgOpacity = m->_bgOpacity;
    _bgImage = m->_bgImage;
    _clipping = m->_clipping;
}

} // namespace vexa::ui
