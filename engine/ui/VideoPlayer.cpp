/*
 * Plays a video as a small state machine (idle, playing, paused) whose picture is a texture
 * refilled from a decoder. play() opens the file and shows the frame at time 0; each later
 * update() adds dt to the clock and asks the decoder for the frame due then. When the decoder
 * reports the end, or none could be opened, update() goes idle and reports completion. Events are
 * sent as the last step of each method, after the state is settled, because a listener may call
 * straight back into the player.
 */
#include "engine/ui/VideoPlayer.h"

#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/ui/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa::ui {

namespace {
// Without a director the count is 0.
unsigned long long frameNow() {
    Director* d = Director::peekInstance();
    return d ? d->getTotalFrames() : 0;
}
} // namespace

VideoPlayer* VideoPlayer::create() {
    VideoPlayer* v = new (std::nothrow) VideoPlayer();
    if (v && v->init()) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

bool VideoPlayer::init() {
    return Widget::init();
}

// The callback is copied and the player kept alive during the call, so a listener may replace
// itself or drop the last reference to the player.
void VideoPlayer::report(EventType event) {
    if (!_callback) return;
    RefPtr<VideoPlayer> keep(this);
    auto cb = _callback;
    cb(this, event);
}

// Defined here, where VideoDecoder is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::play() {
    if (_state == State::PLAYING) return;
    if (_state == State::PAUSED) {
        resume();
        return;
    }
    // Also clears the last picture of a video that completed, which is still on show until now.
    closeVideo();
    _time = 0;
    _videoSize = Size();
    // Set before the file is opened: if opening fails, the player stays PLAYING without a decoder,
    // which is what lets update() complete it.
    _state = State::PLAYING;
    _playFrame = frameNow();
    scheduleUpdate();
    const std::string path =
        _fileName.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(_fileName);
    _decoder = VideoDecoder::open(path);
    // Without a decoder the video cannot be played: it "ends" on the next frame (update).
    if (!_decoder) return;
    _videoSize = Size(static_cast<float>(_decoder->getWidth()), static_cast<float>(_decoder->getHeight()));
    showFrame();
    report(EventType::PLAYING);
}

void VideoPlayer::pause() {
    Widget::pause();
    if (_state != State::PLAYING) return;
    _state = State::PAUSED;
    report(EventType::PAUSED);
}

void VideoPlayer::resume() {
    Widget::resume();
    if (_state != State::PAUSED) return;
    _state = State::PLAYING;
    // With a decoder the old value stays, so the clock goes on from where it stood.
    if (!_decoder) _playFrame = frameNow(); // still "ends" a frame later, never at once
    report(EventType::PLAYING);
}

void VideoPlayer::stop() {
    if (_state == State::IDLE) return;
    _state = State::IDLE;
    unscheduleUpdate();
    closeVideo();
    report(EventType::STOPPED);
}

void VideoPlayer::update(float dt) {
    // If play() ran in frame 100, an update still to come in frame 100 is ignored and the clock
    // first moves in frame 101.
    if (_state != State::PLAYING || frameNow() <= _playFrame) return;
    if (_decoder) {
        _time += static_cast<double>(dt);
        if (showFrame()) return;
        _decoder.reset(); // the last frame stays on show
    }
    // Idle and unscheduled before the report, so a listener that calls play() to loop the video
    // starts afresh and keeps its new schedule.
    _state = State::IDLE;
    unscheduleUpdate();
    report(EventType::COMPLETED);
}

// Needs an open decoder. An unchanged frame costs no texture update, and later frames refill the
// same texture object.
bool VideoPlayer::showFrame() {
    Image image;
    switch (_decoder->advanceTo(_time, image)) {
    case VideoDecoder::Step::ENDED:
        return false;
    case VideoDecoder::Step::SAME_FRAME:
        return true;
    case VideoDecoder::Step::NEW_FRAME:
        break;
    }
    if (_frame)
        _frame->updateImage(std::move(image));
    else
        _frame.reset(Texture2D::createWithImage(std::move(image), std::string()));
    return true;
}

void VideoPlayer::closeVideo() {
    _decoder.reset();
    _frame.reset();
}

// The state is set directly instead of through stop(), which would report STOPPED.
void VideoPlayer::onExit() {
    _state = State::IDLE;
    unscheduleUpdate();
    closeVideo();
    Widget::onExit();
}

void VideoPlayer::draw(Renderer* renderer, const Mat4& transform) {
    if (!renderer || !_frame) return;
    const Rect r = getDisplayRect();
    const float l = r.origin.x, b = r.origin.y, rt = l + r.size.width, t = b + r.size.height;
    const Color4B c = displayColor();
    // Bottom-left, bottom-right, top-left, top-right; image rows run from the top.
    const Vertex2D quad[4] = {{Vec2(l, b), c, Vec2(0, 1)},
                              {Vec2(rt, b), c, Vec2(1, 1)},
                              {Vec2(l, t), c, Vec2(0, 0)},
                              {Vec2(rt, t), c, Vec2(1, 0)}};
    renderer->drawQuads(_frame.get(), quad, 1, transform, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

Rect VideoPlayer::getDisplayRect() const {
    Rect area(0, 0, getContentSize().width, getContentSize().height);
    if (_fullScreen) {
        // The visible area, expressed in the widget's space.
        if (Director* d = Director::peekInstance()) {
            const Size vs = d->getVisibleSize();
            const Vec2 o = d->getVisibleOrigin();
            // Two opposite corners are converted; min and fabs keep the size positive when the
            // widget is mirrored and the corners swap sides.
            const Vec2 a = convertToNodeSpace(o), b = convertToNodeSpace(o + Vec2(vs.width, vs.height));
            area = Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        }
    }
    // The aspect of a video not opened is unknown: the area stays as it is.
    if (!_keepAspect || _videoSize.width <= 0 || _videoSize.height <= 0) return area;
    // The smaller ratio fits both sides: a 1920x1080 video in an 800x600 area scales by 0.4167 to
    // 800x450, leaving bars of 75 above and below.
    const float scale = std::min(area.size.width / _videoSize.width, area.size.height / _videoSize.height);
    const Size fit(_videoSize.width * scale, _videoSize.height * scale);
    return Rect(area.origin.x + (area.size.width - fit.width) * 0.5f,
                area.origin.y + (area.size.height - fit.height) * 0.5f, fit.width, fit.height);
}

Widget* VideoPlayer::createCloneInstance() const {
    return VideoPlayer::create();
}

// Only settings are copied; the clock, decoder and picture are not, so a clone starts idle.
void VideoPlayer::copySpecialProperties(const Widget* model) {
    const auto* m = dynamic_cast<const VideoPlayer*>(model);
    if (!m) return;
    _fileName = m->_fileName;
    _fullScreen = m->_fullScreen;
    _keepAspect = m->_keepAspect;
    _callback = m->_callback;
}

} // namespace vexa::ui
