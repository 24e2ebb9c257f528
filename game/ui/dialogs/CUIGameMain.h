#pragma once
// CUIGameMain (dialog 2, "uiGameMain.csb"): the heads-up display over every run. It shows the
// score, the distance (endless runs), the level's goal with its gauge (the clock of a time
// limit or the bar of a height goal) and its counter (coins, a coin kind, height, score or
// glow-worms), the start and resume countdowns, the time-freeze tint and item button, the boss
// warning, the bonus pop-up and the endless stage banner; its full-screen touch area feeds the
// jumps (event 1007). At the end of a run (event 1008) it opens the result dialog: win, lose
// with a revive offer, or lose without one.
//
// Shown by the game scene when a run starts and removed with the scene; while shown it updates
// every frame under "GAMEMAINUPDATE" and hears the bus classes UEC_GAME, UEC_MONSTER and
// UEC_PLAYER_STATE, each event by one row of its reaction table (CUIGameMain_events.cpp). Its
// files split by concern: CUIGameMain.cpp (widgets, buttons, the per-frame update),
// CUIGameMain_limits.cpp (the goal's gauge and counter), CUIGameMain_events.cpp (the bus
// events and the end of a run).

#include "game/app/IForUserLse.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include "engine/base/Ref.h"

#include <string>

namespace vexa {
class EventListenerTouchOneByOne;
class ProgressTimer;
class Sprite;
} // namespace vexa

class CGameItem;
class CGameResultChecker;
class CGameWorld;
class CPlayer;

class CUIGameMain : public CBaseUIDialog, public IForUserLse {
public:
    /** The nodes the HUD looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Button_pause",
                                                   "Sprite_height",
                                                   "Sprite_time",
                                                   "Sprite_time_sub",
                                                   "ArmatureNode_time",
                                                   "clock_hand",
                                                   "clock_dot",
                                                   "Image_timeAndHeight",
                                                   "Node_mbPos",
                                                   "Image_bgCoinAbout",
                                                   "LBL_mbNum",
                                                   "BitmapFontLabel_goal",
                                                   "tooltipsGoal",
                                                   "Image_timefreeze",
                                                   "Panel_djs",
                                                   "countdowmbg",
                                                   "countdowms",
                                                   "djs1num",
                                                   "readyImg",
                                                   "useItem1",
                                                   "Image_item",
                                                   "ItemCountdowms",
                                                   "Image_bosshint",
                                                   "img_bouns",
                                                   "LBL_jl",
                                                   "LBL_bxf",
                                                   "ArmatureNode_boss",
                                                   "Panel_touch",
                                                   "Image_stageinfo",
                                                   "BitmapFontLabel_stageNum",
                                                   "BitmapFontLabel_stageInfo",
                                                   "Image_cilun"};

    /** Which progress gauge shows (GAMELIMIT_TYPE1). */
    enum GAMELIMIT_TYPE1 : int {
        GAMELIMIT_GAUGE_NONE = 0,
        GAMELIMIT_GAUGE_TIME = 1,   // the clock of a time limit
        GAMELIMIT_GAUGE_HEIGHT = 4, // the bar of a height goal
    };
    /** Which goal counter shows (GAMELIMIT_TYPE2); 0-9 are the coin kinds themselves (3-8
     *  only through role 6's candies). */
    enum GAMELIMIT_TYPE2 : int {
        GAMELIMIT_COUNTER_NONE = -2,
        GAMELIMIT_COUNTER_ALL_COINS = -1,
        GAMELIMIT_COUNTER_HEIGHT = 20,
        GAMELIMIT_COUNTER_SCORE = 21,
        GAMELIMIT_COUNTER_GLOWWORM = 22,
    };

    static constexpr const char* kUpdateKey = "GAMEMAINUPDATE";
    /** Tag of the countdown's closing action on "Panel_djs" and of the bonus pop. */
    static constexpr int kActionTag = 911;
    /** Seconds of a time freeze used from the HUD's button. */
    static constexpr float kTimeFreezeTime = 10.0f;
    /** Seconds after the stage banner appeared when the next stage is asked for (1036). */
    static constexpr float kStageBannerTime = 1.0f;
    /** The award flight's side glows, by name. */
    static constexpr const char* kAwardGlowNames[2] = {"_arm_jbgq1", "_arm_jbgq2"};

    CUIGameMain();
    ~CUIGameMain() override;

    // CBaseUIDialog
    int getDlgType() const override { return DT_GAME_MAIN; }
    /** Looks the widgets up and prepares them (the gauges replace their pictures), wires the
     *  buttons and the touch area, schedules the per-frame update. */
    bool init(const std::string& fileName) override;
    /** Listens on the bus; role 3's story runs start on the sub-clock; the goal is read. */
    void uiOnEnter() override;
    void uiOnExit() override;

    // IForUserLse
    /** One row of the reaction table per event (CUIGameMain_events.cpp). */
    bool onUserEvent(USER_EVENTDATA e) override;

    // ---- what the HUD shows ---------------------------------------------------------------
    /** Main clock: 100 - p percent left, the hand at p x 3.6 degrees. */
    void setTimePrecent(float p);
    /** Sub-clock (role 3's first seconds): 100 - p percent left, the hand at -p x 3.6. */
    void setTimePrecent_sub(float p);
    /** Height bar at p percent. */
    void setHeightPrecent(float p);
    /** "LBL_mbNum": "done/target". */
    void setGoalInfo(int done, int target);
    /** "LBL_jl": "%d m" of floor(height / 10). */
    void setjl(float height);
    /** "LBL_bxf": the score. */
    void setbxf(int score);
    /** Shows the gauge of mode t (GAMELIMIT_TYPE1); nothing when t is the current mode. */
    void setGameLimitType1(int t);
    /** Shows the counter of mode t (GAMELIMIT_TYPE2); nothing when t is the current mode. */
    void setCoinLimitType(int t);
    /** Reads the level's goal from the world's result checker and picks the gauge and the
     *  counter (on entering and on event 1041). */
    void refreshGameLimitInfo();
    /** Per frame: score, distance, the gauge and the counter. */
    void update(float dt);

    int getGameLimitType1() const { return _gameLimitType1; }
    int getGameLimitType2() const { return _gameLimitType2; }

    // ---- buttons --------------------------------------------------------------------------
    /** The pause button: a running world pauses and the pause dialog opens; else nothing. */
    void onPause();
    /** The time-freeze button: in the game scene with stock left, a 10 s time freeze. */
    void onUseTimeFreeze();
    /** Applies item to the player; one item leaves the stock only when the player took it
     *  (a dead player refuses); the button hides at 0. False when nothing was used. */
    bool useTimeFreezeItem(CGameItem* item);

    // ---- the end of a run -----------------------------------------------------------------
    /** The world's state changed (1008): the result dialog for a run that ended. */
    void onGameResult();
    /** A story run that was lost may be revived: revives left ("canResurgenceTime") and, with a
     *  time condition, time left. */
    static bool canRevive(CGameWorld* world);
    /** The tutorial's first runs: a dead player is revived for free, a run lost by its time
     *  limit starts again (a revive would leave a living player to lose once more). */
    static void tutorialLossDone();

    // ---- tables ---------------------------------------------------------------------------
    /** The goal picture of a counter mode ("ui/res/coin_3.png" ...), null for none. */
    static const char* goalImageFor(int type2);
    /** The coin kind a role counts for a one-kind goal: role 6 collects candies. */
    static int coinKindForRole(int coinKind, int roleType);
    /** The stage banner's glyph codes for stage s: "D%djd", "D0jd" for 10, "D0%djd" of s mod
     *  10 above. */
    static std::string stageInfoText(int stage);

private:
    struct EventRow;
    friend struct EventRow;
    static const EventRow kEventRows[];

    // Event reactions (CUIGameMain_events.cpp).
    void onTimeFreeze(const USER_EVENTDATA& e);
    void onGameStateChanged(const USER_EVENTDATA& e);
    void onCountdown(const USER_EVENTDATA& e);
    void onBonus(const USER_EVENTDATA& e);
    /** A lost endless run: the revive offer, the closing sprint or the endless result. */
    static void showEndlessLoss(CGameWorld* w);
    void onStageChangeBegins(const USER_EVENTDATA& e);
    void onStageStarted(const USER_EVENTDATA& e);
    void onTimeRewound(const USER_EVENTDATA& e);
    void onStageSetUp(const USER_EVENTDATA& e);
    void onBossArrived(const USER_EVENTDATA& e);
    void onBossBelow(const USER_EVENTDATA& e);
    void onBossBack(const USER_EVENTDATA& e);
    void onStateEntered(const USER_EVENTDATA& e);
    void onStateLeft(const USER_EVENTDATA& e);

    /** The resume countdown's n (3, 2, 1) or its end (0). */
    void showResumeCount(int n);
    /** The start countdown of the start state's mode and count. */
    void showStartCount(int mode, int count);
    /** The number picture of n and the countdown ring running down over a second. */
    void runCountdownNumber(int n);
    /** The goal hint "BitmapFontLabel_goal" with text, and a copy of image at its right end. */
    void setGoalText(const std::string& text, const char* image);
    /** The goal picture under "Node_mbPos" for counter mode t. */
    void setGoalImage(int t);
    /** The target of the current counter mode (the larger of count and maximum). */
    int counterTarget() const;

    static CGameWorld* world();
    static CPlayer* player();
    CGameResultChecker* checker() const;

    vexa::RefPtr<vexa::EventListenerTouchOneByOne> _touchListener; // on "Panel_touch"
    vexa::RefPtr<CGameResultChecker> _checker; // the world's, taken at refreshGameLimitInfo; may be null
    // The gauges that replace their pictures in the layout (children of the layout's nodes).
    vexa::ProgressTimer* _heightBar = nullptr;     // "Sprite_height"
    vexa::ProgressTimer* _clock = nullptr;         // "Sprite_time"
    vexa::ProgressTimer* _subClock = nullptr;      // "Sprite_time_sub"
    vexa::ProgressTimer* _countdownRing = nullptr; // "countdowms"
    vexa::ProgressTimer* _itemRing = nullptr;      // "ItemCountdowms"
    int _gameLimitType1 = GAMELIMIT_GAUGE_NONE;
    int _gameLimitType2 = GAMELIMIT_COUNTER_NONE;
};
