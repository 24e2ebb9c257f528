/*
 * Keeps the time, order and blending of animation tracks. A track's current entry links forward to
 * the entries queued after it and back to the older entry it fades from; one that has played
 * through with nothing queued stays as a held pose. update() moves the times, hands over to queued
 * entries and adds notices to one queue; apply() then builds the pose track by track. Listeners
 * are not called here: the owner takes the notices with popNotice(), so a listener cannot change
 * tracks in the middle of a step.
 */
#include "engine/anim/SkeletonAnimationState.h"

#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

namespace {

// More loops than this in one step (a huge dt) fire the events of the last ones only.
constexpr double kMaxLoopsPerStep = 64.0;

bool validTrack(int track) {
    return track >= 0 && track < SkeletonAnimationState::kMaxTracks;
}

// Turns the shorter way round by bringing the difference into -180 up to, but not including, 180.
// From 350 to 10 the raw -340 becomes 20, so halfway is 360 rather than 180. The result is not
// wrapped.
float lerpAngle(float a, float b, float t) {
    float d = b - a;
    d -= 360.0f * std::floor((d + 180.0f) / 360.0f);
    return a + d * t;
}

} // namespace

SkeletonAnimationState::SkeletonAnimationState(const SkeletonData& data) : _data(data) {}

SkeletonAnimationState::EntryPtr SkeletonAnimationState::makeEntry(int track, const SkeletonClip* clip,
                                                                   bool loop) const {
    SkeletonTrackEntry* e = new (std::nothrow) SkeletonTrackEntry();
    if (!e) return nullptr;
    e->_track = track;
    e->_clip = clip;
    e->_loop = loop;
    return EntryPtr(e);
}

// ---- mixes ----------------------------------------------------------------------------------

void SkeletonAnimationState::setMix(const std::string& from, const std::string& to, float seconds) {
    // A stored 0 is a real setting: getMix finds it before the file's value, so the change is a
    // hard cut even where the file gives a mix.
    _mixes[{from, to}] = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

float SkeletonAnimationState::getMix(const std::string& from, const std::string& to) const {
    auto it = _mixes.find({from, to});
    if (it != _mixes.end()) return it->second;
    const float fromFile = _data.getDefaultMix(from, to);
    return fromFile > 0.0f ? fromFile : _defaultMix;
}

void SkeletonAnimationState::mixFrom(SkeletonTrackEntry& to, const EntryPtr& from) {
    to._mixingFrom = nullptr;
    to._mixTime = 0.0f;
    to._mixDuration = 0.0f;
    if (!from) return;
    const float mix = getMix(from->getAnimationName(), to.getAnimationName());
    if (mix <= 0.0f) return;
    to._mixDuration = mix;
    to._mixingFrom = from;
    // Keep the chain short: the oldest blends stop first.
    SkeletonTrackEntry* e = &to;
    // Each pass follows one link. With a limit of 2, an entry fading from A, A from B and B from C
    // keeps A and B and lets go of C. This also bounds the recursion and the scratch poses of
    // poseOf().
    for (int depth = 0; e && e->_mixingFrom; ++depth, e = e->_mixingFrom.get())
        if (depth + 1 >= kMaxMixChain) {
            e->_mixingFrom->_mixingFrom = nullptr;
            break;
        }
}

// ---- setting and queueing -------------------------------------------------------------------

SkeletonTrackEntry* SkeletonAnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const SkeletonClip* clip = _data.findAnimation(name);
    if (!clip || !validTrack(track)) return nullptr;
    EntryPtr entry = makeEntry(track, clip, loop);
    if (!entry) return nullptr;
    if (_tracks.size() <= static_cast<std::size_t>(track))
        _tracks.resize(static_cast<std::size_t>(track) + 1);
    Track& t = _tracks[static_cast<std::size_t>(track)];
    if (EntryPtr cur = t.current) {
        cur->_next = nullptr; // queued entries never started: dropped silently
        queueEnd(cur);
        // Not yet shown (set since the last update): the new entry takes its place and its mix.
        mixFrom(*entry, cur->_advanced ? cur : cur->_mixingFrom);
    } else if (t.held) {
        mixFrom(*entry, t.held);
    }
    // If the new entry fades from the held one, its mix link now keeps that entry alive.
    t.held = nullptr;
    t.current = entry;
    queueStart(entry);
    return entry.get();
}

SkeletonTrackEntry* SkeletonAnimationState::addAnimation(int track, const std::string& name, bool loop,
                                                         float delay) {
    if (!std::isfinite(delay)) delay = 0.0f;
    delay = std::clamp(delay, -SkeletonData::kMaxTime, SkeletonData::kMaxTime);
    if (!_data.findAnimation(name) || !validTrack(track)) return nullptr;
    SkeletonTrackEntry* last = getCurrent(track);
    if (!last) {
        SkeletonTrackEntry* e = setAnimation(track, name, loop);
        if (e && delay > 0.0f) {
            // With no entry to wait behind, the delay becomes negative time: 0.5 starts the entry
            // at -0.5, and advance() fires no events before it reaches 0. The start notice is
            // already queued by then.
            e->_trackTime = -static_cast<double>(delay);
            e->_delay = delay;
        }
        return e;
    }
    EntryPtr entry = makeEntry(track, _data.findAnimation(name), loop);
    if (!entry) return nullptr;
    while (last->_next)
        last = last->_next.get();
    // start is measured in the track time of the entry before. A positive delay counts from that
    // entry's beginning, zero or less from its end, which for a loop is the end of the current
    // round. A 2 s loop at 3.1 s ends its round at 2 * (1 + 1) = 4, so a delay of -0.5 gives 3.5.
    double start = delay;
    if (delay <= 0.0f) {
        const double d = last->getDuration();
        const double t = std::max(0.0, last->_trackTime);
        double end = t;
        if (d > 0.0) end = last->_loop ? d * (1.0 + std::floor((t + kTimeEpsilon) / d)) : std::max(d, t);
        start = std::max(0.0, end + delay);
    }
    entry->_delay = start;
    last->_next = entry;
    return entry.get();
}

SkeletonTrackEntry* SkeletonAnimationState::getCurrent(int track) const {
    if (!validTrack(track) || static_cast<std::size_t>(track) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<std::size_t>(track)].current.get();
}

void SkeletonAnimationState::clearTrack(int track) {
    if (!validTrack(track) || static_cast<std::size_t>(track) >= _tracks.size()) return;
    Track& t = _tracks[static_cast<std::size_t>(track)];
    // There is no fade-out: with the current entry and the held pose gone, the track adds nothing
    // to the next apply().
    if (EntryPtr cur = t.current) {
        cur->_next = nullptr;
        cur->_mixingFrom = nullptr;
        t.current = nullptr;
        queueEnd(cur);
    }
    t.held = nullptr;
}

void SkeletonAnimationState::clearTracks() {
    for (std::size_t i = 0; i < _tracks.size(); ++i)
        clearTrack(static_cast<int>(i));
}

void SkeletonAnimationState::dropHeldPoses() {
    for (Track& t : _tracks)
        t.held = nullptr;
}

void SkeletonAnimationState::queueStart(const EntryPtr& e) {
    Notice n;
    n.type = Notice::Type::START;
    n.entry = e;
    _notices.push_back(std::move(n));
}

void SkeletonAnimationState::queueEnd(const EntryPtr& e) {
    // The flag gives an entry a single end notice, whichever path ends it.
    if (e->_ended) return;
    e->_ended = true;
    Notice n;
    n.type = Notice::Type::END;
    n.entry = e;
    _notices.push_back(std::move(n));
}

bool SkeletonAnimationState::popNotice(Notice& out) {
    if (_notices.empty()) return false;
    out = std::move(_notices.front());
    _notices.pop_front();
    return true;
}

// ---- time -----------------------------------------------------------------------------------

void SkeletonAnimationState::advance(const EntryPtr& self, double delta) {
    // Written as a negation so that NaN is turned away as well.
    if (!(delta > 0.0)) return;
    SkeletonTrackEntry& e = *self;
    const double t0 = e._trackTime, t1 = t0 + delta;
    e._trackTime = t1;
    if (t1 < 0.0) return; // still waiting for its delay
    const double d = e.getDuration();
    const bool fromStart = t0 <= 0.0; // events at time 0 fire on the way out of the start
    auto fire = [&](const SkeletonClip::EventKey& k) {
        Notice n;
        n.type = Notice::Type::EVENT;
        n.entry = self;
        const SkeletonEventData& ed = _data.getEvents()[static_cast<std::size_t>(k.event)];
        n.event.name = ed.name;
        n.event.intValue = k.intValue;
        n.event.floatValue = k.floatValue;
        n.event.stringValue = k.stringValue;
        n.event.time = k.time;
        _notices.push_back(std::move(n));
    };
    auto completeNotice = [&] {
        Notice n;
        n.type = Notice::Type::COMPLETE;
        n.entry = self;
        _notices.push_back(std::move(n));
    };
    const std::vector<SkeletonClip::EventKey>& events = e._clip->getEvents();
    // A step covers the times after a0 up to and including a1, both shifted by the same tolerance.
    // A key at 0.5 fires in the step that ends at 0.5, and the next step, which begins there,
    // leaves it out.
    const double a0 = std::max(0.0, t0), a1 = t1;
    // A loop of zero length would divide by zero below, so it is handled like a once-entry, and
    // its events fire only on the step out of the start.
    if (!e._loop || d <= 0.0) {
        for (const auto& k : events) {
            const double at = k.time;
            const bool afterLow = fromStart ? at >= 0.0 : at > a0 + kTimeEpsilon;
            if (afterLow && at <= a1 + kTimeEpsilon && (d > 0.0 || fromStart)) fire(k);
        }
        // A once-entry completes at its end (a zero-length one at its first step).
        if (e._completedLoops == 0 && a1 + kTimeEpsilon >= d) {
            // The count prevents a second completion, and update() reads it to end the entry.
            e._completedLoops = 1;
            completeNotice();
        }
        return;
    }
    // Looping: the events of each loop reached, a completion where a loop ends (once per step,
    // before the events of the loop that follows it).
    double low = a0;
    bool inclusive = fromStart;
    if ((a1 - low) / d > kMaxLoopsPerStep) {
        // For a 0.5 s loop and a step from 0 to 100, low becomes 100 - 64 * 0.5 = 68 and events
        // before that are passed over. The completion count still includes those loops.
        low = a1 - kMaxLoopsPerStep * d;
        inclusive = false;
    }
    // These are the loops finished at either end of the step. With d = 1 and a step from 0.8 to
    // 2.3 they are 0 and 2: a key at 0.9 fires for 0.9, then comes one completion with a count of
    // 2, then the key fires for 1.9.
    const double before = fromStart ? 0.0 : std::floor((a0 + kTimeEpsilon) / d);
    const double after = std::floor((a1 + kTimeEpsilon) / d);
    bool completed = false;
    const double firstLoop = std::floor((low + (inclusive ? 0.0 : kTimeEpsilon)) / d);
    // The count bounds the walk even where huge times make "loop + 1" round back to loop.
    int walked = 0;
    for (double loop = firstLoop; loop <= after && walked <= kMaxLoopsPerStep + 2; loop += 1.0, ++walked) {
        if (!completed && loop > before) {
            // Capped at the largest 32-bit int, because converting a double beyond the int range
            // is undefined.
            e._completedLoops = static_cast<int>(std::min(after, 2147483647.0));
            completeNotice();
            completed = true;
        }
        for (const auto& k : events) {
            const double at = loop * d + k.time;
            const bool afterLow = inclusive ? at >= low : at > low + kTimeEpsilon;
            if (afterLow && at <= a1 + kTimeEpsilon) fire(k);
        }
    }
    if (!completed && after > before) {
        e._completedLoops = static_cast<int>(std::min(after, 2147483647.0));
        completeNotice();
    }
}

void SkeletonAnimationState::advanceMixing(SkeletonTrackEntry& e, double dt) {
    if (!e._mixingFrom) return;
    // The fade runs at the newer entry's time scale, while the older entry below moves at its own.
    e._mixTime += static_cast<float>(dt * e._timeScale);
    if (e._mixTime + kTimeEpsilon >= e._mixDuration) {
        e._mixingFrom = nullptr;
        return;
    }
    SkeletonTrackEntry& from = *e._mixingFrom;
    // Its time is moved directly and not through advance(), so a fading entry fires no events or
    // completions.
    if (from._trackTime < 1e9) from._trackTime += dt * from._timeScale; // keeps moving while it fades out
    advanceMixing(from, dt);
}

void SkeletonAnimationState::takeOver(Track& t, const EntryPtr& next) {
    EntryPtr cur = t.current;
    cur->_next = nullptr;
    queueEnd(cur);
    mixFrom(*next, cur);
    t.current = next;
    queueStart(next);
}

void SkeletonAnimationState::update(float dt) {
    const double step = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0;
    for (Track& t : _tracks) {
        if (!t.current) continue;
        {
            EntryPtr cur = t.current;
            advanceMixing(*cur, step);
            advance(cur, step * cur->_timeScale);
            // Set even for a step of 0, since the entry counts as shown from here on and
            // setAnimation() may fade from it.
            cur->_advanced = true;
        }
        if (step <= 0.0) continue;
        // Queued entries whose time has come take over, carrying the time left in this step;
        // a chain of zero-length entries stops after a few per step.
        for (int guard = 0; guard < 16 && t.current; ++guard) {
            EntryPtr cur = t.current;
            if (EntryPtr next = cur->_next) {
                if (cur->_trackTime + kTimeEpsilon < next->_delay) break;
                // An entry due at 2.0 when the track stands at 2.1 begins with the 0.1 s left
                // over, times its own time scale, so events in that stretch still fire.
                const double carry = std::max(0.0, cur->_trackTime - next->_delay);
                takeOver(t, next);
                advance(next, carry * next->_timeScale);
                next->_advanced = true;
                continue;
            }
            if (!cur->_loop && cur->_completedLoops > 0) {
                // Played through with nothing queued: the entry ends by itself.
                queueEnd(cur);
                cur->_mixingFrom = nullptr;
                // The held entry keeps its last frame on the skeleton until the track is set or
                // cleared or held poses are dropped.
                t.held = cur;
                t.current = nullptr;
            }
            break;
        }
    }
}

// ---- pose -----------------------------------------------------------------------------------

void SkeletonAnimationState::poseOf(const SkeletonTrackEntry& e, const SkeletonPoseValues& base,
                                    SkeletonPoseValues& result, int depth) {
    // base and result may be the same object, as in apply(), so the older pose must be worked out
    // from base before result is written. The oldest entry has nothing to blend with and goes
    // straight onto the base.
    if (!e._mixingFrom || depth >= kMaxMixChain) {
        if (&result != &base) result = base;
        e._clip->apply(_data, e.getAnimationTime(), result);
        return;
    }
    SkeletonPoseValues& older = _scratch[static_cast<std::size_t>(depth)];
    poseOf(*e._mixingFrom, base, older, depth + 1);
    if (&result != &base) result = base;
    e._clip->apply(_data, e.getAnimationTime(), result);
    // alpha is the newer entry's share: 0.1 s into a 0.4 s mix it is 0.25, and an x going from 0
    // to 8 becomes 2.
    const float alpha = e._mixDuration > 0.0f ? std::min(1.0f, e._mixTime / e._mixDuration) : 1.0f;
    for (std::size_t i = 0; i < result.bones.size(); ++i) {
        const SkeletonPoseValues::Bone& a = older.bones[i];
        SkeletonPoseValues::Bone& b = result.bones[i];
        b.x = a.x + (b.x - a.x) * alpha;
        b.y = a.y + (b.y - a.y) * alpha;
        b.rotation = lerpAngle(a.rotation, b.rotation, alpha);
        b.scaleX = a.scaleX + (b.scaleX - a.scaleX) * alpha;
        b.scaleY = a.scaleY + (b.scaleY - a.scaleY) * alpha;
    }
    for (std::size_t i = 0; i < result.slots.size(); ++i) {
        const SkeletonPoseValues::Slot& a = older.slots[i];
        SkeletonPoseValues::Slot& b = result.slots[i];
        b.color =
            Color4F(a.color.r + (b.color.r - a.color.r) * alpha, a.color.g + (b.color.g - a.color.g) * alpha,
                    a.color.b + (b.color.b - a.color.b) * alpha, a.color.a + (b.color.a - a.color.a) * alpha);
        // The newer entry decides what is shown where it keys the slot.
        if (!b.attachmentKeyed) b.attachment = a.attachment;
        b.attachmentKeyed = a.attachmentKeyed || b.attachmentKeyed;
    }
}

void SkeletonAnimationState::apply(const Skeleton& skeleton, SkeletonPoseValues& out) {
    // Each call begins from the setup pose, so nothing carries over from the last frame. Later
    // tracks are laid over the result of earlier ones.
    skeleton.getSetupPose(out);
    // poseOf() holds references into _scratch while it recurses, so the size is settled
    // beforehand.
    if (_scratch.size() < static_cast<std::size_t>(kMaxMixChain)) _scratch.resize(kMaxMixChain);
    for (const Track& t : _tracks) {
        if (t.current)
            poseOf(*t.current, out, out, 0);
        else if (t.held)
            poseOf(*t.held, out, out, 0);
    }
}

} // namespace vexa
