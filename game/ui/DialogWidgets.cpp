/*
 * Changes layout nodes without the caller having to know their concrete class, and swaps a sprite
 * for a progress gauge. The helpers test for null and cast at run time, so the result of a failed
 * lookup can be passed straight in and is ignored or reported as false or null.
 */
#include "game/ui/DialogWidgets.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace dialogwidgets {

void setShown(vexa::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void setText(vexa::Node* node, const std::string& text) {
    if (auto* bm = dynamic_cast<vexa::ui::TextBMFont*>(node))
        bm->setString(text);
    else if (auto* t = dynamic_cast<vexa::ui::Text*>(node))
        t->setString(text);
}

bool setImage(vexa::Node* node, const std::string& image) {
    if (auto* view = dynamic_cast<vexa::ui::ImageView*>(node)) return view->loadTexture(image);
    auto* sprite = dynamic_cast<vexa::Sprite*>(node);
    if (!sprite) return false;
    vexa::SpriteFrameCache* frames = vexa::SpriteFrameCache::getInstance();
    // A cached sprite frame wins over a texture file of the same name.
    if (frames && frames->hasSpriteFrame(image)) return sprite->setSpriteFrame(image);
    return sprite->setTexture(image);
}

vexa::ProgressTimer* replaceWithGauge(vexa::Node* root, const std::string& name,
                                      vexa::ProgressTimer::Type type, bool reverse) {
    auto* sprite = dynamic_cast<vexa::Sprite*>(root ? vexa::ui::Helper::seekNodeByName(root, name) : nullptr);
    vexa::Node* parent = sprite ? sprite->getParent() : nullptr;
    // The null returns here and below come before the tree is changed, so the original sprite then
    // stays in place.
    if (!parent) return nullptr;
    // Holds the sprite across removeFromParent, which drops the parent's reference while the
    // sprite is still to be reset below.
    vexa::RefPtr<vexa::Sprite> keep(sprite);
    vexa::ProgressTimer* gauge = vexa::ProgressTimer::create(sprite);
    if (!gauge) return nullptr;
    gauge->setType(type);
    gauge->setReverseDirection(reverse);
    gauge->setName(name);
    gauge->setAnchorPoint(sprite->getAnchorPoint());
    gauge->setPosition(sprite->getPosition());
    gauge->setScaleX(sprite->getScaleX());
    gauge->setScaleY(sprite->getScaleY());
    gauge->setRotation(sprite->getRotation());
    gauge->setVisible(sprite->isVisible());
    gauge->setOpacity(sprite->getOpacity());
    const int z = sprite->getLocalZOrder();
    const unsigned int mask = sprite->getCameraMask();
    sprite->removeFromParent();
    // The sprite is the gauge's picture now: it draws in the gauge's place.
    sprite->setPosition(vexa::Vec2::ZERO);
    sprite->setScale(1.0f);
    sprite->setRotation(0.0f);
    // The gauge has copied the sprite's visibility, so a sprite hidden in the layout stays hidden
    // through the gauge alone.
    sprite->setVisible(true);
    parent->addChild(gauge, z);
    // The gauge is a new node and did not get the mask that init spread over the layout, so it
    // takes the sprite's to be drawn by the same camera.
    gauge->setCameraMask(mask, true);
    return gauge;
}

} // namespace dialogwidgets
