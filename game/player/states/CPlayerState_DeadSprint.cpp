/*
 * Turns the event's speed, time and angle into one eased flight on the render node, whose last
 * step sends "deadSprintEnd". The entry keeps the rotation and the sound's id, which exitState
 * needs to undo the turn and silence the flight. A change of time speed retimes the running action
 * rather than starting a new one.
 */
#include "game/player/states/CPlayerState_DeadSprint.h"

#include "game/player/CPlayer.h"
#include "game/player/states/PlayerStateActions.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"
#include "engine/audio/EffectEngine.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <new>

CPlayerState* CPlayerState_DeadSprint::create() {
    return new (std::nothrow) CPlayerState_DeadSprint();
}

bool CPlayerState_DeadSprint::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    CPlayer* player = _player;
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    if (!node) return true;
    player->playAnimation("sprint");
    _savedRotation = node->getRotation();

    const vexa::Value& data = e.getEventData();
    const vexa::ValueMap empty;
    const vexa::ValueMap& map = data.getType() == vexa::Value::Type::MAP ? data.asValueMap() : empty;
    const float speed = vexa::valueForKey(map, "speed").asFloat();
    _duration = vexa::valueForKey(map, "time").asFloat();
    // Written as a negation so that NaN fails it as well; a negative, NaN or infinite time gives a
    // flight of 0 seconds.
    if (!(_duration >= 0.0f) || !std::isfinite(_duration)) _duration = 0.0f;
    const float degrees = vexa::valueForKey(map, "rotateDeg").asFloat();
    const float distance = speed * _duration;
    // The angle counts from straight up, positive towards +x. Speed 600 for 2 seconds is a
    // distance of 1200: at 0 degrees the move is (0, 1200), at 30 degrees about (600, 1039). A
    // distance that is not finite gives no move.
    const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
    _move = std::isfinite(distance) ? vexa::Vec2(distance * std::sin(radians), distance * std::cos(radians))
                                    : vexa::Vec2::ZERO;
    if (vexa::Node* inside = player->getInsideNode()) {
        inside->setRotation(degrees + _savedRotation);
        inside->stopActionByTag(kInsideActionTag);
    }

    // A jump height of 0 makes this a straight move.
    auto* flight = vexa::Sequence::create({
        vexa::JumpBy::create(_duration, _move, 0.0f, 1),
        playerstate::sendLater(player, "deadSprintEnd"),
    });
    playerstate::runTimedAction(player, vexa::EaseBezierAction::create(flight, 0.0f, 0.73f, 1.0f, 1.0f),
                                kActionTag);
    player->openSprintEffect(kEffectType);
    if (vexa::EffectEngine* fx = vexa::EffectEngine::getInstance())
        _soundId = fx->playEffect("item9_1.ogg", false, 1.0f, 0.0f, 1.0f);
    return true;
}

void CPlayerState_DeadSprint::exitState() {
    playerstate::stopTaggedAction(_player, kActionTag);
    if (_player) {
        if (vexa::Node* inside = _player->getInsideNode()) inside->setRotation(_savedRotation);
        _player->closeSprintEffect(kEffectType);
    }
    // The id is cleared after use, so a later exit without a new sound does not stop anything by
    // an old id.
    if (_soundId != 0) {
        if (vexa::EffectEngine* fx = vexa::EffectEngine::getInstance())
            if (fx->isEffectPlaying(_soundId)) fx->stopEffect(_soundId);
        _soundId = 0;
    }
    CPlayerState::exitState();
}

bool CPlayerState_DeadSprint::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (name == "playerHurt") return true;
    if (name == "Event_timeSpeedChange") {
        playerstate::retimeAction(_player, kActionTag);
        return true;
    }
    return CPlayerState::onPlayerEvent(name, e);
}
