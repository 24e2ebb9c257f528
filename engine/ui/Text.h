#pragma once
// Text: a widget that shows a text in a TrueType font (a Label it owns and draws; not a child).
// Its size follows the text until a size is set with ignoreContentAdaptWithSize(false): then the
// text is set in that area (wrapped at its width) with the area's alignments. The text colour
// colours the glyphs; the widget's colour and opacity tint them like any widget. The string is
// kept as written, so a layout's text may serve as a pattern (see Helper::formatNumbers).

#include "engine/render/TextAlignment.h"
#include "engine/ui/Widget.h"

#include <string>

namespace vexa {
class Label;
} // namespace vexa

namespace vexa::ui {

class Text : public Widget {
public:
    static Text* create();
    /** fontName: a face ("DejaVuSans", "DejaVuSans-Bold") or a .ttf file. */
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    ~Text() override;
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    /** Characters (UTF-8 code points), not bytes. */
    std::size_t getStringLength() const;
    void setFontSize(float size);
    float getFontSize() const;
    /** False (font kept) when the font is unknown. */
    bool setFontName(const std::string& fontName);
    const std::string& getFontName() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void enableOutline(const Color4B& color, int outlineSize = 1);
    void disableEffect();
    /** The area the text is set in (also sets the size and turns the size from the text off). */
    void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;

    /** The text's own size (as set without an area). */
    Size getAutoRenderSize() const;
    Size getVirtualRendererSize() const override { return getAutoRenderSize(); }
    /** The label that draws the text (owned by the widget; never null once created). */
    Label* getLabel() const { return _label; }

    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    Text() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    void fitLabel();

    Label* _label = nullptr; // retained; not a child
    Color4B _outlineColor = Color4B::BLACK;
};

} // namespace vexa::ui
