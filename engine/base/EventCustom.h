#pragma once
// EventCustom: an event known by its name, with an optional user-data pointer (not owned).

#include "engine/base/Event.h"

#include <string>

namespace vexa {

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::CUSTOM), _name(std::move(name)), _userData(userData) {}

    const std::string& getEventName() const { return _name; }
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }

private:
    std::string _name;
    void* _userData;
};

} // namespace vexa
