/*
 * Plays key-framed layout animations over shared, read-only data. startWithTarget binds track and
 * event ids to nodes, and gotoFrameAndPlay sets the range; they may come in either order, and the
 * second one shows the frame. After that, step turns elapsed time into whole frames and, for each,
 * has applyFrame set the node properties and then enterFrame fire the call-backs. A call-back may
 * stop or restart the action, so the run serial and _playSerial are compared afterwards and the
 * old pass is dropped if either has changed.
 */
#include "engine/ui/Timeline.h"

#include "engine/action/ActionEase.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutNodeData.h"
#include "engine/ui/LayoutProps.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <set>

namespace vexa::ui {

namespace {

// Maps progress t in 0..1 to eased progress; a name not listed reads as linear. The in-out curves
// join two halves at 0.5: quadInOut gives 0.125 at t = 0.25 and 0.875 at 0.75. The back and
// elastic curves can leave 0..1.
float ease(const std::string& name, float t) {
    if (name == "linear") return t;
    if (name == "sineIn") return easing::sineIn(t);
    if (name == "sineOut") return easing::sineOut(t);
    if (name == "sineInOut") return easing::sineInOut(t);
    if (name == "quadIn") return t * t;
    if (name == "quadOut") return 1.0f - (1.0f - t) * (1.0f - t);
    if (name == "quadInOut") return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    if (name == "cubicIn") return t * t * t;
    if (name == "cubicOut") return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    if (name == "cubicInOut")
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * (1.0f - t) * (1.0f - t) * (1.0f - t);
    if (name == "backIn") return easing::backIn(t);
    if (name == "backOut") return easing::backOut(t);
    if (name == "backInOut") return easing::backInOut(t);
    if (name == "bounceIn") return easing::bounceIn(t);
    if (name == "bounceOut") return easing::bounceOut(t);
    if (name == "bounceInOut") return easing::bounceInOut(t);
    if (name == "elasticIn") return easing::elasticIn(t, 0.3f);
    if (name == "elasticOut") return easing::elasticOut(t, 0.3f);
    if (name == "elasticInOut") return easing::elasticInOut(t, 0.45f);
    return t;
}

Vec2 vec2Of(const Value& v) {
    const ValueVector& vec = v.asValueVector();
    if (vec.size() != 2) return Vec2();
    return Vec2(vec[0].asFloat(), vec[1].asFloat());
}

bool isStepProperty(const std::string& p) {
    return p == "visible" || p == "z" || p == "image";
}

// Clamped because an overshooting ease can leave the byte range: from 0 to 255 at t = 1.1 gives
// 280.5, stored as 255, where the bare cast would wrap.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    Timeline* t = new (std::nothrow) Timeline();
    if (!t) return nullptr;
    // _data must not be null, since the getters and step read it unchecked; null input gets an
    // empty timeline of duration 0.
    if (!data) {
        std::shared_ptr<TimelineData> empty(new (std::nothrow) TimelineData());
        if (!empty) {
            delete t;
            return nullptr;
        }
        data = empty;
    }
    t->_data = std::move(data);
    t->autorelease();
    return t;
}

Timeline::~Timeline() = default;

// The copy shares the data and takes the speed, but not the range, the play state or the
// call-backs.
Timeline* Timeline::clone() const {
    Timeline* t = create(_data);
    if (t) t->_speed = _speed;
    return t;
}

int Timeline::getDuration() const {
    return _data->duration;
}

int Timeline::getFrameRate() const {
    return _data->fps;
}

bool Timeline::hasAnimation(const std::string& name) const {
    for (const auto& a : _data->animations)
        if (a.name == name) return true;
    return false;
}

std::vector<std::string> Timeline::getAnimationNames() const {
    std::vector<std::string> out;
    for (const auto& a : _data->animations)
        out.push_back(a.name);
    return out;
}

bool Timeline::play(const std::string& animationName, bool loop) {
    for (const auto& a : _data->animations) {
        if (a.name != animationName) continue;
        gotoFrameAndPlay(a.start, a.end, loop);
        // Set after the jump, because gotoFrameAndPlay clears the name.
        _animationName = a.name;
        return true;
    }
    return false;
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    const int last = getDuration();
    _startFrame = std::clamp(startFrame, 0, last);
    // The start is clamped first, as it is the lower bound here: with a duration of 60, a request
    // for 70..10 becomes the one-frame range 60..60.
    _endFrame = std::clamp(endFrame, _startFrame, last);
    _currentFrame = _startFrame;
    _loop = loop;
    _frameTime = 0.0;
    _playing = true;
    _hasRange = true;
    _enterPending = true;
    _animationName.clear();
    ++_playSerial;
    // The first frame shows at once; its events (and, for a one-frame range, the last-frame
    // call-back) come with the next step, after the caller has set its call-backs.
    if (_target) applyFrame(_currentFrame);
}

void Timeline::gotoFrameAndPause(int frame) {
    _currentFrame = std::clamp(frame, 0, getDuration());
    _playing = false;
    _enterPending = false;
    ++_playSerial;
    if (_target) applyFrame(_currentFrame);
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindNodes(target);
    // Shows the frame of a range chosen before there was a target; the nodes must be bound first,
    // or applyFrame would find none.
    if (_hasRange) applyFrame(_currentFrame);
}

void Timeline::stop() {
    _nodes.clear();
    _appliedImages.clear();
    Action::stop();
}

void Timeline::bindNodes(Node* root) {
    _nodes.clear();
    _appliedImages.assign(_data->tracks.size(), std::string());
    std::set<int> wanted;
    for (const auto& t : _data->tracks)
        wanted.insert(t.id);
    for (const auto& e : _data->events)
        if (e.id >= 0) wanted.insert(e.id);
    if (!root || wanted.empty()) return;
    // Only the nodes of the root's own file take part (not those of layouts it imports).
    const LayoutNodeData* rootData = LayoutNodeData::of(root);
    const int depth = rootData ? rootData->importDepth : 0;
    // Depth-first, walk order; the first node with an id wins.
    std::vector<Node*> stack{root};
    while (!stack.empty() && !wanted.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (const LayoutNodeData* d = LayoutNodeData::of(n)) {
            // A node of this file by its id, or the root of a layout this file imports by the
            // id of its "Import" node.
            const int id = d->importDepth == depth                    ? d->timelineId
                           : d->importDepth == depth + 1 && n != root ? d->importedId
                                                                      : -1;
            auto it = id >= 0 ? wanted.find(id) : wanted.end();
            if (it != wanted.end()) {
                _nodes.emplace_back(id, RefPtr<Node>(n));
                wanted.erase(it);
            }
        }
        const auto& kids = n->getChildren();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    // nodeForId does a binary search, so the list must be sorted by id; ids are unique here
    // because a found one leaves wanted.
    std::sort(_nodes.begin(), _nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

Node* Timeline::nodeForId(int id) const {
    auto it =
        std::lower_bound(_nodes.begin(), _nodes.end(), id, [](const auto& e, int v) { return e.first < v; });
    return it != _nodes.end() && it->first == id ? it->second.get() : nullptr;
}

bool Timeline::enterFrame(int frame) {
    _currentFrame = frame;
    const unsigned runSerial = getRunSerial();
    const unsigned playSerial = _playSerial;
    // A call-back may drop the last outside reference; this one keeps the object alive until the
    // serials and _target have been compared.
    RefPtr<Timeline> keep(this);
    auto interrupted = [&]() { return getRunSerial() != runSerial || _playSerial != playSerial || !_target; };
    if (_eventCallback) {
        // Events are sorted by frame; find this frame's run.
        const auto& events = _data->events;
        auto it = std::lower_bound(events.begin(), events.end(), frame,
                                   [](const TimelineData::Event& e, int f) { return e.frame < f; });
        for (; it != events.end() && it->frame == frame; ++it) {
            FrameEvent ev{it->frame, it->name, it->id >= 0 ? nodeForId(it->id) : nullptr};
            auto cb = _eventCallback;
            cb(ev);
            if (interrupted()) return false;
        }
    }
    if (frame == _endFrame) {
        // Cleared before the call-back, so that it sees a finished run and a play() made inside it
        // is not undone afterwards.
        if (!_loop) _playing = false;
        if (_lastFrameCallback) {
            // Called through a copy, because the call-back may replace or clear
            // _lastFrameCallback, which would destroy the function while it runs.
            auto cb = _lastFrameCallback;
            cb();
            if (interrupted()) return false;
        }
    }
    return true;
}

void Timeline::step(float dt) {
    if (!_target || !_playing) return;
    RefPtr<Timeline> keep(this);
    const unsigned runSerial = getRunSerial();
    const unsigned playSerial = _playSerial;
    auto interrupted = [&]() { return getRunSerial() != runSerial || _playSerial != playSerial || !_target; };
    // The first frame is already showing; its call-backs come here, before any time is counted.
    if (_enterPending) {
        _enterPending = false;
        if (!enterFrame(_currentFrame)) return;
    }
    // Counts in frames, not seconds: 0.1 s at 30 fps and speed 1 adds 3, so three frames are
    // entered in this step. The fraction left over carries on to the next step, and the 1e-6 below
    // absorbs rounding in the sum.
    _frameTime += static_cast<double>(dt) * _speed * _data->fps;
    // Every frame passed is entered in order; a single run stops on its last frame.
    while (_playing && _frameTime + 1e-6 >= 1.0) {
        _frameTime -= 1.0;
        int next = _currentFrame + 1;
        // A single run normally ends in enterFrame; it gets here when resumed on its last frame,
        // and stops again without firing anything.
        if (_currentFrame >= _endFrame) {
            if (!_loop) {
                _playing = false;
                break;
            }
            // The wrap counts as one frame: range 10..12 runs 10, 11, 12, 10.
            next = _startFrame;
        }
        _currentFrame = next;
        // Applied before the call-backs, which therefore find the nodes in this frame's state.
        applyFrame(next);
        if (!enterFrame(next)) return;
        if (interrupted()) return;
    }
}

void Timeline::applyFrame(int frame) {
    for (std::size_t i = 0; i < _data->tracks.size(); ++i) {
        const auto& track = _data->tracks[i];
        Node* node = nodeForId(track.id);
        if (!node || track.keys.empty()) continue;
        // The key at or before the frame, and the one after it.
        const auto& keys = track.keys;
        // With keys at 0, 10 and 20, frame 15 lies between the last two at linear t = 0.5, and
        // frame 10 takes key 10 with t = 0. Before the first key or from the last one on, that
        // key's value holds and k1 is null.
        auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                      [](int f, const TimelineData::Key& k) { return f < k.frame; });
        const TimelineData::Key& k0 = after == keys.begin() ? keys.front() : *(after - 1);
        const TimelineData::Key* k1 = (after == keys.begin() || after == keys.end()) ? nullptr : &*after;
        float t = 0.0f;
        if (k1 && !isStepProperty(track.property) && k0.ease != "step" && k1->frame > k0.frame)
            t = ease(k0.ease,
                     static_cast<float>(frame - k0.frame) / static_cast<float>(k1->frame - k0.frame));
        else
            k1 = nullptr;
        const std::string& p = track.property;
        if (p == "pos" || p == "scale" || p == "anchor" || p == "size") {
            Vec2 v = vec2Of(k0.value);
            if (k1) v = v.lerp(vec2Of(k1->value), t);
            if (p == "pos")
                node->setPosition(v);
            else if (p == "scale") {
                node->setScaleX(v.x);
                node->setScaleY(v.y);
            } else if (p == "anchor")
                node->setAnchorPoint(v);
            else
                node->setContentSize(Size(v.x, v.y));
        } else if (p == "rot") {
            float v = k0.value.asFloat();
            if (k1) v += (k1->value.asFloat() - v) * t;
            node->setRotation(v);
        } else if (p == "opacity") {
            // Clamped as an int before the cast: 300 becomes 255, where the cast alone would give
            // 44.
            const auto a = static_cast<uint8_t>(std::clamp(k0.value.asInt(), 0, 255));
            const auto b = k1 ? static_cast<uint8_t>(std::clamp(k1->value.asInt(), 0, 255)) : a;
            node->setOpacity(lerpByte(a, b, t));
        } else if (p == "color") {
            Color3B a, b;
            if (!LayoutProps::parseColor(k0.value.asString(), &a)) continue;
            b = a;
            if (k1) LayoutProps::parseColor(k1->value.asString(), &b);
            node->setColor(Color3B(lerpByte(a.r, b.r, t), lerpByte(a.g, b.g, t), lerpByte(a.b, b.b, t)));
        } else if (p == "visible") {
            node->setVisible(k0.value.asBool());
        } else if (p == "z") {
            if (node->getLocalZOrder() != k0.value.asInt()) node->setLocalZOrder(k0.value.asInt());
        } else if (p == "image") {
            const std::string& name = k0.value.asString();
            // Loads a picture when the track's name changes, not on each frame. The name is noted
            // before loading, so a failed load is not retried frame after frame.
            if (i < _appliedImages.size() && _appliedImages[i] == name) continue;
            if (i < _appliedImages.size()) _appliedImages[i] = name;
            // An ImageView loads the name itself; a Sprite tries it as a texture, then as a sprite
            // frame; other nodes are left alone.
            if (auto* iv = dynamic_cast<ImageView*>(node))
                iv->loadTexture(name);
            else if (auto* s = dynamic_cast<Sprite*>(node))
                if (!s->setTexture(name)) s->setSpriteFrame(name);
        }
    }
}

} // namespace vexa::ui
