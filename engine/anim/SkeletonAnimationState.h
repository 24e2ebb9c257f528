#pragma once
// SkeletonAnimationState: the tracks of one skeleton node. Each track has at most one current
// entry, a queue of entries after it, and the entries it is mixing out of; track 0 is applied
// first, higher tracks over it. update() advances the entries and records what listeners must
// hear (starts, ends, completions, events) in a queue that the node drains inside its own
// update; apply() builds the pose from the setup pose and the tracks. Owned by its node; main
// thread only.
//
// Rules the game relies on:
// - A second set on a track before the skeleton updated again replaces the first entry
//   outright (no mix from it); otherwise a set mixes from the current entry when a mix
//   duration is known for the two names, and ends it.
// - An add queues after the last entry of the track: with a delay <= 0 it starts when that
//   entry has played through (a looping one at the end of its current loop) plus the delay,
//   with a positive delay that many seconds after that entry started. On an empty track it
//   starts at once, after a positive delay.
// - A once-entry with nothing queued ends by itself when it has played through: its end
//   listeners run once and the track becomes empty; its last frame stays shown until the track
//   gets a new entry, is cleared or the skeleton is set to its setup pose.
// - Clearing ends the current entry and drops the queue; queued entries that never started
//   are dropped without any listener call.

#include "engine/anim/SkeletonPoseValues.h"
#include "engine/anim/SkeletonTrackEntry.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

class Skeleton;
class SkeletonData;

class SkeletonAnimationState {
public:
    /** Track numbers run from 0 to kMaxTracks - 1. */
    static constexpr int kMaxTracks = 16;
    /** At most this many older entries keep blending under a current one. */
    static constexpr int kMaxMixChain = 4;
    /** Elapsed times within this many seconds of a boundary count as reached. */
    static constexpr double kTimeEpsilon = 1e-6;

    /** What a listener must hear, in the order it happened. */
    struct Notice {
        enum class Type { START, END, COMPLETE, EVENT };
        Type type = Type::START;
        std::shared_ptr<SkeletonTrackEntry> entry;
        SkeletonEvent event; // for EVENT
    };

    /** data must outlive the state (the node holds both). */
    explicit SkeletonAnimationState(const SkeletonData& data);
    SkeletonAnimationState(const SkeletonAnimationState&) = delete;
    SkeletonAnimationState& operator=(const SkeletonAnimationState&) = delete;

    /** Null (nothing changed) for an unknown animation or a track out of range. */
    SkeletonTrackEntry* setAnimation(int track, const std::string& name, bool loop);
    SkeletonTrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    /** The current entry of a track, or null. */
    SkeletonTrackEntry* getCurrent(int track) const;
    void clearTrack(int track);
    void clearTracks();
    /** Forgets the last frames that ended once-entries left shown. */
    void dropHeldPoses();

    /** Mix duration from one animation to another (names case-sensitive; a name that no
     *  animation has is kept and simply never used). Negative durations count as 0. */
    void setMix(const std::string& from, const std::string& to, float seconds);
    /** The duration set here, else the skeleton file's, else the default mix. */
    float getMix(const std::string& from, const std::string& to) const;
    void setDefaultMix(float seconds) { _defaultMix = seconds > 0.0f ? seconds : 0.0f; }
    float getDefaultMix() const { return _defaultMix; }

    /** Advances every track by dt seconds (entry time scales applied; dt <= 0 only marks the
     *  entries as updated) and records the notices. */
    void update(float dt);
    /** The pose of the tracks over the skeleton's setup pose. */
    void apply(const Skeleton& skeleton, SkeletonPoseValues& out);

    /** Takes the oldest notice; false when there is none. */
    bool popNotice(Notice& out);
    std::size_t pendingNotices() const { return _notices.size(); }
    /** Drops every notice not yet delivered (the node is going away). */
    void dropNotices() { _notices.clear(); }

private:
    using EntryPtr = std::shared_ptr<SkeletonTrackEntry>;
    struct Track {
        EntryPtr current;
        EntryPtr held; // an ended once-entry whose last frame is still shown
    };

    EntryPtr makeEntry(int track, const SkeletonClip* clip, bool loop) const;
    void mixFrom(SkeletonTrackEntry& to, const EntryPtr& from);
    void advance(const EntryPtr& e, double delta);
    void advanceMixing(SkeletonTrackEntry& e, double dt);
    void takeOver(Track& t, const EntryPtr& next);
    void queueStart(const EntryPtr& e);
    void queueEnd(const EntryPtr& e);
    void poseOf(const SkeletonTrackEntry& e, const SkeletonPoseValues& base, SkeletonPoseValues& result,
                int depth);

    const SkeletonData& _data;
    std::vector<Track> _tracks;
    std::map<std::pair<std::string, std::string>, float> _mixes;
    float _defaultMix = 0.0f;
    std::deque<Notice> _notices;
    std::vector<SkeletonPoseValues> _scratch; // one per mix depth
};

} // namespace vexa
