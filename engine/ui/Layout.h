#pragma once
// Layout: the panel, a widget that holds others. It may draw a solid background colour with its
// own opacity and a background image (stretched or in nine pieces) under its children, clip its
// children to its box, and, made touch-enabled, swallow the touches that land on it (a full-screen
// panel keeps touches from the world and dialogs below) and report clicks. Its anchor is the
// bottom-left corner by default. Children are placed by their own positions and re-layout rules.

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace vexa::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { _colorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    /** Also makes the colour type SOLID. */
    void setBackGroundColor(const Color3B& color);
    const Color3B& getBackGroundColor() const { return _bgColor; }
    void setBackGroundColorOpacity(uint8_t opacity) { _bgOpacity = opacity; }
    uint8_t getBackGroundColorOpacity() const { return _bgOpacity; }

    /** False (no image) when the picture cannot be found. */
    bool setBackGroundImage(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void removeBackGroundImage() { _bgImage.clear(); }
    const std::string& getBackGroundImageFile() const { return _bgImage.getName(); }
    Size getBackGroundImageTextureSize() const { return _bgImage.getOriginalSize(); }
    void setBackGroundImageScale9Enabled(bool enabled) { _bgImage.setScale9Enabled(enabled); }
    bool isBackGroundImageScale9Enabled() const { return _bgImage.isScale9Enabled(); }
    void setBackGroundImageCapInsets(const WidgetImage::Insets& insets) { _bgImage.setCapInsets(insets); }
    const WidgetImage::Insets& getBackGroundImageCapInsets() const { return _bgImage.getCapInsets(); }

    /** Children are drawn only inside the panel's box (its on-screen bounding rectangle), and
     *  touches outside it do not reach widgets inside. */
    void setClippingEnabled(bool enabled) { _clipping = enabled; }
    bool isClippingEnabled() const { return _clipping; }

    void draw(Renderer* renderer, const Mat4& transform) override;
    void visit(Renderer* renderer, const Mat4& parentTransform) override;

protected:
    Layout() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _bgColor;
    uint8_t _bgOpacity = 255;
    WidgetImage _bgImage;
    bool _clipping = false;
    mutable std::vector<Vertex2D> _quad;
};

} // namespace vexa::ui
