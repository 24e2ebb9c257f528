#pragma once
// EventListenerKeyboard: key presses and releases. Nothing swallows keys: every registered
// keyboard listener sees every key.

#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListener.h"

#include <functional>
#include <new>

namespace vexa {

class EventListenerKeyboard : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__keyboard";
    static EventListenerKeyboard* create() {
        auto* l = new (std::nothrow) EventListenerKeyboard();
        if (l) l->autorelease();
        return l;
    }

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }

private:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD, LISTENER_ID) {}
};

} // namespace vexa
