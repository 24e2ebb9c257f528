/*
 * Turns a clip's key frames into pose values for one moment. apply() walks the timelines, finds
 * the key interval around the time by binary search, bends the progress through curveValue() and
 * blends the values of the two keys. Nothing is remembered between calls, so times may be asked
 * for in any order. Keys, bones and slots are indexed without a test, so the code relies on
 * non-empty timelines and valid targets.
 */
#include "engine/anim/SkeletonClip.h"

#include "engine/anim/SkeletonData.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

// The key interval that holds time: index i with keys[i].time <= time < keys[i + 1].time and
// the progress between them; before the first key the first value, after the last the last.
template <class K>
std::size_t keyBefore(const std::vector<K>& keys, float time) {
    // With several keys at one time the last of them wins: times 0, 1, 1, 2 at time 1 give index
    // 2.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<std::size_t>(it - keys.begin()) - 1;
}

// The values of a value timeline at time, n of them.
void sample(const std::vector<SkeletonClip::Key>& keys, float time, int n, float* out) {
    const std::size_t i = keyBefore(keys, time);
    const SkeletonClip::Key& a = keys[i];
    // The last key has no successor to blend with, and a stepped key holds its value up to the
    // next.
    if (i + 1 >= keys.size() || time <= a.time || a.curve.type == SkeletonClip::CurveType::STEPPED) {
        for (int k = 0; k < n; ++k)
            out[k] = a.v[k];
        return;
    }
    const SkeletonClip::Key& b = keys[i + 1];
    const float span = b.time - a.time;
    const float x = span > 0.0f ? (time - a.time) / span : 1.0f;
    const float p = SkeletonClip::curveValue(a.curve, std::clamp(x, 0.0f, 1.0f));
    for (int k = 0; k < n; ++k)
        out[k] = a.v[k] + (b.v[k] - a.v[k]) * p;
}

// Rotation keys turn the short way round: the difference is taken in [-180, 180).
void sampleRotation(const std::vector<SkeletonClip::Key>& keys, float time, float& out) {
    const std::size_t i = keyBefore(keys, time);
    const SkeletonClip::Key& a = keys[i];
    if (i + 1 >= keys.size() || time <= a.time || a.curve.type == SkeletonClip::CurveType::STEPPED) {
        out = a.v[0];
        return;
    }
    const SkeletonClip::Key& b = keys[i + 1];
    const float span = b.time - a.time;
    const float x = span > 0.0f ? (time - a.time) / span : 1.0f;
    const float p = SkeletonClip::curveValue(a.curve, std::clamp(x, 0.0f, 1.0f));
    float d = b.v[0] - a.v[0];
    // From 170 to -170, d is -340; the floor gives -1 and d becomes 20, so the bone turns on
    // through 180 instead of back through 0.
    d -= 360.0f * std::floor((d + 180.0f) / 360.0f);
    out = a.v[0] + d * p;
}

} // namespace

float SkeletonClip::curveValue(const Curve& c, float x) {
    switch (c.type) {
    case CurveType::LINEAR:
        return x;
    case CurveType::STEPPED:
        return 0.0f;
    case CurveType::BEZIER:
        break;
    }
    // x(s) is monotonic for control x in [0, 1] (the reader checks it): bisect for s.
    auto bez = [](float p1, float p2, float s) {
        const float u = 1.0f - s;
        return 3.0f * u * u * s * p1 + 3.0f * u * s * s * p2 + s * s * s;
    };
    // 24 halvings pin s down to about 2^-24, near the precision of a float. The y at that s is the
    // progress, which can overshoot when cy1 or cy2 do.
    float lo = 0.0f, hi = 1.0f, s = x;
    for (int i = 0; i < 24; ++i) {
        s = 0.5f * (lo + hi);
        if (bez(c.cx1, c.cx2, s) < x)
            lo = s;
        else
            hi = s;
    }
    return bez(c.cy1, c.cy2, s);
}

void SkeletonClip::apply(const SkeletonData& data, float time, SkeletonPoseValues& pose) const {
    const std::vector<SkeletonBoneData>& bones = data.getBones();
    for (const Timeline& t : _timelines) {
        float v[4];
        switch (t.kind) {
        case TimelineKind::ROTATE:
            sampleRotation(t.keys, time, v[0]);
            // Starts from the setup value and not from the pose, so applying the clip twice does
            // not add the rotation twice.
            pose.bones[t.target].rotation = bones[t.target].rotation + v[0];
            break;
        case TimelineKind::TRANSLATE:
            sample(t.keys, time, 2, v);
            pose.bones[t.target].x = bones[t.target].x + v[0];
            pose.bones[t.target].y = bones[t.target].y + v[1];
            break;
        case TimelineKind::SCALE:
            sample(t.keys, time, 2, v);
            pose.bones[t.target].scaleX = bones[t.target].scaleX * v[0];
            pose.bones[t.target].scaleY = bones[t.target].scaleY * v[1];
            break;
        case TimelineKind::COLOR:
            sample(t.keys, time, 4, v);
            pose.slots[t.target].color = Color4F(v[0], v[1], v[2], v[3]);
            break;
        }
    }
    for (const AttachmentTimeline& t : _attachmentTimelines) {
        SkeletonPoseValues::Slot& s = pose.slots[t.slot];
        // Attachments cannot be blended, so they switch at their key.
        s.attachment = t.keys[keyBefore(t.keys, time)].attachment;
        s.attachmentKeyed = true;
    }
}

} // namespace vexa
