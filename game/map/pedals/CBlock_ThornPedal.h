#pragma once
// CBlock_ThornPedal: a ledge whose spikes come out and go back on a timer (layout keyword
// "blockThornPedal"). Safe for "CBTPstime" seconds, then the armature (the "root" child) plays
// the spikes rising ("state_1_2", "state_2") while the thorn countdown of "CBTPthorntime"
// seconds runs, then the spikes going back ("state_3_2", "state_4"). The mode follows the
// animation: its frame events "toThorn" and "toSafe" and the ends of "state_2" and "state_4".
// The body (a box of the "Size_phy" child, collision 0) never pushes: an object that lands is
// carried by itself; with the spikes out it is hurt (2015) before it is asked to land. Until the
// animation first says which mode it is in, contacts are ignored. Countdowns run on the
// block's tick.

#include "game/map/CBaseMapBlock.h"

#include "engine/base/Ref.h"

namespace vexa {
class Armature;
}

class CBlock_ThornPedal : public CBaseMapBlock {
public:
    enum MODE : int {
        MODE_NONE = 0,  // the animation has not said yet
        MODE_SAFE = 1,  // spikes in
        MODE_THORN = 2, // spikes out
    };

    /** An autoreleased timed thorn pedal, not yet initialised; null when the allocation failed. */
    static CBlock_ThornPedal* create();

    // CGameWorldObject
    /** The two countdowns (see the banner). */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** Parameters, armature, body, the animation's handlers; "state_1" once; the safe
     *  countdown starts. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_THORN_PEDAL; }
    /** "CBTPstime" and "CBTPthorntime" (layout value, else the configuration's, else 0). */
    void initBlockParam(const BlockParams& params) override;

    // IGameObject_havePhy
    /** From above: safe, a landing request; spikes out, a hurt and then a landing request.
     *  Always false. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    bool isSafe() const { return _mode == MODE_SAFE; }
    bool areThornsOut() const { return _mode == MODE_THORN; }
    float getSafeTime() const { return _safeTime; }
    float getThornTime() const { return _thornTime; }
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_ThornPedal() = default;

    void onMovementComplete(const std::string& name);

    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    MODE _mode = MODE_NONE;
    float _safeCountdown = 0.0f;  // s
    float _thornCountdown = 0.0f; // s
    float _safeTime = 3.0f;       // s, "CBTPstime"
    float _thornTime = 3.0f;      // s, "CBTPthorntime"
};
