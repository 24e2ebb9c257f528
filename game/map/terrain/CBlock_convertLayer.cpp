/*
 * Moves the player to another map layer, either by a touch from above or when the door leaves the
 * bottom of the screen. Both ways send the same event with data from makeConvertData, and
 * _autoConverted records an accepted one so that scrolling away does not convert again. The
 * per-frame update, scheduled while the block is in the scene, also posts cloud events as the door
 * enters and leaves the screen. The receiver's answer may change layers and worlds, so members are
 * checked again after it.
 */
#include "game/map/terrain/CBlock_convertLayer.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/map/CMapLayer.h"
#include "game/player/CPlayer.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/anim/Bone.h"
#include "engine/audio/EffectEngine.h"
#include "engine/base/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

namespace {

// Dispatched at once; without an event manager the event is dropped.
void postGame(int code, int data) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, code, vexa::Value(data)));
}

} // namespace

CBlock_convertLayer* CBlock_convertLayer::create() {
    auto* b = new (std::nothrow) CBlock_convertLayer();
    if (b) b->autorelease();
    return b;
}

vexa::ValueMap CBlock_convertLayer::makeConvertData(int step) {
    // A damaged door's step may be anything an int holds; the depth must not overflow.
    const long long depth = -static_cast<long long>(kDepthPerStep) * step;
    // The depth runs against the sign of the step while the time uses its size: steps 2 and -2
    // give opposite moveZ values and the same moveTime. The step is made a float before fabs, so
    // INT_MIN has no overflow either.
    return vexa::ValueMap{
        {"moveZ", vexa::Value(static_cast<int>(std::clamp<long long>(depth, INT_MIN, INT_MAX)))},
        {"moveTime", vexa::Value(kSecondsPerStep * std::fabs(static_cast<float>(step)))},
        {"changeLayerNum", vexa::Value(step)},
    };
}

bool CBlock_convertLayer::init(vexa::Node* node) {
    if (!CBaseMapBlock::init(node)) return false;
    initBlockParam(parseBlockParam(node));
    _armature = findArmature(node);
    if (!_armature) return false;
    vexa::Bone* bone = _armature->getBone(kColliderBone);
    vexa::PhysicsBody* body = vexa::PhysicsBody::create();
    if (!addColliderShapes(body, bone, vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, vexa::Vec2::ZERO)) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setCollisionBitmask(0);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    if (!_armature->bindPhysicsBodyToBone(body, kColliderBone)) return false;
    initPhy(bone, body, 0);

    _armature->getAnimation()->play(kIdleMovement);
    _armature->getAnimation()->setMovementEventCallFunc(
        whileInWorld(this, [](CBlock_convertLayer* self, vexa::Armature*, vexa::MovementEventType type,
                              const std::string& name) {
            // The end of the idle movement must not clear _busy; only the end of the opening lets
            // the door react again.
            if (type != vexa::MovementEventType::COMPLETE || name != kOpenMovement) return;
            if (self->_armature) self->_armature->getAnimation()->play(kIdleMovement);
            self->_busy = false;
        }));
    return true;
}

void CBlock_convertLayer::initBlockParam(const BlockParams& params) {
    auto it = params.find("CBCLlayernum");
    if (it == params.end()) return;
    // Text that is no number gives 0, which disables the door, and "-1" gives a step of -1.
    // Without the key the members keep their values. The clamp matters where long is wider than
    // int.
    const long v = std::strtol(it->second.c_str(), nullptr, 10);
    _layerStep = static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
    _enabled = _layerStep != 0;
}

void CBlock_convertLayer::reset() {
    // Lets update convert the player again the next time the door scrolls off the bottom.
    _autoConverted = false;
    setPhyEnable(true);
}

void CBlock_convertLayer::onEnterVexaScene() {
    CBaseMapBlock::onEnterVexaScene();
    if (_renderNode)
        _renderNode->schedule(
            whileInWorld(this, [](CBlock_convertLayer* self, float dt) { self->update(dt); }), kUpdateKey);
}

void CBlock_convertLayer::onExitVexaScene() {
    // Unscheduled before the base class handles the exit, the reverse of the order on entry.
    if (_renderNode) _renderNode->unschedule(kUpdateKey);
    CBaseMapBlock::onExitVexaScene();
}

void CBlock_convertLayer::update(float) {
    if (!_gameWorld || !_renderNode) return;
    CMapLayer* layer = getInMapLayer();
    // Only a door on the layer being played may convert the player or move the clouds.
    if (!layer || layer->getLayerNo() != _gameWorld->getCurMapLayerNo()) return;
    const vexa::Node* parent = _renderNode->getParent();
    const float y =
        parent ? parent->convertToWorldSpace(_renderNode->getPosition()).y : _renderNode->getPositionY();
    vexa::Director* director = vexa::Director::getInstance();
    const float h = director ? director->getWinSize().height : 0.0f;

    // A door scrolled away unused still takes the player through.
    if ((_gameWorld->type() == 2 || _enabled) && !_autoConverted && y < 0.0f) {
        CPlayer* player = _gameWorld->getPlayer();
        // A refusal leaves _autoConverted unset, so the request is repeated on each update while
        // the door is below the screen.
        if (player && player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_CONVERT_LAYER,
                                                         vexa::Value(makeConvertData(_layerStep)))))
            _autoConverted = true;
    }
    if (!_gameWorld) return; // the conversion may end the world's hold on the block
    // Read after the conversion, so the cloud events carry the layer number that holds now.
    const int current = _gameWorld->getCurMapLayerNo();
    // The flag gives one event per crossing. With a height of 640, a door at y 300 closes the
    // clouds once, and at 641 or -1 it opens them once; 0 and 640 still count as on screen.
    if (_cloudsClosed && (y > h || y < 0.0f)) {
        _cloudsClosed = false;
        postGame(UEV_GAME_OPEN_CLOUDS, current);
    } else if (!_cloudsClosed && y >= 0.0f && y <= h) {
        postGame(UEV_GAME_CLOSE_CLOUDS, current);
        _cloudsClosed = true;
    }
}

bool CBlock_convertLayer::onArmFin(CGameWorldObject* other) {
    if (!other) return false;
    // Set only while the event is being answered, so the pointer is not kept beyond the call.
    _touching = other;
    const bool accepted = other->onUserEvent(
        USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_CONVERT_LAYER, vexa::Value(makeConvertData(_layerStep))));
    if (accepted) _autoConverted = true;
    _touching = nullptr;
    _busy = false;
    return accepted;
}

bool CBlock_convertLayer::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return false;
    // Written as a negated comparison so that a NaN approach is refused along with level and
    // upward ones.
    if (_busy || !(approach < 0.0f)) return false;
    vexa::RefPtr<CBlock_convertLayer> keep(this); // the answer may change layers and worlds
    if (onArmFin(other)) {
        if (_armature) _armature->getAnimation()->play(kOpenMovement, -1, 0);
        // Has to follow onArmFin, which clears the flag. It then blocks further touches until the
        // opening movement has ended.
        _busy = true;
        if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) sfx->playEffect(kConvertSound);
    }
    return true;
}
