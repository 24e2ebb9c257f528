#pragma once
// VideoPlayer: a widget that plays a video file in its box (or over the whole visible area when
// full screen, centred, with the video's aspect kept when asked) and reports what happens:
// PLAYING, PAUSED, STOPPED, COMPLETED. Its pictures come from a VideoDecoder (FFmpeg, a worker
// decoding ahead) and are drawn from a texture of its own, one frame at the video's own rate
// on the game's fixed step: the player's clock advances by the frame interval in each update
// after the frame of play(), and the frame shown is the latest that starts by then; paused or
// off the stage, the clock stands. The first frame shows in the frame of play(); COMPLETED
// comes in the update that reaches the end of the last frame, which stays shown. A file that
// cannot be found, opened or decoded plays nothing and reports COMPLETED on the next frame
// (never in the frame it was called), so a screen that waits for the video never stalls.
// stop() and pause() report only while a video plays; stop() also lets the picture go. A
// player that leaves the stage stops without reporting anything. Events arrive during the
// scheduler step of a frame (or inside the call that caused them).

#include "engine/ui/Widget.h"

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

#include <functional>
#include <memory>
#include <string>

namespace vexa::ui {

class VideoDecoder;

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

    /** Starts the video from its beginning (reports PLAYING when it can be decoded); a paused
     *  video resumes instead. */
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
     *  when full screen; narrowed to the video's aspect, centred, when that is kept and known. */
    Rect getDisplayRect() const;
    /** The video's pixels once play() opened it (zero before, and for a file that cannot be
     *  decoded). */
    Size getVideoSize() const { return _videoSize; }
    /** Seconds of the video played so far. */
    double getCurrentTime() const { return _time; }
    /** The picture drawn now, or null (for tests and screenshots). */
    Texture2D* getFrameTexture() const { return _frame.get(); }

    void update(float dt) override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform) override;
    ~VideoPlayer() override;

protected:
    VideoPlayer() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    enum class State { IDLE, PLAYING, PAUSED };
    void report(EventType event);
    /** Shows the decoder's frame at the current time; false when the video has ended. */
    bool showFrame();
    void closeVideo();

    std::string _fileName;
    bool _fullScreen = false;
    bool _keepAspect = false;
    State _state = State::IDLE;
    /** The frame play() was called in: the clock starts with the next one, and an undecodable
     *  video completes in a later one. */
    unsigned long long _playFrame = 0;
    ccVideoPlayerCallback _callback;
    std::unique_ptr<VideoDecoder> _decoder; // null when nothing is open
    RefPtr<Texture2D> _frame;               // the picture shown; null before the first frame
    Size _videoSize;                        // pixels
    double _time = 0;                       // seconds played
};

} // namespace vexa::ui
