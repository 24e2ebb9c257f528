#pragma once
// Event: the base of everything the EventDispatcher delivers. Events are plain objects made
// by whoever dispatches them, on the stack; listeners must not keep pointers to them.

namespace vexa {

class Node;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, CUSTOM };

    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }
    /** Listeners after the current one do not receive this event. */
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    /** The node of the listener being called (null for fixed-priority listeners). */
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace vexa
