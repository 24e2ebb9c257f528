#pragma once
// IForUserLse: the mix-in of every class that listens on the event bus (world objects, the
// world, tasks, dialogs). initUserEventLse makes one listener whose callback calls the
// object's virtual onUserEvent and registers it with CEventMgr; the owner then widens the
// listener's class mask with addNoticeOEC. The destructor unregisters and silences the
// listener, so no event reaches the object once it is being destroyed.

#include "game/app/USER_EVENTDATA.h"

class UserEventLse;

class IForUserLse {
public:
    virtual ~IForUserLse();

    /** Receives the bus events that pass the listener's filters; true means "handled". */
    virtual bool onUserEvent(USER_EVENTDATA e) = 0;
    /** Creates and registers the listener (class mask 0) unless it exists; returns true. */
    virtual bool initUserEventLse();

    /** Unregisters and drops the listener; the next initUserEventLse makes a fresh one (for
     *  owners that listen only part of the time, such as a dialog while it is shown). */
    void dropUserEventLse();

    /** The listener, or null before initUserEventLse (or when it could not be made). */
    UserEventLse* getUserEventLse() const { return _userEventLse; }

protected:
    IForUserLse() = default;
    IForUserLse(const IForUserLse&) = delete;
    IForUserLse& operator=(const IForUserLse&) = delete;

    /** Retained by this object; the bus holds its own reference while registered. */
    UserEventLse* _userEventLse = nullptr;
};
