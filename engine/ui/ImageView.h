#pragma once
// ImageView: a widget that shows one picture (an image file or a sprite frame), stretched over
// its box or in nine pieces with scale-9 on. Its size follows the picture until a size is set
// with ignoreContentAdaptWithSize(false) (the layout loader does that when the file gives a
// size); getVirtualRendererSize() keeps telling the picture's own size, so callers can keep a
// width and take the picture's aspect ratio. Not touch-enabled unless asked.

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace vexa::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    /** An image view of a picture (left empty when it cannot be found). */
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    /** Shows a picture; false (and nothing shown) when it cannot be found. */
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _image.getName(); }
    bool hasTexture() const { return _image.isLoaded(); }

    /** Scale-9 drawing (turns the size from the picture off). */
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _image.isScale9Enabled(); }
    void setCapInsets(const WidgetImage::Insets& insets) { _image.setCapInsets(insets); }
    const WidgetImage::Insets& getCapInsets() const { return _image.getCapInsets(); }
    void setBlendFunc(const BlendFunc& blend) { _image.setBlendFunc(blend); }
    const BlendFunc& getBlendFunc() const { return _image.getBlendFunc(); }

    Size getVirtualRendererSize() const override { return _image.getOriginalSize(); }
    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    ImageView() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    WidgetImage _image;
};

} // namespace vexa::ui
