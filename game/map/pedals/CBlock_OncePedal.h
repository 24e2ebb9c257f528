#pragma once
// CBlock_OncePedal: a ledge that holds once (layout keyword "oncePedal"). The first landing it
// is asked about and that the object accepts breaks it: its body goes off at once, its armature
// (the "root" child) plays "state_2", and when that movement completes the pedal leaves the map
// (only itself, also when it stands in a container with other blocks). reset puts it back. Its
// body is one solid box of the "Size_phy" child's size on that child; a contact from above
// collides whether or not the object lands.

#include "game/map/pedals/CBlock_pedal.h"

#include "engine/base/Ref.h"

namespace vexa {
class Armature;
}

class CBlock_OncePedal : public CBlock_pedal {
public:
    /** An autoreleased once pedal, not yet initialised; null when the allocation failed. */
    static CBlock_OncePedal* create();

    // CBaseMapBlock
    /** The pedal's init with the once pedal's own body, then the armature plays "state_1". */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_ONCE_PEDAL; }
    /** Whole again: "state_1", the body on, the node shown. */
    void reset() override;

    // IGameObject_havePhy
    /** From above (approach < 0): a landing request; accepted breaks the pedal (touch). True
     *  from above either way, false otherwise. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;
    /** Nothing: the once pedal reports no contact ends. */
    void onPhyContactSeperate(vexa::PhysicsContact& contact) override;

    /** Breaks the pedal: the breaking sound, the body off, "state_2" once. */
    void touch();
    /** The pedal leaves the map once it has broken (see the banner). */
    void destorySelf();
    /** True from the landing that broke it until reset. */
    bool isBroken() const { return _touched; }
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_OncePedal() = default;

    // CBlock_pedal
    /** One box of getBlockConSize() on the "Size_phy" child. */
    bool initBody(vexa::Node* node) override;

    bool _touched = false;
    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
};
