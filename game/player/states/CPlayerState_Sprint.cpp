/*
 * Turns the event's figures, or the role's jump figures, into one straight relative move on the
 * render node, followed in the same action by "sprintEnd". prepareState and onPlayerEvent decide
 * by the stored sprint type, which enterState sets and exitState clears. Whatever enterState
 * changes on the player, the inner node's turn, the effect and the start sound, exitState takes
 * back.
 */
#include "game/player/states/CPlayerState_Sprint.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/player/CPlayer.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/states/PlayerStateActions.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"
#include "engine/audio/EffectEngine.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <new>

namespace {

// The start sprints that no other sprint may cut short.
bool isStartSprint(SPRINT_TYPE t) {
    return t == SPRINT_SMALL || t == SPRINT_SUPER;
}

// The sprints during which nothing hurts.
bool isProtecting(SPRINT_TYPE t) {
    return t == SPRINT_ITEM || t == SPRINT_SMALL || t == SPRINT_SUPER;
}

} // namespace

CPlayerState* CPlayerState_Sprint::create() {
    return new (std::nothrow) CPlayerState_Sprint();
}

bool CPlayerState_Sprint::prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) {
    CPlayerState::prepareState(player, name, e);
    // This object is the sprint state, so a running sprint is this one.
    const bool sprinting = _stateSys && _stateSys->getCurState() == this;
    // The stored type is still that of the running sprint here, because enterState has not
    // overwritten it yet. A running plain, item or slide way sprint may therefore be replaced by a
    // new one.
    return !(sprinting && isStartSprint(_sprintType));
}

bool CPlayerState_Sprint::enterState(USER_EVENTDATA e) {
    CPlayerState::enterState(e);
    CPlayer* player = _player;
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    if (!node) return true;
    player->playAnimation("sprint");
    // Taken before the inner node is turned, since exitState gives it back to that node.
    _savedRotation = node->getRotation();

    const vexa::Value& data = e.getEventData();
    if (data.getType() == vexa::Value::Type::MAP) {
        const vexa::ValueMap& map = data.asValueMap();
        const float speed = vexa::valueForKey(map, "speed").asFloat();
        _duration = vexa::valueForKey(map, "time").asFloat();
        const float degrees = vexa::valueForKey(map, "rotateDeg").asFloat();
        const auto type = map.find("sprintType");
        // A map without "sprintType" gives SPRINT_NONE, not SPRINT_PLAIN.
        _sprintType = type == map.end() ? SPRINT_NONE : static_cast<SPRINT_TYPE>(type->second.asInt());
        // Straight up, turned clockwise by the angle.
        const float distance = speed * _duration;
        const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
        // The angle counts from the vertical, so sine goes to x and cosine to y: 700 for 1.5 s
        // gives (0, 1050) at 0 degrees and about (1050, 0) at 90.
        _move = vexa::Vec2(distance * std::sin(radians), distance * std::cos(radians));
        if (vexa::Node* inside = player->getInsideNode()) {
            inside->setRotation(degrees + _savedRotation);
            inside->stopActionByTag(kInsideActionTag);
        }
    } else {
        const PLAYER_CONFIGDATA* role = player->getPlayerConfig();
        const float height = role ? role->jumpHeight : 0.0f;
        _move = vexa::Vec2(0.0f, height);
        _duration = playerstate::travelTime(height, role ? role->jumpSpeed : 0.0f);
        _sprintType = SPRINT_PLAIN;
    }
    // The negated comparison also catches NaN, which a plain "< 0" would let through; negative and
    // infinite times become 0 as well.
    if (!(_duration >= 0.0f) || !std::isfinite(_duration)) _duration = 0.0f;

    // A jump height of 0 makes JumpBy a straight line. The event is the second step, so it goes
    // out only once the move is complete.
    auto* flight = vexa::Sequence::create({
        vexa::JumpBy::create(_duration, _move, 0.0f, 1),
        playerstate::sendLater(player, "sprintEnd"),
    });
    // A slide way sprint follows its own curve; the others start fast and slow down towards the
    // end.
    vexa::ActionInterval* eased = _sprintType == SPRINT_SLIDEWAY
                                      ? static_cast<vexa::ActionInterval*>(
                                            vexa::EaseBezierAction::create(flight, 0.0f, 0.73f, 1.0f, 1.0f))
                                      : vexa::EaseSineOut::create(flight);
    playerstate::runTimedAction(player, eased, kActionTag);
    player->openSprintEffect(_sprintType);

    if (_sprintType == SPRINT_ITEM) {
        playerstate::playSound("item3.ogg");
    } else if (isStartSprint(_sprintType)) {
        // Only this voice is remembered, so that exitState can silence it when the sprint ends
        // early; the item's sound plays out by itself.
        if (vexa::EffectEngine* fx = vexa::EffectEngine::getInstance())
            _soundId = fx->playEffect("item9_1.ogg", false, 1.0f, 0.0f, 1.0f);
    }
    return true;
}

void CPlayerState_Sprint::exitState() {
    // Stopping the sequence before its last step also keeps a sprint that was cut short from
    // sending "sprintEnd" into the next state.
    playerstate::stopTaggedAction(_player, kActionTag);
    if (_player) {
        if (vexa::Node* inside = _player->getInsideNode()) inside->setRotation(_savedRotation);
        // Needs the type the effect was opened with, so the reset to SPRINT_NONE has to come after
        // it.
        _player->closeSprintEffect(_sprintType);
    }
    _sprintType = SPRINT_NONE;
    // Voices are never reused, so a voice that ended meanwhile stops nothing else.
    if (_soundId != 0) {
        if (vexa::EffectEngine* fx = vexa::EffectEngine::getInstance())
            if (fx->isEffectPlaying(_soundId)) fx->stopEffect(_soundId);
        _soundId = 0;
    }
    CPlayerState::exitState();
}

bool CPlayerState_Sprint::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (name == "Event_timeSpeedChange") {
        playerstate::retimeAction(_player, kActionTag);
        return true;
    }
    // The base class is not asked about a hurt: true swallows it here, false reports it as not
    // handled.
    if (name == "playerHurt") return isProtecting(_sprintType);
    return CPlayerState::onPlayerEvent(name, e);
}
