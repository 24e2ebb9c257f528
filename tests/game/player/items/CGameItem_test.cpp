// The power-ups: the player event each asks for with its values, which ones count their uses,
// where their values come from (the global "itemCon", the role, the item box) and the player's
// own times, and the fly shoe's two inner items.
#include "game/player/items/CGameItem.h"

#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/player/items/CGameItemFlyshoe.h"
#include "game/player/items/CGameItem_Balloon.h"
#include "game/player/items/CGameItem_GoldCoinTran.h"
#include "game/player/items/CGameItem_Magnet.h"
#include "game/player/items/CGameItem_Shield.h"
#include "game/player/items/CGameItem_Timefreeze.h"
#include "game/player/items/CGameItem_Wannengyi.h"
#include "game/player/items/CGameItem_sprint.h"
#include "tests/game/player/PlayerFixture.h"

#include "engine/anim/MotionStreak.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Configuration.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

using namespace playertest;

namespace {

/** What an owner was asked: the event name and its map. */
struct Asked {
    std::string name;
    ValueMap data;
};

/** A world object of any type that records the named events it is handed. */
class Recorder : public CGameWorldObject {
public:
    // Returned autoreleased, and the tests keep just the raw pointer. They run no frame between
    // creating a recorder and its last use; a test that steps the world should hold it in a
    // RefPtr.
    static Recorder* create(GAME_OBJECT_TYPE type = OT_MONSTER) {
        auto* r = new (std::nothrow) Recorder();
        r->type = type;
        r->autorelease();
        return r;
    }
    GAME_OBJECT_TYPE getObjectType() const override { return type; }
    bool onUserEvent(USER_EVENTDATA e) override {
        asked.push_back({e.getEventCode().asString(), e.getEventData().asValueMap()});
        // The request is stored before it is answered, so a refused one is still counted in asked.
        // Without an answer function every request is accepted.
        return answer ? answer(asked.back()) : true;
    }
    GAME_OBJECT_TYPE type = OT_MONSTER;
    std::vector<Asked> asked;
    std::function<bool(const Asked&)> answer;
};

/** A player of its own role record that records the named events it is handed. */
class RecordingRolePlayer : public CPlayer {
public:
    // Edit the role record before passing it in, as the tests here do; then nothing depends on
    // whether the player copies it or keeps the pointer. A failed init gives null.
    static RecordingRolePlayer* create(const PLAYER_CONFIGDATA* role) {
        auto* p = new (std::nothrow) RecordingRolePlayer();
        p->autorelease();
        return p->init(role, ValueMap{}) ? p : nullptr;
    }
    bool onUserEvent(USER_EVENTDATA e) override {
        // Events of other classes are accepted but not stored, so asked.size() and asked.at(0)
        // speak of item requests alone. Nothing is passed on to CPlayer, so no power-up really
        // starts.
        if (e.getEventClass() == UEC_NAMED)
            asked.push_back({e.getEventCode().asString(), e.getEventData().asValueMap()});
        return true;
    }
    std::vector<Asked> asked;
};

// Gives each value three distinguishable sources: what create() sets, the global "itemCon" and the
// role record. For the magnet time these are 6, 11 and 21, so the number that arrives in the
// owner's event tells which source was used.
class GameItemTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Values of their own, so that each source can be told apart.
        vexa::Configuration::getInstance()->setValue(
            "itemCon", Value(ValueMap{{"Item_Magent_time", Value(11.0f)},
                                      {"Item_Shield_time", Value(12.0f)},
                                      {"Item_Shield_num", Value(3)},
                                      {"Item_CoinTran_time", Value(13.0f)},
                                      {"Item_CoinTran_multiple", Value(3.7f)}, // read as an integer
                                      {"Item_Sprint_time", Value(1.25f)},
                                      {"Item_Sprint_speed", Value(1400.9f)}, // read as an integer
                                      {"Item_Flyshoe_time", Value(3.5f)},
                                      {"Item_Flyshoe_speed", Value(650.0f)},
                                      {"Item_Balloon_time", Value(7.0f)},
                                      {"Item_Wannengyi_time", Value(9.0f)},
                                      {"Item_TimeFreeze_time", Value(4.0f)}}));
        // Begins as a full role 1 record, so the player can be initialised from it, and replaces
        // just the item values.
        role = roleRecord(1);
        role.Item_Magent_time = 21;
        role.Item_Shield_time = 22;
        role.Item_Shield_num = 5;
        role.Item_CoinTran_time = 23;
        role.Item_CoinTran_multiple = 4;
        role.Item_Sprint_time = 2.5f;
        role.Item_Sprint_speed = 900;
        role.Item_Flyshoe_time = 6;
        role.Item_Flyshoe_speed = 750;
        role.Item_Balloon_time = 24;
        role.Item_Wannengyi_time = 25;
        role.Item_TimeFreeze_time = 26;
        // No times of the player's own unless a test gives some.
        role.item_magnetBaseTime = role.item_coinBaseTime = role.item_flyshoeBaseTime = 0;
        role.item_wannengyiBaseTime = 0;
    }
    // Expected and received values go through the same float conversion, which lets one comparison
    // serve times, counts and flags such as showArm.
    static float f(const Asked& a, const char* key) { return vexa::valueForKey(a.data, key).asFloat(); }
    PLAYER_CONFIGDATA role;
};

// One kind of item with the complete event map it must send. make is a function because a counted
// item cannot be used twice, so each check needs a new one.
struct ItemCase {
    const char* what;
    std::function<CGameItem*()> make;
    const char* event;
    ValueMap data;
    bool counted;
};

std::vector<ItemCase> itemCases() {
    return {
        {"magnet",
         [] { return CGameItem_Magnet::create(); },
         "startMagnet",
         {{"magnetTime", Value(6.0f)}, {"showArm", Value(true)}},
         true},
        {"shield",
         [] { return CGameItem_Shield::create(10.0f, false, 3); },
         "startShield",
         {{"shieldTime", Value(10.0f)}, {"shieldNum", Value(3)}, {"showArm", Value(false)}},
         true},
        {"transform",
         [] { return CGameItem_GoldCoinTran::create(10.0f, 2.0f); },
         "startGoldCoinTran",
         {{"time", Value(10.0f)}, {"multipleNum", Value(2.0f)}},
         true},
        {"sprint",
         [] { return CGameItem_sprint::create(); },
         "itemSprint",
         {{"time", Value(1.5f)}, {"speed", Value(1000.0f)}, {"sprintType", Value(1)}},
         true},
        {"balloon",
         [] { return CGameItem_Balloon::create(5.0f); },
         "startBalloonMove",
         {{"time", Value(5.0f)}},
         false},
        {"suit",
         [] { return CGameItem_Wannengyi::create(6.0f); },
         "startWannengyi",
         {{"time", Value(6.0f)}},
         false},
        {"freeze",
         [] { return CGameItem_Timefreeze::create(10.0f); },
         "startTimeFreeze",
         {{"time", Value(10.0f)}},
         false},
    };
}

} // namespace

TEST_F(GameItemTest, EachItemAsksForItsPlayerEventWithItsValuesAndCountsItsUses) {
    for (const ItemCase& c : itemCases()) {
        SCOPED_TRACE(c.what);
        vexa::RefPtr<CGameItem> item(c.make());
        Recorder* owner = Recorder::create();
        ASSERT_TRUE(item->useItem(owner, false));
        ASSERT_EQ(owner->asked.size(), 1u);
        EXPECT_EQ(owner->asked[0].name, c.event);
        // Comparing sizes first catches an extra key in the event, which the loop over the
        // expected keys would not notice.
        ASSERT_EQ(owner->asked[0].data.size(), c.data.size());
        for (const auto& [key, value] : c.data)
            EXPECT_FLOAT_EQ(f(owner->asked[0], key.c_str()), value.asFloat()) << key;
        // A second use: the counted kinds are used up, the others go again.
        EXPECT_EQ(item->useItem(owner, false), !c.counted);
        // A used-up item must fail by itself, without asking the owner again: the count stays at 1
        // for a counted kind and reaches 2 for the others.
        EXPECT_EQ(owner->asked.size(), c.counted ? 1u : 2u);
        // The answer is the owner's.
        vexa::RefPtr<CGameItem> refused(c.make());
        // Needs an unused item: the one above would return false for a counted kind whatever the
        // owner answered.
        owner->answer = [](const Asked&) { return false; };
        EXPECT_FALSE(refused->useItem(owner, false));
        EXPECT_FALSE(refused->useItem(nullptr, false));
    }
}

TEST_F(GameItemTest, ValuesComeFromItemConWithoutAnOwnerFromTheRoleForThePlayerElseStay) {
    // Hides the fixture's player of the same name; this one carries the edited role and merely
    // records.
    RecordingRolePlayer* player = RecordingRolePlayer::create(&role);
    ASSERT_NE(player, nullptr);
    Recorder* other = Recorder::create();
    // One value of one item, found under key in its event. The last three numbers are what it must
    // be after initItemParm with no owner, with the player and with some other object; kept equals
    // what create() set.
    struct Case {
        const char* what;
        std::function<CGameItem*()> make;
        const char* key;
        float fromItemCon, fromRole, kept;
    } cases[] = {
        {"magnet", [] { return CGameItem_Magnet::create(); }, "magnetTime", 11, 21, 6},
        {"shield time", [] { return CGameItem_Shield::create(1e9f, true, 1); }, "shieldTime", 12, 22, 1e9f},
        {"shield hits", [] { return CGameItem_Shield::create(1e9f, true, 1); }, "shieldNum", 3, 5, 1},
        {"transform time", [] { return CGameItem_GoldCoinTran::create(10, 2); }, "time", 13, 23, 10},
        {"transform multiple", [] { return CGameItem_GoldCoinTran::create(10, 2); }, "multipleNum", 3, 4, 2},
        {"sprint time", [] { return CGameItem_sprint::create(); }, "time", 1.25f, 2.5f, 1.5f},
        {"sprint speed", [] { return CGameItem_sprint::create(); }, "speed", 1400, 900, 1000},
        {"balloon", [] { return CGameItem_Balloon::create(5); }, "time", 7, 24, 5},
        {"suit", [] { return CGameItem_Wannengyi::create(6); }, "time", 9, 25, 6},
        {"freeze", [] { return CGameItem_Timefreeze::create(10); }, "time", 4, 26, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The owner given to initItemParm selects the source. For the transform multiple, null
        // gives 3 (3.7 cut to an integer), the player gives the role's 4, and the other object
        // leaves the 2 from create().
        struct Source {
            CGameWorldObject* initOwner;
            float expected;
        } sources[] = {{nullptr, c.fromItemCon}, {player, c.fromRole}, {other, c.kept}};
        for (const Source& s : sources) {
            // A new item for every source, since a use may exhaust it and an earlier initItemParm
            // would have overwritten the values from create().
            vexa::RefPtr<CGameItem> item(c.make());
            ASSERT_TRUE(item->initItemParm(s.initOwner));
            // Used on a plain recorder even when the values came from the player, so that the
            // player's own times cannot replace the value being checked.
            Recorder* owner = Recorder::create();
            ASSERT_TRUE(item->useItem(owner, false));
            EXPECT_FLOAT_EQ(f(owner->asked.at(0), c.key), s.expected);
        }
    }
}

TEST_F(GameItemTest, ThePlayersOwnTimeReplacesTheTimeOfTheMagnetTheTransformAndTheSuit) {
    // Set before the player is created. initItemParm is not called in this test, so the item
    // column holds the values from create(): a magnet used on this player asks for 3 instead of 6.
    role.item_magnetBaseTime = 3;
    role.item_coinBaseTime = 4;
    role.item_wannengyiBaseTime = 5;
    RecordingRolePlayer* player = RecordingRolePlayer::create(&role);
    ASSERT_NE(player, nullptr);
    struct Case {
        std::function<CGameItem*()> make;
        const char* key;
        float own; // used on the player, not inner
        float item;
    } cases[] = {
        {[] { return CGameItem_Magnet::create(); }, "magnetTime", 3, 6},
        {[] { return CGameItem_GoldCoinTran::create(10, 2); }, "time", 4, 10},
        {[] { return CGameItem_Wannengyi::create(6); }, "time", 5, 6},
        {[] { return CGameItem_Balloon::create(5); }, "time", 5, 5}, // the player has no balloon time
        {[] { return CGameItem_Timefreeze::create(10); }, "time", 10, 10},
        {[] { return CGameItem_sprint::create(); }, "time", 1.5f, 1.5f},
    };
    for (const Case& c : cases) {
        vexa::RefPtr<CGameItem> used(c.make());
        // Cleared before each use so that at(0) is the request of this very use.
        player->asked.clear();
        ASSERT_TRUE(used->useItem(player, false));
        EXPECT_FLOAT_EQ(f(player->asked.at(0), c.key), c.own) << player->asked.at(0).name;
        // The same kind used with the inner flag set must keep its own time, so the magnet asks
        // for 6 again although the owner is the same player.
        vexa::RefPtr<CGameItem> inner(c.make());
        player->asked.clear();
        ASSERT_TRUE(inner->useItem(player, true));
        EXPECT_FLOAT_EQ(f(player->asked.at(0), c.key), c.item) << player->asked.at(0).name << " (inner)";
    }
    // The time is the player's, never a plain owner's.
    Recorder* other = Recorder::create(OT_BLOCK);
    vexa::RefPtr<CGameItem> magnet(CGameItem_Magnet::create());
    magnet->useItem(other, false);
    EXPECT_FLOAT_EQ(f(other->asked.at(0), "magnetTime"), 6);
}

TEST_F(GameItemTest, TheFlyShoeIsASmallSprintAndAMagnetWithoutItsArmOfOneTime) {
    vexa::RefPtr<CGameItemFlyshoe> shoe(CGameItemFlyshoe::create());
    ASSERT_NE(shoe, nullptr);
    // Up to initItemParm these are the values from create(): one time of 4 shared by the sprint
    // and the magnet.
    EXPECT_FLOAT_EQ(shoe->getItemSprint()->getspeed(), 600);
    EXPECT_FLOAT_EQ(shoe->getItemSprint()->gettime(), 4);
    EXPECT_EQ(shoe->getItemSprint()->getsprintType(), SPRINT_SMALL);
    EXPECT_FLOAT_EQ(shoe->getItemMagnet()->getTime(), 4);
    EXPECT_FALSE(shoe->getItemMagnet()->getShowArm());
    // With no owner the single Item_Flyshoe_time of 3.5 must reach both inner items, replacing the
    // 4 in each; the separate magnet and sprint times in "itemCon" (11 and 1.25) must not be
    // picked up.
    ASSERT_TRUE(shoe->initItemParm(nullptr));
    EXPECT_FLOAT_EQ(shoe->getItemSprint()->gettime(), 3.5f);
    EXPECT_FLOAT_EQ(shoe->getItemMagnet()->getTime(), 3.5f);
    EXPECT_FLOAT_EQ(shoe->getItemSprint()->getspeed(), 650);

    Recorder* owner = Recorder::create();
    ASSERT_TRUE(shoe->useItem(owner, false));
    // The order matters: the sprint is asked for first, and the magnet follows only once the
    // sprint has been accepted.
    ASSERT_EQ(owner->asked.size(), 2u);
    EXPECT_EQ(owner->asked[0].name, "itemSprint");
    EXPECT_EQ(vexa::valueForKey(owner->asked[0].data, "sprintType").asInt(), SPRINT_SMALL);
    EXPECT_EQ(owner->asked[1].name, "startMagnet");
    EXPECT_FALSE(vexa::valueForKey(owner->asked[1].data, "showArm").asBool());
    EXPECT_FLOAT_EQ(f(owner->asked[1], "magnetTime"), 3.5f);
    EXPECT_FALSE(shoe->useItem(owner, false)); // both inner items are used up
    EXPECT_EQ(owner->asked.size(), 2u);

    // A sprint the owner refuses brings no magnet.
    vexa::RefPtr<CGameItemFlyshoe> refused(CGameItemFlyshoe::create());
    Recorder* busy = Recorder::create();
    // Refuses the sprint alone. A magnet request would be accepted and recorded, so a count of 1
    // below proves that it was never made.
    busy->answer = [](const Asked& a) { return a.name != "itemSprint"; };
    EXPECT_FALSE(refused->useItem(busy, false));
    ASSERT_EQ(busy->asked.size(), 1u);
    EXPECT_EQ(busy->asked[0].name, "itemSprint");

    // The player's fly-shoe time goes to both.
    role.item_flyshoeBaseTime = 8;
    RecordingRolePlayer* player = RecordingRolePlayer::create(&role);
    vexa::RefPtr<CGameItemFlyshoe> own(CGameItemFlyshoe::create());
    // The player's own time of 8 wins over the role's Item_Flyshoe_time of 6, while the speed
    // still comes from the role.
    ASSERT_TRUE(own->initItemParm(player));
    EXPECT_FLOAT_EQ(own->getItemSprint()->getspeed(), 750);
    ASSERT_TRUE(own->useItem(player, false));
    ASSERT_EQ(player->asked.size(), 2u);
    EXPECT_FLOAT_EQ(f(player->asked[0], "time"), 8);
    // The role's item_magnetBaseTime is 0 here, so the 8 can only have come from the fly shoe's
    // time.
    EXPECT_FLOAT_EQ(f(player->asked[1], "magnetTime"), 8);
}
