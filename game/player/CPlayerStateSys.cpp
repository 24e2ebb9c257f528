/*
 * Turns named player events into state changes. A row of the static transition table is resolved
 * once for this player in init, and an event that neither state object takes is then looked up by
 * name and tested against the current state's type. A change runs prepareState on the target,
 * exitState on the old state and enterState on the target, in that order. The raw current and
 * previous pointers refer into the owning state map, whose objects stay until destruction.
 */
#include "game/player/CPlayerStateSys.h"

#include "game/player/CPlayer.h"
#include "game/player/PlayerStateKinds.h"
#include "game/player/PlayerTransitionTable.h"
#include "game/player/states/CPlayerGlobalState.h"

#include <new>

CPlayerStateSys::CPlayerStateSys(CPlayer* player) : _player(player) {}

CPlayerStateSys::~CPlayerStateSys() {
    // Set before the exits, because an exitState that raises an event or asks for a change must be
    // refused while the states are going away.
    _closing = true;
    if (_curState) _curState->exitState();
    if (_globalState) _globalState->exitState();
    _globalState.reset();
    _curState = nullptr;
    _preState = nullptr;
    _states.clear();
}

bool CPlayerStateSys::init() {
    _transitions.clear();
    const bool twoJump = _player && _player->isTwoJumpAllowed();
    const bool sprintAtStart = _player && _player->sprintsAtStart();
    for (const PlayerTransitionRow& row : kPlayerTransitions) {
        Transition t{row.allowedFrom, row.target};
        switch (row.rule) {
        case PlayerTransitionRule::ALWAYS:
            break;
        case PlayerTransitionRule::IF_TWO_JUMP:
            // Without the double jump the row is left out, so its event finds no transition
            // through it.
            if (!twoJump) continue;
            break;
        case PlayerTransitionRule::GO_SPRINT_OR_JUMP:
            if (sprintAtStart) t.target = PS_SPRINT;
            break;
        }
        _transitions.emplace(row.eventName, t); // a second row of a name is ignored
    }

    _globalState.reset(new (std::nothrow) CPlayerGlobalState());
    if (!_globalState) return false;
    _globalState->setStateSys(this);
    _globalState->prepareState(_player, "globalinit", USER_EVENTDATA());
    _globalState->enterState(USER_EVENTDATA());
    return true;
}

void CPlayerStateSys::update(float dt) {
    if (_globalState) _globalState->stateTick(dt);
    // The global tick may have changed the state (a fall out of the screen): tick the one
    // that is current now.
    if (_curState) _curState->stateTick(dt);
}

bool CPlayerStateSys::onPlayerEvent(const std::string& name, USER_EVENTDATA e) {
    if (_closing) return false;
    if (_curState && _curState->onPlayerEvent(name, e)) return true;
    if (_globalState && _globalState->onPlayerEvent(name, e)) return true;
    const Transition* t = findTransition(name);
    // Before the first transition the mask is tested against PS_INIT, so a starting row has to
    // allow that type.
    if (!t || !isPlayerStateIn(getCurStateType(), t->allowedFrom)) return false;
    _lastEventName = name;
    return changeState(t->target, name, e) != nullptr;
}

CPlayerState* CPlayerStateSys::changeState(PLAYER_STATE type, const std::string& name, USER_EVENTDATA e) {
    if (_closing) return nullptr;
    CPlayerState* s = getState(type);
    // The target is asked while the old state is still running, so a refusal leaves everything as
    // it was. When the target is the current state, the same object is prepared, exited and
    // entered, so what prepareState stores must survive exitState.
    if (!s || !s->prepareState(_player, name, e)) return nullptr;
    return _changeState(s, e);
}

CPlayerState* CPlayerStateSys::_changeState(CPlayerState* s, USER_EVENTDATA e) {
    if (!s) return nullptr;
    if (_curState) _curState->exitState();
    _preState = _curState;
    _curState = s;
    // Must stay the last step: enterState may change the state again, and then s is returned
    // although it is no longer current.
    s->enterState(e);
    return s;
}

CPlayerState* CPlayerStateSys::getState(PLAYER_STATE type) {
    auto it = _states.find(type);
    if (it != _states.end()) return it->second.get();
    const PlayerStateKind* kind = findPlayerStateKind(type);
    if (!kind || !kind->make) return nullptr;
    std::unique_ptr<CPlayerState> made(kind->make());
    if (!made) return nullptr;
    made->setStateSys(this);
    return _states.emplace(type, std::move(made)).first->second.get();
}

PLAYER_STATE CPlayerStateSys::getCurStateType() const {
    return _curState ? _curState->getStateType() : PS_INIT;
}

const CPlayerStateSys::Transition* CPlayerStateSys::findTransition(const std::string& name) const {
    auto it = _transitions.find(name);
    return it == _transitions.end() ? nullptr : &it->second;
}

bool CPlayerStateSys::installStateForTest(std::unique_ptr<CPlayerState> state) {
    if (!state) return false;
    const PLAYER_STATE type = state->getStateType();
    if (_states.count(type)) return false;
    state->setStateSys(this);
    _states.emplace(type, std::move(state));
    return true;
}
