#pragma once
// PositionTrack: the bookkeeping that makes position actions relative. A position action
// computes where its own path puts the node (in the frame of the position it started at);
// the track adds every change that someone else made to the node's position since the
// action's previous write, so several writers (two moves, a jump and the player's
// horizontal control) add up instead of overwriting one another. Owned by value by the
// position actions; it knows its node only while the action runs.

#include "engine/base/Vec3.h"

namespace vexa {

class Node;

class PositionTrack {
public:
    /** Takes the node's position as the origin of the path; z is followed only withZ. */
    void begin(Node* node, bool withZ);
    /** Moves node to pathPosition plus what other writers moved it since begin. */
    void apply(Node* node, const Vec3& pathPosition);
    /** The node's position when the action started. */
    const Vec3& origin() const { return _origin; }
    bool withZ() const { return _withZ; }

private:
    Vec3 _origin;   // parent space, at begin
    Vec3 _drift;    // sum of the other writers' changes since begin
    Vec3 _previous; // the position after apply's last call
    Vec3 _lastPath; // the path position of apply's last call
    bool _withZ = false;
};

} // namespace vexa
