#pragma once
// EventListener: the base of every listener. A listener is registered with the dispatcher
// either with scene-graph priority (bound to a node: called in the order the nodes are drawn,
// the top-most first, and paused and resumed with that node) or with a fixed priority
// (negative values before the scene graph, positive after, lower first). The dispatcher
// retains registered listeners.

#include "engine/base/Ref.h"

#include <string>

namespace vexa {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, ACCELERATION, CUSTOM };

    Type getType() const { return _type; }
    /** The key under which listeners of one kind are grouped (the name for custom events). */
    const std::string& getListenerID() const { return _listenerID; }

    /** Disabled listeners are skipped but stay registered. */
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isPaused() const { return _paused; }
    bool isRegistered() const { return _registered; }
    /** The node of a scene-graph listener; null for fixed priority. */
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

    /** False when the listener lacks its required callbacks. */
    virtual bool checkAvailable() const = 0;

protected:
    EventListener(Type type, std::string id) : _type(type), _listenerID(std::move(id)) {}

private:
    friend class EventDispatcher;
    Type _type;
    std::string _listenerID;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned long long _arrival = 0;
};

} // namespace vexa
