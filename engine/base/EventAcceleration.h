#pragma once
// EventAcceleration: a reading of the tilt sensor, in g along the device axes (x to the right
// of the screen, y up, z out of the screen), with its time stamp in seconds.

#include "engine/base/Event.h"

namespace vexa {

struct Acceleration {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), _acc(acc) {}
    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

} // namespace vexa
