#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"

#include <algorithm>
#include <cassert>

namespace vexa {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) {
    for (auto& e : _elements)
        if (e.target == target) return &e;
    return nullptr;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    for (auto& e : _elements)
        if (e.target == target) return &e;
    return nullptr;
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
    if (!e) {
        _elements.push_back(Element{target, {}, paused});
        e = &_elements.back();
    }
    e->actions.push_back(action);
}

void ActionManager::detach(Element& e, std::size_t index) {
    Action* a = e.actions[index];
    if (!a) return;
    e.actions[index] = nullptr;
    _needsCompact = true;
    a->stop();
    a->release();
}

void ActionManager::compact() {
    if (_updating || !_needsCompact) return;
    for (auto& e : _elements)
        e.actions.erase(std::remove(e.actions.begin(), e.actions.end(), nullptr), e.actions.end());
    _elements.erase(std::remove_if(_elements.begin(), _elements.end(),
                                   [](const Element& e) { return e.actions.empty(); }),
                    _elements.end());
    _needsCompact = false;
}

void ActionManager::removeAllActions() {
    for (auto& e : _elements)
        for (std::size_t i = 0; i < e.actions.size(); ++i)
            detach(e, i);
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (auto& p : pending) {
        p.action->stop();
        p.action->release();
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Element* e = find(target))
        for (std::size_t i = 0; i < e->actions.size(); ++i)
            detach(*e, i);
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->target == target) {
            Action* a = it->action;
            it = _pending.erase(it);
            a->stop();
            a->release();
        } else {
            ++it;
        }
    }
    compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : _elements)
        for (std::size_t i = 0; i < e.actions.size(); ++i)
            if (e.actions[i] == action) {
                detach(e, i);
                compact();
                return;
            }
    for (auto it = _pending.begin(); it != _pending.end(); ++it)
        if (it->action == action) {
            _pending.erase(it);
            action->stop();
            action->release();
            return;
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Element* e = find(target))
        for (std::size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] && e->actions[i]->getTag() == tag) {
                detach(*e, i);
                compact();
                return;
            }
    for (auto it = _pending.begin(); it != _pending.end(); ++it)
        if (it->target == target && it->action->getTag() == tag) {
            Action* a = it->action;
            _pending.erase(it);
            a->stop();
            a->release();
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (Element* e = find(target))
        for (std::size_t i = 0; i < e->actions.size(); ++i)
            if (e->actions[i] && e->actions[i]->getTag() == tag) detach(*e, i);
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->target == target && it->action->getTag() == tag) {
            Action* a = it->action;
            it = _pending.erase(it);
            a->stop();
            a->release();
        } else {
            ++it;
        }
    }
    compact();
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
    // Index loops: the vectors may grow (never shrink) while actions run.
    for (std::size_t ei = 0; ei < _elements.size(); ++ei) {
        for (std::size_t ai = 0; ai < _elements[ei].actions.size(); ++ai) {
            if (_elements[ei].paused) break; // an action may pause its own target
            Action* a = _elements[ei].actions[ai];
            if (!a) continue;
            a->retain(); // alive until its step returns, even if it removes itself
            a->step(dt);
            if (_elements[ei].actions[ai] == a && a->isDone()) detach(_elements[ei], ai);
            a->release();
        }
    }
    _updating = false;
    compact();
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (auto& p : pending) {
        Element* e = find(p.target);
        if (!e) {
            _elements.push_back(Element{p.target, {}, p.paused});
            e = &_elements.back();
        }
        e->actions.push_back(p.action);
    }
}

} // namespace vexa
