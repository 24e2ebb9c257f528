#pragma once
// UserEventLse: one listener on the game's event bus (CEventMgr). It filters broadcast
// events by class mask, by an optional code value and by an optional code predicate, and hands
// the ones that pass to onUserEvent (by default its callback). Reference counted: the bus
// holds one reference per registration, owners (IForUserLse) hold their own.

#include "game/app/USER_EVENTDATA.h"

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <functional>

class UserEventLse : public vexa::Ref {
public:
    using Callback = std::function<bool(USER_EVENTDATA)>;
    using CodePredicate = std::function<bool(const vexa::Value&)>;

    /** An autoreleased listener with mask 0 (receives nothing) and no callback; null when
     *  the allocation failed. */
    static UserEventLse* create();
    /** The same with a callback and a class mask. */
    static UserEventLse* create(USER_EVENT_C mask, Callback callback);

    ~UserEventLse() override;

    /** Class mask = c. */
    void setNoticeOEC(int c) { _classMask = c; }
    /** Class mask |= c; returns this listener so calls can be chained. */
    UserEventLse* addNoticeOEC(int c) {
        _classMask |= c;
        return this;
    }
    int getNoticeOEC() const { return _classMask; }

    /** Only events whose code equals this value pass (the null value: any code). */
    void setNoticeEventType(const vexa::Value& code) { _noticeValue = code; }
    /** Only events whose code the predicate accepts pass (empty: any code). */
    void setNoticeEventType(CodePredicate predicate) { _noticePredicate = std::move(predicate); }

    void setCallback(Callback callback) { _callback = std::move(callback); }
    bool hasCallback() const { return static_cast<bool>(_callback); }

    /** True when e passes the class mask, the notice value and the predicate. */
    bool accepts(const USER_EVENTDATA& e) const;
    /** Delivers e to onUserEvent when it passes the filters; returns onUserEvent's answer,
     *  false when filtered out. */
    bool onEvent(const USER_EVENTDATA& e);
    /** The callback's answer, or false without a callback. */
    virtual bool onUserEvent(USER_EVENTDATA e);

    /** True from the moment the bus queued this listener for removal during a broadcast until
     *  the removal is carried out; such a listener receives nothing any more. */
    bool isRemovalPending() const { return _removalPending; }

protected:
    UserEventLse() = default;

private:
    friend class CEventMgr;

    int _classMask = 0;
    vexa::Value _noticeValue;       // null: any code
    CodePredicate _noticePredicate; // empty: any code
    Callback _callback;             // empty: reports "not handled"
    bool _removalPending = false;   // set and cleared by CEventMgr
};
