#pragma once
// SkeletonClip: one named animation of a skeleton: key frames for bone rotation, translation
// and scale, for slot colour and attachment, and the events it fires. Owned by SkeletonData and
// never changed after loading. apply() writes the values of one moment into a pose; key frames
// are relative to the setup pose (rotation added, translation added, scale multiplied), colours
// and attachments are absolute. Before its first key a timeline holds its first value, after
// its last key its last value.

#include "engine/anim/SkeletonPoseValues.h"

#include <string>
#include <vector>

namespace vexa {

class SkeletonData;

class SkeletonClip {
public:
    enum class CurveType { LINEAR, STEPPED, BEZIER };
    /** How a key moves on to the next one: straight, held until the next key, or along the
     *  cubic Bézier from (0, 0) through (cx1, cy1) and (cx2, cy2) to (1, 1) (x is time, y is
     *  progress, both as fractions of the interval). */
    struct Curve {
        CurveType type = CurveType::LINEAR;
        float cx1 = 0.0f, cy1 = 0.0f, cx2 = 1.0f, cy2 = 1.0f;
    };
    /** A key of a value timeline: rotation uses v[0] (degrees), translation and scale v[0] and
     *  v[1] (x, y), colour v[0..3] (r, g, b, a in 0..1). */
    struct Key {
        float time = 0.0f;
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        Curve curve;
    };
    enum class TimelineKind { ROTATE, TRANSLATE, SCALE, COLOR };
    struct Timeline {
        TimelineKind kind = TimelineKind::ROTATE;
        /** Bone index (rotate, translate, scale) or slot index (colour). */
        int target = 0;
        std::vector<Key> keys; // time order, at least one
    };
    struct AttachmentKey {
        float time = 0.0f;
        /** Index into the slot's attachment names, -1 to show nothing. */
        int attachment = -1;
    };
    struct AttachmentTimeline {
        int slot = 0;
        std::vector<AttachmentKey> keys; // time order, at least one
    };
    struct EventKey {
        float time = 0.0f;
        /** Index into SkeletonData::getEvents(). */
        int event = 0;
        int intValue = 0;
        float floatValue = 0.0f;
        std::string stringValue;
    };

    const std::string& getName() const { return _name; }
    /** Seconds: the latest key of any timeline or event, or the file's longer "duration". */
    float getDuration() const { return _duration; }
    const std::vector<Timeline>& getTimelines() const { return _timelines; }
    const std::vector<AttachmentTimeline>& getAttachmentTimelines() const { return _attachmentTimelines; }
    /** In time order. */
    const std::vector<EventKey>& getEvents() const { return _events; }

    /** Writes the keyed values at time (seconds, clamped to the keys) over pose; values that no
     *  timeline keys stay as they are. */
    void apply(const SkeletonData& data, float time, SkeletonPoseValues& pose) const;

    /** Progress in 0..1 along a curve at the fraction x of an interval. */
    static float curveValue(const Curve& curve, float x);

private:
    friend struct SkeletonDataBuilder;

    std::string _name;
    float _duration = 0.0f;
    std::vector<Timeline> _timelines;
    std::vector<AttachmentTimeline> _attachmentTimelines;
    std::vector<EventKey> _events;
};

} // namespace vexa
