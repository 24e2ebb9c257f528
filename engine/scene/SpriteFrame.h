#pragma once
// SpriteFrame: a named piece of a texture that a sprite can show: the rectangle it occupies in
// the texture (pixels, origin top left), whether it is stored turned by 90 degrees clockwise,
// and how it was trimmed (the untrimmed size and the offset of the kept pixels' centre from
// the untrimmed centre, y up). Reference counted; held by the SpriteFrameCache and by the
// sprites that show it. It retains its texture.

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <string>

namespace vexa {

class Texture2D;

class SpriteFrame : public Ref {
public:
    /** A frame of a whole-texture file (loaded through the texture cache); null when the file
     *  cannot be loaded. */
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);
    /** An untrimmed, unrotated frame. */
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    /** A frame with its packing details; rect is the stored rectangle before the turn (its
     *  size is the frame's visible size). */
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    /** Never null for a created frame. */
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    /** Pixels of the texture, origin top left; for a rotated frame the size is the visible
     *  (unturned) one and the texture holds a rect.height x rect.width area at rect.origin. */
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    /** Centre of the kept pixels minus the centre of the untrimmed image, pixels, y up. */
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    /** The untrimmed size (the content size of a sprite that shows the frame). */
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

private:
    SpriteFrame() = default;
    Texture2D* _texture = nullptr; // retained; not null once created
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace vexa
