#include "game/app/IForUserLse.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventLse.h"

IForUserLse::~IForUserLse() {
    dropUserEventLse();
}

void IForUserLse::dropUserEventLse() {
    if (!_userEventLse) return;
    // The bus may keep the listener until the running broadcast ends; it must not call back
    // into this object any more (which may be half destroyed).
    _userEventLse->setCallback(nullptr);
    if (CEventMgr* mgr = CEventMgr::_singleton) mgr->unRegisterEventLse(_userEventLse);
    _userEventLse->release();
    _userEventLse = nullptr;
}

bool IForUserLse::initUserEventLse() {
    if (_userEventLse) return true;
    UserEventLse* l = UserEventLse::create();
    if (!l) return true;
    l->setCallback([this](USER_EVENTDATA e) { return onUserEvent(std::move(e)); });
    l->retain();
    _userEventLse = l;
    if (CEventMgr* mgr = CEventMgr::getInstance()) mgr->registerEventLse(l);
    return true;
}
