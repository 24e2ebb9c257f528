#pragma once
// Button: a widget with a picture per look (normal, pressed, disabled) and an optional title.
// Touch-enabled from the start; a click is a release inside after a press. Without a pressed
// picture a pressed button draws its normal one zoomed by the zoom scale; without a disabled one
// a dimmed button (disabled or not bright) draws its normal one darkened. Children (labels,
// images, armatures) are drawn above the button's own picture and title. The content size
// follows the normal picture unless the size is set (ignoreContentAdaptWithSize(false), or
// scale-9).

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

#include <string>

namespace vexa {
class Label;
} // namespace vexa

namespace vexa::ui {

class Button : public Widget {
public:
    static Button* create();
    /** A button with its pictures; a picture that cannot be found is left empty. */
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    ~Button() override;
    bool init() override;

    /** Each returns false when its picture cannot be found (an empty name clears it). */
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return _normal.getName(); }
    const std::string& getPressedFile() const { return _pressed.getName(); }
    const std::string& getDisabledFile() const { return _disabled.getName(); }

    /** Scale-9 drawing of all three pictures (turns the size from the picture off). */
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _normal.isScale9Enabled(); }
    void setCapInsets(const WidgetImage::Insets& insets);
    const WidgetImage::Insets& getCapInsets() const { return _normal.getCapInsets(); }

    // ---- title ------------------------------------------------------------------------
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    /** A face ("DejaVuSans-Bold") or a .ttf file; false when the font is unknown. */
    bool setTitleFontName(const std::string& fontName);
    std::string getTitleFontName() const;
    /** The title label (made on first use; not a child). Null only when no font opens. */
    Label* getTitleLabel();

    /** Without a pressed picture, a pressed button zooms by 1 + zoom (default 0.1). */
    void setZoomScale(float zoom) { _zoomScale = zoom; }
    float getZoomScale() const { return _zoomScale; }
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }

    Size getVirtualRendererSize() const override;
    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    Button() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    static WidgetImage::Source sourceOf(TextureResType type) {
        return type == TextureResType::PLIST ? WidgetImage::Source::FRAME : WidgetImage::Source::FILE;
    }
    Label* ensureTitle();
    void placeTitle();

    WidgetImage _normal, _pressed, _disabled;
    Label* _title = nullptr; // retained; not a child; null until a title is set
    float _zoomScale = 0.1f;
    bool _pressedActionEnabled = true;
};

} // namespace vexa::ui
