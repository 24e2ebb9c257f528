/*
 * Every tick and player event runs through one ordered list of item sub-states. An event goes to
 * the base, then to the running sub-states, then to the hurt and coin handling, and last to the
 * start and end events of the item table, stopping at the first taker. A sub-state's call may come
 * back into this object and change the list, so the loops work on copies or look the list up
 * again. The calls that may remove a sub-state open a Busy scope first, and what they remove waits
 * in _retired until the last scope closes.
 */
#include "game/player/states/CPlayerGlobalState.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/player/CPlayer.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace {

// The states in which the character is not steered left and right.
constexpr PlayerStateMask kNoHorizontalControl =
    playerStates({PS_DEAD, PS_SLIDE_WAY, PS_IDLE, PS_HAND_ROPE, PS_INIT, PS_CHANGE_ENDLESS_STAGE});

// The states in which falling out of the screen does not kill.
constexpr PlayerStateMask kMayLeaveScreen = playerStates({PS_SPRINT, PS_DEAD_SPRINT});

// The first row whose start event matches wins; null means that the name starts no item.
const PlayerItemSubStateRow* rowStartedBy(const std::string& name) {
    for (const PlayerItemSubStateRow& row : kPlayerItemSubStates)
        if (name == row.startEvent) return &row;
    return nullptr;
}

const PlayerItemSubStateRow* rowEndedBy(const std::string& name) {
    for (const PlayerItemSubStateRow& row : kPlayerItemSubStates)
        if (name == row.endEvent) return &row;
    return nullptr;
}

} // namespace

// Scope guard whose nested uses add up. Example: an event raises the count to 1 and its sub-state
// calls endSubState, which raises it to 2 and retires that sub-state; on return the count is 1 and
// the object still lives, and when the event returns it drops to 0 and the object is destroyed.
struct CPlayerGlobalState::Busy {
    explicit Busy(CPlayerGlobalState& s) : state(s) { ++state._busy; }
    ~Busy() {
        if (--state._busy == 0) state._retired.clear();
    }
    // A copy would lower the count twice for one raise and free sub-states still in use.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    CPlayerGlobalState& state;
};

// Sends no exits: sub-states still listed are destroyed without exitState, so exitState of this
// class has to run first if theirs matter.
CPlayerGlobalState::~CPlayerGlobalState() = default;

// Callers take the sub-state out of _subStates first, so a retired one is no longer found by name.
void CPlayerGlobalState::retire(std::unique_ptr<CPlayerState_item> subState) {
    if (_busy > 0) _retired.push_back(std::move(subState));
    // otherwise it dies here
}

bool CPlayerGlobalState::stateTick(float dt) {
    CPlayerState::stateTick(dt);
    CPlayer* player = _player;
    vexa::Node* node = player ? player->getRenderNode() : nullptr;
    if (!node) return true;
    Busy busy(*this);
    const PLAYER_STATE type = player->getPlayerStateType();

    // The limit itself is still alive: y = -40 passes, y = -41 kills. The early return skips the
    // steering and the sub-states for this tick.
    if (node->convertToWorldSpaceAR(vexa::Vec2::ZERO).y < kFallOutY &&
        !isPlayerStateIn(type, kMayLeaveScreen)) {
        player->onPlayerStateEvent("dead", USER_EVENTDATA());
        return true;
    }

    // PS_NONE has no bit, so it is tested apart.
    if (type != PS_NONE && !isPlayerStateIn(type, kNoHorizontalControl)) {
        // Without a config record the speed is 0 and the player keeps its x. With xSpeed 300, time
        // speed 1, direction -1 and dt 0.02 the step is -6.
        const PLAYER_CONFIGDATA* record = player->getPlayerConfig();
        const float xSpeed = record ? record->xSpeed : 0.0f;
        node->setPositionX(node->getPositionX() +
                           dt * xSpeed * player->getTimeSpeed() * player->getPlayerDirX());
    }

    // A tick may end sub-states (its own or others) and start new ones: walk the names as
    // they were, and tick whatever runs under a name when its turn comes.
    for (const std::string& name : getSubStateNames())
        if (CPlayerState_item* sub = getSubState(name)) sub->stateTick(dt);
    return true;
}

bool CPlayerGlobalState::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (CPlayerState::onPlayerEvent(name, e)) return true;
    Busy busy(*this);

    // Handlers may change the list, so the pointers are copied out first; Busy keeps them valid
    // even when their sub-state ends meanwhile. A sub-state started by a handler is not offered
    // this event.
    std::vector<CPlayerState_item*> offered;
    offered.reserve(_subStates.size());
    for (auto& [subName, sub] : _subStates)
        offered.push_back(sub.get());
    for (CPlayerState_item* sub : offered) {
        // A sub-state that an earlier one ended is no longer asked.
        bool running = false;
        // Comparing addresses is enough: an ended sub-state is still held in _retired, so no new
        // one can have taken its address.
        for (auto& entry : _subStates)
            running = running || entry.second.get() == sub;
        if (running && sub->onPlayerEvent(name, e)) return true;
    }

    CPlayer* player = _player;
    if (!player) return false;
    if (name == "playerHurt") {
        // The sign of the data does not matter: 5 and -5 both change the hit points by -5.
        if (player->changePlayerHp(-std::fabs(e.getEventData().asFloat())) <= 0.0f)
            player->onPlayerStateEvent("dead", USER_EVENTDATA());
        return true;
    }
    if (name == "getTheGoldCoin") {
        const vexa::Value& data = e.getEventData();
        const vexa::ValueMap& coin =
            data.getType() == vexa::Value::Type::MAP ? data.asValueMap() : vexa::ValueMap();
        player->changeGoldCoinNum(vexa::valueForKey(coin, "coinType").asInt(),
                                  vexa::valueForKey(coin, "addCoinNum").asInt());
        return true;
    }
    // A dead player starts no item, but the end events below are still handled.
    if (const PlayerItemSubStateRow* row = rowStartedBy(name)) {
        if (player->isDead()) return false;
        return startItemSubStateWith(row->make, name, e, row->subStateName);
    }
    if (const PlayerItemSubStateRow* row = rowEndedBy(name)) return endSubState(row->subStateName);
    return false;
}

void CPlayerGlobalState::exitState() {
    Busy busy(*this);
    // An exit may send events that start or end sub-states: take one at a time.
    while (!_subStates.empty()) {
        // Taken out before its exit runs, so a nested call cannot reach it again. The list is
        // tested anew each round, which also exits sub-states started by an exit.
        std::unique_ptr<CPlayerState_item> sub = std::move(_subStates.front().second);
        _subStates.erase(_subStates.begin());
        if (sub) sub->exitState();
        retire(std::move(sub));
    }
    CPlayerState::exitState();
}

// A running sub-state is entered again without prepareState; only a new one can refuse there, and
// it is then destroyed without having been listed. A new one is listed before enterState, so that
// events sent from its entry can find or end it.
bool CPlayerGlobalState::startItemSubStateWith(CPlayerState_item* (*make)(), const std::string& eventName,
                                               USER_EVENTDATA e, const std::string& subStateName) {
    Busy busy(*this);
    CPlayerState_item* sub = getSubState(subStateName);
    if (!sub) {
        std::unique_ptr<CPlayerState_item> made(make ? make() : nullptr);
        if (!made) return false;
        made->setStateSys(_stateSys);
        if (!made->prepareState(_player, eventName, e)) return false;
        sub = made.get();
        _subStates.emplace_back(subStateName, std::move(made));
    }
    if (sub->enterState(e)) return true;
    // Searched by address, since the entry may have moved or have been ended from within
    // enterState; in that case nothing matches. A failed sub-state, new or re-entered, is removed
    // without exitState.
    for (auto it = _subStates.begin(); it != _subStates.end(); ++it) {
        if (it->second.get() != sub) continue;
        std::unique_ptr<CPlayerState_item> failed = std::move(it->second);
        _subStates.erase(it);
        retire(std::move(failed));
        break;
    }
    return false;
}

bool CPlayerGlobalState::endSubState(const std::string& subStateName) {
    Busy busy(*this);
    bool found = false;
    for (auto it = _subStates.begin(); it != _subStates.end();) {
        if (it->first != subStateName) {
            ++it;
            continue;
        }
        // Out of the list before its exit runs, so an exit that ends it again finds nothing.
        std::unique_ptr<CPlayerState_item> sub = std::move(it->second);
        it = _subStates.erase(it);
        found = true;
        if (sub) sub->exitState();
        retire(std::move(sub));
        it = _subStates.begin(); // the exit may have changed the list
    }
    return found;
}

// The pointer is only borrowed: it dies once the sub-state has ended and the outermost Busy scope
// has closed.
CPlayerState_item* CPlayerGlobalState::getSubState(const std::string& subStateName) const {
    for (const auto& [name, sub] : _subStates)
        if (name == subStateName) return sub.get();
    return nullptr;
}

std::vector<std::string> CPlayerGlobalState::getSubStateNames() const {
    std::vector<std::string> names;
    names.reserve(_subStates.size());
    for (const auto& entry : _subStates)
        names.push_back(entry.first);
    return names;
}
