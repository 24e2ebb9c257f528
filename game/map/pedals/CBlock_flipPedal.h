#pragma once
// CBlock_flipPedal: a hinged plank that tips away on a timer (layout keyword "flipPedal"). Up
// and solid for "BFPCFlipStayTime" seconds, then its armature (the "root" child) plays the flip
// down ("state_2", the body off from its start), stays down ("state_3") for "BFPCFlipNeedTime"
// seconds after that, flips back ("state_4") and is solid again ("state_1") only when that
// movement ends. The body is the collider of the bone "t13_3" on the armature node, collision
// 0: an object that lands is carried by itself. Countdowns run on the block's tick.

#include "game/map/CBaseMapBlock.h"

#include "engine/base/Ref.h"

namespace vexa {
class Armature;
}

class CBlock_flipPedal : public CBaseMapBlock {
public:
    static constexpr int kShapeTag = 1;

    /** An autoreleased flip pedal, not yet initialised; null when the allocation failed. */
    static CBlock_flipPedal* create();

    // CGameWorldObject
    /** The countdown of the side it is on; nothing while it flips. */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** Parameters, "state_1", the body; up for the stay time. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_FLIP_PEDAL; }
    /** "BFPCFlipStayTime" and "BFPCFlipNeedTime" (layout value, else the configuration's, else 0). */
    void initBlockParam(const BlockParams& params) override;
    /** Up and solid, the stay time starting again; a flip in progress is dropped. */
    void reset() override;

    // IGameObject_havePhy
    /** From above or level (approach <= 0): a landing request, true; false otherwise. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** Starts the flip down: "state_2", the body off. */
    void touchFlipPedal();
    /** Starts the flip back: "state_4". */
    void flipUpPedal();

    bool isUp() const { return _up; }
    bool isFlipping() const { return _busy; }
    float getStayTime() const { return _stayTime; }
    float getFlipBackTime() const { return _flipBackTime; }
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_flipPedal() = default;

    void onMovementComplete(const std::string& name);

    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    bool _up = true;
    bool _busy = false;
    float _downCountdown = 0.0f; // s
    float _upCountdown = 0.0f;   // s
    float _flipBackTime = 5.0f;  // s, "BFPCFlipNeedTime": how long it stays down
    float _stayTime = 5.0f;      // s, "BFPCFlipStayTime": how long it stays up
};
