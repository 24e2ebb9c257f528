/*
 * Runs a ledge through one use: an accepted landing leads to touch, which switches the body off
 * and plays the breaking movement, and the completion of that movement leads to destorySelf. The
 * animation is thus the timer between breaking and leaving. How the pedal leaves depends on the
 * world's type and on what block, if any, wraps it. reset restores the flag, the animation, the
 * body and the visibility together.
 */
#include "game/map/pedals/CBlock_OncePedal.h"

#include "game/app/UserEventCodes.h"
#include "game/map/CBlockGroup.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/anim/Armature.h"
#include "engine/audio/EffectEngine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Node.h"

#include <new>
#include <string>

CBlock_OncePedal* CBlock_OncePedal::create() {
    auto* p = new (std::nothrow) CBlock_OncePedal();
    if (p) p->autorelease();
    return p;
}

bool CBlock_OncePedal::init(vexa::Node* node) {
    if (!CBlock_pedal::init(node)) return false;
    _armature = findArmature(node);
    if (!_armature) return false;
    // Only the end of "state_2" removes the pedal; the idle "state_1" comes through the same
    // callback and is ignored.
    _armature->getAnimation()->setMovementEventCallFunc(
        whileInWorld(this, [](CBlock_OncePedal* self, vexa::Armature*, vexa::MovementEventType type,
                              const std::string& name) {
            if (type == vexa::MovementEventType::COMPLETE && name == "state_2") self->destorySelf();
        }));
    _armature->getAnimation()->play("state_1");
    return true;
}

bool CBlock_OncePedal::initBody(vexa::Node* node) {
    vexa::Node* holder = node->getChildByName("Size_phy");
    if (!holder) return false;
    vexa::PhysicsBody* body =
        vexa::PhysicsBody::createBox(getBlockConSize(), vexa::PhysicsMaterial(0.0f, 1.0f, 1.0f));
    if (!body) return false;
    body->setDynamic(false);
    body->setCategoryBitmask(PHY_CATEGORY_MAP);
    body->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    initPhy(holder, body, 0);
    return true;
}

bool CBlock_OncePedal::onPhyContactBegin(vexa::PhysicsContact& contact) {
    vexa::PhysicsShape* mine = nullptr;
    CGameWorldObject* other = nullptr;
    float approach = 0.0f;
    if (!readContact(contact, &mine, &other, &approach) || !other) return false;
    // Level or separating contacts are let through, so a player can jump up through the ledge.
    if (approach >= 0.0f) return false;
    // A refused landing leaves the pedal whole, yet the contact still collides.
    if (sendBlockEvent(other, UEV_BLOCK_PEDAL_LAND, true)) touch();
    return true;
}

void CBlock_OncePedal::onPhyContactSeperate(vexa::PhysicsContact&) {}

void CBlock_OncePedal::touch() {
    if (vexa::EffectEngine* sfx = vexa::EffectEngine::getInstance()) {
        const bool terrain5 = _armature && _armature->getAnimation()->getAnimationName() == "terrain_5";
        sfx->playEffect(terrain5 ? "terrain5_1.ogg" : "terrain5_2.ogg");
    }
    _touched = true;
    // Off before the animation starts, so nothing can land again while the ledge is breaking.
    setPhyEnable(false);
    // Played without looping, because the removal waits for the movement to complete.
    if (_armature) _armature->getAnimation()->play("state_2", -1, 0);
}

void CBlock_OncePedal::destorySelf() {
    // touch has already done this on the usual path; repeated because this method is public and
    // can be called directly.
    setPhyEnable(false);
    CBaseMapBlock* whole = getWholeBlock();
    auto* group = whole != this ? dynamic_cast<CBlockGroup*>(whole) : nullptr;
    // In a world of type 2 nothing is removed from the world here: a pedal on its own is merely
    // hidden, which reset can undo, and a wrapped one leaves its group.
    if (_gameWorld && _gameWorld->type() == 2) {
        if (group) {
            group->removeInsideBlock(this);
        } else if (_renderNode) {
            _renderNode->setVisible(false);
        }
        return;
    }
    // A container holds blocks side by side: only this one goes, and the container leaves the
    // world with its last block. Carriers and blinkers wrap this one block and go with it.
    if (group && group->getBlockType() == MBT_CONTAINER) {
        // With three pedals in a container, breaking one leaves the other two standing.
        group->removeInsideBlock(this);
    } else if (_gameWorld) {
        // Removes the outer block, so a carrier does not go on travelling without its pedal; for
        // an unwrapped pedal that is the pedal itself.
        _gameWorld->removeGameObject(whole, -1);
    }
}

void CBlock_OncePedal::reset() {
    _touched = false;
    if (_armature) _armature->getAnimation()->play("state_1");
    setPhyEnable(true);
    // Undoes the hiding that destorySelf does in a world of type 2.
    if (_renderNode) _renderNode->setVisible(true);
}
