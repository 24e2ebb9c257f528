#pragma once
// ActionManager: runs the actions of every node, once per frame at step 4. It retains the
// actions, not the nodes (a node removes its actions when it dies). Actions added while the
// manager steps start with the next frame; actions removed meanwhile are not stepped again.
// Paused targets keep their actions without stepping them.

#include <cstddef>
#include <vector>

namespace vexa {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /** Starts action on target (startWithTarget at once) and retains it. paused applies
     *  only when target has no actions yet (a target's pause state is shared). */
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    /** Stops and removes one action. */
    void removeAction(Action* action);
    /** The first action of target with tag. */
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /** Steps every action of every unpaused target by dt; finished actions stop and go. */
    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions; // retained; null entries are removed slots
        bool paused = false;
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void detach(Element& e, std::size_t index);
    void compact();

    std::vector<Element> _elements;
    bool _updating = false;
    bool _needsCompact = false;
    struct Pending {
        Action* action;
        Node* target;
        bool paused;
    };
    std::vector<Pending> _pending; // added during update; retained
};

} // namespace vexa
