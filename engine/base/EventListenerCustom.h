#pragma once
// EventListenerCustom: events known by name (the director's after-draw and
// projection-changed events, and the game's own).

#include "engine/base/EventCustom.h"
#include "engine/base/EventListener.h"

#include <functional>
#include <new>

namespace vexa {

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> cb) {
        auto* l = new (std::nothrow) EventListenerCustom(eventName);
        if (!l) return nullptr;
        l->onCustomEvent = std::move(cb);
        l->autorelease();
        return l;
    }

    std::function<void(EventCustom*)> onCustomEvent;

    bool checkAvailable() const override { return static_cast<bool>(onCustomEvent); }

private:
    explicit EventListenerCustom(const std::string& name) : EventListener(Type::CUSTOM, name) {}
};

} // namespace vexa
