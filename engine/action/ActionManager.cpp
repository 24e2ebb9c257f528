#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"

#include <algorithm>
#include <cassert>

namespace vexa {

// Removal takes actions out of the tables first and stops and releases them only after the
// tables are consistent again: stop() and the last release() run game code (a call-back's
// captured node may die and remove its own actions, a stop may run new actions), which must
// not find the manager half-way through a loop.

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = _index.find(target);
    return it == _index.end() ? nullptr : &_elements[it->second];
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _index.find(target);
    return it == _index.end() ? nullptr : &_elements[it->second];
}

ActionManager::Element& ActionManager::addElement(Node* target, bool paused) {
    _index[target] = _elements.size();
    _elements.push_back(Element{target, {}, paused});
    return _elements.back();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target && "addAction needs an action and a target");
    if (!action || !target) return;
    action->retain();
    action->startWithTarget(target);
    if (_updating) {
        Element* e = find(target);
        _pending.push_back({action, target, e ? e->paused : paused});
        return;
    }
    Element* e = find(target);
    if (!e) e = &addElement(target, paused);
    e->actions.push_back(action);
}

void ActionManager::detach(Element& e, std::size_t index, std::vector<Action*>& removed) {
    Action* a = e.actions[index];
    if (!a) return;
    e.actions[index] = nullptr;
    _needsCompact = true;
    removed.push_back(a);
}

void ActionManager::detachPending(const Node* target, const Action* action, const int* tag, bool onlyFirst,
                                  std::vector<Action*>& removed) {
    for (auto it = _pending.begin(); it != _pending.end();) {
        const bool match = (!target || it->target == target) && (!action || it->action == action) &&
                           (!tag || it->action->getTag() == *tag);
        if (!match) {
            ++it;
            continue;
        }
        removed.push_back(it->action);
        it = _pending.erase(it);
        if (onlyFirst) return;
    }
}

void ActionManager::finishRemoved(std::vector<Action*>& removed) {
    // The loops skip empty slots and dead elements, so compacting waits until they are half the
    // table (and for the end of the next update): nodes dropping their actions one after the
    // other (a scene torn down, a flood of marks removed) cost each a share of one pass, not a
    // pass each.
    if (_deadElements * 2 > _elements.size()) compact();
    for (Action* a : removed) {
        a->stop();
        a->release();
    }
}

void ActionManager::compact() {
    if (_updating || !_needsCompact) return;
    for (auto& e : _elements)
        e.actions.erase(std::remove(e.actions.begin(), e.actions.end(), nullptr), e.actions.end());
    const std::size_t before = _elements.size();
    _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                   [](const Element& e) { return e.actions.empty() || !e.target; }),
                    _elements.end());
    _needsCompact = false;
    _deadElements = 0;
    if (_elements.size() == before) return;
    _index.clear();
    for (std::size_t i = 0; i < _elements.size(); ++i)
        _index[_elements[i].target] = i;
}

void ActionManager::removeAllActions() {
    std::vector<Action*> removed;
    for (auto& e : _elements)
        for (std::size_t i = 0; i < e.actions.size(); ++i)
            detach(e, i, removed);
    for (auto& p : _pending)
        removed.push_back(p.action);
    _pending.clear();
    finishRemoved(removed);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    std::vector<Action*> removed;
    if (Element* e = find(target)) {
        for (std::size_t i = 0; i < e->actions.size(); ++i)
            detach(*e, i, removed);
        // Forget the node at once: it may be dying, and a new node could get its address
        // before the tables are compacted.
        e->target = nullptr;
        _index.erase(target);
        _needsCompact = true;
        ++_deadElements;
    }
    detachPending(target, nullptr, nullptr, false, removed);
    finishRemoved(removed);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    std::vector<Action*> removed;
    for (auto& e : _elements) {
        auto it = std::find(e.actions.begin(), e.actions.end(), action);
        if (it != e.actions.end()) {
            detach(e, static_cast<std::size_t>(it - e.actions.begin()), removed);
            break;
        }
    }
    if (removed.empty()) detachPending(nullptr, action, nullptr, true, removed);
    finishRemoved(removed);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    std::vector<Action*> removed;
    if (Element* e = find(target))
        for (std::size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] && e->actions[i]->getTag() == tag) {
                detach(*e, i, removed);
                break;
            }
    if (removed.empty()) detachPending(target, nullptr, &tag, true, removed);
    finishRemoved(removed);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    std::vector<Action*> removed;
    if (Element* e = find(target))
        for (std::size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] && e->actions[i]->getTag() == tag) detach(*e, i, removed);
    detachPending(target, nullptr, &tag, false, removed);
    finishRemoved(removed);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* e = find(target))
        for (Action* a : e->actions)
            if (a && a->getTag() == tag) return a;
    for (const auto& p : _pending)
        if (p.target == target && p.action->getTag() == tag) return p.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    std::size_t n = 0;
    if (const Element* e = find(target))
        for (Action* a : e->actions)
            if (a) ++n;
    for (const auto& p : _pending)
        if (p.target == target) ++n;
    return n;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = _pending.size();
    for (const auto& e : _elements)
        for (Action* a : e.actions)
            if (a) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
    for (auto& p : _pending)
        if (p.target == target) p.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
    for (auto& p : _pending)
        if (p.target == target) p.paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    if (const Element* e = find(target)) return e->paused;
    for (const auto& p : _pending)
        if (p.target == target) return p.paused;
    return false;
}

void ActionManager::update(float dt) {
    _updating = true;
    // Index loops: the tables never shrink while actions run (compaction waits), and
    // actions added meanwhile wait in _pending.
    for (std::size_t ei = 0; ei < _elements.size(); ++ei) {
        for (std::size_t ai = 0; ai < _elements[ei].actions.size(); ++ai) {
            if (_elements[ei].paused) break; // an action may pause its own target
            Action* a = _elements[ei].actions[ai];
            if (!a) continue;
            a->retain(); // alive until its step returns, even if it removes itself
            a->step(dt);
            if (_elements[ei].actions[ai] == a && a->isDone()) {
                _elements[ei].actions[ai] = nullptr;
                _needsCompact = true;
                a->stop();
                a->release(); // the manager's reference
            }
            a->release();
        }
    }
    _updating = false;
    compact();
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (auto& p : pending) {
        Element* e = find(p.target);
        if (!e) e = &addElement(p.target, p.paused);
        e->actions.push_back(p.action);
    }
}

} // namespace vexa
