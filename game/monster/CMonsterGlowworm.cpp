/*
 * Floats a collectable along a closed spline and turns the player's touch into one event. init
 * hangs the body on the skeleton and reads the travel time before it builds the path, because
 * runPath bakes _moveTime into its action. After that the action moves the skeleton, while a
 * scheduled step compares its x with _lastX to choose the facing. A time freeze changes the rate
 * of the running action instead of stopping it, so the place on the path is kept. _collected
 * blocks further touches until reset clears it.
 */
#include "game/monster/CMonsterGlowworm.h"

#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/monster/MonsterKinds.h"
#include "game/world/CGameWorld.h"
#include "game/world/CWorldObjectHandle.h"
#include "game/world/PhysicsCategory.h"

#include "engine/action/ActionSpline.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/action/Speed.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kWaypointPrefix = "movePos_";

/** N for a name "movePos_N" (N decimal digits), else -1. */
long long waypointNumber(const std::string& name) {
    const std::size_t n = std::char_traits<char>::length(kWaypointPrefix);
    // At least one character must follow the prefix: "movePos_12" gives 12 and "movePos_007" gives
    // 7, while "movePos_" and "movePos_1a" give -1.
    if (name.size() <= n || name.compare(0, n, kWaypointPrefix) != 0) return -1;
    long long v = 0;
    for (std::size_t i = n; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        v = std::min<long long>(v * 10 + (name[i] - '0'), 1000000000LL); // long runs saturate
    }
    return v;
}

} // namespace

bool CMonsterGlowworm::init(vexa::Node* node) {
    _kind = findMonsterKind(MT_GLOWWORM);
    if (!node || !_kind) return false;
    setRenderNode(node);
    if (!createSkeleton(0)) return false;
    vexa::PhysicsShapePolygon* shape = createBodyShape(0.0f, 0.0f, 1.0f);
    vexa::PhysicsBody* body = shape ? vexa::PhysicsBody::create() : nullptr;
    if (!body) return false;
    shape->setCategoryBitmask(PHY_CATEGORY_MONSTER);
    // With no collision bits the touch is reported to the contact callback without asking for a
    // physical push.
    shape->setCollisionBitmask(0);
    shape->setContactTestBitmask(PHY_CATEGORY_PLAYER);
    body->addShape(shape);
    body->setDynamic(true);
    body->setRotationEnable(false);
    body->setGravityEnable(false);
    // The body rides on the skeleton, which the path moves.
    initPhy(_skeleton.get(), body, 0);
    _skeleton->setAnimation(0, "move", true);
    listenToGameEvents();

    const MonsterParams params = parseMonsterParam(node);
    auto time = params.find("moveTime");
    double seconds = 0.0;
    // A missing, unreadable, zero, negative or huge value leaves the default of 5 seconds in
    // place; NaN fails both comparisons and is dropped too.
    if (time != params.end() && parseDecimal(time->second, seconds) && seconds > 0.0 && seconds < 1e6)
        _moveTime = static_cast<float>(seconds);
    initMovePath();
    _lastX = 0.0f;
    node->schedule(whileInWorld(this, [](CMonsterGlowworm* self, float) { self->updateFacing(); }),
                   kFacingKey);
    return true;
}

// With the skeleton at (0, 0), "movePos_3" at (50, 20) and "movePos_1" at (100, 0), _path becomes
// (0, 0), (100, 0), (50, 20), (0, 0).
void CMonsterGlowworm::initMovePath() {
    _path.clear();
    if (!_renderNode || !_skeleton) return;
    // Gathered first and detached in a later loop, so that the child list does not change while it
    // is walked. Equal numbers keep their child order, as the sort is stable.
    std::vector<std::pair<long long, vexa::Node*>> waypoints;
    for (vexa::Node* child : _renderNode->getChildren()) {
        const long long n = waypointNumber(child->getName());
        if (n >= 0) waypoints.emplace_back(n, child);
    }
    // In the order of their numbers; numbers that skip some are taken as they are.
    std::stable_sort(waypoints.begin(), waypoints.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<vexa::Vec2> points;
    for (auto& [n, child] : waypoints) {
        // The position is read before the removal, which may free the node.
        points.push_back(child->getPosition());
        child->removeFromParent();
    }
    if (points.empty()) return;
    const vexa::Vec2 start = _skeleton->getPosition();
    _path.push_back(start);
    _path.insert(_path.end(), points.begin(), points.end());
    _path.push_back(start);
    runPath();
}

// Each step is built only if the one before succeeded, so a failed creation leaves the glow-worm
// hovering. Tension 0 makes a smooth curve through the points; with a _moveTime of 5 a full round
// lasts 10 seconds.
void CMonsterGlowworm::runPath() {
    if (_path.empty() || !_skeleton) return;
    vexa::CardinalSplineBy* there = vexa::CardinalSplineBy::create(_moveTime, _path, 0.0f);
    vexa::CardinalSplineBy* back = there ? there->reverse() : nullptr;
    vexa::Sequence* round = back ? vexa::Sequence::create({there, back}) : nullptr;
    vexa::RepeatForever* forever = round ? vexa::RepeatForever::create(round) : nullptr;
    // Speed wraps the whole repetition, so one tagged action controls the rate. A path started
    // during a freeze stands still at rate 0 until the freeze ends.
    vexa::Speed* speed = forever ? vexa::Speed::create(forever, _frozen ? 0.0f : 1.0f) : nullptr;
    if (!speed) return;
    speed->setTag(kPathActionTag);
    _skeleton->runAction(speed);
}

// _lastX moves only when the threshold is passed, which lets slow drift add up: from 10, an x of
// 10.6 changes nothing, while 11.2 turns it right and is stored.
void CMonsterGlowworm::updateFacing() {
    if (!_skeleton || !_renderNode) return;
    const float x = _skeleton->getPositionX();
    const float scale = std::fabs(_renderNode->getScaleX());
    // Small moves change nothing until they add up to more than a pixel.
    if (std::fabs(std::fabs(x) - std::fabs(_lastX)) <= 1.0f) return;
    if (x > _lastX) {
        _skeleton->setScaleX(-scale); // facing right
        _lastX = x;
    } else if (x < _lastX) {
        _skeleton->setScaleX(scale);
        _lastX = x;
    }
}

bool CMonsterGlowworm::onUserEvent(USER_EVENTDATA e) {
    if (applyTimeFreeze(e) && _skeleton) {
        // A hovering glow-worm has no action with this tag; the cast then gives null and nothing
        // is set.
        if (auto* speed = dynamic_cast<vexa::Speed*>(_skeleton->getActionByTag(kPathActionTag)))
            speed->setSpeed(_frozen ? 0.0f : 1.0f);
    }
    return false;
}

void CMonsterGlowworm::onEnterGameWorld() {
    enterMapLayer();
}

bool CMonsterGlowworm::onPhyContactBegin(vexa::PhysicsContact& contact) {
    MonsterContact c;
    if (!readContact(contact, &c) || !isPlayer(c.other)) return false;
    // Collected once: its body goes after this step.
    if (_collected) return false;
    // The event goes out first: if it is refused, the glow-worm stays uncollected and a later
    // contact can try again.
    if (!sendMonsterEvent(c.other, UEV_MONSTER_GLOWWORM, true)) return false;
    _collected = true;
    setPhyEnable(false);
    if (_gameWorld && _gameWorld->type() == 2) {
        if (_renderNode) _renderNode->setVisible(false);
    } else if (_gameWorld) {
        _gameWorld->removeGameObject(this, -1);
    }
    return false;
}

// The old action is stopped before the skeleton goes home, or it would go on moving it. _path is
// reused because its waypoint nodes left the layout in initMovePath.
void CMonsterGlowworm::reset() {
    if (_skeleton) {
        _skeleton->stopAllActions();
        _skeleton->setPosition3D(vexa::Vec3());
    }
    _lastX = 0.0f;
    runPath();
    _collected = false;
    setPhyEnable(true);
    if (_renderNode) _renderNode->setVisible(true);
}
