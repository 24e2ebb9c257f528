#pragma once
// Touch: one finger (or the mouse button) in design coordinates, origin bottom left.
// The host creates one per contact and updates it as the contact moves.

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

#include <new>

namespace vexa {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    /** Moves the touch: the old location becomes the previous one. */
    void moveTo(const Vec2& location) {
        _previous = _location;
        _location = location;
    }

private:
    Touch() = default;
    int _id = 0;
    Vec2 _location, _previous, _start;
};

inline Touch* Touch::create(int id, const Vec2& location) {
    Touch* t = new (std::nothrow) Touch();
    if (!t) return nullptr;
    t->_id = id;
    t->_location = t->_previous = t->_start = location;
    t->autorelease();
    return t;
}

} // namespace vexa
