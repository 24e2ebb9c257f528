#pragma once
// CBlock_shakeRope: a rope that swings from its top with a grip at its end (layout keyword
// "shakeRope"). The child "Sprite_rope" is the rope, turning about its anchor (its top); its
// child "Sprite_hand" is the grip, and the body, one box of the grip's size on the grip, swings
// with it. The rope swings for ever between two limits, 45 degrees a second, one way (state 1,
// its rotation falling) then the other (state 2); a player hanging on it pushes it
// (changeForceDirX), which widens the swing towards the push, narrows it the other way and
// speeds the pushed way up. A touch of the player sends it event 2020 with the rope as the
// event's sender; the rope never collides.

#include "game/map/CBaseMapBlock.h"

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

class CBlock_shakeRope : public CBaseMapBlock {
public:
    enum SWING_STATE : int {
        SWING_REST = 0,      // still until pushed
        SWING_ONE_WAY = 1,   // rotation falling
        SWING_OTHER_WAY = 2, // rotation rising
    };
    /** Swing speed without a push, degrees per second. */
    static constexpr float kSwingSpeed = 45.0f;
    /** The limits without a push, degrees either side of hanging straight. */
    static constexpr float kSwingLimit = 35.0f;

    /** An autoreleased rope, not yet initialised; null when the allocation failed. */
    static CBlock_shakeRope* create();
    /** The limits of the rope's rotation (degrees) under the push f: f > 0 moves both towards
     *  falling rotation (the lower one the whole push, the upper 45 % of it), f < 0 the other
     *  way, f = 0 gives -35 and 35. */
    static void getSwingLimits(float f, float* lower, float* upper);

    // CGameWorldObject
    /** One step of the swing (see the banner). */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** The rope and grip nodes, the body on the grip; the rope starts swinging one way. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_SHAKE_ROPE; }
    /** Hanging straight, swinging one way, not pushed. */
    void reset() override;

    // IGameObject_havePhy
    /** The player: event 2020 with this rope as sender. Always false. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** Where a hanging player holds on, in world space: the middle of the grip's bottom edge,
     *  a tenth of its height lower. */
    vexa::Vec2 getCurHandWorldPos() const;
    /** The push of the player hanging on (the input's x, -1 to 1; 0 lets the rope swing free). */
    void changeForceDirX(float x) { _forceDir = x; }
    float getForceDirX() const { return _forceDir; }
    SWING_STATE getSwingState() const { return _swingState; }
    /** The rope's rotation, degrees clockwise. */
    float getRopeRotation() const;
    vexa::Node* getRopeNode() const { return _ropeNode.get(); }
    vexa::Node* getHandNode() const { return _handNode.get(); }

protected:
    friend class CBlockFactory;
    CBlock_shakeRope() = default;

    vexa::RefPtr<vexa::Node> _handNode; // "Sprite_hand", a child of the rope
    vexa::RefPtr<vexa::Node> _ropeNode; // "Sprite_rope"
    SWING_STATE _swingState = SWING_REST;
    float _swingSpeed = kSwingSpeed; // degrees per second
    float _forceDir = 0.0f;          // the push, -1 to 1
};
