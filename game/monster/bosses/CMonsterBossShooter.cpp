/*
 * Runs the behaviour the bottom-edge bosses share: each unfrozen tick moves the hit areas to the
 * current pose, then runs one state step. The steps move the render node directly by speed times
 * dt, and a state change they request takes effect at the next updateState. Shooting is driven by
 * animation: stepAttack starts a wave through playWave, the skeleton's events make the subclass
 * call launch, and the name of the current animation tells stepAttack when the wave is over.
 */
#include "game/monster/bosses/CMonsterBossShooter.h"

#include "game/map/CMapLayer.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/CGameWorld.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace {

float sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

} // namespace

void CMonsterBossShooter::initStateLogic(const vexa::ValueMap&) {
    // Waiting and entering happen once; afterwards hover and attack request each other in turn.
    _stateSteps[STATE_WAIT] = [this](float dt) { stepWait(dt, STATE_ENTER); };
    _stateSteps[STATE_ENTER] = [this](float dt) { stepEnter(dt); };
    _stateSteps[STATE_HOVER] = [this](float dt) { stepHover(dt); };
    _stateSteps[STATE_ATTACK] = [this](float dt) { stepAttack(dt); };
}

bool CMonsterBossShooter::initExtras() {
    vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
    if (arms) arms->addArmatureFileInfo(kEffectFile);
    listenToShots();
    _skeleton->setStartListener(
        whileInWorld(this, [](CMonsterBossShooter* self, vexa::SkeletonTrackEntry* entry) {
            // The alert is looked up when an animation starts, not when the listener is set,
            // because it is created further down and stays null if its file fails to load.
            if (!entry || entry->getTrackIndex() != 0 || !self->_alert) return;
            if (self->alertsOn(entry->getAnimationName())) self->_alert->getAnimation()->play("state", -1, 0);
        }));
    vexa::Armature* alert =
        arms && arms->addArmatureFileInfo(kAlertFile) ? vexa::Armature::create(kAlertArmature) : nullptr;
    if (alert) {
        _alert = alert;
        alert->setPosition(alertPosition());
        _renderNode->addChild(alert, 100);
    }
    return true;
}

void CMonsterBossShooter::userTick(float dt) {
    // Returning before the base tick also stops the state clock, so a freeze lengthens the current
    // state instead of using it up.
    if (_frozen) return;
    CMonster::userTick(dt);
    updatePhyShape();
    updateState(dt);
}

void CMonsterBossShooter::stepEnter(float dt) {
    const float y = screenY();
    // The 10 px window leaves room for a whole step to land in it: at the slowest speed, 200 px/s,
    // a 60 Hz tick moves about 3 px.
    if (y > -5.0f && y < 5.0f) {
        onArrived();
        changeState(STATE_HOVER);
    } else if (y <= -5.0f) {
        // Fast from far below, slower as it arrives; above the bottom it waits for the scroll.
        float speed = kEnterSpeed;
        // Slows in proportion to the distance left: 750 px/s at 150 px below, and the 200 px/s
        // floor from 40 px on, so it does not creep toward the edge.
        if (std::fabs(y) <= 300.0f) speed = std::max(200.0f, kEnterSpeed * std::fabs(y) / 300.0f);
        _renderNode->setPositionY(_renderNode->getPositionY() + speed * dt);
    }
}

void CMonsterBossShooter::follow(float dx, float dt) {
    // The 50 px dead zone keeps the boss from twitching left and right once it is roughly lined
    // up.
    if (std::fabs(dx) > 50.0f)
        _renderNode->setPositionX(_renderNode->getPositionX() + sign(dx) * kFollowSpeed * dt);
}

void CMonsterBossShooter::pinToScreenBottom() {
    vexa::Node* parent = _renderNode->getParent();
    if (!parent) return;
    const vexa::Vec2 onScreen = getScreenPosition(_renderNode);
    const vexa::Vec2 bottom(onScreen.x, 0.0f);
    // The screen bottom in the space the render node moves in: through the scene's camera (the
    // view may scroll by the camera or by the world's root), on the node's own plane.
    vexa::Scene* scene = _renderNode->getScene();
    const vexa::Camera* camera = scene ? scene->getDefaultCamera() : nullptr;
    vexa::Vec2 inParent = parent->convertToNodeSpace(bottom);
    // With a camera its result replaces the plain conversion, which stands only when the scene has
    // none.
    if (camera) camera->screenToNodeSpace(bottom, parent, &inParent);
    _renderNode->setPositionY(inParent.y);
}

void CMonsterBossShooter::stepHover(float dt) {
    if (_stateTime == 0.0f) {
        playLoopUnlessCurrent("relax_1");
        _hoverTimer = 10.0f + 5.0f * vexa::random01();
    }
    // With the player 300 px to the right and a gun offset of 185, dx is 115 and the boss moves
    // right until the gun is within 50 px of the player.
    follow(getToPlayerVec2().x - gunOffsetX(), dt);
    // Repeated every step because the view keeps scrolling; a single placement would leave the
    // boss behind.
    pinToScreenBottom();
    _hoverTimer -= dt;
    if (_hoverTimer <= 0.0f) {
        _hoverTimer = 10.0f;
        changeState(STATE_ATTACK);
    }
}

void CMonsterBossShooter::stepAttack(float dt) {
    pinToScreenBottom();
    if (_stateTime == 0.0f) _wave = 0;
    if (!_skeleton) return;
    switch (_wave) {
    case 0:
        playWave(1);
        _waitTime = 0.0f;
        _wave = 1;
        break;
    case 1:
        // Time counts only while the wait animation is current, so the pause begins after both
        // queued attacks have played out.
        if (getCurAnimationName() == waitAnimation()) _waitTime += dt;
        follow(getToPlayerVec2().x, dt);
        // The small tolerance absorbs rounding in the summed dt, which could otherwise cost one
        // more tick.
        if (_waitTime >= kWaveWait - 1e-6f) {
            playWave(2);
            _waitTime = 0.0f;
            _wave = 2;
        }
        break;
    default:
        // The second wave has no pause of its own: hovering is requested as soon as its wait
        // animation comes up.
        if (getCurAnimationName() == waitAnimation()) changeState(STATE_HOVER);
        break;
    }
}

bool CMonsterBossShooter::launch(CGameWorldObject* shot, vexa::Node* shotNode, const vexa::Vec2& at) {
    CMapLayer* layer = CMapLayer::getInMapLayer(this);
    vexa::Node* into = layer ? layer->getSectionRoot() : nullptr;
    if (!shot || !shotNode || !into || !_renderNode) return false;
    // Converting through world space into the section root detaches the shot from the boss, so it
    // does not move along when the boss follows the player.
    shotNode->setPosition(into->convertToNodeSpaceAR(_renderNode->convertToWorldSpaceAR(at)));
    shotNode->setLocalZOrder(_renderNode->getLocalZOrder() + 100);
    layer->addGameObject(shot);
    return true;
}
