/*
 * Runs the first boss as a cycle of hovering, rising and attacking, which a won level ends with
 * the dead state. Each unfrozen tick updates the hit areas, then the current state's step, then
 * the warning marker, which depends on where that step left the boss. The steps take a state time
 * of exactly 0 as their entry and do their one-time setup there. The marker hangs in the scene and
 * not under the boss, so the boss must take it down itself.
 */
#include "game/monster/bosses/CMonsterBoss.h"

#include "game/app/UserEventCodes.h"
#include "game/world/CGameWorld.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kWarningFile = "effect/boss.ExportJson";
constexpr const char* kWarningArmature = "boss";
constexpr const char* kWarningMovement = "state_2";
constexpr float kWarningY = 70.0f; // screen y of the marker
/** A seeded draw of 1 to 100 above this: the coin came up. */
constexpr int kHalf = 50;

// The values 51 to 100 pass, 50 of the 100, so both sides are equally likely.
bool coin() {
    return vexa::randomInt(1, 100) > kHalf;
}

float sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

} // namespace

CMonsterBoss::~CMonsterBoss() {
    // Covers a boss destroyed without removeFromWorld, which otherwise has already dropped the
    // marker and left this pointer null.
    if (_warning) _warning->removeFromParent();
}

// The base init calls this before it requests state 1, which is STATE_WAIT here. The steps capture
// this, so the table must not be copied to another boss.
void CMonsterBoss::initStateLogic(const vexa::ValueMap&) {
    _stateSteps[STATE_WAIT] = [this](float dt) { stepWait(dt, STATE_HOVER); };
    _stateSteps[STATE_HOVER] = [this](float dt) { stepHover(dt); };
    _stateSteps[STATE_RISE] = [this](float dt) { stepRise(dt); };
    _stateSteps[STATE_ATTACK] = [this](float dt) { stepAttack(dt); };
    _stateSteps[STATE_DEAD] = [this](float dt) { stepDead(dt); };
}

void CMonsterBoss::userTick(float dt) {
    if (!_renderNode) return;
    // The HUD's hint that the boss is below the screen, also while a freeze holds it.
    const vexa::Vec2 onScreen = getScreenPosition(_renderNode);
    // The waiting state (1) sends no signals. The flag makes each crossing count once: at y -5 the
    // first signal goes out, at exactly 0 nothing happens, and at 3 the second one goes out.
    if (_curState >= 2) {
        if (onScreen.y < 0.0f && !_belowScreen) {
            _belowScreen = true;
            postBossEvent(UEV_MONSTER_BOSS_BELOW);
        } else if (onScreen.y > 0.0f && _belowScreen) {
            _belowScreen = false;
            postBossEvent(UEV_MONSTER_BOSS_BACK);
        }
    }
    // A frozen boss keeps its marker as it was, shown or hidden, because the code below that
    // updates it is skipped.
    if (_frozen) return;
    CMonster::userTick(dt);
    updatePhyShape();
    updateState(dt);
    // Read again because the state step may have moved the node since the first reading. During a
    // rise, y -200 shows the marker and y -100 hides it.
    const vexa::Vec2 now = getScreenPosition(_renderNode);
    if (_curState == STATE_RISE && now.y < kWarningBelow)
        showWarning(now.x);
    else
        hideWarning();
}

bool CMonsterBoss::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() == UEC_GAME && e.getEventCodeInt() == UEV_GAME_STATE_CHANGED) {
        if (_gameWorld && _gameWorld->getGameState() == EGS_WON) changeState(STATE_DEAD);
        return false;
    }
    return CMonsterBossBase::onUserEvent(e);
}

void CMonsterBoss::stepHover(float dt) {
    if (_stateTime == 0.0f) {
        playLoopUnlessCurrent("relax");
        _hoverTimer = 10.0f + 5.0f * vexa::random01();
    }
    _hoverTimer -= dt;
    vexa::Vec2 p = _renderNode->getPosition();
    const float dx = getToPlayerVec2().x;
    // Within 60 px to either side it stays put, which keeps it from swinging back and forth over
    // the player. Beyond that it drifts at 250 * 0.3 = 75 px a second.
    if (std::fabs(dx) > 60.0f) p.x += sign(dx) * _horizontalSpeed * 0.3f * dt;
    // Fallen below the screen, it climbs back: fast from far below, slower as it arrives.
    const float y = screenY();
    if (y <= -40.0f) {
        float speed = _verticalSpeed;
        // At y -300 the speed is the full 1250 and at -150 it is 625. At -45 the formula gives
        // 187.5, so the floor of 200 takes over and the climb never crawls.
        if (std::fabs(y) <= 300.0f) speed = std::max(200.0f, _verticalSpeed * std::fabs(y) / 300.0f);
        p.y += speed * dt;
    }
    _renderNode->setPosition(p);
    if (_hoverTimer <= 0.0f) {
        _hoverTimer = 10.0f;
        changeState(STATE_RISE);
    }
}

// The target is picked once on entry and does not follow the player afterwards. Only its height is
// used; the boss rises straight up.
void CMonsterBoss::stepRise(float dt) {
    if (_stateTime == 0.0f) {
        playLoopUnlessCurrent("move");
        const vexa::Vec2 toPlayer = getToPlayerVec2();
        // A boss level with the player or above has no target and goes on to attack after the
        // first second.
        _hasTarget = toPlayer.y > 0.0f;
        if (_hasTarget) {
            const vexa::Vec2 player = getPlayerGameWorldPos();
            // The target lies 10 to 350 above the player's height at this moment.
            _target = vexa::Vec2(player.x, player.y + 10.0f + 340.0f * vexa::random01());
        }
    }
    // The boss holds its place for the first second, which leaves time for the warning marker to
    // be seen before it moves.
    if (_stateTime <= 1.0f) return;
    if (_hasTarget && getBossGameWorldPos().y < _target.y) {
        // The cap makes the starting speed of 1250 count as 1000, so a target 700 px up takes
        // about 0.7 s.
        _renderNode->setPositionY(_renderNode->getPositionY() + std::min(_verticalSpeed, 1000.0f) * dt);
        return;
    }
    changeState(STATE_ATTACK);
}

void CMonsterBoss::stepAttack(float) {
    if (_stateTime == 0.0f) _attackStep = 0;
    ++_attackStep;
    if (_attackStep == 1 || !_skeleton) return; // the attack is chosen on the second step
    if (_attackStep == 2) {
        const float dx = getToPlayerVec2().x;
        if (std::fabs(dx) > 20.0f) {
            // The arm on the player's side strikes, once or twice.
            const char* strike = dx > 0.0f ? "attack_1" : "attack_2";
            // The strike replaces what is playing and the rest is queued behind it. The looping
            // "relax" must come last: its name becoming current is how the end of the attack is
            // noticed.
            _skeleton->setAnimation(0, strike, false);
            if (coin()) _skeleton->addAnimation(0, strike, false);
            _skeleton->addAnimation(0, "relax", true);
            return;
        }
        // Straight above or below the player: up to two strikes of either arm, maybe none.
        int picked = 0;
        // Each draw adds a strike half the time, so none comes up in a quarter of the cases, one
        // in half and two in a quarter. The first strike replaces the current animation and a
        // second one queues.
        for (int draw = 0; draw < 2; ++draw) {
            if (!coin()) continue;
            const char* strike = coin() ? "attack_1" : "attack_2";
            if (picked++ == 0)
                _skeleton->setAnimation(0, strike, false);
            else
                _skeleton->addAnimation(0, strike, false);
        }
        if (picked > 0)
            _skeleton->addAnimation(0, "relax", true);
        else
            _skeleton->setAnimation(0, "relax", true);
        return;
    }
    // The time limit matters most when no strike was drawn: "relax" then plays from the start, and
    // without the limit the attack would end on the next step.
    if (getCurAnimationName() == "relax" && _stateTime > 3.5f) changeState(STATE_HOVER);
}

// No step leads out of this state, so a dead boss stays dead.
void CMonsterBoss::stepDead(float dt) {
    if (_stateTime == 0.0f) {
        setPhyEnable(false);
        postBossEvent(UEV_MONSTER_BOSS_DIED);
        if (_skeleton) {
            _skeleton->setAnimation(0, "dead", false);
            _skeleton->addAnimation(0, "down", true);
        }
        return;
    }
    // It stays in place while "dead" plays and sinks once the "down" loop has taken over.
    if (getCurAnimationName() == "down")
        _renderNode->setPositionY(_renderNode->getPositionY() - kSinkSpeed * dt);
    // The sinking alone is enough to reach this: from level with a player who stands still, 1200
    // px at 200 a second take 6 s. The flag keeps the removal to a single request.
    if (!_leaving && getToPlayerVec2().y > 1200.0f && _gameWorld) {
        _leaving = true;
        _gameWorld->removeGameObject(this, -1);
    }
}

vexa::Armature* CMonsterBoss::getShownWarning() const {
    return _warning && _warning->getParent() && _warning->isVisible() ? _warning.get() : nullptr;
}

void CMonsterBoss::showWarning(float screenX) {
    vexa::Scene* scene = _renderNode ? _renderNode->getScene() : nullptr;
    if (!scene) return;
    if (!_warning) {
        vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
        vexa::Armature* marker = arms && arms->addArmatureFileInfo(kWarningFile)
                                     ? vexa::Armature::create(kWarningArmature)
                                     : nullptr;
        // The pointer stays null when the marker cannot be made, so the next tick of the rise
        // tries again.
        if (!marker) return;
        marker->setScale(2.0f);
        marker->getAnimation()->play(kWarningMovement, -1, 1);
        _warning = marker;
    }
    // After a scene change the marker moves to the new scene. It must leave its old parent first,
    // and the reference held in _warning keeps it alive in between.
    if (_warning->getParent() != scene) {
        _warning->removeFromParent();
        scene->addChild(_warning.get(), 100);
    }
    _warning->setVisible(true);
    _warning->setPosition(vexa::Vec2(screenX, kWarningY));
}

void CMonsterBoss::hideWarning() {
    // The marker is only made invisible and stays in the scene, ready for the next rise.
    if (_warning && _warning->isVisible()) _warning->setVisible(false);
}

void CMonsterBoss::removeFromWorld() {
    // The marker lives in the scene, not under the boss: it goes with the boss.
    if (_warning) {
        _warning->removeFromParent();
        _warning.reset();
    }
    CMonsterBossBase::removeFromWorld();
}
