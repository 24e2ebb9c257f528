/*
 * Builds frames that tie a texture to a rectangle and its packing details; both factories end in
 * the five-argument createWithTexture, which returns an autoreleased frame or null.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <new>

namespace vexa {

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    Director* d = Director::getInstance();
    Texture2D* t = d && d->getTextureCache() ? d->getTextureCache()->addImage(fileName) : nullptr;
    return t ? createWithTexture(t, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // With the original size equal to the rectangle and no offset, a sprite places its quad at (0,
    // 0).
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    SpriteFrame* f = new (std::nothrow) SpriteFrame();
    if (!f) return nullptr;
    f->setTexture(texture);
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    safeRelease(_texture);
}

void SpriteFrame::setTexture(Texture2D* texture) {
    // Ignoring null keeps a created frame's texture non-null, which Sprite::setSpriteFrame relies
    // on when it retains it unchecked.
    if (!texture || texture == _texture) return;
    texture->retain();
    safeRelease(_texture);
    _texture = texture;
}

} // namespace vexa
