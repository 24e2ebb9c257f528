/*
 * Absorbs hurts for the player from a stock of hits, within a time limit and with a short grace
 * after a clean break. onPlayerEvent does the hit arithmetic and starts the break; stateTick runs
 * the clocks and decides when nothing protects any more. The end of the break animation comes back
 * through a call-back to onBreakPlayed, so either the tick or the call-back may ask for the end.
 * Both send "shieldEnd" and leave the cleaning up to exitState.
 */
#include "game/player/states/CPlayerState_ItemShield.h"

#include "game/player/CPlayer.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/states/CPlayerGlobalState.h"
#include "game/player/states/ItemSubStateParts.h"
#include "game/world/CWorldObjectHandle.h"

#include "engine/anim/Armature.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const itemstate::EffectLook kArm{CPlayerState_ItemShield::kArmName,
                                 "effect/item6_3.ExportJson",
                                 "item6_3",
                                 vexa::Vec2(0.0f, 40.0f),
                                 200,
                                 false,
                                 1.0f};

// The shield the player runs now, or null.
CPlayerState_ItemShield* shieldOf(CPlayer* player) {
    // Looked up by name at each call, so a call-back that fires after the shield has gone finds
    // null and does nothing.
    CPlayerStateSys* sys = player ? player->getStateSys() : nullptr;
    CPlayerGlobalState* global = sys ? sys->getGlobalState() : nullptr;
    return global ? dynamic_cast<CPlayerState_ItemShield*>(
                        global->getSubState(CPlayerState_ItemShield::kSubStateName))
                  : nullptr;
}

} // namespace

bool CPlayerState_ItemShield::enterState(USER_EVENTDATA e) {
    CPlayerState_item::enterState(e);
    const vexa::ValueMap& data = itemstate::mapOf(e);
    _remaining = itemstate::floatOr(data, "shieldTime", kDefaultTime);
    _hitsLeft = itemstate::intOr(data, "shieldNum", INT_MAX);
    vexa::Node* node = _player ? _player->getRenderNode() : nullptr;
    if (itemstate::boolOr(data, "showArm", true)) {
        if (vexa::Armature* arm = itemstate::showEffect(node, kArm)) {
            // The call-back finds the running shield through the player, so it never outlives
            // the state it acts on.
            arm->getAnimation()->setMovementEventCallFunc(
                whileInWorld(_player, [](CPlayer* player, vexa::Armature*, vexa::MovementEventType type,
                                         const std::string& name) {
                    // Only the end of the break matters here; the looping "state1" and the start
                    // of "state2" are passed over.
                    if (type == vexa::MovementEventType::START || name != "state2") return;
                    if (CPlayerState_ItemShield* shield = shieldOf(player)) shield->onBreakPlayed();
                }));
            arm->getAnimation()->play("state1", -1, 1);
            _armature = arm;
        }
    }
    // Entering again while the shield runs must not leave the earlier loop playing under the new
    // one.
    itemstate::stopSound(_sound);
    _sound = itemstate::playLoop("item6_1.ogg");
    return true;
}

void CPlayerState_ItemShield::exitState() {
    itemstate::removeEffect(_player ? _player->getRenderNode() : nullptr, kArmName);
    _remaining = 0.0;
    _hitsLeft = 0;
    _armature.reset();
    itemstate::stopSound(_sound);
    CPlayerState_item::exitState();
}

bool CPlayerState_ItemShield::holds() const {
    // The grace counts by itself, since a break leaves no hits to hold with.
    return (_hitsLeft > 0 && !itemstate::timeIsUp(_remaining)) || !itemstate::timeIsUp(_grace);
}

bool CPlayerState_ItemShield::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (name != "playerHurt" || !holds() || !_player) return false;
    // A hurt's size counts, whatever its sign (as for the plain hit points).
    double received = std::fabs(static_cast<double>(e.getEventData().asFloat()));
    if (std::isnan(received)) received = 0.0;
    // During the grace nothing reaches the hit points, though the received size is still taken off
    // the counter below.
    const double damage = itemstate::timeIsUp(_grace) ? received : 0.0;
    const double hits = static_cast<double>(std::max(_hitsLeft, 0));
    // Only whole points count, so a hurt of 0.9 does nothing. With 3 hits left, a hurt of 5 passes
    // on 2 and a hurt of 3 passes on 0.
    const float leftover = static_cast<float>(std::max(std::trunc(damage) - hits, 0.0));
    // Worked out in double and clamped before the cast, because a huge or infinite hurt would not
    // fit an int.
    const double next = static_cast<double>(_hitsLeft) - std::trunc(received);
    _hitsLeft =
        static_cast<int>(std::clamp(next, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
    vexa::RefPtr<CPlayer> player(_player); // "dead" may end the run around it
    if (player->changePlayerHp(-leftover) <= 0.0f) player->onPlayerStateEvent("dead", USER_EVENTDATA());
    // Zero means used up exactly. A hurt of 5 on 3 hits gives -2 instead, which skips the break
    // and its grace and lets the next tick end the shield.
    if (_hitsLeft == 0) {
        itemstate::playOnce("item6_2.ogg");
        itemstate::stopSound(_sound);
        if (_armature) _armature->getAnimation()->play("state2", -1, 0);
        _grace = kGraceTime;
    }
    return true;
}

bool CPlayerState_ItemShield::stateTick(float dt) {
    CPlayerState_item::stateTick(dt);
    _remaining -= dt;
    _grace = std::max(_grace - dt, 0.0);
    if (!_player) return true;
    // The time limit comes first: once it is up the end is asked for, whatever hits or grace
    // remain.
    if (itemstate::timeIsUp(_remaining)) {
        _player->onPlayerStateEvent("shieldEnd", USER_EVENTDATA());
        return true;
    }
    if (_hitsLeft > 0 || !itemstate::timeIsUp(_grace)) return true;
    // When the grace runs out before the animation does, the end waits for the break to finish on
    // screen.
    if (_armature && _armature->getAnimation()->getCurrentMovementID() == "state2") return true;
    _player->onPlayerStateEvent("shieldEnd", USER_EVENTDATA());
    return true;
}

void CPlayerState_ItemShield::onBreakPlayed() {
    // The hits are checked again because a new pick-up may have refilled them since the break;
    // such a shield has to stay.
    if ((_hitsLeft <= 0 || itemstate::timeIsUp(_remaining)) && itemstate::timeIsUp(_grace) && _player)
        _player->onPlayerStateEvent("shieldEnd", USER_EVENTDATA());
}
