#pragma once
// CPlayerState_ConvertLayer: the jump through a door into another map layer
// (CBlock_convertLayer's event 2016: {"moveZ", "moveTime", "changeLayerNum"}). All is decided
// when the state is prepared: the world changes its current layer (refused: nothing happens),
// the player's body leaves every layer's physics group, and two actions carry the player over
// "moveTime" seconds: a hop with its depth moving by "moveZ" (calling the layers' events 1011,
// 1002 and 1003 on the way, with the door effects), and, half a second late, its drawing order
// moving to the new layer's. At the end the body joins the new layer and the player falls.
//
// Made once per run by the state system, which owns it.

#include "game/player/states/CPlayerState.h"

class CPlayerState_ConvertLayer : public CPlayerState {
public:
    /** Tags of the hop and of the drawing-order change on the render node. */
    static constexpr int kMoveActionTag = 12459;
    static constexpr int kZOrderActionTag = 12460;
    /** The player's physics group while it is between layers (it meets no layer). */
    static constexpr int kBetweenLayersGroup = -1;
    /** The effect children on the render node. */
    static constexpr const char* kTrailEffectName = "armConvertLayerxt";
    static constexpr const char* kDoorEffectName = "armConvertLayerArm2";

    static CPlayerState* create();
    /** The player's local z-order on layer layerNo: 5050 - 100 x layerNo. */
    static int zOrderOnLayer(int layerNo) { return 5050 - 100 * layerNo; }

    // CPlayerState
    /** The layer change and the actions (see the banner); refused when the world cannot
     *  change its layer by "changeLayerNum". */
    bool prepareState(CPlayer* player, const std::string& name, USER_EVENTDATA e) override;
    /** The actions stop and the effects go. A change cut short (the player died on the way) puts
     *  the body, the depth and the drawing order on the world's current layer. */
    void exitState() override;
    PLAYER_STATE getStateType() const override { return PS_CONVERT_LAYER; }

    /** True from an accepted change until its last step has run. */
    bool isChanging() const { return _changing; }

private:
    /** The last step: events 1003, "endConvertLayer", the body and drawing order on the layer. */
    void finish(int fromLayer);
    /** The player's body, depth and drawing order on the world's current layer. */
    void settleOnCurrentLayer();

    bool _changing = false;
};
