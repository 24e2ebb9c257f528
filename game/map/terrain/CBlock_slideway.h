#pragma once
// CBlock_slideway: a curved chute that carries the player round its centre (layout keywords
// "slideway", and "slideway2" for a chute that turns the other way). The block node is the
// centre of the turn; its body is one box for each child named "phySize" and a digit (the
// pieces of the chute; "phySize1" is tagged 110), turned as the child is and placed where it
// is. The chute reports to the player only: the first touch of any piece offers the ride
// (event 2010 with the chute as data) and the last piece let go ends it (event 2011), however
// many pieces are touched on the way; no piece ever collides. The ride itself (turning speed,
// the exit sprint's speed and time, the direction) is the player's, read from this block.

#include "game/map/CBaseMapBlock.h"

#include <map>
#include <string>

class CBlock_slideway : public CBaseMapBlock {
public:
    /** Tag of the shape of the child "phySize1". */
    static constexpr int kFirstPieceTag = 110;
    /** Used when neither the layout nor "blockSlideWayConfig" gives a value. */
    static constexpr float kDefaultRotateSpeed = 145.0f;    // degrees per second
    static constexpr float kDefaultOutSprintSpeed = 500.0f; // points per second
    static constexpr float kDefaultOutSprintTime = 0.5f;    // seconds
    /** The keyword of a chute that turns the other way. */
    static constexpr const char* kReversedKeyword = "slideway2";

    /** An autoreleased slideway, not yet initialised; null when the allocation failed. */
    static CBlock_slideway* create();
    /** True for "phySize" followed by exactly one digit. */
    static bool isChutePieceName(const std::string& name);

    // CBaseMapBlock
    /** Direction from the keyword, parameters, one box per chute piece. False when the node has
     *  no piece that makes a box. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_SLIDEWAY; }
    /** "slideWayRotateSpeed", "slideWayOutSprintSpeed", "slideWayOutSprintTime": the layout's
     *  value, else the configuration's, else the defaults above; a reversed chute negates its
     *  turning speed. */
    void initBlockParam(const BlockParams& params) override;

    // IGameObject_havePhy
    /** The player only: its first touch sends 2010 (accepted: it is inside, one contact), a
     *  further touch while inside counts one more. Always false: the chute never collides. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    /** The player inside: one contact less; with none left it is outside again and gets 2011. */
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    /** Turning speed of the ride, degrees per second (negative for a reversed chute). */
    float getRotateSpeed() const { return _rotateSpeed; }
    /** Speed of the sprint that leaves the chute, points per second. */
    float getOutSprintSpeed() const { return _outSprintSpeed; }
    /** Longest time of that sprint, seconds. */
    float getOutSprintTime() const { return _outSprintTime; }
    /** True for a "slideway2" chute. */
    bool isReversed() const { return _reversed; }
    /** True while obj is riding (entered, not yet left). */
    bool isInside(const CGameWorldObject* obj) const;
    /** The chute pieces obj touches while riding; 0 outside. */
    int getContactCount(const CGameWorldObject* obj) const;

protected:
    friend class CBlockFactory;
    CBlock_slideway() = default;

    /** Riders and their contact counts (at least 1). Not retained: a rider's contacts always
     *  separate, also when it leaves the world, and that takes it out. */
    std::map<const CGameWorldObject*, int> _contactCounts;
    float _rotateSpeed = kDefaultRotateSpeed;
    float _outSprintSpeed = kDefaultOutSprintSpeed;
    float _outSprintTime = kDefaultOutSprintTime;
    bool _reversed = false;
};
