#pragma once
// EventTouch: a touch phase (began, moved, ended, cancelled) for one or more touches.

#include "engine/base/Event.h"

#include <vector>

namespace vexa {

class Touch;

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), _code(code), _touches(std::move(touches)) {}

    EventCode getEventCode() const { return _code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }

private:
    EventCode _code;
    std::vector<Touch*> _touches; // not owned; alive for the dispatch
};

} // namespace vexa
