#pragma once
// CPlayerState: the base of every state of the player's state machine (the movement states,
// the global state and the item sub-states). A state object is made by its state system the
// first time it is needed and lives until the system dies, so what a state does not reset on
// entry carries over to its next visit. Its life is bracketed by three bus events of class
// UEC_PLAYER_STATE with the state as data: 901 when prepared, 902 when entered, 903 when left.
// Subclasses call the base first in prepareState and enterState and last in exitState.
//
// Events are synchronous: enterState or stateTick may send a player event that changes the
// state before it returns; code after such a call must not assume its state is still current.

#include "game/app/USER_EVENTDATA.h"
#include "game/player/PLAYER_STATE.h"

#include <string>

class CPlayer;
class CPlayerStateSys;

class CPlayerState {
public:
    CPlayerState() = default;
    CPlayerState(const CPlayerState&) = delete;
    CPlayerState& operator=(const CPlayerState&) = delete;
    virtual ~CPlayerState();

    /** May refuse the transition (false: the current state stays). The base keeps player,
     *  posts 901 and accepts. */
    virtual bool prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e);
    /** The state became current (the system already names it current). The base posts 902. */
    virtual bool enterState(USER_EVENTDATA e);
    /** The state stops being current. The base posts 903. */
    virtual void exitState();
    /** Once per player tick while current. The base does nothing and returns true. */
    virtual bool stateTick(float dt);
    /** PS_NONE in the base. */
    virtual PLAYER_STATE getStateType() const { return PS_NONE; }
    /** Offered every player event while current; true consumes it. False in the base. */
    virtual bool onPlayerEvent(const std::string& name, USER_EVENTDATA e);

    /** The player given to prepareState, or null before. Not owned: the player owns the system
     *  that owns this state. */
    CPlayer* getPlayer() const { return _player; }
    /** The system that made this state, or null for a state made elsewhere. Not owned. */
    CPlayerStateSys* getStateSys() const { return _stateSys; }
    void setStateSys(CPlayerStateSys* sys) { _stateSys = sys; }

protected:
    /** Posts a UEC_PLAYER_STATE event with this state as data. */
    void postStateEvent(int code);

    CPlayer* _player = nullptr;           // not owned; set by prepareState
    CPlayerStateSys* _stateSys = nullptr; // not owned; set by the system
};
