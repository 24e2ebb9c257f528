#include "game/app/UserEventLse.h"

#include <new>

UserEventLse* UserEventLse::create() {
    auto* l = new (std::nothrow) UserEventLse();
    if (l) l->autorelease();
    return l;
}

UserEventLse* UserEventLse::create(USER_EVENT_C mask, Callback callback) {
    UserEventLse* l = create();
    if (l) {
        l->setNoticeOEC(mask);
        l->setCallback(std::move(callback));
    }
    return l;
}

UserEventLse::~UserEventLse() = default;

bool UserEventLse::accepts(const USER_EVENTDATA& e) const {
    if ((static_cast<int>(e.getEventClass()) & _classMask) == 0) return false;
    if (!_noticeValue.isNull() && _noticeValue != e.getEventCode()) return false;
    if (_noticePredicate && !_noticePredicate(e.getEventCode())) return false;
    return true;
}

bool UserEventLse::onEvent(const USER_EVENTDATA& e) {
    if (!accepts(e)) return false;
    return onUserEvent(e);
}

bool UserEventLse::onUserEvent(USER_EVENTDATA e) {
    if (!_callback) return false;
    // A callback may clear or replace itself (an owner that dies inside its handler); keep
    // the running function alive until it returns.
    Callback running = _callback;
    return running(std::move(e));
}
