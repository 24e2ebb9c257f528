#pragma once
// CPlayerState_ItemWannengyi: the all-purpose suit's sub-state ("wannengyi"). For its time the
// player wears the glow "effect_wannengyi" and its body carries a circle of radius 200 (tag
// 411, category 8) that reaches the monsters: the field monsters it touches are disarmed. The
// circle joins the body on the next frame (the start may come inside a contact call-back), and
// only while the suit is still worn; it goes when the suit ends. Owned by the global state.

#include "game/player/states/CPlayerState_item.h"

class CPlayer;

class CPlayerState_ItemWannengyi : public CPlayerState_item {
public:
    static constexpr int kCircleTag = 411;
    static constexpr float kCircleRadius = 200.0f;
    static constexpr float kDefaultTime = 6.0f; // seconds, when the data gives none
    static constexpr const char* kEffectName = "effect_wannengyi";
    static constexpr const char* kSubStateName = "wannengyi";

    // CPlayerState
    /** "time" (6 when absent); the glow, the hum "item4.ogg", and the circle asked for. */
    bool enterState(USER_EVENTDATA e) override;
    /** The glow, the circle and the hum go. */
    void exitState() override;
    /** Counts down, then "WangnengyiEnd". */
    bool stateTick(float dt) override;

    // CPlayerState_item
    GAME_ITEM_TYPE getItemType() const override { return GIT_WANNENGYI; }

    float getRemaining() const { return static_cast<float>(_remaining); }
    /** Gives player's body the circle when it has none and the player wears the suit. */
    static void addCircle(CPlayer* player);

private:
    double _remaining = 0.0; // seconds
    unsigned int _sound = 0; // the hum's voice, 0 when none
};
