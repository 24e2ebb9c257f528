/*
 * Takes one collectable from its layout node to the pick-up and back. init shows the picture of
 * the parsed kind, builds a static box body of that size and binds it to the bone, and userTick
 * keeps the two together. A contact offers the coin to the other object, and only if that object
 * accepts does getTheGoldCoin take it out of play. _taken links these paths: until reset clears
 * it, contacts, magnet pulls and layer events cannot bring the coin back. Later kind changes go
 * through changeType, so that picture, box and idle movement change together.
 */
#include "game/map/collect/CBlock_goldCoin.h"

#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/map/CBlockGroup.h"
#include "game/map/CMapLayer.h"
#include "game/map/collect/GoldCoinKinds.h"
#include "game/world/ArriveToNodeAction.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/anim/Bone.h"
#include "engine/audio/EffectEngine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>

namespace {

// The size of what bone shows, or zero when it shows nothing.
vexa::Size shownSize(const vexa::Bone* bone) {
    if (!bone || !bone->getDisplayNode()) return vexa::Size::ZERO;
    return bone->getDisplayBoundingBox().size;
}

// A picture without area cannot size a box: init fails on it, while refreshCoinArm tries the other
// bone and then keeps the old box.
bool usable(const vexa::Size& s) {
    return s.width > 0.0f && s.height > 0.0f;
}

// Coins report the player only and never push anything.
void setCoinFilter(vexa::PhysicsShape* shape) {
    shape->setCategoryBitmask(PHY_CATEGORY_MAP);
    shape->setCollisionBitmask(0);
    shape->setContactTestBitmask(PHY_CATEGORY_PLAYER);
}

} // namespace

CBlock_goldCoin* CBlock_goldCoin::create() {
    auto* c = new (std::nothrow) CBlock_goldCoin();
    if (c) c->autorelease();
    return c;
}

bool CBlock_goldCoin::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    _armature = findArmature(node);
    if (!_armature) return false;
    // Must come before the picture is chosen and the body sized, since both depend on _coinType.
    initBlockParam(parseBlockParam(node));

    vexa::Bone* kindBone = _armature->getBone(kKindBone);
    if (!kindBone) return false;
    // A kind without a display here leaves the bone's current picture: with 3 displays, kind 5
    // fails 5 < 3 and the body is sized from what is already shown.
    if (_coinType >= 0 && _coinType < kindBone->getDisplayCount())
        kindBone->changeDisplayWithIndex(_coinType);
    _startPosition = vexa::Vec3(node->getPositionX(), node->getPositionY(), node->getPositionZ());

    const vexa::Size size = shownSize(kindBone);
    if (!usable(size)) return false;
    vexa::PhysicsBody* body = vexa::PhysicsBody::createBox(size);
    if (!body) return false;
    body->setDynamic(false);
    // The same three masks as in setCoinFilter, which filters the box added after a kind change.
    // Change both together, or a coin would react differently once its kind has changed.
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    if (!_follower.bind(_armature.get(), kKindBone, body)) return false;
    initPhy(kindBone, body, 0);

    // Chains the transformed look: onUserEvent plays "state2" without looping, and its completion
    // starts "state3" here.
    _armature->getAnimation()->setMovementEventCallFunc(
        whileInWorld(this, [](CBlock_goldCoin* self, vexa::Armature*, vexa::MovementEventType type,
                              const std::string& name) {
            if (type == vexa::MovementEventType::COMPLETE && name == "state2" && self->_armature)
                self->_armature->getAnimation()->play("state3");
        }));
    playIdle();
    // Reached only when the rest of init succeeded, so a coin that failed never asks for this
    // event class.
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_COIN);
    return true;
}

void CBlock_goldCoin::initBlockParam(const BlockParams& params) {
    long long n = 0;
    auto count = params.find("CBGCAddCoinNum");
    // Clamped while still a long long, so 3000000000 ends as INT_MAX instead of wrapping in the
    // cast. Text that does not parse leaves the number as it was.
    if (count != params.end() && parseDecimalInteger(count->second, n))
        _addCoinNum = static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
    auto kind = params.find("coinType");
    if (kind != params.end() && parseDecimalInteger(kind->second, n)) {
        const GOLDCOIN_TYPE k = static_cast<GOLDCOIN_TYPE>(std::clamp<long long>(n, INT_MIN, INT_MAX));
        // During init the kind is still -1 and is only stored, as picture and body are made
        // afterwards. Once a kind is set, a new one needs changeType to bring them into line.
        if (_coinType == -1) {
            _coinType = k;
        } else {
            changeType(k);
        }
    } else if (_coinType == -1) {
        _coinType = 2;
    }
}

void CBlock_goldCoin::playIdle() {
    if (_armature) _armature->getAnimation()->play(goldCoinIdleMovement(_coinType), -1, 1);
}

void CBlock_goldCoin::onEnterGameWorld() {
    CBaseMapBlock::onEnterGameWorld();
    CMapLayer* layer = getInMapLayer();
    // Layer 0 gives 5020 and layer 3 gives 4720, so coins of higher-numbered layers get a lower
    // order.
    if (layer && _renderNode) _renderNode->setLocalZOrder(5020 - 100 * layer->getLayerNo());
}

void CBlock_goldCoin::userTick(float dt) {
    CBaseMapBlock::userTick(dt);
    _follower.follow();
}

bool CBlock_goldCoin::onUserEvent(USER_EVENTDATA e) {
    const int code = e.getEventCodeInt();
    if (e.getEventClass() == UEC_COIN) {
        if (code != UEV_COIN_CHANGE_TYPE) return false;
        const GoldCoinKind* kind = findGoldCoinKind(_coinType);
        // Only coin kinds have a candy: 0 becomes 5 and 9 becomes 6. A candy has -1 here, so a
        // second event leaves a changed coin alone.
        if (!kind || kind->candy < 0) return false;
        changeType(kind->candy);
        return true;
    }
    if (e.getEventClass() != UEC_GAME) return false;
    switch (code) {
    case UEV_GAME_LAYER_CONVERT:
        // With the tagged action gone isAttracted is false again, so attactBy can start a new pull
        // later.
        if (_renderNode) _renderNode->stopActionByTag(kMagnetActionTag);
        return false;
    case UEV_GAME_LAYER_CHANGED: {
        // Only the coins of the layer the player is on can be taken (none while it changes),
        // and a coin taken stays taken.
        const vexa::Value& data = e.getEventData();
        CMapLayer* layer = getInMapLayer();
        // Null is tested before asInt, so an event without a layer number turns the coin off
        // instead of being compared as a number.
        setPhyEnable(!_taken && !data.isNull() && layer && data.asInt() == layer->getLayerNo());
        return true;
    }
    case UEV_GAME_COIN_TRANSFORM: {
        const vexa::Value& data = e.getEventData();
        const int change = data.getType() == vexa::Value::Type::MAP
                               ? vexa::valueForKey(data.asValueMap(), "changeType").asInt()
                               : 0;
        // Checked against _transformed so that repeats do nothing: a second 1 does not restart
        // "state2", and a 0 on a plain coin does not restart its idle. Data that is no map counts
        // as 0.
        if (change == 1 && !_transformed) {
            _transformed = 1;
            if (_armature) _armature->getAnimation()->play("state2", -1, 0);
        } else if (change == 0 && _transformed) {
            _transformed = 0;
            playIdle();
        }
        return false;
    }
    default:
        return false;
    }
}

bool CBlock_goldCoin::onPhyContactBegin(vexa::PhysicsContact& contact) {
    // Touched on a second shape in the same step: it was taken already.
    if (_taken || !isPhyEnable()) return false;
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return false;
    vexa::RefPtr<CBlock_goldCoin> keep(this); // the pick-up may take the coin out of the map
    const bool taken =
        other->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_GOLD_COIN,
                                          vexa::Value(vexa::ValueMap{{"addCoinNum", vexa::Value(_addCoinNum)},
                                                                     {"coinType", vexa::Value(_coinType)}})));
    if (taken) getTheGoldCoin();
    // Looked up after the offer, so the sound is that of the kind the coin has by then. Kinds 7
    // and 8 have an empty name and play nothing.
    const GoldCoinKind* kind = findGoldCoinKind(_coinType);
    if (kind && kind->sound[0] != '\0')
        if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->playEffect(kind->sound);
    return false;
}

void CBlock_goldCoin::getTheGoldCoin() {
    // Set first, so that a contact or layer event arriving during the steps below already finds
    // the coin taken.
    _taken = true;
    setPhyEnable(false);
    // No pull goes on after the pick-up.
    if (_renderNode) _renderNode->stopActionByTag(kMagnetActionTag);
    CBaseMapBlock* whole = getWholeBlock();
    auto* group = whole != this ? dynamic_cast<CBlockGroup*>(whole) : nullptr;
    // Inside a coin group or container only this coin goes and its neighbours stay. Otherwise the
    // world removes whole, which is the coin itself or the block it belongs to. A world of type 2
    // removes nothing: the node is hidden, and reset can show it again.
    if (group && (group->getBlockType() == MBT_COIN_GROUP || group->getBlockType() == MBT_CONTAINER)) {
        group->removeInsideBlock(this);
    } else if (_gameWorld && _gameWorld->type() == 2) {
        if (_renderNode) _renderNode->setVisible(false);
    } else if (_gameWorld) {
        _gameWorld->removeGameObject(whole, -1);
    }
}

bool CBlock_goldCoin::isAttracted() const {
    // No flag is kept: the tagged action is the state, so stopping it by tag is enough to end the
    // attraction.
    return _renderNode && _renderNode->getActionByTag(kMagnetActionTag);
}

void CBlock_goldCoin::attactBy(CGameWorldObject* object) {
    auto* drawn = dynamic_cast<CGameObject_haveRender*>(object);
    vexa::Node* to = drawn ? drawn->getRenderNode() : nullptr;
    // A second pull would run beside the first, and a taken coin that is merely hidden must not be
    // moved.
    if (!_renderNode || !to || _taken || isAttracted()) return;
    if (ArriveToNodeAction* pull = ArriveToNodeAction::create(kMagnetSpeed, to)) {
        pull->setTag(kMagnetActionTag);
        _renderNode->runAction(pull);
    }
}

void CBlock_goldCoin::changeType(GOLDCOIN_TYPE kind) {
    if (kind == _coinType) return;
    // Stored before the refresh, which reads _coinType for the picture and the movement.
    _coinType = kind;
    refreshCoinArm();
}

void CBlock_goldCoin::setBodyBox(const vexa::Size& size) {
    if (!_phyBody) return;
    // Made before the old shapes are removed, so a failed creation leaves the body with its former
    // box.
    vexa::PhysicsShapeBox* box = vexa::PhysicsShapeBox::create(size);
    if (!box) return;
    const int group = _phyBody->getGroup();
    _phyBody->removeAllShapes();
    // A shape added later keeps its own filter: it takes the coin's and the layer's group.
    setCoinFilter(box);
    box->setGroup(group);
    _phyBody->addShape(box);
}

void CBlock_goldCoin::refreshCoinArm() {
    if (!_armature) return;
    vexa::Bone* changed = _armature->getBone(kChangedKindBone);
    if (changed && _coinType >= 0 && _coinType < changed->getDisplayCount())
        changed->changeDisplayWithIndex(_coinType);
    // Measures the changed picture first, then the original one. If neither has an area the body
    // keeps its box, but the movement below is still brought up to date.
    vexa::Size size = shownSize(changed);
    if (!usable(size)) size = shownSize(_armature->getBone(kKindBone));
    if (usable(size)) {
        setBodyBox(size);
        // The new box's contacts start afresh; a coin that could not be taken stays so.
        if (isPhyEnable()) {
            setPhyEnable(false);
            setPhyEnable(true);
        }
        if (CMapLayer* layer = getInMapLayer())
            if (_phyBody) _phyBody->setGroup(layer->getLayerNo());
    }
    // Only a running idle is swapped: kind 2 turning into 3 goes from "state1" to "state5". During
    // "state2" or "state3" nothing is played, and the transformed look stays until playIdle picks
    // the idle of the new kind.
    const std::string current = _armature->getAnimation()->getCurrentMovementID();
    const GoldCoinKind* k = findGoldCoinKind(_coinType);
    const bool coin = k && k->isCoin;
    if (coin && current == "state5") {
        _armature->getAnimation()->play("state1", -1, 1);
    } else if (!coin && current == "state1") {
        _armature->getAnimation()->play("state5", -1, 1);
    }
}

void CBlock_goldCoin::reset() {
    _taken = false;
    if (_renderNode) {
        _renderNode->setVisible(true);
        // Stopped before the position is restored, or a pull still running would carry the coin
        // away again.
        _renderNode->stopActionByTag(kMagnetActionTag);
        _renderNode->setPosition(vexa::Vec2(_startPosition.x, _startPosition.y));
        _renderNode->setPositionZ(_startPosition.z);
    }
    setPhyEnable(true);
    if (_armature) _armature->setVisible(true);
    playIdle();
    // The node has just jumped back, so the body is realigned now rather than at the next tick.
    _follower.follow();
}
