#pragma once
// EventListenerTouchOneByOne: touches delivered one at a time. A listener whose
// onTouchBegan returns true claims the touch and gets its moves and its end; when it
// swallows, listeners after it never see a claimed touch.

#include "engine/base/EventListener.h"

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

namespace vexa {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__touch_one_by_one";
    static EventListenerTouchOneByOne* create() {
        auto* l = new (std::nothrow) EventListenerTouchOneByOne();
        if (l) l->autorelease();
        return l;
    }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

    bool hasClaimed(const Touch* t) const {
        return std::find(_claimed.begin(), _claimed.end(), t) != _claimed.end();
    }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}
    bool _swallow = false;
    std::vector<const Touch*> _claimed;
};

} // namespace vexa
