#pragma once
// CBlock_Flicker: the blinker (layout keyword "flicker"). A group around one inner block, its
// child "flickerNode" (usually a pedal): shown and solid for "flickerShowTime" seconds, then
// hidden and not solid (the whole group's physics off, the inner block's too) for
// "flickerHideTime" seconds, for ever. The loop is one action (tag 6002) on the flicker node,
// scaled by the block's time speed as it stands when the loop starts. Each loop starts with the
// node shown and solid; a blinker whose two times are both 0 stays so. So that it fades rather
// than strobes, the node (its opacity cascading to its pictures) fades in over the first
// moments of each shown time and out over the last ones; the times stay exact.

#include "game/map/CBlockGroup.h"

class CBlock_Flicker : public CBlockGroup {
public:
    /** Tag of the blink loop on the flicker node. */
    static constexpr int kFlickerActionTag = 6002;
    /** The longest fade at either end of the shown time, seconds (at most a third of it). */
    static constexpr float kFadeTime = 0.3f;
    /** The opacity the node fades to before it hides, and appears with. */
    static constexpr unsigned char kFadedOpacity = 70;

    /** An autoreleased blinker, not yet initialised; null when the allocation failed. */
    static CBlock_Flicker* create();

    // CBaseMapBlock
    /** The base block's init only: the flicker node and, when it is a block node, the inner
     *  block made on it; then the parameters. False without the flicker node. */
    bool init(vexa::Node* node) override;
    MapBlockType getBlockType() const override { return MBT_FLICKER; }
    /** The group's reset, then beginFlicker. */
    void reset() override;
    /** Forwarded to the inner block first, then "flickerShowTime" and "flickerHideTime"
     *  (layout first, then "blockFickerConfig"; a negative time counts as 0). */
    void initBlockParam(const BlockParams& params) override;

    // CGameObject_haveRender
    /** The first scene entry starts the blinking. */
    void onEnterInit() override;

    /** The node shown and solid, then the blink loop from its start. */
    void beginFlicker();
    /** Stops blinking: the node shown, the physics on. */
    void endFlicker();

    /** The inner block, or null (a flicker node that is no block node). */
    CBaseMapBlock* getInsideBlock() const { return _insideBlocks.empty() ? nullptr : _insideBlocks.front(); }
    vexa::Node* getFlickerNode() const { return _flickerNode; }
    /** Seconds shown and solid in each round. */
    float getShowTime() const { return _showTime; }
    /** Seconds hidden and not solid in each round. */
    float getHideTime() const { return _hideTime; }
    /** True while the blink loop runs. */
    bool isFlickering() const;

protected:
    friend class CBlockFactory;
    CBlock_Flicker() = default;

    /** One turn of the loop: the node hidden (and the physics off) or shown (and on). */
    void setShown(bool shown);

    vexa::Node* _flickerNode = nullptr; // child of the render node (which holds it)
    float _showTime = 0.0f;             // seconds, >= 0
    float _hideTime = 0.0f;             // seconds, >= 0
};
