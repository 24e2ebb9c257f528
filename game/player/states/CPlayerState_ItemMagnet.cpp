/*
 * Pulls nearby coins to the player by querying the physics world at intervals while a countdown
 * runs. Entry sets the countdown, the scan timer, the effect and the sound; the tick drives both
 * timers and calls attractCoins when a scan is due. Running out only sends an event to the player,
 * and exitState takes the effect and the sound away.
 */
#include "game/player/states/CPlayerState_ItemMagnet.h"

#include "game/map/collect/CBlock_goldCoin.h"
#include "game/player/CPlayer.h"
#include "game/player/states/ItemSubStateParts.h"

#include "engine/anim/Armature.h"
#include "engine/base/Rect.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <vector>

namespace {
const itemstate::EffectLook kArm{CPlayerState_ItemMagnet::kArmName,
                                 "effect/magnet.ExportJson",
                                 "item2",
                                 vexa::Vec2(0.0f, 40.0f),
                                 200,
                                 true,
                                 1.0f};
} // namespace

bool CPlayerState_ItemMagnet::enterState(USER_EVENTDATA e) {
    CPlayerState_item::enterState(e);
    const vexa::ValueMap& data = itemstate::mapOf(e);
    _remaining = itemstate::floatOr(data, "magnetTime", kDefaultTime);
    // So the first tick scans.
    _scanTimer = kScanInterval;
    vexa::Node* node = _player ? _player->getRenderNode() : nullptr;
    if (itemstate::boolOr(data, "showArm", true))
        if (vexa::Armature* arm = itemstate::showEffect(node, kArm))
            arm->getAnimation()->play("state", -1, 1);
    // One hum however often the magnet is picked up.
    itemstate::stopSound(_sound);
    _sound = itemstate::playLoop("item2.ogg");
    return true;
}

void CPlayerState_ItemMagnet::exitState() {
    itemstate::removeEffect(_player ? _player->getRenderNode() : nullptr, kArmName);
    itemstate::stopSound(_sound);
    CPlayerState_item::exitState();
}

bool CPlayerState_ItemMagnet::stateTick(float dt) {
    CPlayerState_item::stateTick(dt);
    _remaining -= dt;
    if (itemstate::timeIsUp(_remaining)) {
        if (_player) _player->onPlayerStateEvent("magnetEnd", USER_EVENTDATA());
        // No scan after the end was asked for: the event may already have taken the sub-state out
        // of use.
        return true;
    }
    _scanTimer += dt;
    // The small tolerance keeps rounding in the summed ticks from delaying a scan by a whole tick.
    if (_scanTimer + 1e-6 >= kScanInterval) {
        // Subtracting rather than zeroing keeps the surplus: a timer at 0.32 goes on from 0.02, so
        // the average interval stays 0.3 s. At most one scan runs per tick.
        _scanTimer -= kScanInterval;
        attractCoins();
    }
    return true;
}

void CPlayerState_ItemMagnet::attractCoins() {
    vexa::PhysicsBody* body = _player ? _player->getPhyBody() : nullptr;
    vexa::PhysicsWorld* world = body ? body->getWorld() : nullptr;
    if (!world) return;
    const vexa::Vec2 at = body->getPosition();
    const vexa::Size area = getArea();
    // The rectangle starts at its lower corner, half the area away from the body: a body at (100,
    // 200) gives the corner (-150, -150).
    const vexa::Rect box(at.x - area.width / 2.0f, at.y - area.height / 2.0f, area.width, area.height);
    std::vector<CBlock_goldCoin*> coins;
    for (vexa::PhysicsShape* shape : world->getShapesInRect(box)) {
        vexa::PhysicsBody* other = shape->getBody();
        // The group stands for the layer, so coins of another layer that overlap the box are
        // passed over.
        if (!other || other->getGroup() != body->getGroup()) continue;
        auto* coin = dynamic_cast<CBlock_goldCoin*>(other->getUserData());
        if (!coin || coin->getBlockType() != MBT_GOLD_COIN) continue;
        // The query yields shapes, and a coin with several shapes in the box would otherwise be
        // pulled several times in one scan.
        if (std::find(coins.begin(), coins.end(), coin) == coins.end()) coins.push_back(coin);
    }
    // The pulls wait until the query's loop is over, so nothing attactBy does to a coin can
    // disturb that loop.
    for (CBlock_goldCoin* coin : coins)
        coin->attactBy(_player);
}
