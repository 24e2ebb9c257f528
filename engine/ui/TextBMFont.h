#pragma once
// TextBMFont: a widget that shows a text in a bitmap font (a LabelBMFont it owns and draws;
// not a child). Its size follows the text; the glyphs are centred in its box.

#include "engine/ui/Widget.h"

#include <string>

namespace vexa {
class LabelBMFont;
} // namespace vexa

namespace vexa::ui {

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    /** A label in a .fnt font; the font is left empty when it cannot be loaded. */
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    ~TextBMFont() override;
    bool init() override;

    /** False (font kept) when the font cannot be loaded. */
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const;
    void setString(const std::string& text);
    const std::string& getString() const;
    /** Characters (UTF-8 code points), not bytes. */
    std::size_t getStringLength() const;
    LabelBMFont* getLabel() const { return _label; }

    Size getVirtualRendererSize() const override;
    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    TextBMFont() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    LabelBMFont* _label = nullptr; // retained; not a child
};

} // namespace vexa::ui
