#pragma once
// Sprite: a node that shows a rectangle of a texture (a whole image file, a piece of it, or a
// sprite frame of a sheet), tinted by its displayed colour and opacity and blended with its
// blend function. Its content size is the rectangle's (or the frame's untrimmed) size; the
// anchor is the centre by default. A rectangle that reaches beyond the texture repeats the
// texture along an axis whose wrap is REPEAT and stretches the edge texels along a CLAMP one
// (drawn as several quads). It retains its texture and its sprite frame. Plain sprites do not
// cascade colour or opacity to their children.

#include "engine/render/BlendFunc.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace vexa {

class SpriteFrame;

class Sprite : public Node {
public:
    /** At most this many quads draw a tiled rectangle; a larger tiling is drawn as one
     *  stretched quad. */
    static constexpr std::size_t kMaxTiles = 4096;

    /** A sprite without a texture (draws nothing until it gets one). */
    static Sprite* create();
    /** The whole image of a file (through the texture cache); null when it cannot be loaded. */
    static Sprite* create(const std::string& fileName);
    /** A rectangle (texture pixels, origin top left) of an image file. */
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /** The frame of that name in the SpriteFrameCache; null when it is not there. */
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& fileName);
    bool initWithFile(const std::string& fileName, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& frameName);

    // ---- texture ------------------------------------------------------------------------
    /** Shows the whole image of a file; false (and nothing changed) when it cannot be loaded. */
    bool setTexture(const std::string& fileName);
    /** Changes the texture and keeps the rectangle (the whole texture when there was none); a
     *  sprite frame of another texture is let go. */
    void setTexture(Texture2D* texture);
    /** The texture shown, or null. */
    Texture2D* getTexture() const { return _texture; }
    /** Shows a rectangle of the texture (pixels, origin top left); the content size becomes
     *  the rectangle's size. */
    void setTextureRect(const Rect& rect);
    /** The same for a packed piece: rotated 90 degrees clockwise in the texture when rotated,
     *  drawn centred in untrimmedSize (the content size). */
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    /** Sets filtering and wrap on the texture (shared by every sprite that shows it). */
    void setTexParameters(Texture2D::Filter filter, Texture2D::Wrap wrapS, Texture2D::Wrap wrapT);

    // ---- sprite frames ------------------------------------------------------------------
    void setSpriteFrame(SpriteFrame* frame);
    /** Shows the frame of that name in the SpriteFrameCache; false when it is not there. */
    bool setSpriteFrame(const std::string& frameName);
    /** The frame shown: the one set, or a new (autoreleased) frame of the texture rectangle;
     *  null without a texture. */
    SpriteFrame* getSpriteFrame() const;
    /** True when the sprite shows this frame's texture rectangle. */
    bool isFrameDisplayed(SpriteFrame* frame) const;

    // ---- looks --------------------------------------------------------------------------
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    /** Mirrors the picture within the content size (not the children). */
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    /** The quads drawn (4 vertices each, bottom-left, bottom-right, top-left, top-right), in
     *  the sprite's space with white colour; one quad unless the rectangle tiles. */
    const std::vector<Vertex2D>& getQuads() const;
    /** The single quad of the rectangle, untiled (what a progress timer cuts from). */
    void getUntiledQuad(Vertex2D out[4]) const;

    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    Sprite();

private:
    void markQuadsDirty() { _quadsDirty = true; }
    void rebuildQuads() const;

    Texture2D* _texture = nullptr;       // retained; may be null
    SpriteFrame* _spriteFrame = nullptr; // retained; the frame set last, null after a plain rect
    Rect _rect;                          // texture pixels, origin top left
    bool _rectRotated = false;
    Vec2 _frameOffset; // of the frame shown, pixels, y up
    Vec2 _quadOrigin;  // bottom-left of the rectangle in the sprite's space
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _flippedX = false, _flippedY = false;

    mutable std::vector<Vertex2D> _quads;  // cached geometry, white
    mutable std::vector<Vertex2D> _tinted; // _quads with this frame's colour
    mutable bool _quadsDirty = true;
    mutable Texture2D::Wrap _builtWrapS = Texture2D::Wrap::CLAMP, _builtWrapT = Texture2D::Wrap::CLAMP;
    mutable int _builtTexW = 0, _builtTexH = 0;
};

} // namespace vexa
