#pragma once
// ClimbModel: can a level be climbed from its start to its goal? A conservative model of the
// arcs the movement states produce, from a role's jump and fall figures ("playerInfo.csv"):
// the eased rise of a jump ("jumpHeight" at "jumpSpeed", then the 0.1 s hover), the straight
// double jump on top of it ("twoJumpHeight" at "twoJumpSpeed"), the fall that speeds up from
// "playerDownStartSpeed" by "playerDownAddSpeed", and the tilt's horizontal speed ("xSpeed"
// x 3.5 x a firm tilt of 0.6 g, of which only 80 % is counted). A ledge is reached from another
// when the arc clears its top by a margin (the landing sinks into the ledge by one frame of
// the fastest fall, and the body must come down onto it from above) and the tilt can carry the
// player over the gap in the time before the fall comes down to it. Layer doors lead onto the
// layer they name, where the player comes out falling with its double jump. Used by the
// content checker; it knows nothing of files (ClimbLedge names where a ledge comes from).

#include <optional>
#include <string>
#include <vector>

namespace contentcheck {

/** The figures of the role the check climbs with (signed as in "playerInfo.csv"). */
struct ClimbFigures {
    float jumpHeight = 0, jumpSpeed = 0, twoJumpHeight = 0, twoJumpSpeed = 0, xSpeed = 0;
    float downStartSpeed = 0, downAddSpeed = 0; // points per second (and squared), negative: down
    bool twoJump = true;                        // false for a level with "noPlayerTwoJump"
};

/** One ledge of a level in world pixels (its layer's space, the layer's start included). */
struct ClimbLedge {
    int layer = 1;
    float left = 0, right = 0, top = 0;
    /** Non-zero for a layer door: the layer step it leads by. */
    int doorStep = 0;
    /** Where it comes from, for messages: the section file, the node's name, its position in
     *  the section. */
    std::string section, name;
    float sectionX = 0, sectionY = 0;
};

class ClimbModel {
public:
    /** Tilt assumed for steering (g); the autoplay player uses the same. */
    static constexpr float kTilt = 0.6f;
    /** The part of the horizontal speed counted. */
    static constexpr float kSpeedShare = 0.8f;
    /** What an arc must clear above a ledge's top, besides the landing's sink. */
    static constexpr float kClearance = 10.0f;
    /** The character's half width: its centre must come down this far inside a ledge. */
    static constexpr float kInset = 10.0f;

    explicit ClimbModel(const ClimbFigures& f) : _f(f) {}

    /** How deep a landing at the end of the longest fall sinks into a ledge (one frame). */
    float landingSink() const;
    /** The highest a take-off from a ledge climbs above it, by one jump and by both. */
    float singleRise() const { return _f.jumpHeight; }
    float fullRise() const { return _f.twoJump ? _f.jumpHeight + _f.twoJumpHeight : _f.jumpHeight; }
    /** Seconds a fall from rest takes to come down by d pixels. */
    float fallTime(float d) const;
    /** Seconds until a jump's eased rise reaches its top (the hover after it not counted). */
    float riseTime() const;

    /** True when to can be reached from from (a door's far side is a point the player falls
     *  from with only its double jump left: fromDoor). */
    bool reaches(const ClimbLedge& from, const ClimbLedge& to, bool fromDoor = false) const;
    /** The highest point (its feet) a take-off from from reaches. */
    float peakFrom(const ClimbLedge& from, bool fromDoor = false) const;

    struct Result {
        bool climbable = true;
        /** When not: the lowest ledge above everything reachable (none: the goal itself lies
         *  too high above the highest reachable ledge), and that highest ledge. */
        std::optional<ClimbLedge> blocked;
        std::optional<ClimbLedge> highest;
    };
    /** Searches from start over ledges (layer 1 is where the climb starts) for a ledge whose
     *  peak reaches goal (a height in world pixels that the feet must reach, on any layer). */
    Result climb(const ClimbLedge& start, const std::vector<ClimbLedge>& ledges, float goal) const;

private:
    ClimbFigures _f;
};

} // namespace contentcheck
