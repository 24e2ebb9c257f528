#pragma once
// CBlock_stovePedal: a grill that heats up on a timer (layout keyword "stovePedal"). Closed for
// "BSPCOpenNeedTime" seconds, then its armature (the "root" child) opens it ("state_2",
// "state_3") and it glows ("state_4", hot) for "BSPCCloseNeedTime" seconds, then closes
// ("state_5", "state_6") and is cold again ("state_1"). Cold, it asks what comes down on it to
// land; hot, it shoves it off (2013, a hurt). The body is the collider of the bone "t14_1" on
// that bone, collision 0. Countdowns run on the block's tick; nothing counts while it opens or
// closes.

#include "game/map/CBaseMapBlock.h"

#include "engine/base/Ref.h"

namespace vexa {
class Armature;
class Bone;
} // namespace vexa

class CBlock_stovePedal : public CBaseMapBlock {
public:
    /** An autoreleased stove pedal, not yet initialised; null when the allocation failed. */
    static CBlock_stovePedal* create();

    // CGameWorldObject
    /** The countdown of the state it is in; nothing while it opens or closes. */
    void userTick(float dt) override;

    // CBaseMapBlock
    /** Parameters, armature and bone, the body; cold, "state_1", the open time starting. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_STOVE_PEDAL; }
    /** "BSPCOpenNeedTime" and "BSPCCloseNeedTime" (layout value, else the configuration's, else 0). */
    void initBlockParam(const BlockParams& params) override;
    /** Cold and closed, the open time starting again. */
    void reset() override;

    // IGameObject_havePhy
    /** Hot: onTouchShove, cold: onTouchPedal. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** Starts opening: "state_2" then "state_3"; the close time is set. */
    void open();
    /** Starts closing: "state_5" then "state_6"; the open time is set. */
    void close();
    /** Cold: from above (approach < 0) a landing request and true; false otherwise. */
    bool onTouchPedal(CGameWorldObject* other, float approach);
    /** Hot: from above a shove (2013); true. */
    bool onTouchShove(CGameWorldObject* other, float approach);

    bool isHot() const { return _hot; }
    bool isChanging() const { return _busy; }
    float getOpenTime() const { return _openTime; }
    float getCloseTime() const { return _closeTime; }
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_stovePedal() = default;

    void onMovementComplete(const std::string& name);

    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    vexa::Bone* _bone = nullptr;            // "t14_1", owned by the armature
    bool _hot = false;
    bool _busy = false;
    float _openCountdown = 0.0f;  // s
    float _closeCountdown = 0.0f; // s
    float _openTime = 5.0f;       // s, "BSPCOpenNeedTime": closed between two openings
    float _closeTime = 5.0f;      // s, "BSPCCloseNeedTime": open (hot)
};
