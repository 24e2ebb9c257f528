// The HUD: the goal's gauge and counter picked from the level's conditions, what each event it
// hears shows, the per-frame gauges, the pause button, the touch area, the time-freeze button
// and the result dialog at the end of a run.
#include "tests/game/ui/dialogs/RunDialogFixture.h"

#include "game/player/items/CGameItem.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/player/states/CPlayerState.h"
#include "game/player/states/CPlayerState_Start.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/ui/dialogs/CUIGuide.h"

#include "engine/anim/Armature.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextBMFont.h"

#include <gtest/gtest.h>

#include <functional>

using namespace uitest;
using vexa::Value;
using vexa::ValueMap;
using vexa::ValueVector;

namespace {

// Drives a real level through the fixture and reads the HUD back by node name, so the checks
// depend on the names in its layout. SetUp() starts a level and takes the HUD that came with it; a
// test then changes the world, the record or the player, or posts an event, runs frames with
// step() and looks at the nodes. Goals are read when the HUD is shown and gauges when it updates,
// so conditions go before freshHud() and clock and height before update(). Thirty frames make one
// second.
class HudTest : public RunDialogFixture {
protected:
    void SetUp() override {
        RunDialogFixture::SetUp();
        runLevel();
        hud = sceneHud;
    }
    /** A new HUD in place of the one shown (so it reads the world's goal as it is now). */
    CUIGameMain* freshHud() {
        // The old HUD is hidden first, so showDialog() starts from a closed dialog and the goal is
        // chosen anew. Call this after the conditions, role or guide step have been changed; a
        // change made later is not what the new HUD was opened with.
        if (hud && hud->isShown()) hud->hide();
        return static_cast<CUIGameMain*>(CUISystem::getInstance()->showDialog(DT_GAME_MAIN));
    }
    // A missing node counts as hidden. An expectation of false therefore passes for a misspelt
    // name too, while an expectation of true fails.
    bool visible(const char* name) const {
        vexa::Node* n = hud->getNodeChildRecursive(name);
        return n && n->isVisible();
    }
    // Gives "?" when the label is missing or of another class, so that case can't be mistaken for
    // a label that is there but empty, which several goals expect.
    std::string text(const char* name) const {
        auto* t = dynamic_cast<vexa::ui::TextBMFont*>(hud->getNodeChildRecursive(name));
        return t ? t->getString() : "?";
    }
    // The picture is looked up as a direct child of its holder. No holder, no picture and a child
    // of another class all give "", the value the table uses for a goal without a picture.
    std::string goalImage() const {
        vexa::Node* holder = hud->getNodeChildRecursive("Node_mbPos");
        auto* img = holder ? dynamic_cast<vexa::ui::ImageView*>(holder->getChildByName("goalImg")) : nullptr;
        return img ? img->getTextureFile() : "";
    }
    // The fallback of -1 lies outside the 0 to 100 of a gauge, so a missing gauge can't pass where
    // an empty one is expected.
    float percent(const char* gauge) const {
        auto* p = dynamic_cast<vexa::ProgressTimer*>(hud->getNodeChildRecursive(gauge));
        return p ? p->getPercentage() : -1.0f;
    }
    // Null data, the default, sends the event without a payload. The dispatch is immediate:
    // callers look at the HUD right after it, and step() is needed only for what fades or
    // animates.
    void post(USER_EVENT_C c, int code, const Value& data = Value()) {
        CEventMgr::getInstance()->dispatchUserEventImm(data.isNull() ? USER_EVENTDATA(c, code)
                                                                     : USER_EVENTDATA(c, code, data));
    }

    // Belongs to the level that is running. After another runLevel() it has to be set again from
    // sceneHud before a helper or freshHud() uses it.
    CUIGameMain* hud = nullptr;
};

/** A state that stands for a type, for the state events the HUD hears. */
class StandIn : public CPlayerState {
public:
    explicit StandIn(PLAYER_STATE t) : type(t) {}
    PLAYER_STATE getStateType() const override { return type; }
    PLAYER_STATE type;
};

/** An item that the player takes or refuses. */
class TestItem : public CGameItem {
public:
    explicit TestItem(bool take) : take(take) {}
    bool useItem(CGameWorldObject*, bool) override {
        // Refusals are counted as well, so a test can tell an item that was asked and refused from
        // one that was never asked.
        ++uses;
        return take;
    }
    bool take;
    int uses = 0;
};

} // namespace

TEST_F(HudTest, TheGoalPicksTheGaugeAndTheCounter) {
    struct Case {
        const char* name;
        ValueVector conditions;
        // The counter is either one of the GAMELIMIT_COUNTER constants or, for a single coin kind,
        // the kind itself: type 2 in the condition gives a counter of 2.
        int gauge, counter;
        const char* image; // goal picture, "" for none
        // Heights are shown divided by ten, so 6000 reads as 600 m. Where a condition has a
        // maxNum, the hint takes that and not the number needed: coinNum 30 with maxNum 50 gives
        // "sj50g ", and glowworm 3 with maxNum 5 gives "sj5z ".
        const char* hint;  // the hint's glyph codes
        // The four widgets vary independently: a score has the panel without the bubble, a height
        // that loses has the bubble and the bar without the panel, and a time limit alone has just
        // the clock.
        bool bubble, panel, clock, bar;
    } cases[] = {
        {"a time limit and a height to reach",
         {condition("lost", {{"time", Value(60)}}), condition("win", {{"height", Value(6000)}})},
         CUIGameMain::GAMELIMIT_GAUGE_TIME,
         CUIGameMain::GAMELIMIT_COUNTER_HEIGHT,
         "ui/res/jump_distance.png",
         "ty 600 m ",
         true,
         true,
         true,
         false},
        {"a time limit alone shows the clock and no counter",
         {condition("lost", {{"time", Value(60)}})},
         CUIGameMain::GAMELIMIT_GAUGE_TIME,
         CUIGameMain::GAMELIMIT_COUNTER_NONE,
         "",
         "",
         false,
         false,
         true,
         false},
        {"a height that loses shows the bar",
         {condition("lost", {{"height", Value(100)}, {"op", Value(1)}}),
          condition("win", {{"height", Value(3000)}})},
         CUIGameMain::GAMELIMIT_GAUGE_HEIGHT,
         CUIGameMain::GAMELIMIT_COUNTER_NONE,
         "",
         "ty 300 m ",
         true,
         false,
         false,
         true},
        {"all coins",
         {condition("win", {{"coinNum", Value(30)}, {"maxNum", Value(50)}})},
         CUIGameMain::GAMELIMIT_GAUGE_NONE,
         CUIGameMain::GAMELIMIT_COUNTER_ALL_COINS,
         "ui/res/coin_3.png",
         "sj50g ",
         true,
         true,
         false,
         false},
        {"one coin kind",
         {condition("win", {{"oneCoinNum", Value(12)}, {"type", Value(2)}})},
         CUIGameMain::GAMELIMIT_GAUGE_NONE,
         2,
         "ui/res/coin_1.png",
         "sj12g ",
         true,
         true,
         false,
         false},
        {"glow-worms",
         {condition("win", {{"glowworm", Value(3)}, {"maxNum", Value(5)}})},
         CUIGameMain::GAMELIMIT_GAUGE_NONE,
         CUIGameMain::GAMELIMIT_COUNTER_GLOWWORM,
         "ui/res/yinghuochong.png",
         "sj5z ",
         true,
         true,
         false,
         false},
        {"a score shows the counter alone",
         {condition("win", {{"scroe", Value(900)}})},
         CUIGameMain::GAMELIMIT_GAUGE_NONE,
         CUIGameMain::GAMELIMIT_COUNTER_SCORE,
         "",
         "",
         false,
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useConditions(c.conditions);
        hud = freshHud();
        // The lines below go through hud, so a HUD that failed to open has to end the test here.
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->getGameLimitType1(), c.gauge);
        EXPECT_EQ(hud->getGameLimitType2(), c.counter);
        EXPECT_EQ(goalImage(), c.image);
        EXPECT_EQ(text("BitmapFontLabel_goal"), c.hint);
        EXPECT_EQ(visible("tooltipsGoal"), c.bubble);
        EXPECT_EQ(visible("Image_bgCoinAbout"), c.panel);
        EXPECT_EQ(visible("Sprite_time"), c.clock);
        EXPECT_EQ(visible("clock_dot"), c.clock);
        EXPECT_EQ(visible("Sprite_height"), c.bar);
        // The clock and the height bar share this frame, which shows when either of them does.
        EXPECT_EQ(visible("Image_timeAndHeight"), c.clock || c.bar);
    }
}

TEST_F(HudTest, RoleSixCountsCandiesWhereTheLevelAsksForACoinKind) {
    // For role 6 the coin kinds 2, 1 and 0 become 3, 4 and 5, and 9 becomes 6. The last check is
    // the contrast: role 1 keeps kind 2 as it is.
    EXPECT_EQ(CUIGameMain::coinKindForRole(2, 6), 3);
    EXPECT_EQ(CUIGameMain::coinKindForRole(1, 6), 4);
    EXPECT_EQ(CUIGameMain::coinKindForRole(0, 6), 5);
    EXPECT_EQ(CUIGameMain::coinKindForRole(9, 6), 6);
    EXPECT_EQ(CUIGameMain::coinKindForRole(2, 1), 2);
    // The role is changed before the level starts, so that both the player and the HUD are made
    // for role 6. The condition still says type 2; the HUD turns it into counter 3 and the candy
    // picture.
    record()->changeSelectPlayer(6);
    runLevel();
    hud = sceneHud;
    useConditions({condition("win", {{"oneCoinNum", Value(10)}, {"type", Value(2)}})});
    hud = freshHud();
    EXPECT_EQ(hud->getGameLimitType2(), 3);
    EXPECT_EQ(goalImage(), "ui/res/candy_1.png");
}

TEST_F(HudTest, TheGaugesAndTheCounterFollowTheRun) {
    useConditions({condition("lost", {{"time", Value(60)}}), condition("win", {{"height", Value(6000)}})});
    hud = freshHud();
    world()->setThisGameUseTime(15.0f);
    player()->getRenderNode()->setPositionY(1234.0f);
    // A step of zero redraws the gauges without letting time pass, so the numbers are exact. With
    // 15 of 60 seconds used, 45 are left, which is 75 percent, and the hand has turned a quarter
    // of the circle, 90 degrees. Height 1234 against 6000 reads as 123/600.
    hud->update(0.0f);
    EXPECT_FLOAT_EQ(percent("Sprite_time"), 75.0f);
    EXPECT_FLOAT_EQ(hud->getNodeChildRecursive("clock_hand")->getRotation(), 90.0f);
    EXPECT_EQ(text("LBL_mbNum"), "123/600");

    // Gauges stay inside their ring and bar; a limit of 0 is a gauge that stands at its end,
    // not a division by zero.
    struct Gauge {
        const char* name;
        ValueVector conditions;
        float usedTime, height;
        const char* gauge;
        // The clock shows what is left and the bar what is reached. At -3 of 60 seconds the share
        // left would be 105 percent and is held at 100; at 90 of 60 it would be -50 and is held at
        // 0. Height 500 of 1000 gives 50. With a limit of 0 the clock stands empty but the bar
        // stands full.
        float percent;
    } gauges[] = {
        {"a time limit of 0", {condition("lost", {{"time", Value(0)}})}, 5, 0, "Sprite_time", 0},
        {"a clock before its start", {condition("lost", {{"time", Value(60)}})}, -3, 0, "Sprite_time", 100},
        {"a clock past its limit", {condition("lost", {{"time", Value(60)}})}, 90, 0, "Sprite_time", 0},
        {"a height bar of 0",
         {condition("lost", {{"height", Value(0)}, {"op", Value(1)}}),
          condition("win", {{"height", Value(3000)}})},
         0,
         500,
         "Sprite_height",
         100},
        {"a height bar half way",
         {condition("lost", {{"height", Value(1000)}, {"op", Value(1)}}),
          condition("win", {{"height", Value(3000)}})},
         0,
         500,
         "Sprite_height",
         50},
    };
    for (const Gauge& g : gauges) {
        SCOPED_TRACE(g.name);
        useConditions(g.conditions);
        hud = freshHud();
        // Clock and height are set after the HUD is opened, because the update below reads them
        // from the world and the player, while the limits came from the conditions at opening.
        world()->setThisGameUseTime(g.usedTime);
        player()->getRenderNode()->setPositionY(g.height);
        hud->update(0.0f);
        EXPECT_FLOAT_EQ(percent(g.gauge), g.percent);
    }

    // The distance is "%d m" of the height's whole metres, the score "%d".
    hud->setjl(1239.9f);
    // The tenth part is cut, not rounded: 1239.9 gives 123.99 and shows as 123.
    EXPECT_EQ(text("LBL_jl"), "123 m");
    hud->setbxf(42);
    EXPECT_EQ(text("LBL_bxf"), "42");
}

TEST_F(HudTest, WhatEachEventShows) {
    // The lambdas capture this by reference and send its address as event data, so it must outlive
    // the table. Entering and leaving the state use the same object.
    StandIn award(PS_AWARD_SPRINT);
    struct Case {
        const char* name;
        std::function<void()> act;
        // The cases run in order on one HUD and build on each other: the fade out needs the tint
        // that the case before it turned on, and the countdown that closes is the one opened with
        // 3. Reordering them changes what they check.
        std::function<void()> expect;
    } cases[] = {
        {"1005 on: the frosty tint fades in",
         [&] {
             post(UEC_GAME, UEV_GAME_TIME_FREEZE, Value(ValueMap{{"open", Value(true)}}));
         },
         [&] {
             EXPECT_TRUE(visible("Image_timefreeze"));
             // Sixteen frames are a little over half a second, enough for the fade to reach full
             // opacity.
             step(16);
             EXPECT_EQ(hud->getNodeChildRecursive("Image_timefreeze")->getOpacity(), 255);
         }},
        {"1005 off: it fades out and hides",
         [&] {
             post(UEC_GAME, UEV_GAME_TIME_FREEZE, Value(ValueMap{{"open", Value(false)}}));
         },
         [&] {
             step(16);
             EXPECT_FALSE(visible("Image_timefreeze"));
         }},
        {"1014 with 3: the resume countdown's number and ring",
         [&] { post(UEC_GAME, UEV_GAME_COUNTDOWN, Value(3)); },
         [&] {
             EXPECT_TRUE(visible("Panel_djs"));
             EXPECT_TRUE(visible("countdowmbg"));
             EXPECT_FALSE(visible("readyImg"));
             EXPECT_FALSE(visible("tooltipsGoal"));
             auto* num = static_cast<vexa::Sprite*>(hud->getNodeChildRecursive("djs1num"));
             EXPECT_NE(num->getTexture()->getPath().find("djs3.png"), std::string::npos);
             EXPECT_FLOAT_EQ(percent("countdowms"), 100.0f);
             step(15);
             // The ring empties in one second, so 15 frames leave about half. One frame is worth
             // 3.3 percent, and the tolerance of 4 allows for being one frame off.
             EXPECT_NEAR(percent("countdowms"), 50.0f, 4.0f);
         }},
        {"1014 with 0: the countdown closes", [&] { post(UEC_GAME, UEV_GAME_COUNTDOWN, Value(0)); },
         [&] {
             EXPECT_FALSE(visible("Panel_djs"));
             EXPECT_FALSE(visible("countdowmbg"));
         }},
        {"1015: the bonus pops", [&] { post(UEC_GAME, UEV_GAME_GROUP_COIN_TAKEN); },
         [&] {
             EXPECT_TRUE(visible("img_bouns"));
             // Being visible wouldn't show that the picture moves, so the running action is looked
             // up by its tag too.
             EXPECT_TRUE(hud->getNodeChildRecursive("img_bouns")->getActionByTag(CUIGameMain::kActionTag));
         }},
        {"1040: the rewind puts the main clock back", [&] { post(UEC_GAME, UEV_GAME_TIME_REWOUND); },
         [&] {
             EXPECT_TRUE(visible("Sprite_time"));
             EXPECT_FALSE(visible("Sprite_time_sub"));
             EXPECT_TRUE(visible("ArmatureNode_time"));
             step(30);
             EXPECT_FALSE(visible("ArmatureNode_time")) << "hidden when its animation ends";
         }},
        {"5010 and 5011: the boss hint", [&] { post(UEC_MONSTER, UEV_MONSTER_BOSS_BELOW); },
         [&] {
             EXPECT_TRUE(visible("Image_bosshint"));
             post(UEC_MONSTER, UEV_MONSTER_BOSS_BACK);
             EXPECT_FALSE(visible("Image_bosshint"));
         }},
        {"5009: the boss warning and its red sky", [&] { post(UEC_MONSTER, UEV_MONSTER_BOSS_ARRIVED); },
         [&] {
             EXPECT_TRUE(visible("ArmatureNode_boss"));
             vexa::Node* boss = hud->getNodeChildRecursive("ArmatureNode_boss");
             // An ASSERT inside a lambda leaves only that lambda. It protects the rest of this
             // case, and the loop still goes on to the next one.
             ASSERT_TRUE(boss->getParent()->getChildByName("bossWarningSky"));
             EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"bossalert.ogg", "boss.ogg"}));
             step(76 + 20);
             EXPECT_FALSE(visible("ArmatureNode_boss"));
             EXPECT_FALSE(boss->getParent()->getChildByName("bossWarningSky")) << "faded and gone";
         }},
        {"902 of the award sprint: the side glows",
         [&] { post(UEC_PLAYER_STATE, UEV_PLAYER_STATE_ENTER, Value(static_cast<void*>(&award))); },
         [&] {
             vexa::Node* parent = hud->getNodeChildRecursive("Image_timefreeze")->getParent();
             auto* left = dynamic_cast<vexa::Armature*>(parent->getChildByName("_arm_jbgq1"));
             auto* right = dynamic_cast<vexa::Armature*>(parent->getChildByName("_arm_jbgq2"));
             ASSERT_TRUE(left && right);
             EXPECT_EQ(right->getPosition(), vexa::Vec2(646, 538));
             // The right glow is mirrored by a negative horizontal scale.
             EXPECT_LT(right->getScaleX(), 0.0f);
             post(UEC_PLAYER_STATE, UEV_PLAYER_STATE_EXIT, Value(static_cast<void*>(&award)));
             // Leaving the state removes both glows within the event itself; no frame is run in
             // between.
             EXPECT_FALSE(parent->getChildByName("_arm_jbgq1"));
             EXPECT_FALSE(parent->getChildByName("_arm_jbgq2"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the sound log, so the boss case finds its own two sounds there and nothing from
        // earlier cases.
        takePlayedSounds();
        c.act();
        c.expect();
    }
    // In these glyph codes "0" stands for ten: 10 is written as "0" alone and 12 as "0" followed
    // by "2".
    EXPECT_EQ(CUIGameMain::stageInfoText(7), "D7jd");
    EXPECT_EQ(CUIGameMain::stageInfoText(10), "D0jd");
    EXPECT_EQ(CUIGameMain::stageInfoText(12), "D02jd");
}

TEST_F(HudTest, TheStartCountdownShowsReadyThenGoAndClosesAfterGo) {
    takePlayedSounds();
    // The world starts its player a second after the scene; the countdown then lasts 3 s.
    step(30 + 60 - 2);
    EXPECT_FALSE(visible("Panel_djs")) << "nothing while 3 and 2 count";
    step(1);
    ASSERT_TRUE(player()->isWaitingForStart());
    for (int i = 0; i < 3 && !visible("readyImg"); ++i)
        step();
    ASSERT_TRUE(visible("readyImg"));
    EXPECT_FALSE(visible("countdowmbg"));
    EXPECT_NE(static_cast<vexa::ui::ImageView*>(hud->getNodeChildRecursive("readyImg"))
                  ->getTextureFile()
                  .find("ready.png"),
              std::string::npos);
    int frames = 0;
    // The limit of 40 keeps a countdown that never ends from hanging the test. In that case frames
    // ends at 41, outside the 28 to 32 accepted below.
    while (player()->isWaitingForStart() && frames++ < 40)
        step();
    EXPECT_NEAR(frames, 30, 2);
    EXPECT_EQ(static_cast<vexa::ui::ImageView*>(hud->getNodeChildRecursive("readyImg"))->getTextureFile(),
              "ui/res/djsgo.png");
    const std::vector<std::string> sounds = takePlayedSounds();
    // Searched for and not compared as a whole list, because the log covers the entire start and
    // may hold other sounds.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "ready.ogg"), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "go.ogg"), sounds.end());
    // "Go" stays 0.9 s, counted from the frame it showed.
    step(25);
    EXPECT_TRUE(visible("Panel_djs"));
    step(1);
    EXPECT_FALSE(visible("Panel_djs"));
    EXPECT_FALSE(visible("tooltipsGoal"));
}

TEST_F(HudTest, EveryTouchDownOnTheTouchAreaIsAJump) {
    int jumps = 0;
    CEventMgr::getInstance()->registerEventLse(UEC_GAME, [&](USER_EVENTDATA e) {
        if (e.getEventCodeInt() == UEV_GAME_JUMP_INPUT) ++jumps;
        return false;
    });
    for (int i = 0; i < 2; ++i) {
        vexa::Touch* finger = vexa::Touch::create(0, vexa::Vec2(300, 500));
        // Keeps the touch alive across both events and is paired with the release() after the
        // second one.
        finger->retain();
        vexa::EventTouch down(vexa::EventTouch::EventCode::BEGAN, {finger});
        director->getEventDispatcher()->dispatchEvent(&down);
        vexa::EventTouch up(vexa::EventTouch::EventCode::ENDED, {finger});
        director->getEventDispatcher()->dispatchEvent(&up);
        finger->release();
        step();
    }
    // Two taps give exactly two jumps, so lifting the finger adds none.
    EXPECT_EQ(jumps, 2);
}

TEST_F(HudTest, ThePauseButtonPausesARunningWorldOnly) {
    tap(find("Button_pause"));
    step();
    EXPECT_TRUE(world()->isPaused());
    EXPECT_TRUE(isOpen(DT_PAUSE));
    // While paused (the resume countdown runs with the world still paused) it does nothing.
    shown.clear();
    // Called directly and not through a tap, so it is the handler's own check of the paused world
    // that is tested.
    hud->onPause();
    EXPECT_TRUE(shown.empty());
    // The tutorial's runs have no pause button.
    EXPECT_TRUE(visible("Button_pause"));
    // The guide step has to be set before the HUD is opened again, since the button's visibility
    // is settled by then.
    record()->changeGuideStep(2);
    hud = freshHud();
    EXPECT_FALSE(visible("Button_pause"));
}

TEST_F(HudTest, TheTimeFreezeItemLeavesTheStockOnlyWhenThePlayerTakesIt) {
    record()->changeItemNum(GIT_TIMEFREEZE, 1);
    vexa::RefPtr<TestItem> refused(new TestItem(false));
    // The RefPtr holds a reference of its own, so the one from new is given back here and the
    // pointer is left as the only owner.
    refused->release();
    EXPECT_FALSE(hud->useTimeFreezeItem(refused.get()));
    EXPECT_EQ(refused->uses, 1);
    EXPECT_EQ(record()->getItemNum(GIT_TIMEFREEZE), 1) << "a refused item stays in stock";
    vexa::RefPtr<TestItem> taken(new TestItem(true));
    taken->release();
    EXPECT_TRUE(hud->useTimeFreezeItem(taken.get()));
    EXPECT_EQ(record()->getItemNum(GIT_TIMEFREEZE), 0);
    // Using the last item also hides its button.
    EXPECT_FALSE(visible("useItem1"));
    EXPECT_FALSE(hud->useTimeFreezeItem(taken.get())) << "none left";
    // With the stock at 0 the item isn't even asked, so its count stays at 1.
    EXPECT_EQ(taken->uses, 1);
}

TEST_F(HudTest, TheTimeFreezeButtonFreezesTheRunForTenSecondsAndItsRingRunsDown) {
    // Two in stock, so that one is left after the tap and the drop from 2 to 1 can be seen.
    record()->changeItemNum(GIT_TIMEFREEZE, 2);
    std::vector<bool> opens;
    // The id is kept because the listener captures the local list opens by reference and has to be
    // removed before the test returns.
    const int listener = CEventMgr::getInstance()->registerEventLse(UEC_GAME, [&](USER_EVENTDATA e) {
        if (e.getEventCodeInt() == UEV_GAME_TIME_FREEZE)
            opens.push_back(vexa::valueForKey(e.getEventData().asValueMap(), "open").asBool());
        return false;
    });
    step(2);
    EXPECT_EQ(percent("ItemCountdowms"), 0.0f) << "no freeze runs";
    takePlayedSounds();
    // Shown as an endless run with the item chosen shows it.
    hud->getNodeChildRecursive("useItem1")->setVisible(true);
    tap(hud->getNodeChildRecursive("useItem1"));
    EXPECT_EQ(opens, (std::vector<bool>{true}));
    EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"button.ogg", "item7.ogg"}));
    EXPECT_EQ(record()->getItemNum(GIT_TIMEFREEZE), 1);
    step();
    EXPECT_TRUE(visible("Image_timefreeze"));
    EXPECT_NEAR(percent("ItemCountdowms"), 100.0f, 1.0f);
    const float clock = world()->getThisGameUseTime();
    step(150); // 5 s
    EXPECT_NEAR(percent("ItemCountdowms"), 50.0f, 1.0f);
    // Compared exactly, as the clock must not move at all during the freeze. It was read after the
    // freeze had begun, and half of the ten seconds is over here.
    EXPECT_EQ(world()->getThisGameUseTime(), clock) << "the run's clock stands still";
    step(150);
    // One "open" event starts the freeze and one ends it, after 300 frames or ten seconds.
    EXPECT_EQ(opens, (std::vector<bool>{true, false}));
    EXPECT_EQ(percent("ItemCountdowms"), 0.0f);
    step();
    EXPECT_GT(world()->getThisGameUseTime(), clock) << "and goes on after it";
    CEventMgr::getInstance()->unRegisterEventLse(listener);
}

TEST_F(HudTest, TheEndOfARunOpensItsResultDialog) {
    struct Case {
        const char* name;
        std::function<void()> end;
        int dialog;
    } cases[] = {
        {"the height is reached",
         [&] {
             player()->getRenderNode()->setPositionY(6000.0f);
             step();
         },
         DT_WIN},
        {"dead with revives and time left", [&] { killPlayer(); }, DT_LOST},
        {"dead with the revives used up",
         [&] {
             for (int i = 0; i < 3; ++i)
                 world()->addReviveCount();
             killPlayer();
         },
         DT_LOST2},
        {"the time is up",
         [&] {
             world()->setThisGameUseTime(200.0f);
             step();
         },
         DT_LOST2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case ends its run, so each gets a new level.
        runLevel();
        step(2);
        // Drops the dialogs opened while the level started, so the list below holds just what the
        // end of the run opened.
        shown.clear();
        c.end();
        // Only DT_WIN goes with a won game; both lost dialogs share the state EGS_LOST, and the
        // dialog id alone tells them apart.
        EXPECT_EQ(world()->getGameState(), c.dialog == DT_WIN ? EGS_WON : EGS_LOST);
        EXPECT_EQ(shown, (std::vector<int>{c.dialog}));
    }
}

TEST_F(HudTest, TheTutorialRevivesADeadPlayerAndRestartsALevelLostByItsTime) {
    record()->changeGuideStep(2); // the first run of a fresh player
    runLevel();
    // Waits two frames for the guide to open, checks its type and that the world is paused under
    // it, then taps it away and runs a frame for the effects. A failed ASSERT returns from the
    // lambda only, so the test goes on.
    auto closeGuide = [&](int type) {
        step(2);
        CUIGuide* guide = CtGuide::getInstance()->getShownGuide();
        ASSERT_TRUE(guide);
        EXPECT_EQ(guide->getShowType(), type);
        EXPECT_TRUE(world()->isPaused());
        tap(find("Panel_di"));
        step();
    };
    closeGuide(1); // the run opens with a word of the guide
    // Cleared after the opening guide, so the single DT_GUIDE expected later is the one raised by
    // the death.
    shown.clear();
    const int gems = record()->getGemNum();
    killPlayer();
    EXPECT_TRUE(world()->isPaused());
    closeGuide(2);
    EXPECT_EQ(shown, (std::vector<int>{DT_GUIDE})) << "no result dialog in the tutorial";
    EXPECT_EQ(world()->getGameState(), EGS_PLAYING);
    EXPECT_FALSE(world()->isPaused());
    EXPECT_FALSE(player()->isDead());
    EXPECT_EQ(world()->getReviveCount(), 0) << "free and not counted";
    EXPECT_EQ(record()->getGemNum(), gems);

    // Lost by the time limit the player lives: a revive would be refused and lose again, so
    // the level starts over.
    world()->setThisGameUseTime(200.0f);
    step();
    // The state is checked before the guide is closed, because closing it starts the level over.
    ASSERT_EQ(world()->getGameState(), EGS_LOST);
    closeGuide(2);
    // One more frame lets the change to the loading scene take place.
    step();
    auto* loading = running<GameLoadingScene>();
    ASSERT_TRUE(loading) << "the level is loaded again";
    EXPECT_EQ(loading->getLevelPath(), "map/level_1-1.gmap");
}

TEST_F(HudTest, TheSecondTutorialLevelsFirstFallTeachesTheDoubleJumpOnce) {
    record()->changeGuideStep(3);
    runLevel("map/level_1-2.gmap");
    int frames = 0;
    // No input is given: the player makes the first jump alone. The start second and the 3 s
    // countdown take about 120 of the 300 frames allowed, and the ASSERT below catches a fall that
    // never came.
    while (player()->getPlayerStateType() != PS_DROP && frames++ < 300)
        step();
    ASSERT_EQ(player()->getPlayerStateType(), PS_DROP) << "the first jump after go ended";
    step(2);
    CUIGuide* guide = CtGuide::getInstance()->getShownGuide();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->getShowType(), 3);
    EXPECT_TRUE(world()->isPaused());
    tap(find("Panel_di"));
    step(2);
    EXPECT_FALSE(world()->isPaused());
    // The tap does two things: it closes the guide, which lets the world run again, and it gives
    // the jump that turns the fall into PS_TWO_JUMP.
    EXPECT_EQ(player()->getPlayerStateType(), PS_TWO_JUMP) << "the guide's tap jumps in the air";
    // Later falls go on without the lesson.
    for (int i = 0; i < 120; ++i)
        step();
    // After four more seconds of play no guide is open and the world isn't paused.
    EXPECT_FALSE(CtGuide::getInstance()->getShownGuide());
    EXPECT_FALSE(world()->isPaused());
}
