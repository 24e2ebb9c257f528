#pragma once
// CheckBox: a widget with a box picture and a mark drawn over it while selected. A click
// toggles the selection and reports it (after the touch and click call-backs); setSelected
// changes it silently. Disabled, it draws its disabled pictures (or darkens the others).
// Children (a sliding dot, labels) are drawn above. Touch-enabled from the start.

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

#include <functional>

namespace vexa::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    /** Changes the state without a call-back. */
    void setSelected(bool selected) { _selected = selected; }
    bool isSelected() const { return _selected; }
    void addEventListener(ccCheckBoxCallback callback) { _selectCallback = std::move(callback); }

    void onTouchEnded(Touch* touch, Event* event) override;
    Size getVirtualRendererSize() const override { return _background.getOriginalSize(); }
    void draw(Renderer* renderer, const Mat4& transform) override;

protected:
    CheckBox() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    WidgetImage _background, _backgroundSelected, _cross, _backgroundDisabled, _crossDisabled;
    bool _selected = false;
    ccCheckBoxCallback _selectCallback;
};

} // namespace vexa::ui
