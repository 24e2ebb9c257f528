#pragma once
// WidgetImage: one picture of a widget (a button state, an image view's image, a panel's
// background, a bar, a check box mark): an image file or a sprite frame, drawn stretched over a
// box or, with scale-9 on, in nine pieces whose corners keep their size around cap insets. A
// value held by its widget (not a node); it retains its texture and frame. Trimmed frames are
// drawn in their untrimmed box; rotated ones are read turned back.

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/RenderTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace vexa {
class Renderer;
class SpriteFrame;
class Texture2D;
} // namespace vexa

namespace vexa::ui {

class WidgetImage {
public:
    /** Where a name is looked up first: an image file (through the search paths) or the sprite
     *  frame cache. Either way the other place is tried when the first has nothing. */
    enum class Source { FILE, FRAME };

    /** Scale-9 cap insets in picture pixels. */
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const Insets& o) const {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
        }
    };

    WidgetImage() = default;
    WidgetImage(const WidgetImage& o);
    WidgetImage& operator=(const WidgetImage& o);
    ~WidgetImage();

    /** Shows the picture of name; false (and nothing shown) when neither place has it. An empty
     *  name clears the picture and returns false. */
    bool load(const std::string& name, Source source);
    void clear();
    bool isLoaded() const { return _texture != nullptr; }
    /** The name given to load ("" when cleared). */
    const std::string& getName() const { return _name; }
    Source getSource() const { return _source; }
    Texture2D* getTexture() const { return _texture; }

    /** The picture's own size (the untrimmed frame size, or the texture size); zero when empty. */
    Size getOriginalSize() const;

    void setScale9Enabled(bool enabled) { _scale9 = enabled; }
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(const Insets& insets) { _insets = insets; }
    const Insets& getCapInsets() const { return _insets; }
    void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
    const BlendFunc& getBlendFunc() const { return _blend; }

    /** Draws the picture over box (node space of transform) in color. The part of the picture
     *  between the fractions cropFrom and cropTo of its width is shown (a loading bar): without
     *  scale-9 that part is cut from the picture; with scale-9 the nine pieces are laid out over
     *  that part of the box. */
    void draw(Renderer* renderer, const Mat4& transform, const Rect& box, const Color4B& color,
              float cropFrom = 0.0f, float cropTo = 1.0f) const;
    /** Moves an x (or y) of the widget's space to where the drawn edge falls on a whole pixel. */
    struct PixelMap {
        std::function<float(float)> snapX, snapY;
    };
    /** The quads draw would hand over (4 vertices each; for tests and hit tests). With a pixel
     *  map the edges of the nine pieces fall on whole pixels, so that abutting pieces leave no
     *  seam on backends that round rectangles. */
    void buildQuads(const Rect& box, const Color4B& color, float cropFrom, float cropTo,
                    std::vector<Vertex2D>& out, const PixelMap* snap = nullptr) const;

private:
    /** Texture coordinates of a point of the picture's rectangle (s right, t down, 0..1). */
    Vec2 texCoord(float s, float t) const;
    void addQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
                 const Color4B& c, std::vector<Vertex2D>& out) const;

    std::string _name;
    Source _source = Source::FILE;
    Texture2D* _texture = nullptr; // retained; null when nothing is shown
    SpriteFrame* _frame = nullptr; // retained; null for a whole image file
    Rect _rect;                    // texture pixels, origin top left (visible size)
    bool _rotated = false;
    Size _originalSize;
    Vec2 _offset; // trim offset, pixels, y up
    bool _scale9 = false;
    Insets _insets;
    BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
    mutable std::vector<Vertex2D> _scratch;
};

} // namespace vexa::ui
