/*
 * Runs a skeleton as a scene node. Each update moves the track times, mixes a pose, writes it into
 * the skeleton and places the bones; queued notices go to the listeners last, so they see the
 * finished pose. Skeleton and track state are made at init, and the other methods rely on both.
 * Track changes alter the state and show at the next update, while skin and setup-pose calls act
 * on the skeleton at once.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/SkeletonAttachment.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa {

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile,
                                                         const std::string& atlasFile, float scale) {
    SkeletonAnimation* node = new (std::nothrow) SkeletonAnimation();
    if (node && node->initWithJsonFile(jsonFile, atlasFile, scale)) {
        node->autorelease();
        return node;
    }
    // The node never reached the autorelease pool, so it has to be freed here; deleting null is
    // harmless.
    delete node;
    return nullptr;
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    SkeletonAnimation* node = new (std::nothrow) SkeletonAnimation();
    if (node && node->initWithData(std::move(data))) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

SkeletonAnimation::~SkeletonAnimation() {
    // Listeners never run for a node that is going away.
    if (_state) _state->dropNotices();
}

bool SkeletonAnimation::initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                         float scale) {
    return initWithData(SkeletonData::loadFromFiles(jsonFile, atlasFile, scale, nullptr));
}

bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonData> data) {
    if (!data || !Node::init()) return false;
    // The skeleton comes first because the track state is built on the data it holds.
    Skeleton* skeleton = new (std::nothrow) Skeleton(data);
    if (!skeleton) return false;
    _skeleton.reset(skeleton);
    SkeletonAnimationState* state = new (std::nothrow) SkeletonAnimationState(_skeleton->getData());
    if (!state) return false;
    _state.reset(state);
    scheduleUpdate();
    return true;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    // A node removed with cleanup and added again gets its update back.
    scheduleUpdate();
}

// ---- pose -----------------------------------------------------------------------------------

void SkeletonAnimation::setToSetupPose() {
    // The next update would apply an ended entry's held frame again and undo this reset, so it is
    // dropped first.
    _state->dropHeldPoses();
    _skeleton->setToSetupPose();
}

void SkeletonAnimation::setBonesToSetupPose() {
    // Held poses are dropped whole and on every track, so slots posed by an ended animation also
    // fall back at the next update, though only bones are reset here.
    _state->dropHeldPoses();
    _skeleton->setBonesToSetupPose();
}

void SkeletonAnimation::setSlotsToSetupPose() {
    _state->dropHeldPoses();
    _skeleton->setSlotsToSetupPose();
}

void SkeletonAnimation::setTimeScale(float scale) {
    // NaN and infinity count as 0 too, which keeps them out of the track times.
    _timeScale = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
}

void SkeletonAnimation::update(float dt) {
    // A listener may drop the last reference to this node; it stays alive until we are done.
    RefPtr<SkeletonAnimation> keep(this);
    // A negative or non-finite step counts as 0: the skeleton is still posed, but no time passes.
    const float step = std::isfinite(dt) && dt > 0.0f ? dt * _timeScale : 0.0f;
    _state->update(step);
    _state->apply(*_skeleton, _pose);
    _skeleton->applyPose(_pose);
    _skeleton->updateWorldTransform();
    if (_delivering) return; // an update from inside a listener: the outer one delivers
    // One delivery loop runs at a time: a nested update advances and poses, and its notices join
    // the queue this loop is emptying. The limit counts notices, each of which may run several
    // callbacks; the rest stay queued.
    _delivering = true;
    SkeletonAnimationState::Notice notice;
    for (unsigned int calls = 0; calls < kMaxListenerCallsPerUpdate && _state->popNotice(notice); ++calls)
        deliver(notice);
    _delivering = false;
}

void SkeletonAnimation::deliver(SkeletonAnimationState::Notice& n) {
    // The notice holds a reference, so this pointer stays valid even when a listener replaces the
    // entry. An entry's own listener runs before the node's.
    SkeletonTrackEntry* e = n.entry.get();
    // Copies: a listener may replace or remove itself (or any other) while it runs.
    auto callTrack = [e](TrackCallback fn) {
        if (fn) fn(e);
    };
    switch (n.type) {
    case SkeletonAnimationState::Notice::Type::START:
        callTrack(e->_onStart);
        callTrack(_onStart);
        break;
    case SkeletonAnimationState::Notice::Type::END:
        callTrack(e->_onEnd);
        callTrack(_onEnd);
        break;
    case SkeletonAnimationState::Notice::Type::COMPLETE:
        callTrack(e->_onComplete);
        callTrack(_onComplete);
        break;
    case SkeletonAnimationState::Notice::Type::EVENT: {
        if (EventCallback fn = e->_onEvent) fn(e, n.event);
        if (EventCallback fn = _onEvent) fn(e, n.event);
        // Ids are collected first because a listener may add or remove others, which could upset a
        // walk over the map. They run in the order of adding, and a listener added meanwhile does
        // not hear this event.
        std::vector<int> ids;
        for (const auto& [id, l] : _namedListeners)
            if (l.name == n.event.name) ids.push_back(id);
        for (int id : ids) {
            auto it = _namedListeners.find(id);
            if (it == _namedListeners.end()) continue; // removed by an earlier listener
            EventCallback fn = it->second.fn;
            if (fn) fn(e, n.event);
        }
        break;
    }
    }
}

// ---- tracks and skins -----------------------------------------------------------------------

SkeletonTrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return _state->setAnimation(track, name, loop);
}

SkeletonTrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop,
                                                    float delay) {
    return _state->addAnimation(track, name, loop, delay);
}

bool SkeletonAnimation::setSkin(const std::string& name) {
    return _skeleton->setSkin(name);
}

// ---- lookups --------------------------------------------------------------------------------

bool SkeletonAnimation::getBoundingBoxVertices(const std::string& slot, const std::string& name,
                                               std::vector<Vec2>& out) const {
    out.clear();
    const int si = getSkeletonData().findSlotIndex(slot);
    if (si < 0) return false;
    const SkeletonAttachment* a = _skeleton->getAttachment(si, name);
    if (!a || !a->isBoundingBox()) return false;
    // The attachment need not be the one the slot shows now; its vertices follow the slot's bone
    // as last placed.
    a->computeWorldVertices(_skeleton->getSlots()[static_cast<std::size_t>(si)].getBone(), out);
    return true;
}

bool SkeletonAnimation::getBoundingBoxWorldVertices(const std::string& slot, const std::string& name,
                                                    std::vector<Vec2>& out) const {
    if (!getBoundingBoxVertices(slot, name, out)) return false;
    const Mat4 m = getNodeToWorldTransform();
    for (Vec2& p : out)
        p = m.transformPoint(p);
    return true;
}

Rect SkeletonAnimation::getSkeletonBounds() const {
    float x0, y0, x1, y1;
    if (!_skeleton->getBounds(x0, y0, x1, y1)) return Rect();
    // Limits become origin and size: x from -5 to 15 gives a width of 20.
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// ---- listeners ------------------------------------------------------------------------------

int SkeletonAnimation::addEventListener(const std::string& eventName, EventCallback fn) {
    // Ids only count up, so an id kept after removal does not match a listener added later.
    const int id = _nextListenerId++;
    _namedListeners.emplace(id, NamedListener{eventName, std::move(fn)});
    return id;
}

void SkeletonAnimation::removeEventListener(int id) {
    _namedListeners.erase(id);
}

void SkeletonAnimation::removeEventListeners(const std::string& eventName) {
    for (auto it = _namedListeners.begin(); it != _namedListeners.end();)
        it = it->second.name == eventName ? _namedListeners.erase(it) : std::next(it);
}

} // namespace vexa
