#pragma once
// ActionManager: runs the actions of every node, once per frame at step 4. It retains the
// actions, not the nodes (a node removes its actions when it dies). Actions added while the
// manager steps start with the next frame; actions removed meanwhile (also from inside their
// own step) are not stepped again and stay alive until that step returns. Paused targets
// keep their actions without stepping them. Every operation may be called from inside an
// action's step or stop.

#include <cstddef>
#include <unordered_map>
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
    /** Takes the action out of its slot into removed (stopped and released later). */
    void detach(Element& e, std::size_t index, std::vector<Action*>& removed);
    /** Takes matching pending actions (a null criterion matches anything) into removed. */
    void detachPending(const Node* target, const Action* action, const int* tag, bool onlyFirst,
                       std::vector<Action*>& removed);
    /** Compacts the tables when enough of them is dead, then stops and releases the removed
     *  actions. */
    void finishRemoved(std::vector<Action*>& removed);
    /** Drops empty slots and dead elements and indexes the rest again (not while updating). */
    void compact();
    /** Appends an element for target and indexes it. */
    Element& addElement(Node* target, bool paused);

    std::vector<Element> _elements;                      // target null: its node dropped all actions
    std::unordered_map<const Node*, std::size_t> _index; // target → position in _elements
    bool _updating = false;
    bool _needsCompact = false;
    std::size_t _deadElements = 0; // elements whose node dropped all actions since the last compaction
    struct Pending {
        Action* action;
        Node* target;
        bool paused;
    };
    std::vector<Pending> _pending; // added during update; retained
};

} // namespace vexa
