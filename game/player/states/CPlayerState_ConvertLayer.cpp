/*
 * Does its work from prepareState: once the world accepts the layer step, the body gets a group of
 * its own and two tagged actions start on the render node. The hop runs beginHop, then the depth
 * move with an event on the way, then finish, which reports the end and settles the player. While
 * _changing is set the hop is still open, and exitState then has to place the player on a layer
 * itself.
 */
#include "game/player/states/CPlayerState_ConvertLayer.h"

#include "game/app/UserEventCodes.h"
#include "game/player/CPlayer.h"
#include "game/player/states/PlayerStateActions.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/changeZOrderBy.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <new>

namespace {

constexpr const char* kTrailFile = "effect/sdx.ExportJson";
constexpr const char* kDoorFile = "effect/chuanceng.ExportJson";
constexpr float kLayerDepth = 500.0f; // the depth between two layers

// The first step: the layer left opens its clouds; the door effects and the hop's look.
void beginHop(CPlayer* player, int fromLayer, float moveZ) {
    // Sent before the node is tested, so the clouds are told even when there is nothing to attach
    // effects to.
    playerstate::postGameEvent(UEV_GAME_OPEN_CLOUDS, vexa::Value(fromLayer));
    vexa::Node* node = player->getRenderNode();
    if (!node) return;
    // The name test keeps a new hop from adding a second trail while an earlier one is still
    // attached.
    if (playerstate::loadArmatureNow(kTrailFile) &&
        !node->getChildByName(CPlayerState_ConvertLayer::kTrailEffectName)) {
        if (vexa::Armature* trail = vexa::Armature::create("sdx")) {
            trail->setName(CPlayerState_ConvertLayer::kTrailEffectName);
            trail->setScale(1.5f);
            // A little in front of the character, whatever layer it crosses from.
            trail->setPositionZ(100.0f);
            node->addChild(trail, 400);
            trail->getAnimation()->play("state", -1, 1);
        }
    }
    if (playerstate::loadArmatureNow(kDoorFile) &&
        !node->getChildByName(CPlayerState_ConvertLayer::kDoorEffectName)) {
        if (vexa::Armature* door = vexa::Armature::create("chuanceng")) {
            door->setName(CPlayerState_ConvertLayer::kDoorEffectName);
            door->setScale(1.3f);
            door->setPositionY(30.0f);
            // The door removes itself when its animation completes; exitState removes it by name
            // if the state is left sooner.
            door->getAnimation()->setMovementEventCallFunc(
                [](vexa::Armature* a, vexa::MovementEventType type, const std::string& id) {
                    if (type == vexa::MovementEventType::COMPLETE && id == "state1") a->removeFromParent();
                });
            // A positive moveZ gives order -399 and the back animation; zero or a negative one
            // gives 399 and the front animation.
            node->addChild(door, moveZ > 0.0f ? -399 : 399);
            door->getAnimation()->play("state1", -1, 0);
        }
    }
    player->playAnimation(moveZ > 0.0f ? "convertLayerBack" : "convertLayerFront");
}

} // namespace

CPlayerState* CPlayerState_ConvertLayer::create() {
    return new (std::nothrow) CPlayerState_ConvertLayer();
}

bool CPlayerState_ConvertLayer::prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) {
    CPlayerState::prepareState(player, name, e);
    CGameWorld* world = player ? player->getGameWorld() : nullptr;
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    // Refusals end with the layer change below: once the world has changed its layer, this method
    // accepts.
    if (!world || !node) return false;
    const vexa::Value& data = e.getEventData();
    // A named local, because map may refer to it until the end of the method.
    const vexa::ValueMap empty;
    const vexa::ValueMap& map = data.getType() == vexa::Value::Type::MAP ? data.asValueMap() : empty;
    const float moveZ = vexa::valueForKey(map, "moveZ").asFloat();
    float moveTime = vexa::valueForKey(map, "moveTime").asFloat();
    // The negated comparison also catches NaN, which compares false with everything. Negative, NaN
    // and infinite times become 0.
    if (!(moveTime >= 0.0f) || !std::isfinite(moveTime)) moveTime = 0.0f;
    const int step = vexa::valueForKey(map, "changeLayerNum").asInt();

    // Read before the change, because the layer events carry the number of the layer being left.
    const int fromLayer = world->getCurMapLayerNo();
    if (!world->changeMapLayerHierarchy(step)) return false;
    _changing = true;
    if (vexa::PhysicsBody* body = player->getPhyBody()) body->setGroup(kBetweenLayersGroup);
    playerstate::postGameEvent(UEV_GAME_LAYER_CONVERT, vexa::Value(fromLayer));

    // The hop: up 40 over a 200 high arc, while the depth moves to the new layer's. (The hop is
    // relative to where the player stands: a hop to a fixed place would throw it off the map.)
    node->stopActionByTag(kMoveActionTag);
    player->playAnimation("jump");
    // The wait runs inside the depth move, so the steps last moveTime in all. They are eased out
    // and run ahead of the clock, so the middle event comes before half of moveTime has passed.
    auto* steps = vexa::Sequence::create({
        vexa::CallFunc::create(
            whileInWorld(player, [fromLayer, moveZ](CPlayer* p) { beginHop(p, fromLayer, moveZ); })),
        vexa::Spawn::create({
            vexa::MoveBy::create3D(moveTime, vexa::Vec3(0.0f, 0.0f, moveZ)),
            vexa::Sequence::create({
                vexa::DelayTime::create(moveTime / 2.0f),
                vexa::CallFunc::create([fromLayer] {
                    playerstate::postGameEvent(UEV_GAME_LAYER_CONVERT_MIDDLE, vexa::Value(fromLayer));
                }),
            }),
        }),
        vexa::CallFunc::create(whileInWorld(player, [this, fromLayer](CPlayer*) { finish(fromLayer); })),
    });
    // Both parts run together, but only the steps are eased: the height follows the clock while
    // the depth hurries ahead.
    auto* hop = vexa::Spawn::create({
        vexa::JumpBy::create(moveTime, vexa::Vec2(0.0f, 40.0f), 200.0f, 1),
        vexa::EaseSineOut::create(steps),
    });
    hop->setTag(kMoveActionTag);
    node->runAction(hop);

    node->stopActionByTag(kZOrderActionTag);
    // Measured from the node's present order, so a change stopped midway is made up for. From 4950
    // (layer 1) to layer 2, at 4850, the delta is -100.
    const int zDelta = zOrderOnLayer(world->getCurMapLayerNo()) - node->getLocalZOrder();
    // With its delay this action would end half a second after the hop; finish sets the final
    // order itself without waiting for it.
    auto* order = vexa::Sequence::create({
        vexa::DelayTime::create(0.5f),
        vexa::EaseSineOut::create(changeZOrderBy::create(moveTime, zDelta)),
    });
    order->setTag(kZOrderActionTag);
    node->runAction(order);
    return true;
}

void CPlayerState_ConvertLayer::finish(int fromLayer) {
    CPlayer* player = _player;
    if (!player) return;
    // The events below may drop the last other reference to the player, which owns the state
    // system and through it this state; both must last until the method returns.
    vexa::RefPtr<CPlayer> keep(player);
    playerstate::postGameEvent(UEV_GAME_LAYER_CONVERT_END, vexa::Value(fromLayer));
    // Cleared before the state event, or an exit caused by it would treat the finished hop as cut
    // short.
    _changing = false;
    player->onPlayerStateEvent("endConvertLayer", USER_EVENTDATA());
    settleOnCurrentLayer();
}

void CPlayerState_ConvertLayer::settleOnCurrentLayer() {
    CGameWorld* world = _player ? _player->getGameWorld() : nullptr;
    if (!world) return;
    const int layer = world->getCurMapLayerNo();
    // The layer number is the group number, so this replaces the group -1 set for the hop. The
    // depth is not touched here.
    if (vexa::PhysicsBody* body = _player->getPhyBody()) body->setGroup(layer);
    if (vexa::Node* node = _player->getRenderNode()) node->setLocalZOrder(zOrderOnLayer(layer));
}

void CPlayerState_ConvertLayer::exitState() {
    if (vexa::Node* node = _player ? _player->getRenderNode() : nullptr) {
        // Both actions stop first, so that neither can move the depth or the order again after
        // they are set below, nor call finish later.
        node->stopActionByTag(kZOrderActionTag);
        node->stopActionByTag(kMoveActionTag);
        node->removeChildByName(kTrailEffectName);
        node->removeChildByName(kDoorEffectName);
        if (_changing) {
            // Left before the hop ended (a death on the way): the player must not stay out of
            // every layer's physics, nor between two depths.
            CGameWorld* world = _player->getGameWorld();
            // Layer 0 lies at depth 500, layer 1 at 0 and layer 2 at -500.
            if (world) node->setPositionZ(kLayerDepth * static_cast<float>(1 - world->getCurMapLayerNo()));
            settleOnCurrentLayer();
        }
    }
    _changing = false;
    CPlayerState::exitState();
}
