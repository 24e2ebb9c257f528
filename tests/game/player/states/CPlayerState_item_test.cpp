// The item sub-states on the world's own player: each one's start, effect and end after its
// time (also when the world's time runs slower), a second pick-up, two at once, and a dead
// player taking none.
#include "game/player/states/CPlayerState_item.h"

#include "game/map/collect/CBlock_goldCoin.h"
#include "game/player/items/CGameItemFlyshoe.h"
#include "game/player/items/CGameItem_Balloon.h"
#include "game/player/items/CGameItem_Magnet.h"
#include "game/player/items/CGameItem_Shield.h"
#include "game/player/items/CGameItem_Timefreeze.h"
#include "game/player/items/CGameItem_sprint.h"
#include "game/player/states/CPlayerState_ItemGoldCoinTransform.h"
#include "game/player/states/CPlayerState_ItemMagnet.h"
#include "game/player/states/CPlayerState_ItemShield.h"
#include "game/player/states/CPlayerState_ItemTimeFreeze.h"
#include "game/player/states/CPlayerState_ItemWannengyi.h"
#include "game/player/states/CPlayerState_balloon.h"
#include "tests/game/player/PlayerFixture.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Configuration.h"
#include "engine/physics/PhysicsShapeCircle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace playertest;

namespace {

// One tick of game time; at this rate a time of 1.5 s is 45 ticks.
constexpr float kFrame = 1.0f / 30;

// Drives the real item sub-states, which live in the player's global state beside the current
// movement state. The movement states are TestState objects that record the data they were entered
// with, so a test can see what an item asked for without a sprint or ride being played out. Sounds
// go to a silent backend whose call list and count of active voices are checked.
class ItemStateTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Any engine left from before is dropped first, so that the silent backend belongs to a
        // fresh one. The pointer is only borrowed and must not be used once TearDown has destroyed
        // the engine.
        vexa::AudioEngine::destroyInstance();
        silent = vexa::AudioEngine::useSilentBackend();
        // The shipped sounds: a looping one keeps its voice until it is stopped.
        vexa::AudioEngine::getInstance()->setPathResolver(
            [](const std::string& name) { return std::string(HOPLA_RES_DIR) + "/ogg/" + name; });
        installAll();
        enter(PS_DROP);
    }
    void TearDown() override {
        vexa::AudioEngine::destroyInstance();
        PlayerFixture::TearDown();
        // The armature data goes last, after the fixture has taken down the players and nodes that
        // show armatures.
        vexa::ArmatureDataManager::destroyInstance();
    }
    CPlayerGlobalState* global() const { return sys->getGlobalState(); }
    // Sends the event by name straight to the player's states and returns whether it was accepted.
    // The name is given twice, as the state event and as the event's code.
    bool start(const char* event, const ValueMap& data) {
        return player->onPlayerStateEvent(event, USER_EVENTDATA(UEC_NAMED, Value(event), Value(data)));
    }
    /** One frame (the armatures play on) and one player tick, as a running world has them. */
    void tick() {
        step();
        // The world is not started in most tests, so a frame alone gives the items no time and
        // this call does. In a started world the frame already ticks the player, and using tick()
        // there would count the time twice.
        sys->update(kFrame);
    }
    /** Ticks until the sub-state name is gone; -1 when it outlives max. */
    int ticksUntilGone(const char* name, int max = 2000) {
        // Counting from 1 makes the result include the tick that ended the sub-state. The default
        // limit of 2000 ticks is about 66 s, well over the 30 s of the longest default time
        // tested.
        for (int i = 1; i <= max; ++i) {
            tick();
            if (!global()->getSubState(name)) return i;
        }
        return -1;
    }
    static bool isSound(const vexa::SilentAudioBackend::Call& c, const char* file) {
        const std::string tail = std::string("/") + file;
        // Matches the end of the resolved path, with the slash included so that a longer file name
        // with the same ending does not count. The size test must come first, or the subtraction
        // would wrap for a short path. Calls that failed are left out.
        return c.op == "playEffect" && c.ok && c.path.size() >= tail.size() &&
               c.path.compare(c.path.size() - tail.size(), tail.size(), tail) == 0;
    }
    // Looks through the recorded calls, so it tells that a loop was started since the last
    // clearCalls(), not that it still sounds. anyPlaying() answers the second question.
    bool looping(const char* file) const {
        for (const auto& c : silent->getCalls())
            if (isSound(c, file) && c.loop) return true;
        return false;
    }
    int played(const char* file) const {
        int n = 0;
        // The bool adds 1 for a match and 0 otherwise.
        for (const auto& c : silent->getCalls())
            n += isSound(c, file);
        return n;
    }
    bool anyPlaying() const { return silent->getActiveEffectCount() > 0; }
    vexa::SilentAudioBackend* silent = nullptr;
};

} // namespace

TEST_F(ItemStateTest, EachSubStateRunsForTheTimeItWasGivenThenEnds) {
    // One row for each start event and its data. Rows with empty data check the default time of
    // the sub-state, 30 s for the magnet and 6 s for wannengyi.
    struct Case {
        const char* event;
        const char* name;
        ValueMap data;
        float seconds;
        const char* effect; // the look on the player's render node, "" for none
        const char* hum;    // the looping sound, "" for none
    } cases[] = {
        {"startMagnet", "magnet", {{"magnetTime", Value(2.0f)}}, 2.0f, "effect_magnetArm", "item2.ogg"},
        {"startMagnet", "magnet", {}, 30.0f, "effect_magnetArm", "item2.ogg"}, // its default
        {"startShield",
         "shield",
         {{"shieldTime", Value(1.5f)}, {"shieldNum", Value(1)}},
         1.5f,
         "effect_shieldArm",
         "item6_1.ogg"},
        {"startGoldCoinTran", "goldCoin", {{"time", Value(3.0f)}, {"multipleNum", Value(2)}}, 3.0f, "", ""},
        {"startWannengyi", "wannengyi", {{"time", Value(1.0f)}}, 1.0f, "effect_wannengyi", "item4.ogg"},
        {"startWannengyi", "wannengyi", {}, 6.0f, "effect_wannengyi", "item4.ogg"},
        {"startTimeFreeze", "timeFreeze", {{"time", Value(2.5f)}}, 2.5f, "", ""},
    };
    vexa::Node* node = player->getRenderNode();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " for " << c.seconds << " s");
        // The two magnet rows share a sound, so without this the second could pass on the call
        // recorded for the first.
        silent->clearCalls();
        ASSERT_TRUE(start(c.event, c.data));
        ASSERT_NE(global()->getSubState(c.name), nullptr);
        if (*c.effect) {
            auto* look = dynamic_cast<vexa::Armature*>(node->getChildByName(c.effect));
            // Null when the child is missing as well as when it is not an armature.
            ASSERT_NE(look, nullptr);
            EXPECT_EQ(look->getLocalZOrder(), 200);
            EXPECT_EQ(look->getPosition(), Vec2(0, 40));
        }
        if (*c.hum) {
            EXPECT_TRUE(looping(c.hum));
            EXPECT_TRUE(anyPlaying());
        }
        // 1.5 s gives 45 ticks. The small amount taken off before rounding up keeps a float
        // product just above a whole number, such as 45.000004, from becoming 46.
        EXPECT_EQ(ticksUntilGone(c.name), static_cast<int>(std::ceil(c.seconds * 30 - 1e-3f)));
        if (*c.effect) {
            EXPECT_EQ(node->getChildByName(c.effect), nullptr);
        }
        // The end has to stop the looping sound, which would otherwise hold its voice for good.
        EXPECT_FALSE(anyPlaying());
    }
}

TEST_F(ItemStateTest, TheItemTimesRunInRealTimeWhateverTheWorldsSpeed) {
    // The world ticks its player with the frame's time, so a slower world does not stretch
    // an item.
    world->start();
    // In a started world step() ticks the player itself, so this test uses step() and not tick().
    step();
    world->setTimeSpeed(0.5f);
    ASSERT_TRUE(start("startTimeFreeze", {{"time", Value(1.0f)}}));
    // 29 frames leave the 1 s freeze running and the 30th ends it. If the halved speed reached the
    // item, it would need 60 frames.
    step(29);
    EXPECT_NE(global()->getSubState("timeFreeze"), nullptr);
    step();
    EXPECT_EQ(global()->getSubState("timeFreeze"), nullptr);
}

TEST_F(ItemStateTest, ASecondPickUpRefreshesTheTimeAndKeepsOneLook) {
    ASSERT_TRUE(start("startMagnet", {{"magnetTime", Value(5.0f)}}));
    for (int i = 0; i < 90; ++i)
        tick(); // 2 s left
    ASSERT_TRUE(start("startMagnet", {{"magnetTime", Value(8.0f)}}));
    // A repeated start reuses the entry of the same name instead of adding a second one.
    EXPECT_EQ(global()->getSubStateNames(), std::vector<std::string>{"magnet"});
    auto* magnet = static_cast<CPlayerState_ItemMagnet*>(global()->getSubState("magnet"));
    EXPECT_FLOAT_EQ(magnet->getRemaining(), 8.0f); // 8 s more, not 10
    int arms = 0;
    // Counts children by name, because getChildByName() would find one arm even if there were two.
    for (vexa::Node* child : player->getRenderNode()->getChildren())
        arms += child->getName() == CPlayerState_ItemMagnet::kArmName;
    EXPECT_EQ(arms, 1);
    EXPECT_EQ(silent->getActiveEffectCount(), 1u); // one hum
    // 8 s at 30 ticks, counted from the second pick-up.
    EXPECT_EQ(ticksUntilGone("magnet"), 240);
}

TEST_F(ItemStateTest, TwoItemsRunSideBySideAndEndApart) {
    ASSERT_TRUE(start("startTimeFreeze", {{"time", Value(1.0f)}}));
    ASSERT_TRUE(start("startGoldCoinTran", {{"time", Value(2.0f)}, {"multipleNum", Value(3)}}));
    // The names come in the order in which the sub-states were started.
    EXPECT_EQ(global()->getSubStateNames(), (std::vector<std::string>{"timeFreeze", "goldCoin"}));
    EXPECT_EQ(ticksUntilGone("timeFreeze"), 30);
    ASSERT_NE(global()->getSubState("goldCoin"), nullptr);
    player->onPlayerStateEvent(
        "getTheGoldCoin",
        USER_EVENTDATA(UEC_BLOCK, 2017, Value(ValueMap{{"coinType", Value(1)}, {"addCoinNum", Value(2)}})));
    // A coin worth 2 times the multiple of 3. The coin sub-state must go on working after the time
    // freeze has ended beside it.
    EXPECT_EQ(player->getGoldCoinPoint(), 6);
    // Of its 60 ticks, 30 went by while the time freeze ran out.
    EXPECT_EQ(ticksUntilGone("goldCoin"), 30);
}

TEST_F(ItemStateTest, ADeadPlayerTakesNoItem) {
    enter(PS_DEAD);
    vexa::RefPtr<CGameItem> magnet(CGameItem_Magnet::create());
    // A refusal shows both as a false result and as no sub-state left behind; the checks below
    // look at both.
    EXPECT_FALSE(player->useItem(magnet.get()));
    vexa::RefPtr<CGameItem> freeze(CGameItem_Timefreeze::create(10));
    EXPECT_FALSE(player->useItem(freeze.get()));
    EXPECT_TRUE(global()->getSubStateNames().empty());
    // The box's 2018 goes the same way.
    vexa::RefPtr<CGameItem> shield(CGameItem_Shield::create(5, true, 1));
    EXPECT_FALSE(
        player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_ITEM, CGameItem::toEventData(shield.get()))));
    EXPECT_TRUE(global()->getSubStateNames().empty());
}

TEST_F(ItemStateTest, TheSprintItemAndTheFlyShoeStartASprintAndTheShoeAMagnetOfItsTime) {
    // Reads what the current TestState was entered with. The lambda returns a copy of the map, so
    // a value looked up in it has to be read within the same expression.
    auto sprintData = [&] { return static_cast<TestState*>(sys->getCurState())->lastEnterData.asValueMap(); };
    vexa::RefPtr<CGameItem> sprint(CGameItem_sprint::create());
    ASSERT_TRUE(player->useItem(sprint.get()));
    ASSERT_EQ(player->getPlayerStateType(), PS_SPRINT);
    EXPECT_FLOAT_EQ(vexa::valueForKey(sprintData(), "speed").asFloat(), 1000.0f);
    EXPECT_FLOAT_EQ(vexa::valueForKey(sprintData(), "time").asFloat(), 1.5f);
    EXPECT_EQ(vexa::valueForKey(sprintData(), "sprintType").asInt(), 1);
    EXPECT_TRUE(global()->getSubStateNames().empty()) << "a sprint alone pulls no coins";

    // The shoe: a type-2 sprint at 600 and a magnet without its arm, both of the player's own
    // fly-shoe time.
    enter(PS_DROP);
    const float own = player->getItemTime(GIT_FLYSHOE);
    // With a time of zero the comparisons below would say little, so the role must have a real
    // one.
    ASSERT_GT(own, 0.0f);
    vexa::RefPtr<CGameItem> shoe(CGameItemFlyshoe::create());
    ASSERT_TRUE(player->useItem(shoe.get()));
    ASSERT_EQ(player->getPlayerStateType(), PS_SPRINT);
    EXPECT_EQ(vexa::valueForKey(sprintData(), "sprintType").asInt(), 2);
    EXPECT_FLOAT_EQ(vexa::valueForKey(sprintData(), "speed").asFloat(), 600.0f);
    EXPECT_FLOAT_EQ(vexa::valueForKey(sprintData(), "time").asFloat(), own);
    auto* magnet = static_cast<CPlayerState_ItemMagnet*>(global()->getSubState("magnet"));
    ASSERT_NE(magnet, nullptr);
    // The sprint and the magnet get the same time, so the pull lasts as long as the flight.
    EXPECT_FLOAT_EQ(magnet->getRemaining(), own);
    EXPECT_EQ(player->getRenderNode()->getChildByName(CPlayerState_ItemMagnet::kArmName), nullptr);
    // Both accepted items are listed, in the order they were used.
    EXPECT_EQ(player->getItemsTaken(), (std::vector<GAME_ITEM_TYPE>{GIT_SPRINT, GIT_FLYSHOE}));

    // A shoe whose sprint is refused brings no magnet either.
    global()->endSubState("magnet");
    // The magnet of the first shoe has just been ended by hand, so a sub-state found after this
    // refusal could only come from the late shoe.
    enter(PS_DEAD);
    vexa::RefPtr<CGameItem> late(CGameItemFlyshoe::create());
    EXPECT_FALSE(player->useItem(late.get()));
    EXPECT_EQ(player->getPlayerStateType(), PS_DEAD);
    EXPECT_TRUE(global()->getSubStateNames().empty());
}

TEST_F(ItemStateTest, TheShieldTakesHitsOffItsCountThenBreaksAndGuardsForTwoSeconds) {
    // Sends a hurt of the given size to the player's states, which pass it by the shield before
    // the hit points.
    auto hurt = [this](float d) {
        return player->onPlayerStateEvent("playerHurt", USER_EVENTDATA(UEC_BLOCK, 2015, Value(d)));
    };
    // The player begins with 1 hit point, so adding 2 makes 3.
    player->changePlayerHp(2.0f); // 3 hit points
    // One hit, hit for one: nothing off the hit points, the shield breaks.
    ASSERT_TRUE(start("startShield",
                      {{"shieldTime", Value(100.0f)}, {"shieldNum", Value(1)}, {"showArm", Value(true)}}));
    silent->clearCalls();
    EXPECT_TRUE(hurt(1.0f));
    EXPECT_FLOAT_EQ(player->getPlayerHp(), 3.0f);
    auto* shield = static_cast<CPlayerState_ItemShield*>(global()->getSubState("shield"));
    ASSERT_NE(shield, nullptr);
    // The hit used up the count exactly, which is what starts the 2 s grace, the break sound and
    // the second animation.
    EXPECT_EQ(shield->getHitsLeft(), 0);
    EXPECT_FLOAT_EQ(shield->getGrace(), 2.0f);
    EXPECT_EQ(played("item6_2.ogg"), 1);
    EXPECT_EQ(shield->getArmature()->getAnimation()->getCurrentMovementID(), "state2");
    // The grace absorbs every further hurt, then the shield ends.
    for (int i = 0; i < 30; ++i)
        tick();
    // Half the grace is over. A hurt of 5 would kill a player with 3 hit points if it got through,
    // and it must not lengthen the grace either: 30 ticks remain, whatever is left of the shield's
    // 100 s.
    EXPECT_TRUE(hurt(5.0f));
    EXPECT_FLOAT_EQ(player->getPlayerHp(), 3.0f);
    EXPECT_EQ(ticksUntilGone("shield"), 30);
    EXPECT_TRUE(hurt(1.0f)); // plain again
    EXPECT_FLOAT_EQ(player->getPlayerHp(), 2.0f);

    // One hit, hit for three: two come off at once, no break, and it ends on the next tick.
    ASSERT_TRUE(start("startShield", {{"shieldTime", Value(100.0f)}, {"shieldNum", Value(1)}}));
    // The first shield's break sound is still on record and would spoil the count of zero below.
    silent->clearCalls();
    player->changePlayerHp(2.0f); // 4
    EXPECT_TRUE(hurt(3.0f));
    // The shield takes one of the three points and the other two get through, so 4 becomes 2. A
    // count overrun like this gives no grace.
    EXPECT_FLOAT_EQ(player->getPlayerHp(), 2.0f);
    EXPECT_EQ(played("item6_2.ogg"), 0);
    EXPECT_EQ(ticksUntilGone("shield"), 1);

    // Without a count it takes every hit for its time; a negative hurt counts by its size.
    ASSERT_TRUE(start("startShield", {{"shieldTime", Value(1.0f)}}));
    // Without shieldNum the count starts at INT_MAX, so in practice only the time ends the shield.
    EXPECT_EQ(static_cast<CPlayerState_ItemShield*>(global()->getSubState("shield"))->getHitsLeft(), INT_MAX);
    EXPECT_TRUE(hurt(-1.0f));
    EXPECT_TRUE(hurt(1.0f));
    EXPECT_FLOAT_EQ(player->getPlayerHp(), 2.0f);
    // The hurts of -1 and 1 each take one off the count. Were the sign kept, the two would cancel
    // out and leave INT_MAX.
    EXPECT_EQ(static_cast<CPlayerState_ItemShield*>(global()->getSubState("shield"))->getHitsLeft(),
              INT_MAX - 2);
    EXPECT_EQ(ticksUntilGone("shield"), 30);
}

TEST_F(ItemStateTest, AShieldHitWithTooLittleLeftStillKills) {
    ASSERT_TRUE(start("startShield", {{"shieldTime", Value(10.0f)}, {"shieldNum", Value(1)}}));
    // The result depends on this: of a hurt of 2 the shield absorbs one point, and the other takes
    // the last hit point.
    ASSERT_FLOAT_EQ(player->getPlayerHp(), 1.0f);
    EXPECT_TRUE(player->onPlayerStateEvent("playerHurt", USER_EVENTDATA(UEC_BLOCK, 2015, Value(2.0f))));
    EXPECT_TRUE(player->isDead());
}

TEST_F(ItemStateTest, TheGuardingRoleStartsWithTheShieldOfItemCon) {
    vexa::Configuration::getInstance()->setValue(
        "itemCon", Value(ValueMap{{"Item_Shield_time", Value(4.0f)}, {"Item_Shield_num", Value(2)}}));
    // Unlike the shared player, this one is set up with a role record of type 5, the type that
    // gets a shield when its run begins.
    PLAYER_CONFIGDATA guard = roleRecord(5);
    guard.Item_Shield_time = 99; // the role's own values do not count
    guard.Item_Shield_num = 9;
    CPlayer* p = CPlayer::create();
    ASSERT_TRUE(p->init(&guard, ValueMap{}));
    // Only the two movement states on the way from "start" to "go" are replaced; the global state
    // that holds the shield stays real.
    p->getStateSys()->installStateForTest(std::make_unique<TestState>(PS_START, nullptr));
    p->getStateSys()->installStateForTest(std::make_unique<TestState>(PS_JUMP, nullptr));
    ASSERT_NE(p->getStateSys()->changeState(PS_START, "start", USER_EVENTDATA()), nullptr);
    EXPECT_TRUE(p->onPlayerStateEvent("go", USER_EVENTDATA()));
    auto* shield =
        dynamic_cast<CPlayerState_ItemShield*>(p->getStateSys()->getGlobalState()->getSubState("shield"));
    ASSERT_NE(shield, nullptr);
    // The values of itemCon, 4 s and 2 hits, and not the role's 99 and 9.
    EXPECT_FLOAT_EQ(shield->getRemaining(), 4.0f);
    EXPECT_EQ(shield->getHitsLeft(), 2);
    // Another role gets none.
    enter(PS_START);
    player->onPlayerStateEvent("go", USER_EVENTDATA());
    EXPECT_EQ(global()->getSubState("shield"), nullptr);
}

TEST_F(ItemStateTest, TheTransformTurnsTheCoinsAndCountsItsMultiple) {
    std::vector<int> changes;
    // Records each change announced to the map's coins. Other game events are ignored.
    CEventMgr::getInstance()->registerEventLse(UEC_GAME, [&changes](USER_EVENTDATA e) {
        if (e.getEventCodeInt() == UEV_GAME_COIN_TRANSFORM)
            changes.push_back(vexa::valueForKey(e.getEventData().asValueMap(), "changeType").asInt());
        return false;
    });
    ASSERT_TRUE(start("startGoldCoinTran", {{"time", Value(1.0f)}, {"multipleNum", Value(2)}}));
    // Starting announces change type 1, and the end announces 0 to turn the coins back.
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_EQ(played("item1.ogg"), 1);
    const ValueMap coin{{"coinType", Value(2)}, {"addCoinNum", Value(3)}};
    EXPECT_TRUE(player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_GOLD_COIN, Value(coin))));
    EXPECT_EQ(player->getGoldCoinPoint(), 6); // a coin worth 3 counts 6
    EXPECT_EQ(player->getGoldCoinNum(), 1);   // one pick-up
    EXPECT_EQ(ticksUntilGone("goldCoin"), 30);
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
    EXPECT_TRUE(player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_GOLD_COIN, Value(coin))));
    // The multiple is gone with the sub-state, so the same coin adds only its own 3 to the 6.
    EXPECT_EQ(player->getGoldCoinPoint(), 9);
}

TEST_F(ItemStateTest, TheTimeFreezeStopsTheWorldsClockWhileItRuns) {
    std::vector<bool> opens;
    // Collects the open flag of each freeze event, so the order of start and end can be compared
    // as a list.
    CEventMgr::getInstance()->registerEventLse(UEC_GAME, [&opens](USER_EVENTDATA e) {
        if (e.getEventCodeInt() == UEV_GAME_TIME_FREEZE) {
            const ValueMap& m = e.getEventData().asValueMap();
            EXPECT_EQ(vexa::valueForKey(m, "objectType").asInt(), 64);
            opens.push_back(vexa::valueForKey(m, "open").asBool());
        }
        return false;
    });
    // As the HUD's button does: a 10 s freeze from the stock.
    vexa::RefPtr<CGameItem> freeze(CGameItem_Timefreeze::create(10.0f));
    ASSERT_TRUE(player->useItem(freeze.get()));
    EXPECT_EQ(opens, std::vector<bool>{true});
    // The sub-state does not only announce the freeze: the world's own flag has to follow it, both
    // here and at the end.
    EXPECT_TRUE(world->isTimeFrozen());
    EXPECT_EQ(played("item7.ogg"), 1);
    // 10 s at 30 ticks a second.
    EXPECT_EQ(ticksUntilGone("timeFreeze"), 300);
    EXPECT_EQ(opens, (std::vector<bool>{true, false}));
    EXPECT_FALSE(world->isTimeFrozen());
}

TEST_F(ItemStateTest, TheSuitsCircleJoinsTheBodyOnTheNextFrameOnlyWhileItIsWorn) {
    vexa::PhysicsBody* body = player->getPhyBody();
    // A group other than 0, so the check below can tell a copied group from a default one.
    body->setGroup(3);
    ASSERT_TRUE(start("startWannengyi", {{"time", Value(1.0f)}}));
    // The circle is not added at once but on the next frame, which is why the later cases can end
    // the suit before it exists.
    EXPECT_EQ(body->getShape(CPlayerState_ItemWannengyi::kCircleTag), nullptr);
    // A bare frame adds the circle without giving the sub-state any time, so its full 30 ticks are
    // still to come below.
    step();
    auto* circle =
        dynamic_cast<vexa::PhysicsShapeCircle*>(body->getShape(CPlayerState_ItemWannengyi::kCircleTag));
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->getRadius(), 200.0f);
    EXPECT_EQ(circle->getOffset(), Vec2(0, 35));
    EXPECT_FLOAT_EQ(circle->getDensity(), 0.4f);
    EXPECT_EQ(circle->getCategoryBitmask(), 8u);
    EXPECT_EQ(circle->getCollisionBitmask(), 4u);
    // Bits 4 and 2 together: the circle asks for contact events on one category more than its
    // collision mask names.
    EXPECT_EQ(circle->getContactTestBitmask(), 6u);
    EXPECT_EQ(circle->getGroup(), 3); // the body's, not 0
    EXPECT_EQ(ticksUntilGone("wannengyi"), 30);
    EXPECT_EQ(body->getShape(CPlayerState_ItemWannengyi::kCircleTag), nullptr);

    // A suit that ends before the next frame leaves no circle behind.
    ASSERT_TRUE(start("startWannengyi", {{"time", Value(1.0f)}}));
    // Ends the suit while its circle is still pending. The pending work must notice this, or the
    // circle would stay on the body with nothing left to remove it.
    EXPECT_TRUE(player->onPlayerStateEvent("WangnengyiEnd", USER_EVENTDATA()));
    step();
    EXPECT_EQ(body->getShape(CPlayerState_ItemWannengyi::kCircleTag), nullptr);
    // Nor does one whose player left the world meanwhile.
    ASSERT_TRUE(start("startWannengyi", {{"time", Value(1.0f)}}));
    // Keeps the player, and with it the body read below, alive after it has left the world.
    vexa::RefPtr<CPlayer> keep(player);
    player->removeFromWorld();
    step();
    EXPECT_EQ(body->getShape(CPlayerState_ItemWannengyi::kCircleTag), nullptr);
}

TEST_F(ItemStateTest, TheMagnetPullsTheCoinsOfItsLayerInItsBoxOnly) {
    // The coin armature's data must be loaded before coinAt() can create one.
    ASSERT_TRUE(
        vexa::ArmatureDataManager::getInstance()->addArmatureFileInfo("mapSection/res/arm/coin.ExportJson"));
    CGameWorld* two = makeWorld(levelDesc(2));
    ASSERT_NE(two, nullptr);
    CPlayer* p = two->getPlayer();
    // This world has a player of its own, which does not share the states installed for the
    // fixture's player.
    p->getStateSys()->installStateForTest(std::make_unique<TestState>(PS_DROP, nullptr));
    p->getStateSys()->changeState(PS_DROP, "test", USER_EVENTDATA());
    p->getRenderNode()->setPosition(Vec2(324, 400));
    // Builds a coin as a section expects it: a node at the position, with an armature child called
    // "root" that carries the goldCoin property.
    auto coinAt = [](const Vec2& pos) {
        vexa::Node* n = vexa::Node::create();
        vexa::Armature* a = vexa::Armature::create("coin");
        a->setName("root");
        setCustomProperty(a, "goldCoin");
        n->addChild(a);
        n->setPosition(pos);
        return n;
    };
    // The box is 500 x 700 around the body; a coin (50 x 50) counts when its box reaches in.
    struct Case {
        // With the box centred on the player at (324, 400), a coin is reached up to 250 + 25 = 275
        // px sideways and 350 + 25 = 375 px up or down. So 240 and 340 are in, while 300 and 380
        // are out. The last coin is well inside but on the other layer.
        Vec2 at;
        int layer;
        bool pulled;
    } cases[] = {
        {{324 + 240, 400}, 1, true},  {{324 - 240, 400 + 340}, 1, true}, {{324 + 300, 400}, 1, false},
        {{324, 400 - 380}, 1, false}, {{324 + 100, 400}, 2, false},
    };
    std::vector<CBlock_goldCoin*> coins;
    // Coins are collected layer by layer and later compared with the cases by index. The rows must
    // therefore stay sorted by layer, or the results would be matched to the wrong coins.
    for (int layerNo : {1, 2}) {
        std::vector<vexa::Node*> nodes;
        for (const Case& c : cases)
            if (c.layer == layerNo) nodes.push_back(coinAt(c.at));
        CMapLayer* layer = two->getMapLayer(layerNo);
        CMapSection* s = stackSection(layer, sectionNode(1080, nodes));
        // The section's node has to hang in the layer for its coins to take their place in the
        // world.
        layer->getSectionRoot()->addChild(s->getRenderNode());
        for (vexa::Node* n : nodes)
            coins.push_back(dynamic_cast<CBlock_goldCoin*>(s->getBlockOfNode(n)));
    }
    step(); // the bodies take their places
    ASSERT_TRUE(
        p->onPlayerStateEvent("startMagnet", USER_EVENTDATA(UEC_NAMED, Value("startMagnet"),
                                                            Value(ValueMap{{"magnetTime", Value(5.0f)}}))));
    // Called on this player directly, because tick() would update the fixture's player instead.
    p->getStateSys()->update(kFrame); // the first tick scans
    for (std::size_t i = 0; i < coins.size(); ++i) {
        // Also catches a node for which the section made no gold coin block, since the cast above
        // gives null then.
        ASSERT_NE(coins[i], nullptr);
        EXPECT_EQ(coins[i]->isAttracted(), cases[i].pulled) << i;
    }
}

TEST_F(ItemStateTest, TheBalloonStartsTheBalloonRide) {
    // The request is a transition to the ride with the item's time.
    vexa::RefPtr<CGameItem> balloon(CGameItem_Balloon::create(5.0f));
    EXPECT_TRUE(player->useItem(balloon.get()));
    ASSERT_EQ(player->getPlayerStateType(), PS_BALLOON);
    // The item's 5 s must arrive in the data the ride is entered with.
    EXPECT_FLOAT_EQ(
        vexa::valueForKey(static_cast<TestState*>(sys->getCurState())->lastEnterData.asValueMap(), "time")
            .asFloat(),
        5.0f);
    EXPECT_TRUE(global()->getSubStateNames().empty()) << "the ride is a movement state, not a sub-state";
    // A player with its own states rides the balloon state, its line on the player.
    const PLAYER_CONFIGDATA role = roleRecord(1);
    vexa::RefPtr<CPlayer> p(CPlayer::create());
    ASSERT_TRUE(p->init(&role, ValueMap{}));
    // Only the fall is replaced here, so the ride entered below is the player's real balloon state
    // and hangs up its line.
    p->getStateSys()->installStateForTest(std::make_unique<TestState>(PS_DROP, nullptr));
    ASSERT_NE(p->getStateSys()->changeState(PS_DROP, "test", USER_EVENTDATA()), nullptr);
    vexa::RefPtr<CGameItem> again(CGameItem_Balloon::create(5.0f));
    EXPECT_TRUE(p->useItem(again.get()));
    EXPECT_EQ(p->getPlayerStateType(), PS_BALLOON);
    // Shows that the state is the real class and not a TestState registered under the same type.
    EXPECT_NE(dynamic_cast<CPlayerState_balloon*>(p->getStateSys()->getCurState()), nullptr);
    EXPECT_NE(p->getRenderNode()->getChildByName(CPlayerState_balloon::kLineName), nullptr);
    EXPECT_EQ(p->getItemsTaken(), (std::vector<GAME_ITEM_TYPE>{GIT_BALLOON}));
}
