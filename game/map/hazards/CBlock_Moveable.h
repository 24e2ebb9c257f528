#pragma once
// CBlock_Moveable: the platform carrier (layout keyword "moveable"). A group around one inner
// block: its child "moveNode" (usually a pedal, which keeps its own behaviour) travels back and
// forth between the children "customBeginPoint" (else "beginPoint") and "customEndPoint" (else
// "endPoint") at "moveableMoveSpeed" pixels per second, one leg at a time, each leg an action
// (tag 5001) scaled by the block's time speed as it stands when the leg starts. The inner
// block's static body follows its node, so what stands on it is carried. A carrier whose speed
// is 0 (or not a positive number) stays where it is.

#include "game/map/CBlockGroup.h"

#include "engine/base/Vec2.h"

class CBlock_Moveable : public CBlockGroup {
public:
    /** Tag of the running leg on the move node. */
    static constexpr int kMoveActionTag = 5001;

    /** An autoreleased carrier, not yet initialised; null when the allocation failed. */
    static CBlock_Moveable* create();

    // CBaseMapBlock
    /** The base block's init only (the children are not made blocks wholesale): the two points,
     *  the move node and, when that node is a block node, the inner block made on it; its start
     *  position; then the parameters. False without the move node or one of the points. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_MOVEABLE; }
    /** The group's reset, the move node back at its start position, then startMove. */
    void reset() override;
    /** Forwarded to the inner block first, then "moveableMoveSpeed" (layout first, then
     *  "blockMoveableConfig"). */
    void initBlockParam(const BlockParams& params) override;

    // CGameObject_haveRender
    /** The first scene entry starts the movement. */
    void onEnterInit() override;

    /** Starts the next leg (see the banner): from the begin point to the end point and back;
     *  a move node standing elsewhere heads for the end point first. Nothing when the speed is
     *  not positive or there is no distance to travel. */
    void startMove();
    /** Stops the movement where the node stands. */
    void endMove();

    /** The inner block, or null (a move node that is no block node). */
    CBaseMapBlock* getInsideBlock() const { return _insideBlocks.empty() ? nullptr : _insideBlocks.front(); }
    vexa::Node* getMoveNode() const { return _moveNode; }
    vexa::Node* getBeginPoint() const { return _beginPoint; }
    vexa::Node* getEndPoint() const { return _endPoint; }
    /** Pixels per second along the path. */
    float getMoveSpeed() const { return _moveSpeed; }
    /** True while a leg runs. */
    bool isMoving() const;

protected:
    friend class CBlockFactory;
    CBlock_Moveable() = default;

    vexa::Node* _beginPoint = nullptr; // child of the render node (which holds it)
    vexa::Node* _endPoint = nullptr;   // child of the render node
    vexa::Node* _moveNode = nullptr;   // child of the render node
    float _moveSpeed = 0.0f;           // pixels per second
    vexa::Vec2 _startPos;              // the move node's position at init (parent space)
};
