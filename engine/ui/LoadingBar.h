#pragma once
// LoadingBar: a widget that shows its picture filled to a percentage, growing from its left or
// its right side. Without scale-9 the picture is cut at the fill line; with scale-9 the nine
// pieces are laid out over the filled part. Its size follows the picture unless a size is set.

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace vexa::ui {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, float percent = 0.0f);
    bool init() override;

    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _image.getName(); }
    /** Clamped to 0..100 (NaN reads as 0). */
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    /** LEFT: the bar grows from the left side (default); RIGHT: from the right. */
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _image.isScale9Enabled(); }
    void setCapInsets(const WidgetImage::Insets& insets) { _image.setCapInsets(insets); }

    Size getVirtualRendererSize() const override { return _image.getOriginalSize(); }
    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    LoadingBar() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    WidgetImage _image;
    float _percent = 100.0f;
    Direction _direction = Direction::LEFT;
};

} // namespace vexa::ui
