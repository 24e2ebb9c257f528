#pragma once
// VideoPlayer: a widget that plays a video file in its box (or over the whole visible area when
// full screen, centred, with the video's aspect kept when asked) and reports what happens:
// PLAYING, PAUSED, STOPPED, COMPLETED. This engine has no video decoder yet, so every file,
// present or not, counts as one that cannot be decoded: play() reports COMPLETED on the next
// frame (never in the frame it was called), so a screen that waits for the video never stalls.
// stop() and pause() report only while a video plays. A player that leaves the stage stops
// without reporting anything. Events arrive during the scheduler step of a frame.

#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace vexa::ui {

class VideoPlayer : public Widget {
public:
    enum class EventType { PLAYING, PAUSED, STOPPED, COMPLETED };
    using ccVideoPlayerCallback = std::function<void(Ref*, EventType)>;

    static VideoPlayer* create();
    bool init() override;

    /** The video, found through the search paths. */
    void setFileName(const std::string& fileName) { _fileName = fileName; }
    const std::string& getFileName() const { return _fileName; }
    /** Covers the visible area instead of its own box. */
    void setFullScreenEnabled(bool enabled) { _fullScreen = enabled; }
    bool isFullScreenEnabled() const { return _fullScreen; }
    /** Letterboxes the video inside its area instead of stretching it. */
    void setKeepAspectRatioEnabled(bool enabled) { _keepAspect = enabled; }
    bool isKeepAspectRatioEnabled() const { return _keepAspect; }

    void play();
    /** Pauses the node (its schedules, actions and listeners, as Node::pause) and a playing
     *  video, reporting PAUSED. */
    void pause() override;
    /** Resumes the node and a video paused by pause(), reporting PLAYING. */
    void resume() override;
    void stop();
    bool isPlaying() const { return _state == State::PLAYING; }
    void addEventListener(ccVideoPlayerCallback callback) { _callback = std::move(callback); }

    /** The area the picture would fill, in the widget's space: its box, or the visible area
     *  when full screen; narrowed to the video's aspect when that is kept and known. */
    Rect getDisplayRect() const;

    void update(float dt) override;
    void onExit() override;

protected:
    VideoPlayer() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    enum class State { IDLE, PLAYING, PAUSED };
    void report(EventType event);

    std::string _fileName;
    bool _fullScreen = false;
    bool _keepAspect = false;
    State _state = State::IDLE;
    /** The frame play() was called in; the undecodable video completes in a later one. */
    unsigned long long _playFrame = 0;
    ccVideoPlayerCallback _callback;
};

} // namespace vexa::ui
