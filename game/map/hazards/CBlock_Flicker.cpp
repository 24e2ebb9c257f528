#include "game/map/hazards/CBlock_Flicker.h"

#include "game/map/CBlockFactory.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/action/ActionAppearance.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/action/Speed.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <new>

CBlock_Flicker* CBlock_Flicker::create() {
    auto* b = new (std::nothrow) CBlock_Flicker();
    if (b) b->autorelease();
    return b;
}

bool CBlock_Flicker::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    _flickerNode = node->getChildByName("flickerNode");
    if (!_flickerNode) return false;
    _flickerNode->setCascadeOpacityEnabled(true);
    CBlockFactory* factory = CBlockFactory::getInstance();
    if (factory && factory->getBlockType(_flickerNode) != MBT_NONE)
        addInsideBlock(factory->createBlock(_flickerNode));
    initBlockParam(parseBlockParam(node));
    return true;
}

void CBlock_Flicker::initBlockParam(const BlockParams& params) {
    CBlockGroup::initBlockParam(params);
    _showTime = std::max(0.0f, getParamFloat(params, "flickerShowTime"));
    _hideTime = std::max(0.0f, getParamFloat(params, "flickerHideTime"));
}

void CBlock_Flicker::onEnterInit() {
    CBlockGroup::onEnterInit();
    beginFlicker();
}

void CBlock_Flicker::reset() {
    CBlockGroup::reset();
    beginFlicker();
}

void CBlock_Flicker::setShown(bool shown) {
    if (_flickerNode) {
        _flickerNode->setVisible(shown);
        if (shown) _flickerNode->setOpacity(kFadedOpacity); // the next round fades it in
    }
    setPhyEnable(shown);
}

void CBlock_Flicker::beginFlicker() {
    // A reset may come while the node is hidden: the shown time starts with it shown and solid.
    endFlicker();
    // Two zero times would hide and show the node, and drop and take back every contact on
    // it, on every frame: such a blinker stays shown.
    if (!_flickerNode || (_showTime <= 0.0f && _hideTime <= 0.0f)) return;
    auto turn = [this](bool shown) {
        return vexa::CallFunc::create(
            whileInWorld(this, [shown](CBlock_Flicker* self) { self->setShown(shown); }));
    };
    // Shown: fade in, stay, fade out (together the show time); then hidden for the hide time.
    const float fade = std::min(kFadeTime, _showTime / 3.0f);
    vexa::FadeTo* fadeIn = vexa::FadeTo::create(fade, 255);
    vexa::DelayTime* shownFor = vexa::DelayTime::create(_showTime - 2.0f * fade);
    vexa::FadeTo* fadeOut = vexa::FadeTo::create(fade, kFadedOpacity);
    vexa::CallFunc* hide = turn(false);
    vexa::DelayTime* hiddenFor = vexa::DelayTime::create(_hideTime);
    vexa::CallFunc* show = turn(true);
    vexa::Sequence* round = fadeIn && shownFor && fadeOut && hide && hiddenFor && show
                                ? vexa::Sequence::create({fadeIn, shownFor, fadeOut, hide, hiddenFor, show})
                                : nullptr;
    vexa::RepeatForever* loop = round ? vexa::RepeatForever::create(round) : nullptr;
    vexa::Speed* scaled = loop ? vexa::Speed::create(loop, getTimeSpeed()) : nullptr;
    if (!scaled) return;
    scaled->setTag(kFlickerActionTag);
    _flickerNode->runAction(scaled);
}

void CBlock_Flicker::endFlicker() {
    if (_flickerNode) {
        _flickerNode->stopActionByTag(kFlickerActionTag);
        _flickerNode->setVisible(true);
        _flickerNode->setOpacity(255);
    }
    setPhyEnable(true);
}

bool CBlock_Flicker::isFlickering() const {
    return _flickerNode && _flickerNode->getActionByTag(kFlickerActionTag);
}
