#pragma once
// Timeline: the animation of a layout file as an action run on the layout's root node. It
// plays a named animation (a frame range) once or looping, or any frame range, at the file's
// frame rate: each fixed step advances the elapsed time and every frame passed is entered in
// order, firing its frame events; then the tracks set their nodes' properties for the frame
// reached (interpolated between key frames with each key's easing). Entering the last frame of
// the range calls the last-frame call-back; a looping range then starts over, a single run
// stays on its last frame. The action never ends by itself: callers stop it (often from the
// last-frame call-back, which is safe). Nodes are found by timeline id in the target's tree
// when the action starts and kept (retained) while it runs.

#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/ui/TimelineData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
class Node;
} // namespace vexa

namespace vexa::ui {

class Timeline : public Action {
public:
    struct FrameEvent {
        int frame = 0;
        std::string name;
        Node* node = nullptr; // the node the event belongs to, or null
    };
    using FrameEventCallback = std::function<void(const FrameEvent&)>;

    /** A timeline over data (null data: an empty timeline). Autoreleased. */
    static Timeline* create(std::shared_ptr<const TimelineData> data);
    ~Timeline() override;

    /** Plays the animation of that name from its first frame; false (nothing changes) when
     *  there is none. */
    bool play(const std::string& animationName, bool loop);
    /** Plays frames start..end (clamped to the timeline). */
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, bool loop) { gotoFrameAndPlay(startFrame, getDuration(), loop); }
    /** Shows one frame and stops playing. */
    void gotoFrameAndPause(int frame);
    void pause() { _playing = false; }
    void resume() { _playing = _hasRange; }
    bool isPlaying() const { return _playing; }

    int getCurrentFrame() const { return _currentFrame; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    /** The last frame of the timeline. */
    int getDuration() const;
    int getFrameRate() const;
    bool isLoop() const { return _loop; }
    /** The animation being played ("" for a plain range). */
    const std::string& getCurrentAnimationName() const { return _animationName; }
    bool hasAnimation(const std::string& name) const;
    std::vector<std::string> getAnimationNames() const;

    /** Playback speed factor (default 1; negative reads as 0). */
    void setTimeSpeed(float speed) { _speed = speed > 0.0f ? speed : 0.0f; }
    float getTimeSpeed() const { return _speed; }

    /** Called when the last frame of the range is entered (every loop). */
    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }
    /** Called for each frame event as its frame is entered, in frame order. */
    void setFrameEventCallFunc(FrameEventCallback callback) { _eventCallback = std::move(callback); }
    void clearFrameEventCallFunc() { _eventCallback = nullptr; }

    // Action
    Timeline* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

protected:
    Timeline() = default;

private:
    void bindNodes(Node* root);
    /** Enters frame f: its events, and the last-frame call-back at the end frame. Returns
     *  false when a call-back stopped or restarted the action. */
    bool enterFrame(int frame);
    void applyFrame(int frame);
    Node* nodeForId(int id) const;

    std::shared_ptr<const TimelineData> _data;        // never null once created
    std::vector<std::pair<int, RefPtr<Node>>> _nodes; // timeline id -> node, by id
    std::vector<std::string> _appliedImages;          // per track: the picture it set last
    bool _playing = false;
    bool _hasRange = false;
    bool _enterPending = false; // the first frame's events are still due
    unsigned _playSerial = 0;   // bumped by every jump, so a call-back that jumps is noticed
    bool _loop = false;
    int _startFrame = 0, _endFrame = 0, _currentFrame = 0;
    double _frameTime = 0.0; // frames elapsed since the current frame was entered (fractional)
    float _speed = 1.0f;
    std::string _animationName;
    std::function<void()> _lastFrameCallback;
    FrameEventCallback _eventCallback;
};

} // namespace vexa::ui
