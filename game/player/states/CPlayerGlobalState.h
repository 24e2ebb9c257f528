#pragma once
// CPlayerGlobalState: the state that runs beside the player's current state for the whole run
// and never changes. Its tick kills a player that fell out of the screen, steers the player
// left and right, and ticks the item sub-states; its events are the hurts, the coins and the
// starts and ends of the item sub-states (PlayerItemSubStates.h). It owns the sub-states, an
// ordered list with at most one entry per name.
//
// A sub-state ended while the global state is busy with it (inside a tick or an event, often
// from the sub-state's own call) leaves the list at once but is destroyed only when the
// outermost of those calls returns, so no sub-state is destroyed under its own feet.

#include "game/player/states/CPlayerState.h"
#include "game/player/states/PlayerItemSubStates.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CPlayerGlobalState : public CPlayerState {
public:
    /** A fall whose anchor goes below this world y kills (outside the sprints). */
    static constexpr float kFallOutY = -40.0f;

    ~CPlayerGlobalState() override;

    // CPlayerState
    /** Falling out of the screen, the horizontal control, then every item sub-state. */
    bool stateTick(float dt) override;
    /** The sub-states first (list order), then "playerHurt", "getTheGoldCoin" and the starts
     *  and ends of the item sub-states. */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override;
    /** Exits and destroys every sub-state, then the base exit. */
    void exitState() override;

    /** Starts the sub-state of class T under subStateName, or re-enters the running one with
     *  e; false when T refuses in prepareState or entering fails. */
    template <class T>
    bool startItemSubState(const std::string& eventName, USER_EVENTDATA e, const std::string& subStateName) {
        return startItemSubStateWith(&makePlayerItemSubState<T>, eventName, e, subStateName);
    }
    /** The same with a make function (null: refused). */
    bool startItemSubStateWith(CPlayerState_item* (*make)(), const std::string& eventName, USER_EVENTDATA e,
                               const std::string& subStateName);
    /** Exits and removes every sub-state of that name; true when there was one. */
    bool endSubState(const std::string& subStateName);
    /** The running sub-state of that name, or null. Owned by this state. */
    CPlayerState_item* getSubState(const std::string& subStateName) const;
    /** The running sub-states' names, in list order. */
    std::vector<std::string> getSubStateNames() const;

private:
    struct Busy; // counts the calls during which an ended sub-state is kept alive

    void retire(std::unique_ptr<CPlayerState_item> subState);

    std::vector<std::pair<std::string, std::unique_ptr<CPlayerState_item>>> _subStates;
    std::vector<std::unique_ptr<CPlayerState_item>> _retired; // ended while busy
    int _busy = 0;
};
