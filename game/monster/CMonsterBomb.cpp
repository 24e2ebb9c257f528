/*
 * Runs a monster that grows alert while the player is near, hurts on touch and dies when stamped
 * on. One body carries two shapes told apart by tag: the sensor fills _watch, from which userTick
 * picks the resting or the alert animation, and the solid shape decides between stamp, harm and
 * disarming. Both deaths set PHASE_DEAD at once and end in leaveAfterDeath, the explosion through
 * the skeleton's "dead" event and the knock through the end of its flight. In a world of type 2
 * the bomb is only hidden, so that reset can bring it back.
 */
#include "game/monster/CMonsterBomb.h"

#include "game/app/UserEventCodes.h"
#include "game/map/CMapLayer.h"
#include "game/monster/MonsterKinds.h"
#include "game/world/CGameWorld.h"
#include "game/world/PhysicsCategory.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Director.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace {

/** A stamp explodes the bomb when a draw of 0 to 100 is at most this, else knocks it away. */
constexpr int kExplodeAtMost = 50;

} // namespace

bool CMonsterBomb::init(vexa::Node* node) {
    // First, because the parameters and the skeleton below are read from this row.
    _kind = findMonsterKind(MT_BOMB);
    if (!node || !_kind) return false;
    setRenderNode(node);
    initMonsterParam(parseMonsterParam(node));
    if (!createSkeleton(0)) return false;
    rememberStartPosition();

    vexa::PhysicsShapePolygon* shape = createBodyShape(0.0f, 0.0f, 1.0f);
    vexa::PhysicsShapeBox* sensor = vexa::PhysicsShapeBox::create(vexa::Size(kSensorWidth, kSensorHeight));
    vexa::PhysicsBody* body = shape && sensor ? vexa::PhysicsBody::create() : nullptr;
    if (!body) return false;
    shape->setTag(kBodyTag);
    shape->setCategoryBitmask(PHY_CATEGORY_MONSTER);
    shape->setCollisionBitmask(PHY_CATEGORY_ALL);
    // The map and the player are tested, and also the all-purpose category, so that the item's
    // circle is reported and can disarm the bomb.
    shape->setContactTestBitmask(PHY_CATEGORY_MAP | PHY_CATEGORY_PLAYER | PHY_CATEGORY_ALL_PURPOSE);
    sensor->setTag(kSensorTag);
    // The sensor only reports; with mask 0 and the player as its sole contact it never holds
    // anything up.
    sensor->setSensor(true);
    sensor->setCategoryBitmask(PHY_CATEGORY_MONSTER);
    sensor->setCollisionBitmask(0);
    sensor->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    body->addShape(shape);
    body->addShape(sensor);
    body->setDynamic(true);
    // Keeps the bomb upright when it is pushed or lands on an edge.
    body->setRotationEnable(false);
    body->setGravityEnable(true);
    initPhy(node, body, 0);

    listenToGameEvents();
    _skeleton->setAnimation(0, "relax_1", true);
    _phase = PHASE_IDLE;
    // Registered once for the bomb's whole life, so it also serves a death after a reset.
    _skeleton->addEventListener(
        "dead", whileInWorld(this, [](CMonsterBomb* self, vexa::SkeletonTrackEntry*,
                                      const vexa::SkeletonEvent&) { self->leaveAfterDeath(true); }));
    return true;
}

bool CMonsterBomb::onUserEvent(USER_EVENTDATA e) {
    // The freeze is applied, yet the answer stays false for each event.
    applyTimeFreeze(e);
    return false;
}

void CMonsterBomb::onEnterGameWorld() {
    enterMapLayer();
}

void CMonsterBomb::playRest() {
    if (!_skeleton) return;
    // Clearing the track and the pose first keeps bones that relax_1 does not move from staying
    // where the last animation left them.
    _skeleton->clearTrack(0);
    _skeleton->setToSetupPose();
    _skeleton->setAnimation(0, "relax_1", true);
}

void CMonsterBomb::userTick(float dt) {
    CMonster::userTick(dt);
    tickHint();
    // The base tick and the hint run during a freeze; the choice of animation waits until it ends.
    if (_frozen || !_skeleton) return;
    const vexa::SkeletonTrackEntry* current = _skeleton->getCurrent(0);
    const std::string playing = current ? current->getAnimationName() : std::string();
    if (!_watch.empty()) {
        if (_phase == PHASE_DEAD || _disarmed) return;
        // relax_2 plays once and leads into the looping relax_3. Leaving both alone keeps the
        // alert from starting over each tick.
        if (current && playing != "relax_2" && playing != "relax_3") {
            _skeleton->setAnimation(0, "relax_2", false);
            _skeleton->addAnimation(0, "relax_3", true);
            // Alert begins here and not in the contact, so a frozen bomb that the player walks up
            // to turns alert only after the freeze.
            _phase = PHASE_ALERT;
        }
    } else if (_phase == PHASE_IDLE && !_disarmed && playing != "relax_1") {
        playRest();
    }
}

bool CMonsterBomb::onPhyContactBegin(vexa::PhysicsContact& contact) {
    MonsterContact c;
    if (!readContact(contact, &c)) return true;
    if (c.mine->getTag() == kSensorTag) {
        // Only the list changes here; the next unfrozen tick starts the alert animation.
        if (isPlayer(c.other)) _watch.emplace_back(c.other);
        return false;
    }
    if (!isPlayer(c.other)) return true;
    if (_phase == PHASE_DEAD) return false; // its body goes after this step
    // The circle belongs to the player's own body, so it must be sorted out before the normal is
    // looked at. Otherwise a circle touching from above would count as a stamp.
    if (isAllPurposeCircle(c.theirs)) {
        _disarmed = true;
        if (_skeleton) {
            _skeleton->setAnimation(0, "gethit_1", false);
            _skeleton->addAnimation(0, "gethit_2", true);
        }
        return true;
    }
    // Strictly from above it is stamped on, even disarmed; level or below it hurts.
    if (c.normalY > 0.0f) {
        onStamped(c.other);
        return false;
    }
    // A disarmed bomb does no harm, but the contact is still dropped and the player passes
    // through.
    if (!_disarmed) sendMonsterEvent(c.other, UEV_MONSTER_BOMB_HIT, true);
    return false;
}

void CMonsterBomb::onStamped(CGameWorldObject* player) {
    // The player hears of the stamp before the draw, so it gets the same event whichever way the
    // bomb dies.
    sendMonsterEvent(player, UEV_MONSTER_BOMB_STAMP, true);
    // The draw has 101 possible values and 0 to 50 explode, so 51 in 101 stamps end in an
    // explosion.
    if (vexa::randomInt(0, 100) <= kExplodeAtMost)
        explode();
    else
        knockAway();
}

void CMonsterBomb::explode() {
    playSound("enemyhit1_1.ogg");
    // Set before the burst is loaded: while the file is on its way, contacts with the player are
    // ignored and userTick leaves the animation alone.
    _phase = PHASE_DEAD;
    setPhyEnable(false);
    // A frozen bomb still dies at full speed.
    if (_frozen && _skeleton) _skeleton->setTimeScale(1.0f);
    // A burst left from an earlier death, before a reset, is played again without loading.
    if (_skeleton && _skeleton->getChildByName(kEffectName)) {
        playExplosion();
        return;
    }
    vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
    if (!arms) {
        playExplosion();
        return;
    }
    // The death animation waits for the load, so that the burst and dead_2 start together.
    arms->addArmatureFileInfoAsync(
        kEffectFile, whileInWorld(this, [](CMonsterBomb* self, float) { self->playExplosion(); }));
}

void CMonsterBomb::playExplosion() {
    if (!_skeleton) return;
    auto* effect = dynamic_cast<vexa::Armature*>(_skeleton->getChildByName(kEffectName));
    if (!effect) {
        effect = vexa::Armature::create(kEffectArmature);
        if (effect) {
            effect->setName(kEffectName);
            _skeleton->addChild(effect);
        }
    }
    // Loop 0 plays the burst a single time.
    if (effect) effect->getAnimation()->play(kEffectMovement, -1, 0);
    // Without its burst (the file did not load) the bomb still dies.
    _skeleton->setAnimation(0, "dead_2", false);
}

void CMonsterBomb::knockAway() {
    playSound("enemyhit1_2.ogg");
    setPhyEnable(false);
    // Nobody is watched any more, since the body is off and the bomb only has its flight left.
    _watch.clear();
    _phase = PHASE_DEAD;
    const int layer = _gameWorld ? _gameWorld->getCurMapLayerNo() : 1;
    // Layer 1 gives 4970 and layer 2 gives 4870. The number is the world's current layer, not one
    // read from the bomb.
    if (_renderNode) _renderNode->setLocalZOrder(5070 - 100 * layer); // above the monsters of its layer
    if (_skeleton) _skeleton->setAnimation(0, "dead_1", false);
    if (!_renderNode) return;
    // Sideways between -200 and 200, upward between 200 and 450, and a fixed 600 in depth. Draws
    // of 0.75 and 0.4 give (100, 300, 600).
    const vexa::Vec3 away(vexa::random01() * 400.0f - 200.0f, 200.0f + vexa::random01() * 250.0f, 600.0f);
    vexa::MoveBy* fly = vexa::MoveBy::create3D(kKnockTime, away);
    vexa::CallFunc* gone =
        vexa::CallFunc::create(whileInWorld(this, [](CMonsterBomb* self) { self->leaveAfterDeath(false); }));
    // The callback comes second in the sequence, so the bomb leaves only after the whole flight.
    vexa::Sequence* flight = fly && gone ? vexa::Sequence::create({fly, gone}) : nullptr;
    if (!flight) return;
    flight->setTag(kKnockActionTag);
    _renderNode->runAction(flight);
}

void CMonsterBomb::leaveAfterDeath(bool fromSkeleton) {
    // The object stays in the world, unseen and without contacts, for reset to use again.
    if (_gameWorld && _gameWorld->type() == 2) {
        setPhyEnable(false);
        if (_renderNode) _renderNode->setVisible(false);
        _watch.clear();
        return;
    }
    // The end of the flight may remove the bomb at once; only the skeleton's event has to wait.
    if (!fromSkeleton) {
        if (_gameWorld) _gameWorld->removeGameObject(this, -1);
        return;
    }
    // Heard inside the skeleton's update: the bomb leaves on the next frame.
    if (vexa::Director* d = vexa::Director::getInstance())
        d->getScheduler()->performFunctionInMainThread(whileInWorld(this, [](CMonsterBomb* self) {
            if (self->_gameWorld) self->_gameWorld->removeGameObject(self, -1);
        }));
}

void CMonsterBomb::onPhyContactSeperate(vexa::PhysicsContact& contact) {
    MonsterContact c;
    if (!readContact(contact, &c) || !isPlayer(c.other)) return;
    if (c.mine->getTag() == kSensorTag) {
        CGameWorldObject* player = c.other;
        // Handles whose object is gone are dropped too, so a vanished player cannot keep the bomb
        // alert.
        _watch.erase(std::remove_if(_watch.begin(), _watch.end(),
                                    [player](const CWorldObjectHandle<CGameWorldObject>& h) {
                                        return !h.getAlive() || h.refersTo(player);
                                    }),
                     _watch.end());
        if (_watch.empty() && _phase == PHASE_ALERT) {
            _phase = PHASE_IDLE;
            // A frozen bomb keeps its pose; userTick returns it to relax_1 after the freeze, as
            // the phase is idle by then.
            if (!_frozen) playRest();
        }
        return;
    }
    if (!isAllPurposeCircle(c.theirs)) return;
    // The bomb is armed again as soon as the circle leaves; a dead one gets no new animation.
    _disarmed = false;
    if (_phase == PHASE_DEAD || !_skeleton) return;
    _skeleton->setAnimation(0, "gethit_3", false);
    _skeleton->addAnimation(0, _phase == PHASE_ALERT ? "relax_3" : "relax_1", true);
}

void CMonsterBomb::reset() {
    // The flight has to stop before the node is put back, or it would carry the bomb off again and
    // then take it out of the world.
    if (_renderNode) _renderNode->stopAllActions();
    returnToStartPosition();
    if (_skeleton) _skeleton->setAnimation(0, "relax_1", true);
    _disarmed = false;
    _phase = PHASE_IDLE;
    _watch.clear();
    // Both deaths switched the body off.
    setPhyEnable(true);
    if (_renderNode) {
        _renderNode->setVisible(true);
        // A knocked bomb was drawn above its layer's monsters.
        if (const int layer = CMapLayer::joinLayerGroup(this, nullptr))
            _renderNode->setLocalZOrder(CMapLayer::actorZOrderOfLayer(layer));
    }
}
