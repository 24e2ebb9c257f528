#pragma once
// Scheduler: per-frame updates and keyed timers, run at step 3 of every frame, plus the
// thread-safe queue of functions that run on the main thread at step 2 of the next frame.
// Targets are opaque pointers (a Node or any other object); the scheduler never owns them,
// so an object must unschedule itself before it dies (Node does so in its destructor).
//
// Order inside one pass: updates by priority (lower first; equal priorities in the order
// they were scheduled), then keyed timers in the order they were scheduled. Entries added
// during a pass start with the next pass; entries removed during a pass (also from inside
// their own callback) are never called again.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vexa {

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    /** repeat value for a timer that runs until it is unscheduled. */
    static constexpr unsigned int REPEAT_FOREVER = 0xFFFFFFFEu;
    /** Elapsed times within this many seconds of their target count as reached. */
    static constexpr double TIME_EPSILON = 1e-6;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /** Advances every unpaused entry by dt seconds (step 3 of the frame). */
    void update(float dt);

    /** A per-frame update of target; one per target (a second call changes the priority). */
    void scheduleUpdate(void* target, int priority, bool paused, Callback fn);
    void unscheduleUpdate(void* target);

    /** A keyed timer: after delay seconds, then every interval seconds (0 = every frame),
     *  called 1 + repeat times (REPEAT_FOREVER = until unscheduled). The callback gets the
     *  time since its previous call. Scheduling an existing target and key replaces it. */
    void schedule(Callback fn, void* target, double interval, unsigned int repeat, double delay, bool paused,
                  const std::string& key);
    /** Every interval seconds until unscheduled. */
    void schedule(Callback fn, void* target, double interval, bool paused, const std::string& key) {
        schedule(std::move(fn), target, interval, REPEAT_FOREVER, 0.0, paused, key);
    }
    /** Once, delay seconds from now. */
    void scheduleOnce(Callback fn, void* target, double delay, const std::string& key) {
        schedule(std::move(fn), target, 0.0, 0, delay, false, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    /** Removes the update and every timer of target. */
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    /** Paused targets keep their entries but are not advanced. */
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    /** Queues fn to run on the main thread at step 2 of the next frame. Thread-safe. */
    void performFunctionInMainThread(std::function<void()> fn);
    /** Runs the functions queued before this call (step 2); those queued meanwhile wait. */
    void runFunctionsQueuedForMainThread();
    /** Number of functions waiting for the main thread. */
    std::size_t pendingMainThreadFunctions() const;

    /** Total number of live updates and timers (for tests and reports). */
    std::size_t entryCount() const;

private:
    struct Entry {
        void* target = nullptr;
        std::string key; // empty for the per-frame update
        Callback fn;
        int priority = 0;
        double interval = 0.0;
        unsigned int repeat = REPEAT_FOREVER;
        double delay = 0.0;
        double elapsed = 0.0;
        bool delayDone = true;
        unsigned int timesExecuted = 0;
        bool removed = false;
        uint64_t order = 0;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    void insertUpdate(const EntryPtr& e);
    void addTargetRef(void* target, bool paused);
    void dropTargetRef(void* target);
    void markRemoved(const EntryPtr& e);
    void compact();
    EntryPtr findTimer(const std::string& key, const void* target) const;
    void runTimer(Entry& e, float dt);

    std::vector<EntryPtr> _updates; // sorted by priority, then order
    std::vector<EntryPtr> _timers;  // in scheduling order
    std::vector<EntryPtr> _added;   // added during a pass; merged after it
    struct TargetState {
        int entries = 0;
        bool paused = false;
    };
    std::unordered_map<const void*, TargetState> _targets;
    bool _updating = false;
    bool _needsCompact = false;
    uint64_t _nextOrder = 1;

    mutable std::mutex _queueMutex;
    std::vector<std::function<void()>> _mainThreadQueue;
};

} // namespace vexa
