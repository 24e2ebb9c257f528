#pragma once
// CBlock_convertLayer: a door into another map layer (layout keyword "convertLayer"). Its
// armature (the "root" child) idles in "state_1" and opens in "state_2"; the body is the
// collider of the bone "tcg_2", pinned on that bone. The parameter "CBCLlayernum" is the layer
// step (positive: further back) and switches the door off when 0. Entered from above it asks
// the toucher to change layers (event 2016: the depth to move by, the time, the step) and, when
// accepted, opens with "terrain_cg.ogg" and takes no touch until "state_2" has played. While
// its node is in the scene a per-frame update of its own (not the world's tick) watches the
// door on the world's current layer: it keeps that layer's clouds closed while the door is on
// screen (events 1012 and 1011), and a door that scrolls below the screen unused sends the
// world's player through anyway, once (in the endless world also a door that is off).

#include "game/map/CBaseMapBlock.h"

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace vexa {
class Armature;
}

class CBlock_convertLayer : public CBaseMapBlock {
public:
    /** Key of the per-frame update on the render node. */
    static constexpr const char* kUpdateKey = "CBlock_convertLayer::update";
    static constexpr const char* kColliderBone = "tcg_2";
    static constexpr const char* kIdleMovement = "state_1";
    static constexpr const char* kOpenMovement = "state_2";
    static constexpr const char* kConvertSound = "terrain_cg.ogg";
    /** Depth a layer step moves by, and seconds a step takes. */
    static constexpr int kDepthPerStep = 500;
    static constexpr float kSecondsPerStep = 2.0f;

    /** An autoreleased door, not yet initialised; null when the allocation failed. */
    static CBlock_convertLayer* create();
    /** The data of event 2016 for a step: {"moveZ": -500 x step, "moveTime": 2 x |step|,
     *  "changeLayerNum": step}; a depth beyond the range of an int is held at its end. */
    static vexa::ValueMap makeConvertData(int step);

    // CBaseMapBlock
    /** Parameters, the armature idling, the body on "tcg_2". False without the armature, the
     *  bone or a usable collider. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_CONVERT_LAYER; }
    /** "CBCLlayernum", only when present (no configuration default): the step, and the door
     *  is on unless it is 0. */
    void initBlockParam(const BlockParams& params) override;
    /** Ready to send the player through again; the body on. */
    void reset() override;

    // CGameObject_haveRender
    /** The per-frame update starts. */
    void onEnterVexaScene() override;
    /** The per-frame update stops. */
    void onExitVexaScene() override;

    // IGameObject_havePhy
    /** From above (approach < 0) and not busy: onArmFin; accepted, the door opens (busy until
     *  "state_2" ends) with its sound. True from above whether accepted or not; false when busy
     *  or not from above. */
    bool onPhyContactBegin(vexa::PhysicsContact& contact) override;

    /** The per-frame watch of the current layer (see the banner); nothing while the block's
     *  layer is not the world's current one. */
    void update(float dt);
    /** Sends other event 2016 (holding it as the touching object meanwhile); an accepted one
     *  counts as the door's conversion. Returns the answer; the door is not busy afterwards. */
    bool onArmFin(CGameWorldObject* other);

    int getLayerStep() const { return _layerStep; }
    /** False for a door whose step is 0. */
    bool isEnabled() const { return _enabled; }
    /** True while the door opens after an accepted touch. */
    bool isBusy() const { return _busy; }
    /** True once the door sent someone through (by touch or scrolling away), until reset. */
    bool isAutoConverted() const { return _autoConverted; }
    /** True while the door holds its layer's clouds closed. */
    bool isCloudsClosed() const { return _cloudsClosed; }
    /** The object being asked to change layers, during onArmFin only; else null. Not owned. */
    CGameWorldObject* getTouchingObject() const { return _touching; }
    vexa::Armature* getArmature() const { return _armature.get(); }

protected:
    friend class CBlockFactory;
    CBlock_convertLayer() = default;

    vexa::RefPtr<vexa::Armature> _armature; // the node's "root" child
    CGameWorldObject* _touching = nullptr;  // not owned; set only inside onArmFin
    bool _busy = false;
    int _layerStep = 0;
    bool _cloudsClosed = false;
    bool _autoConverted = false;
    bool _enabled = true;
};
