#include "engine/ui/VideoPlayer.h"

#include "engine/base/Director.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa::ui {

namespace {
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

void VideoPlayer::report(EventType event) {
    if (!_callback) return;
    RefPtr<VideoPlayer> keep(this);
    auto cb = _callback;
    cb(this, event);
}

void VideoPlayer::play() {
    if (_state == State::PLAYING) return;
    // No decoder: the video cannot be opened, whatever the file. It "ends" on the next frame.
    _state = State::PLAYING;
    _playFrame = frameNow();
    scheduleUpdate();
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
    _playFrame = frameNow();
    report(EventType::PLAYING);
}

void VideoPlayer::stop() {
    if (_state == State::IDLE) return;
    _state = State::IDLE;
    unscheduleUpdate();
    report(EventType::STOPPED);
}

void VideoPlayer::update(float dt) {
    (void)dt;
    if (_state != State::PLAYING || frameNow() <= _playFrame) return;
    _state = State::IDLE;
    unscheduleUpdate();
    report(EventType::COMPLETED);
}

void VideoPlayer::onExit() {
    _state = State::IDLE;
    unscheduleUpdate();
    Widget::onExit();
}

Rect VideoPlayer::getDisplayRect() const {
    Rect area(0, 0, getContentSize().width, getContentSize().height);
    if (_fullScreen) {
        // The visible area, expressed in the widget's space.
        if (Director* d = Director::peekInstance()) {
            const Size vs = d->getVisibleSize();
            const Vec2 o = d->getVisibleOrigin();
            const Vec2 a = convertToNodeSpace(o), b = convertToNodeSpace(o + Vec2(vs.width, vs.height));
            area = Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        }
    }
    // The aspect of an undecoded video is unknown: the area stays as it is.
    return area;
}

Widget* VideoPlayer::createCloneInstance() const {
    return VideoPlayer::create();
}

void VideoPlayer::copySpecialProperties(const Widget* model) {
    const auto* m = dynamic_cast<const VideoPlayer*>(model);
    if (!m) return;
    _fileName = m->_fileName;
    _fullScreen = m->_fullScreen;
    _keepAspect = m->_keepAspect;
    _callback = m->_callback;
}

} // namespace vexa::ui
