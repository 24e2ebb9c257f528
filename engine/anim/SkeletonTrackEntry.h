#pragma once
// SkeletonTrackEntry: one animation played on a track of a skeleton: the current entry, one
// queued after it, or one mixing out under a newer one. The animation state owns entries
// (shared, so that listeners still pending keep theirs alive); a pointer handed out stays
// valid while the entry is current, queued or mixing out, and inside every listener call
// that receives it. Listeners set here run inside the skeleton node's update, before the
// node's own listeners of the same kind.

#include "engine/anim/SkeletonClip.h"
#include "engine/anim/SkeletonTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace vexa {

class SkeletonTrackEntry {
public:
    using Callback = std::function<void(SkeletonTrackEntry*)>;
    using EventCallback = std::function<void(SkeletonTrackEntry*, const SkeletonEvent&)>;

    int getTrackIndex() const { return _track; }
    const SkeletonClip& getAnimation() const { return *_clip; }
    const std::string& getAnimationName() const { return _clip->getName(); }
    /** Looping entries play until replaced or cleared; once-entries end by themselves when
     *  their animation has played through and nothing is queued after them. */
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    /** Seconds since the entry started, its time scale applied (negative while it waits for
     *  the delay of an add-animation on an empty track). */
    double getTrackTime() const { return _trackTime; }
    /** The moment of the animation shown, seconds in [0, duration]. */
    float getAnimationTime() const;
    float getDuration() const { return _clip->getDuration(); }
    /** Multiplies the node's time scale for this entry (1 by default, 0 holds it). */
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale >= 0.0f ? scale : 0.0f; }
    /** Seconds of blending from the entry it replaced (0: it shows at once). Set after
     *  set/addAnimation to override the mix table for this entry. */
    float getMixDuration() const { return _mixDuration; }
    void setMixDuration(float seconds) { _mixDuration = seconds > 0.0f ? seconds : 0.0f; }
    float getMixTime() const { return _mixTime; }
    /** For a queued entry: the track time of the entry before it at which it starts. */
    double getDelay() const { return _delay; }
    /** The entry queued after this one, or null. */
    SkeletonTrackEntry* getNext() const { return _next.get(); }
    /** Times the animation has played through (a once-entry counts 1 at its end). */
    int getCompletedLoops() const { return _completedLoops; }
    /** True once the entry is no longer current (replaced, cleared or ended by itself). */
    bool hasEnded() const { return _ended; }

    /** Called when the entry becomes the current one of its track. */
    void setStartListener(Callback fn) { _onStart = std::move(fn); }
    /** Called once when the entry stops being current: replaced, cleared, or (a once-entry
     *  with nothing queued) played through. */
    void setEndListener(Callback fn) { _onEnd = std::move(fn); }
    /** Called each time the animation plays through (at most once per update). */
    void setCompleteListener(Callback fn) { _onComplete = std::move(fn); }
    /** Called for each event the entry's animation fires. */
    void setEventListener(EventCallback fn) { _onEvent = std::move(fn); }

private:
    friend class SkeletonAnimationState;
    friend class SkeletonAnimation;

    int _track = 0;
    const SkeletonClip* _clip = nullptr; // not owned: the data outlives every entry
    bool _loop = false;
    double _trackTime = 0.0;
    double _delay = 0.0;
    float _timeScale = 1.0f;
    float _mixDuration = 0.0f;
    float _mixTime = 0.0f;
    int _completedLoops = 0;
    bool _advanced = false; // went through an update since it became current
    bool _ended = false;
    std::shared_ptr<SkeletonTrackEntry> _next;
    std::shared_ptr<SkeletonTrackEntry> _mixingFrom;
    Callback _onStart, _onEnd, _onComplete;
    EventCallback _onEvent;
};

} // namespace vexa
