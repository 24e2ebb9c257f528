#pragma once
// The plain records of a bone-armature file (".ExportJson", see docs/formats.md "Armatures"):
// armatures with their bone trees, display entries and collider contours, and animations with
// their movements, key frames per bone and frame events. ArmatureFileReader fills them on any
// thread; afterwards they are read-only and shared (through ArmatureFile) by the data manager
// and every armature node made from them.
//
// Units: positions in design units in the parent bone's space (y up), rotations in degrees
// clockwise (as Node), frames counted at the file's frame rate.

#include "engine/base/Vec2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

/** How a key frame's values move towards the next key frame. */
enum class ArmatureTween {
    NONE, // hold the values until the next key frame
    LINEAR,
    QUAD_IN,
    QUAD_OUT,
    QUAD_IN_OUT,
    CUBIC_IN,
    CUBIC_OUT,
    CUBIC_IN_OUT,
    SINE_IN,
    SINE_OUT,
    SINE_IN_OUT,
    BACK_IN,
    BACK_OUT,
    BOUNCE_OUT,
};

/** The eased fraction for a linear fraction t in 0..1 (BACK_* overshoot outside 0..1). */
float armatureTweenValue(ArmatureTween tween, float t);

/** Position, rotation (degrees clockwise) and scale. */
struct ArmatureTransform {
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

/** One display entry of a bone: an image (a sprite frame or an image file) or another
 *  armature, placed by its own transform inside the bone. */
struct ArmatureDisplayData {
    enum class Kind { IMAGE, ARMATURE };
    Kind kind = Kind::IMAGE;
    /** The sprite frame or image file name, or the armature name. */
    std::string name;
    /** ARMATURE only: the movement the inner armature plays (its own loop flag); "" plays none. */
    std::string play;
    ArmatureTransform transform;
    /** IMAGE only: the image point placed at the entry's position, in fractions of its size. */
    Vec2 anchor{0.5f, 0.5f};
};

/** A bone of the setup pose. */
struct ArmatureBoneData {
    std::string name;
    /** "" for a bone directly under the armature. */
    std::string parent;
    /** Index of the parent in ArmatureData::bones (parents come first), -1 for none. */
    int parentIndex = -1;
    ArmatureTransform transform;
    /** Draw order among all bones of the armature (lower first; equal values in file order). */
    int z = 0;
    uint8_t opacity = 255;
    /** Additive blending for the bone's displays. */
    bool additive = false;
    /** The entry shown at creation, -1 for none. */
    int displayIndex = 0;
    std::vector<ArmatureDisplayData> displays;
    /** Collider contours: closed polygons in the bone's own space (counter-clockwise by
     *  convention, as the file gives them). */
    std::vector<std::vector<Vec2>> colliders;
};

/** An armature: its bones, parents before children. */
struct ArmatureData {
    std::string name;
    /** The animation the armature plays (ArmatureAnimationData::name). */
    std::string animationName;
    std::vector<ArmatureBoneData> bones;

    /** Index of a bone by name, or -1. */
    int boneIndex(const std::string& boneName) const;
};

/** One key frame of a bone track. A value the key frame does not give is the bone's setup
 *  value; the display index changes only where a key frame gives one. */
struct ArmatureKeyFrame {
    enum Field : uint8_t {
        X = 1,
        Y = 2,
        ROTATION = 4,
        SCALE_X = 8,
        SCALE_Y = 16,
        OPACITY = 32,
        DISPLAY = 64,
    };
    int frame = 0;
    uint8_t fields = 0; // the Field bits this key frame gives
    ArmatureTransform transform;
    uint8_t opacity = 255;
    int displayIndex = 0; // -1 hides the display
    ArmatureTween tween = ArmatureTween::LINEAR;
};

/** The key frames of one bone in one movement, ordered by frame (no two on one frame). */
struct ArmatureBoneTrack {
    std::string bone;
    std::vector<ArmatureKeyFrame> frames;
};

/** A named event at a frame of a movement, optionally tied to a bone. */
struct ArmatureFrameEvent {
    int frame = 0;
    std::string name;
    std::string bone; // "" when the event belongs to no bone
};

/** A named animation of an armature. */
struct ArmatureMovementData {
    std::string name;
    /** Frames; at least 1. */
    int duration = 1;
    bool loop = false;
    /** Frames over which playing this movement blends from the pose it starts from. */
    int blend = 0;
    std::vector<ArmatureBoneTrack> tracks;
    /** Ordered by frame (file order among equal frames). */
    std::vector<ArmatureFrameEvent> events;
};

/** The movements of an animation in file order (the order playWithIndex counts). */
struct ArmatureAnimationData {
    std::string name;
    /** Frames per second. */
    float frameRate = 30.0f;
    std::vector<ArmatureMovementData> movements;

    /** Index of a movement by name, or -1. */
    int movementIndex(const std::string& movementName) const;
};

/** Everything one file holds. */
struct ArmatureFileData {
    /** The full path the file was read from. */
    std::string path;
    /** The sprite sheets the file names, as written (relative to the file's folder first). */
    std::vector<std::string> sheets;
    std::vector<ArmatureData> armatures;
    std::vector<ArmatureAnimationData> animations;

    const ArmatureData* findArmature(const std::string& name) const;
    const ArmatureAnimationData* findAnimation(const std::string& name) const;
};

} // namespace vexa
