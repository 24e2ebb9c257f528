/*
 * Plays an armature's movements: a time counted in frames is advanced, the bones' key frames are
 * sampled at it, and the result is set on the bones. A successful play call ends in startMovement,
 * which resets the time, maps tracks to bones and applies the first pose; update then moves on
 * through advance. Events are only queued along the way and reach the callbacks in dispatch, after
 * the pose is set, so a handler can start another movement. _generation ties a queued event to the
 * play call it came from.
 */
#include "engine/anim/ArmatureAnimation.h"

#include "engine/anim/Armature.h"
#include "engine/anim/Bone.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

// Frame times within this many frames of a whole frame count as that frame, so the fixed
// step's float rounding lands exactly on key frames and event frames.
constexpr double kFrameEpsilon = 1e-4;

// 11.99995 becomes 12, while 11.9 stays as it is.
double snap(double t) {
    double r = std::round(t);
    return std::fabs(t - r) < kFrameEpsilon ? r : t;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

uint8_t lerpOpacity(uint8_t a, uint8_t b, float t) {
    float v = std::round(lerp(static_cast<float>(a), static_cast<float>(b), t));
    // An easing value outside 0 to 1 can leave the byte range: from 200 to 255 at 1.2 gives 266,
    // and converting that to uint8_t without the clamp would be undefined.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

ArmatureAnimation::ArmatureAnimation(Armature* armature, const ArmatureAnimationData* data)
    : _armature(armature), _data(data) {}

const ArmatureMovementData* ArmatureAnimation::current() const {
    if (!_data || _movement < 0) return nullptr;
    return &_data->movements[static_cast<std::size_t>(_movement)];
}

// ---- playing --------------------------------------------------------------------------------

bool ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
    if (!_data) return false;
    return playWithIndex(_data->movementIndex(name), durationTo, loop);
}

bool ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    if (!_data || index < 0 || index >= getMovementCount()) return false;
    // Raised before startMovement, so events still waiting from the old movement are dropped by
    // dispatch while the new START carries the new number.
    ++_generation;
    _sequence.clear();
    // A negative loop takes the setting from the file, 0 plays once and a positive value repeats.
    const bool loops = loop < 0 ? _data->movements[static_cast<std::size_t>(index)].loop : loop > 0;
    startMovement(index, durationTo, loops);
    return true;
}

bool ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo, bool loop) {
    std::vector<int> indexes;
    if (_data)
        for (const std::string& n : names)
            indexes.push_back(_data->movementIndex(n));
    return playWithIndexes(indexes, durationTo, loop);
}

bool ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop) {
    std::vector<int> valid;
    for (int i : indexes)
        if (i >= 0 && i < getMovementCount()) valid.push_back(i);
    // Bad indexes are skipped: with 3 movements, 0, 7, 2 plays 0 and then 2. If none is left, the
    // movement in progress goes on untouched.
    if (valid.empty()) return false;
    ++_generation;
    _sequence = std::move(valid);
    _sequenceLoop = loop;
    _sequenceBlend = durationTo;
    return startQueued(0, durationTo);
}

bool ArmatureAnimation::startQueued(std::size_t position, int durationTo) {
    if (position >= _sequence.size()) return false;
    _sequencePos = position;
    // Started without looping, since a looping movement would never let advance reach the next
    // entry; repeating is done on the whole list through _sequenceLoop.
    startMovement(_sequence[position], durationTo, false);
    return true;
}

// The index must be valid; the callers have checked it. A negative durationTo takes the blend
// length from the file.
void ArmatureAnimation::startMovement(int index, int durationTo, bool loop) {
    const ArmatureMovementData& m = _data->movements[static_cast<std::size_t>(index)];
    const std::vector<Bone*>& bones = _armature->getBones();
    const int blend = durationTo < 0 ? m.blend : durationTo;
    if (blend > 0) {
        // The pose the bones have now is the start of the blend, so it must be saved before
        // applyPose overwrites it below.
        _blendFrom.resize(bones.size());
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const Bone* b = bones[i];
            _blendFrom[i].transform = {b->getPositionX(), b->getPositionY(), b->getRotation(), b->getScaleX(),
                                       b->getScaleY()};
            _blendFrom[i].opacity = b->getAnimatedOpacity();
        }
    }
    _movement = index;
    _time = 0.0;
    // Below 0, so that events on frame 0 count as not yet fired.
    _firedUpTo = -1.0;
    _blendElapsed = 0.0;
    _blendFrames = blend;
    _loop = loop;
    _playing = true;
    _paused = false;
    _complete = false;

    // Bones without a track keep a null entry and get their setup pose. Tracks whose bone the
    // armature does not have are ignored, and of two tracks for one bone the later one wins.
    _tracks.assign(bones.size(), nullptr);
    const ArmatureData& armature = _armature->getArmatureData();
    for (const ArmatureBoneTrack& t : m.tracks) {
        int b = armature.boneIndex(t.bone);
        if (b >= 0) _tracks[static_cast<std::size_t>(b)] = &t;
    }
    _displayKey.assign(bones.size(), -1);
    queueMovementEvent(MovementEventType::START);
    // Shows the pose at once instead of at the next update. With a blend the weight is still 0
    // here, so the bones keep the transforms they had.
    applyPose(0.0);
}

void ArmatureAnimation::gotoAndPlay(int frame) {
    const ArmatureMovementData* m = current();
    if (!m) return;
    _time = std::clamp(frame, 0, m->duration);
    // Events up to and including the target frame count as fired: after a jump to 10, an event on
    // 10 stays silent and one on 11 fires.
    _firedUpTo = _time;
    _playing = true;
    _paused = false;
    _complete = false;
    // Forgets the display keys already applied, so the display in force at the target frame is set
    // again, also after a jump backwards.
    _displayKey.assign(_armature->getBones().size(), -1);
    applyPose(_time);
}

void ArmatureAnimation::gotoAndPause(int frame) {
    gotoAndPlay(frame);
    if (current()) _paused = true;
}

void ArmatureAnimation::stop() {
    // Makes dispatch drop the events still waiting, including the rest of a batch when a handler
    // calls stop. No COMPLETE event is queued for a stopped movement.
    ++_generation;
    _sequence.clear();
    if (_movement >= 0 && _playing) _complete = true;
    _playing = false;
    _paused = false;
}

void ArmatureAnimation::pause() {
    if (_playing) _paused = true;
}

void ArmatureAnimation::resume() {
    _paused = false;
}

std::string ArmatureAnimation::getCurrentMovementID() const {
    const ArmatureMovementData* m = current();
    // Empty once the movement has ended or was stopped, although current() still returns it.
    return m && _playing ? m->name : std::string();
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    // Snapped before rounding down, so 4.99995 is reported as frame 5 and not 4.
    return current() ? static_cast<int>(std::floor(snap(_time))) : 0;
}

void ArmatureAnimation::setSpeedScale(float scale) {
    _speedScale = std::isfinite(scale) && scale > 0.0f ? scale : 0.0f;
}

int ArmatureAnimation::getMovementCount() const {
    return _data ? static_cast<int>(_data->movements.size()) : 0;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
    std::vector<std::string> names;
    if (_data)
        for (const ArmatureMovementData& m : _data->movements)
            names.push_back(m.name);
    return names;
}

std::string ArmatureAnimation::getAnimationName() const {
    return _data ? _data->name : std::string();
}

// ---- time -----------------------------------------------------------------------------------

void ArmatureAnimation::update(float dt) {
    // Seconds become frames here: 0.5 s at a frame rate of 24 and a speed scale of 2 gives 24
    // frames.
    if (isPlaying() && _data && dt > 0.0f) advance(static_cast<double>(dt) * _data->frameRate * _speedScale);
    // Runs even when no time passes, so the START event queued by a play call is delivered while
    // the animation is paused too.
    dispatch();
}

// Each round of the loop handles one end of a movement, so a long step can cross several. A
// looping movement of 10 frames at time 8 that gets 5 more fires events up to 10, queues
// LOOP_COMPLETE, and goes on at 3 with the events of frames 0 to 3.
void ArmatureAnimation::advance(double frames) {
    if (!(frames > 0.0)) return;
    _blendElapsed += frames;
    _time += frames;
    for (int steps = 0;; ++steps) {
        // Read again in each round, because startQueued may have switched to another movement.
        const ArmatureMovementData* m = current();
        const auto duration = static_cast<double>(m->duration);
        if (snap(_time) < duration) {
            fireFrameEvents(_firedUpTo, _time);
            applyPose(_time);
            return;
        }
        // Events on the last frame are queued before the loop or completion event.
        fireFrameEvents(_firedUpTo, duration);
        // In the last permitted round the surplus is dropped, so the next round starts at 0, which
        // ends the loop for a movement longer than 0 frames.
        const double over = steps + 1 >= kMaxStepsPerUpdate ? 0.0 : std::max(0.0, snap(_time) - duration);
        if (_loop) {
            queueMovementEvent(MovementEventType::LOOP_COMPLETE);
            _time = over;
            _firedUpTo = -1.0;
            continue;
        }
        const bool more = !_sequence.empty() && (_sequencePos + 1 < _sequence.size() || _sequenceLoop);
        if (more) {
            // Queued before the switch, because the event takes its name from the current
            // movement.
            queueMovementEvent(MovementEventType::COMPLETE);
            // The remainder wraps to the first entry; that happens only with _sequenceLoop, as
            // more is false at the end of the list otherwise.
            startQueued((_sequencePos + 1) % _sequence.size(), _sequenceBlend);
            // startMovement has set both times to 0, so the surplus must be put in afterwards.
            _time = over;
            _blendElapsed = over;
            continue;
        }
        _time = duration;
        applyPose(duration);
        queueMovementEvent(MovementEventType::COMPLETE);
        _playing = false;
        _complete = true;
        // _generation is left alone here, unlike in stop, so the COMPLETE just queued still gets
        // delivered.
        _sequence.clear();
        return;
    }
}

void ArmatureAnimation::fireFrameEvents(double from, double to) {
    const ArmatureMovementData* m = current();
    const double lo = snap(from), hi = snap(to);
    _firedUpTo = hi;
    if (m->events.empty()) return;
    for (const ArmatureFrameEvent& e : m->events) {
        // The range excludes its start and includes its end, so no event fires twice: going from
        // 4.6 to 5.2 fires frame 5, and the next call starts after 5.2.
        if (e.frame <= lo || e.frame > hi) continue;
        PendingEvent p;
        p.frameEvent = true;
        p.name = e.name;
        p.bone = e.bone.empty() ? nullptr : _armature->getBone(e.bone);
        p.originFrame = e.frame;
        p.currentFrame = static_cast<int>(std::floor(hi));
        p.generation = _generation;
        _pending.push_back(std::move(p));
    }
}

// Needs at least one key frame, and the keys sorted by frame. A value that a key does not carry
// comes from the setup pose, not from the key before it.
ArmatureAnimation::Pose ArmatureAnimation::sampleTrack(const ArmatureBoneTrack& track, const Pose& setup,
                                                       double time) const {
    auto valuesOf = [&setup](const ArmatureKeyFrame& k) {
        Pose p = setup;
        if (k.fields & ArmatureKeyFrame::X) p.transform.x = k.transform.x;
        if (k.fields & ArmatureKeyFrame::Y) p.transform.y = k.transform.y;
        if (k.fields & ArmatureKeyFrame::ROTATION) p.transform.rotation = k.transform.rotation;
        if (k.fields & ArmatureKeyFrame::SCALE_X) p.transform.scaleX = k.transform.scaleX;
        if (k.fields & ArmatureKeyFrame::SCALE_Y) p.transform.scaleY = k.transform.scaleY;
        if (k.fields & ArmatureKeyFrame::OPACITY) p.opacity = k.opacity;
        return p;
    };
    const std::vector<ArmatureKeyFrame>& frames = track.frames;
    if (frames.size() == 1 || time <= frames.front().frame) return valuesOf(frames.front());
    if (time >= frames.back().frame) return valuesOf(frames.back());
    // Finds the first key after time. The two returns above ensure that it exists and has a key
    // before it, and as a.frame <= time < b.frame the divisor below is above 0. With keys at 0 and
    // 10, time 4 gives f = 0.4.
    auto next = std::upper_bound(frames.begin(), frames.end(), time,
                                 [](double t, const ArmatureKeyFrame& k) { return t < k.frame; });
    const ArmatureKeyFrame& b = *next;
    const ArmatureKeyFrame& a = *(next - 1);
    const auto f = static_cast<float>((time - a.frame) / (b.frame - a.frame));
    // The easing is that of the earlier key and shapes the way to the next one.
    const float e = armatureTweenValue(a.tween, f);
    const Pose pa = valuesOf(a), pb = valuesOf(b);
    Pose out;
    out.transform.x = lerp(pa.transform.x, pb.transform.x, e);
    out.transform.y = lerp(pa.transform.y, pb.transform.y, e);
    out.transform.rotation = lerp(pa.transform.rotation, pb.transform.rotation, e);
    out.transform.scaleX = lerp(pa.transform.scaleX, pb.transform.scaleX, e);
    out.transform.scaleY = lerp(pa.transform.scaleY, pb.transform.scaleY, e);
    out.opacity = lerpOpacity(pa.opacity, pb.opacity, e);
    return out;
}

void ArmatureAnimation::applyPose(double time) {
    const double t = snap(time);
    const std::vector<Bone*>& bones = _armature->getBones();
    const bool blending =
        _blendFrames > 0 && _blendElapsed < _blendFrames && _blendFrom.size() == bones.size();
    // One frame into a blend of 4 the weight is 0.25, so a bone going from x 0 to a sampled x of
    // 40 stands at 10. The sampled pose moves on during the blend, so the target is not fixed.
    const float w = blending ? static_cast<float>(_blendElapsed / _blendFrames) : 1.0f;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Bone* bone = bones[i];
        Pose setup;
        setup.transform = bone->getSetupTransform();
        setup.opacity = bone->getBoneData().opacity;
        const ArmatureBoneTrack* track = i < _tracks.size() ? _tracks[i] : nullptr;
        Pose p = track ? sampleTrack(*track, setup, t) : setup;
        if (blending) {
            const Pose& from = _blendFrom[i];
            p.transform.x = lerp(from.transform.x, p.transform.x, w);
            p.transform.y = lerp(from.transform.y, p.transform.y, w);
            p.transform.rotation = lerp(from.transform.rotation, p.transform.rotation, w);
            p.transform.scaleX = lerp(from.transform.scaleX, p.transform.scaleX, w);
            p.transform.scaleY = lerp(from.transform.scaleY, p.transform.scaleY, w);
            p.opacity = lerpOpacity(from.opacity, p.opacity, w);
        }
        bone->setPosition(p.transform.x, p.transform.y);
        bone->setRotation(p.transform.rotation);
        bone->setScaleX(p.transform.scaleX);
        bone->setScaleY(p.transform.scaleY);
        bone->setAnimatedOpacity(p.opacity);

        // The display changes where the key frame in force gives one, once per key frame, so
        // an entry the game chose stays until the animation reaches another display key.
        if (!track || i >= _displayKey.size()) continue;
        int key = -1;
        // Finds the last key at or before t that sets a display; keys without one in between do
        // not count.
        for (std::size_t k = 0; k < track->frames.size() && track->frames[k].frame <= t; ++k)
            if (track->frames[k].fields & ArmatureKeyFrame::DISPLAY) key = static_cast<int>(k);
        if (key >= 0 && key != _displayKey[i]) {
            _displayKey[i] = key;
            bone->changeDisplayWithIndex(track->frames[static_cast<std::size_t>(key)].displayIndex);
        }
    }
}

// ---- events ---------------------------------------------------------------------------------

void ArmatureAnimation::queueMovementEvent(MovementEventType type) {
    const ArmatureMovementData* m = current();
    PendingEvent p;
    p.type = type;
    p.name = m ? m->name : std::string();
    p.generation = _generation;
    _pending.push_back(std::move(p));
}

void ArmatureAnimation::dispatch() {
    // A handler that calls update gets no nested delivery; events queued meanwhile wait for a
    // later dispatch.
    if (_dispatching || _pending.empty()) return;
    // Declared first so it is released last: a handler may drop the armature's last owner.
    RefPtr<Armature> keep(_armature);
    std::vector<PendingEvent> batch;
    // Handlers may queue new events, for example by starting a movement. These land in the emptied
    // _pending, so the list being walked does not change.
    batch.swap(_pending);
    _dispatching = true;
    // Remembered so that an armature updated while off the stage still gets its events; only
    // leaving the stage during the delivery ends it.
    const bool wasRunning = _armature->isRunning();
    for (const PendingEvent& e : batch) {
        if (e.generation != _generation) continue;        // a handler replaced that movement
        if (wasRunning && !_armature->isRunning()) break; // a handler took the armature off the stage
        if (e.frameEvent) {
            FrameEventCallback cb = _frameCallback; // the handler may replace itself
            if (cb) cb(e.bone, e.name, e.originFrame, e.currentFrame);
        } else {
            MovementEventCallback cb = _movementCallback;
            if (cb) cb(_armature, e.type, e.name);
        }
    }
    _dispatching = false;
}

} // namespace vexa
