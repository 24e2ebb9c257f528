/*
 * Keeps updates and timers as shared entries in separate lists and calls them from update().
 * Removal only marks an entry, and additions made while _updating is set wait in _added, so
 * callbacks may change the schedule without disturbing the running loops. After the pass,
 * compact() erases marked entries and the waiting ones are merged. Pause state is held per target
 * in _targets and lives as long as the target has live entries. Only the main-thread queue is
 * guarded by a mutex; the entry lists are not locked.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>
#include <cassert>

namespace vexa {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::addTargetRef(void* target, bool paused) {
    auto [it, inserted] = _targets.try_emplace(target);
    // The paused argument counts only for a target's first live entry. Adding a second timer with
    // paused = false to a paused target leaves both paused.
    if (inserted || it->second.entries == 0) it->second.paused = paused;
    ++it->second.entries;
}

void Scheduler::dropTargetRef(void* target) {
    auto it = _targets.find(target);
    if (it == _targets.end()) return;
    if (--it->second.entries <= 0) _targets.erase(it);
}

void Scheduler::markRemoved(const EntryPtr& e) {
    // Without this check a second removal would lower the target's entry count twice and could
    // erase its pause state too early.
    if (e->removed) return;
    e->removed = true;
    e->fn = nullptr; // drop captured state at once
    dropTargetRef(e->target);
    _needsCompact = true;
}

void Scheduler::insertUpdate(const EntryPtr& e) {
    auto pos =
        std::upper_bound(_updates.begin(), _updates.end(), e, [](const EntryPtr& a, const EntryPtr& b) {
            // The order number breaks ties, so equal priorities keep their scheduling sequence
            // even when inserted later from _added.
            return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
        });
    _updates.insert(pos, e);
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback fn) {
    assert(target && "scheduleUpdate needs a target");
    // If the old update was the target's only entry, its pause state goes too, and the new paused
    // argument takes effect.
    unscheduleUpdate(target);
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->fn = std::move(fn);
    e->priority = priority;
    e->order = _nextOrder++;
    addTargetRef(target, paused);
    if (_updating)
        _added.push_back(e);
    else
        insertUpdate(e);
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto* list : {&_updates, &_added})
        for (auto& e : *list)
            if (e->target == target && e->key.empty() && !e->removed) markRemoved(e);
    if (!_updating) compact();
}

// Skips marked entries, so a key removed during a pass can be scheduled again at once. _added is
// searched too, which finds timers that have not started yet.
Scheduler::EntryPtr Scheduler::findTimer(const std::string& key, const void* target) const {
    for (auto* list : {&_timers, &_added})
        for (auto& e : *list)
            if (!e->removed && e->target == target && !e->key.empty() && e->key == key) return e;
    return nullptr;
}

void Scheduler::schedule(Callback fn, void* target, double interval, unsigned int repeat, double delay,
                         bool paused, const std::string& key) {
    assert(!key.empty() && "a keyed timer needs a non-empty key");
    assert(target && "a keyed timer needs a target");
    if (EntryPtr old = findTimer(key, target)) markRemoved(old);
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->key = key;
    e->fn = std::move(fn);
    e->interval = std::max(0.0, interval);
    e->repeat = repeat;
    e->delay = std::max(0.0, delay);
    e->delayDone = e->delay <= 0.0;
    e->order = _nextOrder++;
    addTargetRef(target, paused);
    if (_updating)
        _added.push_back(e);
    else {
        compact();
        _timers.push_back(e);
    }
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (EntryPtr e = findTimer(key, target)) markRemoved(e);
    if (!_updating) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto* list : {&_updates, &_timers, &_added})
        for (auto& e : *list)
            if (e->target == target && !e->removed) markRemoved(e);
    if (!_updating) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&_updates, &_timers, &_added})
        for (auto& e : *list)
            if (!e->removed) markRemoved(e);
    if (!_updating) compact();
}

// Has no effect on a target without entries; the pause is not remembered for entries scheduled
// later.
void Scheduler::pauseTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = _targets.find(target);
    if (it != _targets.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = _targets.find(target);
    return it != _targets.end() && it->second.paused;
}

// Must not run while update() is looping: erasing shifts the indices, and the loop would skip
// entries.
void Scheduler::compact() {
    if (!_needsCompact) return;
    auto dead = [](const EntryPtr& e) { return e->removed; };
    for (auto* list : {&_updates, &_timers, &_added})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    _needsCompact = false;
}

void Scheduler::runTimer(Entry& e, float dt) {
    e.elapsed += dt;
    if (!e.delayDone) {
        if (e.elapsed + TIME_EPSILON < e.delay) return;
        e.delayDone = true;
        double since = e.elapsed;
        // Time past the delay counts towards the first interval, capped at half of it. With delay
        // 1, interval 0.5 and elapsed 1.1, about 0.1 is carried over.
        e.elapsed = std::min(std::max(0.0, e.elapsed - e.delay), e.interval * 0.5);
        ++e.timesExecuted;
        Callback fn = e.fn; // the callback may unschedule (and so clear) its own entry
        if (fn) fn(static_cast<float>(since));
    } else if (e.interval <= 0.0) {
        ++e.timesExecuted;
        Callback fn = e.fn;
        if (fn) fn(dt);
    } else {
        if (e.elapsed + TIME_EPSILON < e.interval) return;
        // The callback receives the full elapsed time, including any carried remainder. With
        // interval 0.1 and elapsed 0.25, it gets 0.25 and the carry is cut from 0.15 to 0.05.
        double since = e.elapsed;
        // Keep the remainder so that a 1 s timer fires on frames 30, 60, 90 ..., but never
        // let a backlog build up: at most one call per frame.
        e.elapsed = std::min(std::max(0.0, e.elapsed - e.interval), e.interval * 0.5);
        ++e.timesExecuted;
        Callback fn = e.fn;
        if (fn) fn(static_cast<float>(since));
    }
    // With repeat = 0 the first call makes timesExecuted 1, which exceeds 0 and ends the timer;
    // repeat = 2 allows three calls.
    if (!e.removed && e.repeat != REPEAT_FOREVER && e.timesExecuted > e.repeat) {
        // Ran 1 + repeat times: done. Look the entry up by identity, not by key, since the
        // callback may have scheduled a new timer under the same key.
        for (auto& p : _timers)
            if (p.get() == &e) markRemoved(p);
    }
}

void Scheduler::update(float dt) {
    _updating = true;
    // Updates, by priority. Indices stay valid: additions go to _added during the pass.
    for (size_t i = 0; i < _updates.size(); ++i) {
        // The shared pointer copy keeps the entry alive for the whole iteration.
        EntryPtr e = _updates[i];
        if (e->removed || isTargetPaused(e->target)) continue;
        // Calls a copy, because unscheduling from inside the callback sets e->fn to null and would
        // destroy the function while it runs.
        Callback fn = e->fn;
        if (fn) fn(dt);
    }
    for (size_t i = 0; i < _timers.size(); ++i) {
        EntryPtr e = _timers[i];
        if (e->removed || isTargetPaused(e->target)) continue;
        runTimer(*e, dt);
    }
    // Cleared before the merge, so later calls change the lists directly again.
    _updating = false;
    compact();
    for (auto& e : _added) {
        if (e->removed) continue;
        if (e->key.empty())
            insertUpdate(e);
        else
            _timers.push_back(e);
    }
    _added.clear();
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _mainThreadQueue.push_back(std::move(fn));
}

void Scheduler::runFunctionsQueuedForMainThread() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // Swapping the queue out lets the functions run without the lock. One that queues another
        // function therefore does not deadlock, and the new one waits for the next call.
        batch.swap(_mainThreadQueue);
    }
    for (auto& fn : batch)
        if (fn) fn();
}

std::size_t Scheduler::pendingMainThreadFunctions() const {
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _mainThreadQueue.size();
}

std::size_t Scheduler::entryCount() const {
    std::size_t n = 0;
    for (auto* list : {&_updates, &_timers, &_added})
        for (auto& e : *list)
            if (!e->removed) ++n;
    return n;
}

} // namespace vexa
