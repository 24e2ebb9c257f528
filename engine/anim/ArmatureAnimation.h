#pragma once
// ArmatureAnimation: plays the movements of an armature's animation data on its bones. Owned by
// its Armature and advanced in the armature's per-frame update (so it stands still while the
// node is paused or off the stage). Time is counted in frames of the data's frame rate: with
// 30 frames per second and speed 1 every fixed 1/30 s step advances exactly one frame, so
// after k steps the bones show frame k.
//
// Events: movement events (START when a movement begins, COMPLETE when a movement that does
// not loop reaches its end, LOOP_COMPLETE at the end of every loop) and frame events are
// collected while the animation advances and handed to the callbacks at the end of the
// armature's update, in the order they happened. A handler may play another movement, stop,
// or remove the armature (it stays alive until the handlers return); events of the movement
// it replaced that are still waiting are then dropped, and the events its calls cause arrive
// with the next update. Main thread only.

#include "engine/anim/ArmatureData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vexa {

class Armature;
class Bone;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureAnimation {
public:
    /** (armature, type, movement name). */
    using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;
    /** (bone or null, event name, the event's frame, the frame the animation is at). */
    using FrameEventCallback = std::function<void(Bone*, const std::string&, int, int)>;
    /** At most this many loop ends or sequence steps are passed in one update (a huge speed
     *  scale on a short movement skips the rest of the time rather than spinning). */
    static constexpr int kMaxStepsPerUpdate = 64;

    /** data may be null (an armature without movements). Both must outlive the animation. */
    ArmatureAnimation(Armature* armature, const ArmatureAnimationData* data);
    ArmatureAnimation(const ArmatureAnimation&) = delete;
    ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

    // ---- playing ------------------------------------------------------------------------
    /** Plays a movement by name. durationTo: frames of blending from the current pose (-1:
     *  the movement's own blend); loop: -1 the movement's own flag, 0 once, 1 looping. False,
     *  and nothing changes, when there is no such movement. */
    bool play(const std::string& name, int durationTo = -1, int loop = -1);
    /** The same by index in file order. */
    bool playWithIndex(int index, int durationTo = -1, int loop = -1);
    /** Plays the movements one after the other, each once; with loop the list starts again
     *  after its last movement. Unknown names are skipped; false when none is left. */
    bool playWithNames(const std::vector<std::string>& names, int durationTo = -1, bool loop = true);
    bool playWithIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    /** Jumps to a frame of the current movement and plays on from there / holds there. */
    void gotoAndPlay(int frame);
    void gotoAndPause(int frame);
    /** Stops where it is: the bones keep their pose, nothing is playing. */
    void stop();
    void pause();
    void resume();

    /** True while a movement advances (not stopped, completed or paused). */
    bool isPlaying() const { return _playing && !_paused; }
    /** True once the movement played last has completed or was stopped. */
    bool isComplete() const { return _complete; }
    /** The movement playing (also while paused); "" when none plays, it completed or stopped. */
    std::string getCurrentMovementID() const;
    /** The frame of the current movement (0 when none). */
    int getCurrentFrameIndex() const;
    /** 1 is the data's speed; 0 holds the pose; negative values count as 0. */
    void setSpeedScale(float scale);
    float getSpeedScale() const { return _speedScale; }

    // ---- the data -----------------------------------------------------------------------
    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;
    /** The animation data (null for an armature without animation). */
    const ArmatureAnimationData* getAnimationData() const { return _data; }
    /** The animation data's name ("" without data). */
    std::string getAnimationName() const;

    // ---- events -------------------------------------------------------------------------
    void setMovementEventCallFunc(MovementEventCallback callback) { _movementCallback = std::move(callback); }
    void setFrameEventCallFunc(FrameEventCallback callback) { _frameCallback = std::move(callback); }

    /** Advances by dt seconds and delivers the events (the armature's update calls it). */
    void update(float dt);

private:
    struct Pose {
        ArmatureTransform transform;
        uint8_t opacity = 255;
    };
    struct PendingEvent {
        bool frameEvent = false;
        MovementEventType type = MovementEventType::START;
        std::string name; // movement or frame event name
        Bone* bone = nullptr;
        int originFrame = 0;
        int currentFrame = 0;
        uint64_t generation = 0;
    };

    bool startQueued(std::size_t position, int durationTo);
    void startMovement(int index, int durationTo, bool loop);
    void advance(double frames);
    void fireFrameEvents(double from, double to);
    void applyPose(double time);
    Pose sampleTrack(const ArmatureBoneTrack& track, const Pose& setup, double time) const;
    void queueMovementEvent(MovementEventType type);
    void dispatch();
    const ArmatureMovementData* current() const;

    Armature* _armature;                // owner, not owned
    const ArmatureAnimationData* _data; // may be null
    int _movement = -1;                 // index of the current movement, -1 none
    double _time = 0.0;                 // frames into the current movement
    double _firedUpTo = -1.0;           // frame events up to here were fired
    double _blendElapsed = 0.0;         // frames since the movement started
    int _blendFrames = 0;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _complete = false;
    float _speedScale = 1.0f;
    std::vector<const ArmatureBoneTrack*> _tracks; // per bone of the armature, null when untracked
    std::vector<int> _displayKey;                  // per bone: key frame whose display was applied
    std::vector<Pose> _blendFrom;                  // per bone: the pose the blend starts from
    std::vector<int> _sequence;                    // movement indexes of playWithNames
    std::size_t _sequencePos = 0;
    bool _sequenceLoop = false;
    int _sequenceBlend = -1;

    uint64_t _generation = 0; // bumped by every play or stop from outside the sequence
    std::vector<PendingEvent> _pending;
    bool _dispatching = false;
    MovementEventCallback _movementCallback;
    FrameEventCallback _frameCallback;
};

} // namespace vexa
