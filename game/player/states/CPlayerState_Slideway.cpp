/*
 * Carries the player round the centre of a chute and then throws it out as a sprint. prepareState
 * decides whether a chute may take over, and enterState copies the chute's speeds so that they
 * outlast it. Each tick leans the inner node, pulls the player towards the ride circle and turns
 * it about the centre, adding up the angle. leave turns that angle and the last lean into the data
 * of the sprint event. The chute is known both by a weak handle, for use, and by its bare address,
 * for comparison.
 */
#include "game/player/states/CPlayerState_Slideway.h"

#include "game/app/UserEventCodes.h"
#include "game/map/terrain/CBlock_slideway.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/SPRINT_TYPE.h"
#include "game/player/states/CPlayerState_Sprint.h"
#include "game/player/states/PlayerStateActions.h"

#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// The chute a 2010 or 2011 event names, as an address (not followed).
const void* chuteOf(const USER_EVENTDATA& e) {
    // The type is checked first, since event data may hold something other than a pointer; null
    // then stands for no chute.
    const vexa::Value& data = e.getEventData();
    return data.getType() == vexa::Value::Type::POINTER ? data.asPointer() : nullptr;
}

// The centre of a block, in the space of the player's render node's parent.
vexa::Vec2 centreIn(const vexa::Node* space, const vexa::Node* block) {
    // The two nodes may have different parents, so the position goes through world space before it
    // can be compared with the player's.
    const vexa::Node* parent = block->getParent();
    const vexa::Vec2 world =
        parent ? parent->convertToWorldSpace(block->getPosition()) : block->getPosition();
    return space ? space->convertToNodeSpace(world) : world;
}

} // namespace

CPlayerState* CPlayerState_Slideway::create() {
    return new (std::nothrow) CPlayerState_Slideway();
}

float CPlayerState_Slideway::exitTimeFactor(float degrees) {
    // A longer ride gives a longer sprint, within limits: 20 degrees give 0.4, 70 give 0.7 and 150
    // give 1. The sign of the turn does not count, and a value that is not finite gives 1.
    const float f = std::fabs(degrees) / 100.0f;
    return std::isfinite(f) ? std::clamp(f, 0.4f, 1.0f) : 1.0f;
}

bool CPlayerState_Slideway::prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) {
    CPlayerState::prepareState(player, name, e);
    CPlayerState* cur = _stateSys ? _stateSys->getCurState() : nullptr;
    if (!cur) return true;
    if (cur->getStateType() == PS_SPRINT) {
        const SPRINT_TYPE t = static_cast<CPlayerState_Sprint*>(cur)->getSprintType();
        // Of the sprints, only a plain one or one thrown out by a chute may be cut short by a
        // ride.
        if (t != SPRINT_PLAIN && t != SPRINT_SLIDEWAY) return false;
    }
    // While riding, the same chute's event is refused, which would otherwise restart the ride and
    // zero the turned angle; another chute may take over.
    if (cur == this) return chuteOf(e) != _slidewayId;
    return true;
}

bool CPlayerState_Slideway::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    playerstate::playSound("terrain_8.ogg");
    if (_player) _player->playAnimation("slideway");
    _slidewayId = chuteOf(e);
    // Only a chute sends 2010, with itself as the data.
    auto* chute = e.getEventCodeInt() == UEV_BLOCK_SLIDEWAY_BEGIN && e.getEventClass() == UEC_BLOCK
                      ? static_cast<CBlock_slideway*>(const_cast<void*>(_slidewayId))
                      : nullptr;
    _slideway = CWorldObjectHandle<CBlock_slideway>(chute);
    // An address from any other event is dropped, so a set id means that a real chute was entered.
    if (!chute) _slidewayId = nullptr;
    _rotateSpeed = chute ? chute->getRotateSpeed() : CBlock_slideway::kDefaultRotateSpeed;
    _outSpeed = chute ? chute->getOutSprintSpeed() : CBlock_slideway::kDefaultOutSprintSpeed;
    _outTime = chute ? chute->getOutSprintTime() : CBlock_slideway::kDefaultOutSprintTime;
    _reversed = chute && chute->isReversed();
    _turnedAngle = 0.0f;
    return true;
}

void CPlayerState_Slideway::exitState() {
    // The lean belongs to the ride and would otherwise carry over into the next state.
    if (_player)
        if (vexa::Node* inside = _player->getInsideNode()) inside->setRotation(0.0f);
    _slideway = CWorldObjectHandle<CBlock_slideway>();
    _slidewayId = nullptr;
    CPlayerState::exitState();
}

bool CPlayerState_Slideway::stateTick(float dt) {
    CPlayer* player = _player;
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    if (!node) return true;
    CBlock_slideway* chute = _slideway.get();
    vexa::Node* chuteNode = chute ? chute->getRenderNode() : nullptr;
    if (!chuteNode) {
        // The chute left the world under the player: the ride ends here.
        if (_slidewayId) {
            // Cleared before leaving, so the loss of the chute is acted on once and not on each
            // following tick.
            _slidewayId = nullptr;
            leave();
        }
        return true;
    }
    const vexa::Vec2 c = centreIn(node->getParent(), chuteNode);
    vexa::Vec2 p = node->getPosition();

    const vexa::Vec2 d = p - c;
    const float distance = d.length();
    // At the very centre there is no direction: lean as at the bottom and do not pull.
    const bool hasDirection = distance >= kMinDistance && std::isfinite(distance);
    const vexa::Vec2 u = hasDirection ? d * (1.0f / distance) : vexa::Vec2(0.0f, 1.0f);
    // The unit direction from the centre turned a quarter clockwise, which is the direction of
    // travel for a positive rotate speed.
    const vexa::Vec2 t(u.y, -u.x);
    const vexa::Vec2 r(0.0f, _reversed ? -1.0f : 1.0f);
    // The signed angle between the direction of travel and the reference axis, from their cross
    // and dot products. Left of the centre it is 0 and straight above it is 90, or -90 on a
    // reversed chute.
    const float lean = std::atan2(t.x * r.y - t.y * r.x, t.x * r.x + t.y * r.y) * kDegreesPerRadian;
    if (vexa::Node* inside = player->getInsideNode()) inside->setRotation(lean);

    if (hasDirection) {
        // Positive inside the circle, which pushes outwards, and negative outside, which pulls
        // inwards. With 3 units to go and a possible step of 5, the player moves 3.
        const float e = kRideRadius - distance;
        // The pull stops on the circle rather than stepping across it and back every frame.
        if (std::fabs(e) >= 1.0f) p += u * (std::copysign(std::min(dt * kPullSpeed, std::fabs(e)), e));
    }

    const float a = dt * _rotateSpeed;
    // Negated because a positive angle turns counter-clockwise in this formula: a quarter turn
    // takes the offset (100, 0) to (0, -100).
    const float radians = -a / kDegreesPerRadian;
    const vexa::Vec2 q = p - c;
    const float cs = std::cos(radians), sn = std::sin(radians);
    p = c + vexa::Vec2(q.x * cs - q.y * sn, q.x * sn + q.y * cs);
    node->setPosition(p);
    // Degrees, summed over the whole ride; leave scales the sprint time by them.
    _turnedAngle += a;
    return true;
}

bool CPlayerState_Slideway::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (name != "outSlideWay") return CPlayerState::onPlayerEvent(name, e);
    // An exit event from a chute other than the one being ridden must not end this ride. Without a
    // remembered chute, any exit event is accepted.
    if (_slidewayId && chuteOf(e) != _slidewayId) return false;
    return leave();
}

bool CPlayerState_Slideway::leave() {
    CPlayer* player = _player;
    if (!player) return false;
    vexa::Node* inside = player->getInsideNode();
    // Gathered before the event is sent, because exitState sets the rotation back to 0. After a
    // turn of 70 degrees, an out time of 0.5 becomes 0.35.
    vexa::ValueMap sprint{{"speed", vexa::Value(_outSpeed)},
                          {"time", vexa::Value(exitTimeFactor(_turnedAngle) * _outTime)},
                          {"rotateDeg", vexa::Value(inside ? inside->getRotation() : 0.0f)},
                          {"sprintType", vexa::Value(static_cast<int>(SPRINT_SLIDEWAY))}};
    // Keeps the player alive through the call, whatever handling the event does with other
    // references.
    vexa::RefPtr<CPlayer> keep(player);
    return player->onUserEvent(
        USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_SLIDEWAY_END, vexa::Value(std::move(sprint))));
}
