#pragma once
// CUILottery (dialog 17, "uiLottery.csb"): the lottery turntable. One free draw comes every
// "mxjLotteryCDTime" seconds of server time (the record store grants it); "Button_go" spends it:
// the prize is drawn from the engine's seeded random engine, given at once, and the wheel
// ("Panel_arm") spins down onto its segment, where the prize picture pops up with
// "ArmatureNode_fin". While no draw is free, "Text_time" counts the wait down. Shown over the
// main menu; lives while shown.

#include "game/app/IForUserLse.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include <span>
#include <string>

namespace vexa {
class Armature;
class Node;
} // namespace vexa

/** One row of the prize table: a draw r (1 .. kLotteryDrawMax) wins the first row whose upper
 *  bound is at least r. */
struct LOTTERY_PRIZE {
    int upperBound;
    int segment;       // 1 .. 8, the wheel's segment
    float stopAngle;   // degrees the wheel's last turn takes to bring the segment under the pointer
    const char* image; // the prize picture shown when the wheel stops
    void (*give)();    // gives the prize (and reports gems won)
};

class CUILottery : public CBaseUIDialog, public IForUserLse {
public:
    static constexpr int kLotteryDrawMax = 29310;
    /** Tag of the spin on the wheel (a running action with it means the wheel turns). */
    static constexpr int kSpinTag = 911;
    static constexpr const char* kUpdateKey = "CUILottery_update";
    static constexpr const char* kTurnSound = "turntable.ogg";
    static constexpr const char* kPrizeSound = "award_1_1.ogg";
    /** The roles on the wheel, shown as gems once owned. */
    static constexpr int kBigRole = 7;
    static constexpr int kSmallRole = 5;

    /** The nodes the dialog looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {
        "Panel_root",  "Panel_arm", "Button_go",        "Button_close",   "Image_free",
        "Text_time",   "Image_ttt", "ArmatureNode_fin", "Image_role_npp", "Image_role_zyg",
        "Image_t_gem", "Image_vip", "Image_prize"};

    /** The prize table, in draw order. */
    static std::span<const LOTTERY_PRIZE> prizeTable();
    /** The row a draw r wins (r outside 1 .. kLotteryDrawMax is clamped into it). */
    static const LOTTERY_PRIZE& prizeFor(int r);
    /** A wait as the countdown shows it: the ceiling of seconds as h:m:s, without hours and
     *  minutes while they are 0 and without leading zeros (1:2:4, 5:0, 42). */
    static std::string formatWait(double seconds);

    CUILottery() = default;
    ~CUILottery() override;

    // CBaseUIDialog
    int getDlgType() const override { return DT_LOTTERY; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;

    // IForUserLse
    /** 1043 (a free draw came) and 1020 (the server time came): refreshUI. */
    bool onUserEvent(USER_EVENTDATA e) override;

    /** "Button_go": a free draw while the wheel stands still and a server time is known. */
    void onLottery();
    /** Draws, gives and spins for a draw of that kind (1 the free draw). */
    void Lottery(int kind);
    /** The wheel stopped on segment: its prize picture, "award_1_1.ogg", the turning sound off. */
    void onLotteryFin(int segment);
    /** The role pictures, and the free badge or the countdown. */
    void refreshUI();
    /** Counts the wait down by dt seconds (every frame while shown). */
    void timeUpdate(float dt);

    // ---- questions ------------------------------------------------------------------------
    bool isTurning() const;
    /** Seconds until the next free draw; -1 while one is available. */
    double getRemaining() const { return _remaining; }
    /** The segment of the last draw, 0 before any. */
    int getLastSegment() const { return _lastSegment; }
    vexa::Node* getWheel() const { return _wheel; }

private:
    vexa::Node* _wheel = nullptr;   // "Panel_arm", may be null
    vexa::Armature* _fin = nullptr; // "ArmatureNode_fin", may be null
    double _remaining = -1.0;       // s; -1 while a free draw waits
    unsigned int _turnSound = 0;    // the turning sound's voice, 0 when none
    int _lastSegment = 0;
};
