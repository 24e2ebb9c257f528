#pragma once
// CPlayerState_ItemShield: the shield's sub-state ("shield"). While it has hits left and time,
// a hurt takes its size off the hits first and only the rest off the player's hit points. When
// the last hit is used up exactly, the shield breaks: "item6_2.ogg", its armature plays
// "state2", and for a grace of 2 s every further hurt is absorbed; then it ends. A hurt larger
// than the hits left goes through with the difference and ends the shield on the next tick.
// Its look is the armature "effect_shieldArm" on the player (when asked), its hum
// "item6_1.ogg". Owned by the global state.

#include "game/player/states/CPlayerState_item.h"

#include "engine/anim/Armature.h"
#include "engine/base/Ref.h"

class CPlayerState_ItemShield : public CPlayerState_item {
public:
    static constexpr float kDefaultTime = 30.0f; // seconds, when the data gives none
    static constexpr float kGraceTime = 2.0f;    // seconds of protection after a break
    static constexpr const char* kArmName = "effect_shieldArm";
    static constexpr const char* kSubStateName = "shield";

    // CPlayerState
    /** "shieldTime" (30 when absent), "shieldNum" (unlimited when absent), "showArm" (true when
     *  absent). */
    bool enterState(USER_EVENTDATA e) override;
    /** The armature and the hum go; no hits and no time are left. */
    void exitState() override;
    /** Counts the time and the grace down and ends the shield once nothing protects any more
     *  (a break still playing keeps it). */
    bool stateTick(float dt) override;
    /** "playerHurt" while the shield holds (hits and time left, or the grace): consumed, and
     *  only what exceeds the hits left comes off the hit points. Other events go on. */
    bool onPlayerEvent(const std::string& name, USER_EVENTDATA e) override;

    // CPlayerState_item
    GAME_ITEM_TYPE getItemType() const override { return GIT_SHIELD; }

    float getRemaining() const { return static_cast<float>(_remaining); }
    int getHitsLeft() const { return _hitsLeft; }
    /** Seconds of grace left after a break. */
    float getGrace() const { return static_cast<float>(_grace); }
    /** The shield's armature while shown, else null. Owned by the player's render node. */
    vexa::Armature* getArmature() const { return _armature.get(); }
    /** The armature's "state2" (the break) ended: the shield ends when nothing holds any more. */
    void onBreakPlayed();

private:
    bool holds() const;

    vexa::RefPtr<vexa::Armature> _armature; // "effect_shieldArm", null when not shown
    double _grace = 0.0;                    // seconds
    int _hitsLeft = 0;
    double _remaining = 0.0; // seconds
    unsigned int _sound = 0; // the hum's voice, 0 when none
};
