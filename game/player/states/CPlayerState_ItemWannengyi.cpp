/*
 * Gives the player a glow, a looping sound and an extra physics circle for a limited time. Entry
 * sets the countdown and queues addCircle on the scheduler instead of changing the body on the
 * spot. By the time the queued call runs the suit may be gone or the circle already there, so
 * addCircle checks both again. The tick asks for the end when the time is up, and exitState
 * removes what was added.
 */
#include "game/player/states/CPlayerState_ItemWannengyi.h"

#include "game/player/CPlayer.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/states/CPlayerGlobalState.h"
#include "game/player/states/ItemSubStateParts.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/scene/Node.h"

namespace {
const itemstate::EffectLook kGlow{CPlayerState_ItemWannengyi::kEffectName,
                                  "effect/item4_1.ExportJson",
                                  "item4_1",
                                  vexa::Vec2(0.0f, 40.0f),
                                  200,
                                  true,
                                  1.5f};
} // namespace

bool CPlayerState_ItemWannengyi::enterState(USER_EVENTDATA e) {
    CPlayerState_item::enterState(e);
    _remaining = itemstate::floatOr(itemstate::mapOf(e), "time", kDefaultTime);
    CPlayer* player = _player;
    if (vexa::Armature* glow = itemstate::showEffect(player ? player->getRenderNode() : nullptr, kGlow))
        glow->getAnimation()->play("state", -1, 1);
    vexa::PhysicsBody* body = player ? player->getPhyBody() : nullptr;
    vexa::Director* director = vexa::Director::getInstance();
    // The queued call is given the player, not this sub-state, so it does not rely on this object
    // still being there. A body that already has the circle needs no new one.
    if (body && !body->getShape(kCircleTag) && director && director->getScheduler())
        director->getScheduler()->performFunctionInMainThread(whileInWorld(player, &addCircle));
    itemstate::stopSound(_sound);
    _sound = itemstate::playLoop("item4.ogg");
    return true;
}

void CPlayerState_ItemWannengyi::addCircle(CPlayer* player) {
    // The suit may have ended before this frame came: then no circle.
    CPlayerStateSys* sys = player ? player->getStateSys() : nullptr;
    CPlayerGlobalState* global = sys ? sys->getGlobalState() : nullptr;
    // The lookup by name tells whether the suit is worn now; without it, a suit ended before the
    // call would leave a circle that no exit removes.
    if (!global || !global->getSubState(kSubStateName)) return;
    vexa::PhysicsBody* body = player->getPhyBody();
    // Two entries before the queued calls run both pass the check in enterState; the tag stops the
    // second call from adding another circle.
    if (!body || body->getShape(kCircleTag)) return;
    vexa::PhysicsShapeCircle* circle = vexa::PhysicsShapeCircle::create(
        kCircleRadius, vexa::PhysicsMaterial(0.4f, 0.0f, 0.0f), vexa::Vec2(0.0f, 35.0f));
    if (!circle) return;
    // The tag is how exitState and both duplicate checks find the circle, so it has to be set
    // before the shape joins the body.
    circle->setTag(kCircleTag);
    circle->setCategoryBitmask(PHY_CATEGORY_ALL_PURPOSE);
    circle->setCollisionBitmask(PHY_CATEGORY_MONSTER);
    // Wider than the collision mask: player shapes are named for contact tests but not for
    // collisions.
    circle->setContactTestBitmask(PHY_CATEGORY_PLAYER | PHY_CATEGORY_MONSTER);
    // A shape added later keeps its own group: it takes the body's (its layer's).
    circle->setGroup(body->getGroup());
    // Added last, so the body never carries the circle with default masks or a foreign group.
    body->addShape(circle);
}

void CPlayerState_ItemWannengyi::exitState() {
    CPlayer* player = _player;
    itemstate::removeEffect(player ? player->getRenderNode() : nullptr, kEffectName);
    // Removal goes by tag, so it also covers a suit that ends before its circle was added.
    if (vexa::PhysicsBody* body = player ? player->getPhyBody() : nullptr) body->removeShapeByTag(kCircleTag);
    itemstate::stopSound(_sound);
    CPlayerState_item::exitState();
}

bool CPlayerState_ItemWannengyi::stateTick(float dt) {
    CPlayerState_item::stateTick(dt);
    _remaining -= dt;
    if (itemstate::timeIsUp(_remaining) && _player) _player->onPlayerStateEvent("WangnengyiEnd", USER_EVENTDATA());
    return true;
}
