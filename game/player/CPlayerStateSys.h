#pragma once
// CPlayerStateSys: the player's table-driven state machine. It holds one current state (the
// movement state), remembers the previous one and runs the global state beside it
// (CPlayerGlobalState). Every named player event is offered to the current state, then to the
// global state; if neither takes it, the transition table (PlayerTransitionTable.h, resolved
// for this player when the system is made) decides whether it moves the machine to another
// state. State objects are made on first use (PlayerStateKinds.h) and owned until the system
// dies, so a state keeps what it does not reset from one visit to the next.
//
// Owned by its player (CPlayer::init makes it), which outlives it. Main thread only; events are
// synchronous, so a state's enterState may itself change the state before it returns.

#include "game/app/USER_EVENTDATA.h"
#include "game/player/PLAYER_STATE.h"

#include <map>
#include <memory>
#include <string>

class CPlayer;
class CPlayerGlobalState;
class CPlayerState;

class CPlayerStateSys {
public:
    /** A transition of this player's table. */
    struct Transition {
        PlayerStateMask allowedFrom = 0;
        PLAYER_STATE target = PS_NONE;
    };

    /** player must outlive the system (it owns it). */
    explicit CPlayerStateSys(CPlayer* player);
    /** Exits the current state, exits and destroys the global state, destroys every state. */
    ~CPlayerStateSys();
    CPlayerStateSys(const CPlayerStateSys&) = delete;
    CPlayerStateSys& operator=(const CPlayerStateSys&) = delete;

    /** Fills the transition table and starts the global state; the current state stays empty
     *  (PS_INIT). False when the global state cannot be made. */
    bool init();
    /** The global state's tick, then the current state's. */
    void update(float dt);
    /** Current state, global state, then the transition table; true when taken. */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e);

    /** Prepares the state of type and makes it current; null (nothing changes) when there is
     *  no such state or it refuses. */
    CPlayerState* changeState(PLAYER_STATE type, const std::string& name, USER_EVENTDATA e);
    /** Exits the current state, makes s current (previous = the old one), then enters s;
     *  returns s (null for a null s, nothing changed). */
    CPlayerState* _changeState(CPlayerState* s, USER_EVENTDATA e);
    /** The state object of type, made on first request; null for a type without a state class. */
    CPlayerState* getState(PLAYER_STATE type);

    /** The current state, or null before the first transition. Owned by the system. */
    CPlayerState* getCurState() const { return _curState; }
    /** The state before the current one, or null. */
    CPlayerState* getPreState() const { return _preState; }
    /** The type of the current state; PS_INIT when there is none. */
    PLAYER_STATE getCurStateType() const;
    CPlayerGlobalState* getGlobalState() const { return _globalState.get(); }
    /** The event name of the last transition the table allowed. */
    const std::string& getLastEventName() const { return _lastEventName; }
    /** The transition registered for name, or null. */
    const Transition* findTransition(const std::string& name) const;
    CPlayer* getPlayer() const { return _player; }

    /** Test seam: state (owned from now on) plays its type in place of the state class of
     *  that type; used before the machine first needs that type. False for null or a type
     *  that already has a state object. */
    bool installStateForTest(std::unique_ptr<CPlayerState> state);

private:
    CPlayer* _player; // not owned: it owns this system
    std::unique_ptr<CPlayerGlobalState> _globalState;
    CPlayerState* _curState = nullptr; // owned through _states; null before the first transition
    CPlayerState* _preState = nullptr; // owned through _states
    std::string _lastEventName;
    std::map<std::string, Transition> _transitions;
    std::map<PLAYER_STATE, std::unique_ptr<CPlayerState>> _states;
    bool _closing = false; // the destructor runs: no more transitions
};
