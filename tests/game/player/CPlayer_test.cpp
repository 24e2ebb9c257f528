/*
 * Exercises CPlayer inside a world built by the shared fixture, from the node tree and body made
 * by init through events, scoring, coins and items to revives, landings and effects. Many tests
 * install recording test states, enter one, send an event or step some frames, and then read the
 * journal, the world's score or the node tree. The test states must be installed before one is
 * entered, and effects that load files need further steps before their nodes can be found. The
 * event tests run over the production tables themselves, so the tables and the player's
 * translation of them are held together. Configuration, event bus, record and audio engine are
 * shared singletons, so what a test leaves in them can reach the next one.
 */
#include "game/player/CPlayer.h"

#include "game/app/CInputMgr.h"
#include "game/player/PlayerEventTable.h"
#include "game/player/PlayerTransitionTable.h"
#include "game/player/items/CGameItem.h"
#include "game/record/CGameRecordDataMgr.h"
#include "PlayerFixture.h"

#include "engine/anim/Armature.h"
#include "engine/anim/MotionStreak.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Configuration.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/physics/PhysicsShapePolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace playertest;

namespace {

class PlayerTest : public PlayerFixture {
protected:
    /** A drop state that takes every name of the event table and one that takes the start
     *  sprint, so that every translated event lands somewhere that records it. */
    TestState* recordingDrop() {
        // The test states have to be in the machine before enter(), because the static_cast below
        // relies on the current state being a TestState.
        installAll();
        enter(PS_DROP);
        auto* drop = static_cast<TestState*>(sys->getCurState());
        // Rows without a name are skipped here: they either send no state event or take its name
        // from the event's own code.
        for (const PlayerEventRow& row : kPlayerEventRows)
            if (row.name) drop->consumes.insert(row.name);
        drop->consumes.insert("startSprint");
        // Stands for the rows whose event code is itself the name. No table row holds that name,
        // so it has to be added by hand.
        drop->consumes.insert("aNamedRequest");
        return drop;
    }
};

// An item that counts its uses like the base and remembers who used it.
class CountingItem : public CGameItem {
public:
    // The item is autoreleased: the caller does not own it and must retain it to keep it past the
    // next drain of the pool.
    static CountingItem* create() {
        auto* i = new CountingItem();
        i->autorelease();
        return i;
    }
    // Notes the call first and then leaves the decision to the base, so usedBy is set even for a
    // use that the base refuses.
    bool useItem(CGameWorldObject* owner, bool inner) override {
        usedBy = owner;
        usedInner = inner;
        return CGameItem::useItem(owner, inner);
    }
    CGameWorldObject* usedBy = nullptr;
    // Starts as true so that the false expected after a use must have come from the player and not
    // from this default.
    bool usedInner = true;
};

} // namespace

TEST_F(PlayerTest, InitBuildsTheRenderTreeTheSkeletonAndTheBody) {
    vexa::Node* node = player->getRenderNode();
    EXPECT_EQ(node->getName(), "player");
    EXPECT_EQ(node->getLocalZOrder(), CPlayer::kPlayerZOrder);
    // The nesting has a purpose that later tests rely on: the position is set on the render node,
    // while turning flips the scale of the inside node and so mirrors the skeleton under it.
    ASSERT_NE(player->getInsideNode(), nullptr);
    EXPECT_EQ(player->getInsideNode()->getName(), "playerInsideNode");
    EXPECT_EQ(player->getInsideNode()->getParent(), node);
    vexa::SkeletonAnimation* skeleton = player->getSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->getParent(), player->getInsideNode());
    ASSERT_NE(skeleton->getCurrent(0), nullptr);
    EXPECT_EQ(skeleton->getCurrent(0)->getAnimationName(), "Duration");
    EXPECT_TRUE(skeleton->getCurrent(0)->getLoop());
    EXPECT_EQ(skeleton->getSkinName(), "skin_1"); // role 1 has several skins
    // The blend from the jump into the spurt, the two animations that the "sprint" request plays
    // one after the other.
    EXPECT_FLOAT_EQ(skeleton->getMix("jump_1", "spurt"), 0.1f);

    // The body is the "phyBoun" box of the skeleton, taken in reverse order.
    vexa::PhysicsBody* body = player->getPhyBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getUserData(), player);
    EXPECT_TRUE(body->isDynamic());
    // Gravity is still off after init. The floor test has to switch it on from its start state
    // before the player can fall.
    EXPECT_FALSE(body->isGravityEnabled());
    EXPECT_FALSE(body->isRotationEnabled());
    EXPECT_EQ(body->getCategoryBitmask(), 2u);
    // 5 is the bits 1 and 4, so the player's own category, 2, is not among those it tests for
    // contact (2 & 5 is 0).
    EXPECT_EQ(body->getContactTestBitmask(), 5u);
    EXPECT_EQ(body->getGroup(), 1);
    ASSERT_EQ(body->getShapes().size(), 1u);
    auto* poly = dynamic_cast<vexa::PhysicsShapePolygon*>(body->getShapes()[0]);
    ASSERT_NE(poly, nullptr);
    const vexa::SkeletonAttachment* box = skeleton->getAttachment("phyBoun", "phyBoun");
    ASSERT_NE(box, nullptr);
    const std::vector<Vec2>& file = box->getVertices();
    // The equal count is needed beside the search below: the search finds missing points, the
    // count finds surplus ones.
    ASSERT_EQ(poly->getPointsCount(), static_cast<int>(file.size()));
    // Whatever order the polygon keeps, it holds the file's points.
    for (const Vec2& v : file)
        EXPECT_NE(std::find(poly->getPoints().begin(), poly->getPoints().end(), v), poly->getPoints().end());

    // The classes are bits of one mask. Classes left out of it, such as UEC_OBJECT and UEC_NAMED,
    // do not reach the player through the bus.
    EXPECT_EQ(player->getUserEventLse()->getNoticeOEC(),
              UEC_GAME | UEC_BLOCK | UEC_MONSTER | UEC_PLAYER_STATE);
}

TEST_F(PlayerTest, InitFailsWithoutARecordOrASkeleton) {
    CPlayer* p = CPlayer::create();
    EXPECT_FALSE(p->init(nullptr, ValueMap{}));
    // A copy of a working role record in which only the skeleton path is changed, so the path
    // alone can be the cause of the failure.
    PLAYER_CONFIGDATA broken = roleRecord(1);
    broken.armatureSpineJsonPath = "player/no_such_role.json";
    CPlayer* q = CPlayer::create();
    EXPECT_FALSE(q->init(&broken, ValueMap{}));
    EXPECT_EQ(q->getSkeleton(), nullptr);
}

TEST_F(PlayerTest, TheFactorsAndHitPointsComeFromTheRole) {
    const PLAYER_CONFIGDATA* role = player->getPlayerConfig();
    EXPECT_FLOAT_EQ(player->getPlayerHp(), role->initHP);
    // At role level 1 both factors are the base manifestation factor.
    EXPECT_FLOAT_EQ(player->getManifestationFactor(), role->baseManifestationFactor);
    EXPECT_FLOAT_EQ(player->getCoinFactor(), role->baseManifestationFactor);
}

// The row's action picks what is expected, so a new row is covered as soon as it is in the table,
// while a new kind of action needs its own case in the switch.
TEST_F(PlayerTest, EveryRowOfTheEventTableIsTranslated) {
    TestState* drop = recordingDrop();
    CountingItem* item = CountingItem::create();
    for (const PlayerEventRow& row : kPlayerEventRows) {
        SCOPED_TRACE(std::to_string(row.eventClass) + "/" + std::to_string(row.code));
        journal.clear();
        // Set to null before each row, so that data left by the previous row cannot pass for this
        // row's payload, nor spoil the check for an empty one.
        drop->lastEventData = Value();
        // Score and glowworms are running totals of one world that serves all rows, so each row is
        // judged by the difference it makes.
        const float score = world->getManifestationScoreValue();
        const int glowworms = world->getGlowwormCount();
        // A row for any code is tried with a name in place of a number, since no single number
        // belongs to it.
        Value code = row.code == kAnyPlayerEventCode ? Value("aNamedRequest") : Value(row.code);
        // A fraction tells two uses of the data apart: a state event hands on 2.5 unchanged, while
        // ADD_SCORE cuts it to the whole number 2.
        Value data(2.5f);
        if (row.payload == PlayerEventPayload::ITEM) data = CGameItem::toEventData(item);
        player->onUserEvent(USER_EVENTDATA(row.eventClass, code, data));

        switch (row.action) {
        case PlayerEventAction::STATE_EVENT:
        case PlayerEventAction::STAMP:
        case PlayerEventAction::CODE_IS_NAME: {
            // CODE_IS_NAME rows have no name in the table; the state hears the event's code
            // instead.
            const std::string name = row.name ? row.name : "aNamedRequest";
            EXPECT_EQ(journal, (std::vector<std::string>{"event drop " + name}));
            if (row.payload == PlayerEventPayload::EMPTY)
                EXPECT_TRUE(drop->lastEventData.isNull());
            else
                EXPECT_FLOAT_EQ(drop->lastEventData.asFloat(), 2.5f);
            // Only a stamp scores, and exactly the row's score, because the fixture's player is
            // not role 4, which gets more for it.
            EXPECT_FLOAT_EQ(world->getManifestationScoreValue() - score,
                            row.action == PlayerEventAction::STAMP ? row.score : 0);
            break;
        }
        case PlayerEventAction::USE_ITEM:
            EXPECT_EQ(item->usedBy, player);
            EXPECT_FALSE(item->usedInner);
            break;
        case PlayerEventAction::ADD_SCORE:
            EXPECT_FLOAT_EQ(world->getManifestationScoreValue() - score, 2.0f); // the data as an int
            break;
        case PlayerEventAction::GLOWWORM:
            EXPECT_EQ(world->getGlowwormCount(), glowworms + 1);
            EXPECT_FLOAT_EQ(world->getManifestationScoreValue() - score, 20.0f);
            break;
        case PlayerEventAction::TIME_SPEED:
            EXPECT_EQ(journal, (std::vector<std::string>{"event drop Event_timeSpeedChange"}));
            break;
        case PlayerEventAction::AIR_JUMP_RULE:
            // The drop state takes every name of the table, so an empty journal means that the
            // rule sent no event here, not that the state refused one.
            EXPECT_TRUE(journal.empty());
            break;
        }
    }
}

TEST_F(PlayerTest, EveryNameOfTheEventTableIsOneTheMachineKnows) {
    // A transition, an event of the global state, or one that only a state takes (the slide
    // way's exit, a time-speed change).
    std::set<std::string> known = {"playerHurt", "getTheGoldCoin", "outSlideWay", "Event_timeSpeedChange"};
    for (const PlayerTransitionRow& row : kPlayerTransitions)
        known.insert(row.eventName);
    std::set<std::pair<int, int>> keys;
    for (const PlayerEventRow& row : kPlayerEventRows) {
        // second is false when the pair is already in the set. Class and code must be unique
        // together, or the lookup could return only one of the two rows.
        EXPECT_TRUE(keys.insert({row.eventClass, row.code}).second) << row.eventClass << "/" << row.code;
        if (row.name) {
            EXPECT_TRUE(known.count(row.name)) << row.name;
        }
        // Holds in both directions: these three actions need a name to send, and a name on any
        // other action would not be used as one.
        EXPECT_EQ(row.name != nullptr, row.action == PlayerEventAction::STATE_EVENT ||
                                           row.action == PlayerEventAction::STAMP ||
                                           row.action == PlayerEventAction::TIME_SPEED)
            << row.eventClass << "/" << row.code;
        // Compares addresses, so the lookup has to return the table's own row and not merely one
        // with the same contents.
        EXPECT_EQ(findPlayerEventRow(row.eventClass,
                                     row.code == kAnyPlayerEventCode ? Value("x") : Value(row.code)),
                  &row);
    }
}

TEST_F(PlayerTest, EventsWithoutARowAreIgnored) {
    TestState* drop = recordingDrop();
    (void)drop;
    const float score = world->getManifestationScoreValue();
    // These belong to classes the player handles or to the coin class, but no row takes their
    // codes. The last one gives its code as a string, which finds no row for the block class
    // either.
    for (const USER_EVENTDATA& e : {USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_PEDAL_FROM_BELOW, Value(1.0f)),
                                    USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_PEDAL_TOP_END),
                                    USER_EVENTDATA(UEC_COIN, UEV_COIN_COUNTS_CHANGED),
                                    USER_EVENTDATA(UEC_GAME, UEV_GAME_STATE_CHANGED, Value(1)),
                                    USER_EVENTDATA(UEC_MONSTER, UEV_MONSTER_BOSS_DIED),
                                    USER_EVENTDATA(UEC_BLOCK, Value("2001"), Value(1.0f))})
        EXPECT_FALSE(player->onUserEvent(e)) << e.getEventCodeInt();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(world->getManifestationScoreValue(), score);
}

TEST_F(PlayerTest, TheStampingRoleScoresMoreForAStamp) {
    for (int role : {1, 4}) {
        CGameWorld* w = makeWorld(levelDesc());
        const PLAYER_CONFIGDATA record = roleRecord(role);
        // The world from makeWorld already has a player; initPlayer replaces it with one of the
        // role under test.
        ASSERT_TRUE(w->initPlayer(&record, levelDesc()));
        w->getPlayer()->onUserEvent(USER_EVENTDATA(UEC_MONSTER, UEV_MONSTER_BOMB_STAMP, Value(1.0f)));
        EXPECT_FLOAT_EQ(w->getManifestationScoreValue(), role == 4 ? 16.0f : 15.0f);
        w->getPlayer()->onUserEvent(USER_EVENTDATA(UEC_MONSTER, UEV_MONSTER_FLY_STAMP));
        // The totals add up: role 1 gains 15 and then 20, which makes 35, while role 4 gains 16
        // and then 22, which makes 38.
        EXPECT_FLOAT_EQ(w->getManifestationScoreValue(), role == 4 ? 38.0f : 35.0f);
    }
}

TEST_F(PlayerTest, TheBusBringsOnlyTheClassesThePlayerListensTo) {
    TestState* drop = recordingDrop();
    (void)drop;
    CEventMgr* bus = CEventMgr::getInstance();
    bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_JUMP_INPUT));
    bus->dispatchUserEventImm(USER_EVENTDATA(UEC_OBJECT, UEV_OBJECT_AEROLITE, Value(1.0f)));
    bus->dispatchUserEventImm(USER_EVENTDATA(UEC_NAMED, Value("aNamedRequest")));
    // Only the UEC_GAME event is in the player's mask. The drop state would have taken
    // "aNamedRequest" as well, so its absence shows that the bus did not deliver it.
    EXPECT_EQ(journal, (std::vector<std::string>{"event drop towJump"}));
}

TEST_F(PlayerTest, TheSpaceKeyIsADoubleJumpTap) {
    TestState* drop = recordingDrop();
    (void)drop;
    world->start();
    CInputMgr::getInstance(); // listening before the key arrives
    auto key = [this](bool pressed) {
        // The key event is built and dispatched later, when the director works through its input
        // queue, so the inner function copies the flag instead of referring to the caller's
        // argument.
        director->queueInputEvent([pressed] {
            vexa::EventKeyboard e(vexa::EventKeyboard::KeyCode::KEY_SPACE, pressed);
            vexa::Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
        });
    };
    key(true);
    step(2); // held over two frames: "down" is one frame only
    key(false);
    step(2);
    // A second entry would mean that the held key or its release was taken for another tap.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "event drop towJump"), 1);
}

TEST_F(PlayerTest, TheStartSprintsComeFromTheGlobalConfiguration) {
    TestState* drop = recordingDrop();
    vexa::Configuration::getInstance()->setValue(
        "startSuperSprint", Value(ValueMap{{"time", Value(2.0f)}, {"speed", Value(900)}}));
    // The request is renamed on the way: its settings are looked up under the requested name, a
    // sprintType is added (3 for super, 2 for small), and the state gets a "startSprint" event.
    EXPECT_TRUE(player->onPlayerStateEvent("startSuperSprint", USER_EVENTDATA()));
    EXPECT_EQ(journal, (std::vector<std::string>{"event drop startSprint"}));
    // This refers into the drop state's own data, which the next event replaces. That is why the
    // checks of the small sprint fetch the map again.
    const ValueMap& sprint = drop->lastEventData.asValueMap();
    EXPECT_FLOAT_EQ(vexa::valueForKey(sprint, "time").asFloat(), 2.0f);
    EXPECT_EQ(vexa::valueForKey(sprint, "speed").asInt(), 900);
    EXPECT_EQ(vexa::valueForKey(sprint, "sprintType").asInt(), 3);
    EXPECT_TRUE(player->onPlayerStateEvent("startSmallSprint", USER_EVENTDATA())); // no settings: 0s
    EXPECT_EQ(vexa::valueForKey(drop->lastEventData.asValueMap(), "sprintType").asInt(), 2);
    EXPECT_EQ(vexa::valueForKey(drop->lastEventData.asValueMap(), "time").asFloat(), 0.0f);
    // The settings are global; dropping the instance keeps "startSuperSprint" out of the tests
    // that follow.
    vexa::Configuration::destroyInstance();
}

TEST_F(PlayerTest, DeathSoundsOnce) {
    // The silent backend records each call and has to be in place before the player makes a sound.
    // The pointer must not be used after destroyInstance() at the end.
    vexa::SilentAudioBackend* audio = vexa::AudioEngine::useSilentBackend();
    vexa::FileUtils::getInstance()->addSearchPath("ogg/");
    installAll();
    enter(PS_DROP);
    auto deadSounds = [audio] {
        return std::count_if(audio->getCalls().begin(), audio->getCalls().end(), [](const auto& c) {
            // The recorded path may carry a search folder in front, so only the file name is
            // looked for.
            return c.op == "playEffect" && c.path.find("dead.ogg") != std::string::npos;
        });
    };
    // Fallen out of the screen: the global state says "dead" on every tick, but only the
    // first one is a death.
    player->getRenderNode()->setPosition(Vec2(324, -200));
    for (int i = 0; i < 5; ++i)
        sys->update(1.0f / 30);
    EXPECT_TRUE(player->isDead());
    EXPECT_EQ(deadSounds(), 1);
    vexa::AudioEngine::destroyInstance();
}

// The distance is measured from the last position taken, not from the previous frame. Two steps of
// 0.6 show it: after 0.6 the character still faces left, after 1.2 it turns, although neither step
// alone is more than a pixel.
TEST_F(PlayerTest, TheCharacterTurnsOnlyOnceItHasMovedMoreThanOnePixel) {
    world->start();
    step();
    vexa::Node* node = player->getRenderNode();
    vexa::Node* inside = player->getInsideNode();
    inside->setScaleX(-1.0f); // facing left
    for (int i = 1; i <= 2; ++i) {
        node->setPositionX(node->getPositionX() + 0.6f);
        step();
        EXPECT_EQ(inside->getScaleX(), i == 1 ? -1.0f : 1.0f) << "after " << 0.6f * i;
    }
    EXPECT_TRUE(player->isMoved());
    step();
    EXPECT_FALSE(player->isMoved()); // the last position was taken at the turn
    // 1.5 pixels pass the limit in a single frame, so this time one step is enough, and moving
    // left gives a scale of -1.
    node->setPositionX(node->getPositionX() - 1.5f);
    step();
    EXPECT_EQ(inside->getScaleX(), -1.0f);
}

TEST_F(PlayerTest, TheCharacterDoesNotLeaveTheScreenSideways) {
    world->start();
    for (float x : {-30.0f, 700.0f}) {
        player->getRenderNode()->setPosition(Vec2(x, 300));
        // Ticks the player alone, without a whole frame, so that nothing else can move the node
        // between the placement and the check.
        player->userTick(1.0f / 30);
        // The limit applies to the node's position itself: -30 comes back to 0 and 700 to the
        // width of the game rectangle, which must therefore be less than 700.
        EXPECT_EQ(player->getRenderNode()->getPositionX(), x < 0 ? 0.0f : world->getCurGameRect().size.width);
    }
}

TEST_F(PlayerTest, CoinsCountByKindWithTheirPairsAndTheAwardFlag) {
    // Points and score grow with n, the tallies do not. Kind 3 with n = 2 gives 2 points and 2 x 6
    // = 12 score, yet its tally is 1. Kind 0 with n = 2 on an award level gives 2 x 5 x 4 = 40
    // score but still 2 points. Kinds 0, 3 and 9 each raise a second tally too: 5, 2 and 6.
    struct Case {
        bool award;
        GOLDCOIN_TYPE type;
        int n;
        int points;                         // coin points after the pick-up
        float score;                        // manifestation score added
        std::map<GOLDCOIN_TYPE, int> kinds; // per-kind tallies after it
    } cases[] = {
        {false, 0, 1, 1, 5.0f, {{0, 1}, {5, 1}}},
        {true, 0, 2, 2, 40.0f, {{0, 1}, {5, 1}}}, // award levels count coins four times
        {false, 3, 2, 2, 12.0f, {{2, 1}, {3, 1}}},
        {false, 9, 1, 1, 6.0f, {{6, 1}, {9, 1}}},
        {false, 7, 3, 0, 0.0f, {{7, 1}}}, // specials: counted, no points, no pair
        {false, 8, 1, 0, 0.0f, {{8, 1}}},
        {false, 12, 2, 2, 0.0f, {{12, 1}}}, // kinds above 9 are worth nothing
    };
    for (const Case& c : cases) {
        // Each case gets its own world and player, so tallies and score start from zero.
        ValueMap desc = levelDesc();
        desc["awardLevel"] = Value(c.award);
        CGameWorld* w = makeWorld(desc);
        ASSERT_NE(w, nullptr);
        CPlayer* p = w->getPlayer();
        std::vector<int> posted;
        // The listener writes to posted, which lives only for this round of the loop, so it has to
        // be unregistered before the round ends.
        const int id = CEventMgr::getInstance()->registerEventLse(
            static_cast<USER_EVENT_C>(UEC_GAME | UEC_COIN), [&](USER_EVENTDATA e) {
                if (e.getEventCodeInt() == UEV_GAME_COINS_COLLECTED ||
                    e.getEventCodeInt() == UEV_COIN_COUNTS_CHANGED)
                    posted.push_back(e.getEventCodeInt());
                return false;
            });
        EXPECT_EQ(p->changeGoldCoinNum(c.type, c.n), c.points) << c.type;
        CEventMgr::getInstance()->unRegisterEventLse(id);
        EXPECT_FLOAT_EQ(w->getManifestationScoreValue(), c.score) << c.type;
        // Counts pick-ups that gave points, not coins: n = 2 still makes 1, and the specials make
        // 0.
        EXPECT_EQ(p->getGoldCoinNum(), c.points > 0 ? 1 : 0) << c.type;
        EXPECT_EQ(p->getCoinNumMap(), c.kinds) << c.type;
        // No case touches kind 4, so this asks for a kind that was never counted, which must read
        // as 0.
        EXPECT_EQ(p->getOneCoinNum(4), c.kinds.count(4) ? c.kinds.at(4) : 0);
        // Both notices are posted once for each pick-up and in this order, even for the specials
        // that give no points.
        EXPECT_EQ(posted, (std::vector<int>{UEV_GAME_COINS_COLLECTED, UEV_COIN_COUNTS_CHANGED}));
    }
}

TEST_F(PlayerTest, ScoresGrowWithTheRoleFactors) {
    const float f = player->getManifestationFactor();
    player->changeManifestationScore(100);
    // The factor is a bonus on top of the whole and the result is rounded down. With both factors
    // at 0.25, a score of 100 would read as 125, and the coins as 12.5 x 1.25 = 15.625, that is
    // 15.
    EXPECT_EQ(player->getManifestationScore(), static_cast<int>(std::floor((f + 1) * 100)));
    EXPECT_EQ(player->calculateGetGoldCoin(),
              static_cast<int>(
                  std::floor(player->getManifestationScore() / 10.0f * (player->getCoinFactor() + 1))));
    player->changeGlowwormNum(2);
    EXPECT_EQ(player->getGlowwormNum(), 2);
    // The world keeps the score without the role's factor: 100 from the direct change plus 2 x 20
    // for the glowworms. The factor comes in only when the player is asked for its score.
    EXPECT_FLOAT_EQ(world->getManifestationScoreValue(), 140.0f);
}

TEST_F(PlayerTest, ItemTimesComeFromTheRoleAtItemLevelOne) {
    const PLAYER_CONFIGDATA* r = player->getPlayerConfig();
    EXPECT_EQ(player->getItemLevel(), 1);
    EXPECT_FLOAT_EQ(player->getItemTime(GIT_MAGNET), r->item_magnetBaseTime);
    EXPECT_FLOAT_EQ(player->getItemTime(GIT_GOLDCOIN_TRAN), r->item_coinBaseTime);
    EXPECT_FLOAT_EQ(player->getItemTime(GIT_FLYSHOE), r->item_flyshoeBaseTime);
    EXPECT_FLOAT_EQ(player->getItemTime(GIT_WANNENGYI), r->item_wannengyiBaseTime);
    // -1 rather than 0 marks a kind for which the role has no time.
    for (GAME_ITEM_TYPE t : {GIT_SHIELD, GIT_SPRINT, GIT_BALLOON, GIT_TIMEFREEZE, GIT_NONE})
        EXPECT_EQ(player->getItemTime(t), -1.0f) << t;
}

TEST_F(PlayerTest, AnItemIsUsedAsOftenAsItAllows) {
    CountingItem* item = CountingItem::create();
    item->setCanUseTime(2);
    const Value data = CGameItem::toEventData(item);
    // With two uses allowed, rounds 0 and 1 are accepted and round 2 is refused; the refused use
    // does not raise the count.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_ITEM, data)), i < 2);
    EXPECT_EQ(item->getUseCount(), 2);
    // Data that is not an item is ignored.
    EXPECT_FALSE(player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_ITEM, Value(1.0f))));
    // The data is a pointer this time, but to the player, so being a pointer is not enough to be
    // taken for an item.
    EXPECT_FALSE(
        player->onUserEvent(USER_EVENTDATA(UEC_BLOCK, UEV_BLOCK_ITEM, Value(static_cast<void*>(player)))));
}

TEST_F(PlayerTest, RoleRulesAtTheStartAndAtGo) {
    int coinTypeChanges = 0;
    CEventMgr::getInstance()->registerEventLse(UEC_COIN, [&](USER_EVENTDATA e) {
        coinTypeChanges += e.getEventCodeInt() == UEV_COIN_CHANGE_TYPE;
        return false;
    });
    for (int role : {1, 3, 6}) {
        CGameWorld* w = makeWorld(levelDesc());
        const PLAYER_CONFIGDATA record = roleRecord(role);
        ASSERT_TRUE(w->initPlayer(&record, levelDesc()));
        CPlayer* p = w->getPlayer();
        p->onPlayerStateEvent("start", USER_EVENTDATA());
        // Role 6 alone asks for the change of coin type, and it does so once at "start". The
        // counter is set back afterwards so that the next role begins from zero.
        EXPECT_EQ(coinTypeChanges, role == 6 ? 1 : 0) << role;
        coinTypeChanges = 0;
        EXPECT_FALSE(p->zrc_cTime()) << role; // before "go" the rewind is spent
        // "go" is what gives role 3 its rewind; the same call made before it returns false for
        // every role tried here.
        p->onPlayerStateEvent("go", USER_EVENTDATA());
        w->setThisGameUseTime(7.0f);
        EXPECT_EQ(p->zrc_cTime(), role == 3) << role;
        EXPECT_FALSE(p->zrc_cTime()) << role; // once per run
        // Read after both calls: role 3's first call took the time from 7 to 1 and its refused
        // second call left it there. The other roles stay at 7.
        EXPECT_FLOAT_EQ(w->getThisGameUseTime(), role == 3 ? 1.0f : 7.0f) << role;
    }
}

TEST_F(PlayerTest, AnimationRequestsSetTheSkeletonsTracks) {
    vexa::SkeletonAnimation* s = player->getSkeleton();
    auto track = [s] {
        std::vector<std::string> names;
        // Follows the queue from the playing entry to the ones waiting behind it, so a one-shot
        // and the loop after it show up as two names.
        for (const vexa::SkeletonTrackEntry* e = s->getCurrent(0); e; e = e->getNext())
            names.push_back(e->getAnimationName() + (e->getLoop() ? "*" : ""));
        return names;
    };
    struct Case {
        const char* request;
        std::vector<std::string> track; // "*" marks a looping entry
    } cases[] = {
        {"jump", {"jump_1", "duration*"}},
        {"drop", {"down*"}},
        {"twojump", {"jump_2"}},
        {"convertLayer2drop", {"duration2", "down"}},
        {"slideway", {"spurt*"}},
        {"balloon", {"spurt*"}},
        {"handRope", {"spurt*"}},
        {"sprint", {"jump_1", "spurt*"}},
        {"convertLayerFront", {"jump_4*"}},
        {"convertLayerBack", {"jump_6*"}},
        {"airStaying", {"duration*"}}, // over another animation
        {"airStaying", {"duration*"}}, // over "duration" it changes nothing
        {"noSuchRequest", {"duration*"}},
    };
    // The cases share one skeleton and their order matters: the first "airStaying" must come after
    // another animation, the second finds "duration" already playing, and the unknown request must
    // leave that same track alone.
    for (const Case& c : cases) {
        player->playAnimation(c.request);
        EXPECT_EQ(track(), c.track) << c.request;
    }
    // Over an empty track "airStaying" does nothing either.
    s->clearTrack(0);
    step();
    player->playAnimation("airStaying");
    EXPECT_EQ(s->getCurrent(0), nullptr);
}

TEST_F(PlayerTest, TheDoubleJumpTrailFollowsAndFadesWhenTheLastUserCloses) {
    world->start();
    player->openMotionStreak();
    // The second call adds a user and not a second trail, so it takes two closes to end it.
    player->openMotionStreak();
    vexa::MotionStreak* streak = player->getMotionStreak();
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->getName(), "player_tw1");
    EXPECT_EQ(streak->getParent(), player->getRenderNode()->getParent());
    EXPECT_EQ(streak->getLocalZOrder(), CPlayer::kPlayerZOrder - 1);
    player->getRenderNode()->setPosition(Vec2(200, 500));
    step();
    // The trail hangs 30 above the player's node: 500 + 30 = 530.
    EXPECT_EQ(streak->getPosition(), Vec2(200, 530));
    // An extra reference, so that the parent can still be asked for after the trail has left the
    // tree. The release() below gives it back.
    streak->retain();
    player->closeMotionStreak();
    EXPECT_EQ(player->getMotionStreak(), streak); // one user left
    player->closeMotionStreak();
    EXPECT_EQ(player->getMotionStreak(), nullptr);
    // The player lets go of the trail at the last close, while the node is still fading. Without
    // its name, the old trail is no longer found by a search for "player_tw1".
    EXPECT_EQ(streak->getName(), "");
    // Taking a step as 1/30 s, 14 steps are 0.47 s and the trail is still there; 16 steps are 0.53
    // s and it has gone.
    step(14);
    EXPECT_NE(streak->getParent(), nullptr);
    step(2); // 0.5 s after the close it leaves
    EXPECT_EQ(streak->getParent(), nullptr);
    streak->release();
    player->closeMotionStreak(); // one close too many changes nothing
    // The count stops at 0. If it went below, the next open would only bring it back to 0 and the
    // users would no longer match the opens.
    EXPECT_EQ(player->getMotionStreakUsers(), 0);

    // An open trail goes with its player.
    player->openMotionStreak();
    // Keeps the trail alive beyond its player, so that its parent can be read at the end.
    vexa::RefPtr<vexa::MotionStreak> open(player->getMotionStreak());
    world->initPlayer(nullptr, levelDesc()); // the world lets its player go
    // The world's player has been let go, so the fixture's pointer must not be used any more.
    player = nullptr;
    step();
    EXPECT_EQ(open->getParent(), nullptr);
}

TEST_F(PlayerTest, SprintEffectsAppearWhenTheirFilesHaveLoadedAndOnlyIfStillWanted) {
    world->start();
    player->openSprintEffect(0);
    // Type 0 has its nodes within the call itself; the other types tried below get theirs only
    // after some frames.
    EXPECT_NE(player->getRenderNode()->getChildByName("sprintType0effect1"), nullptr);
    EXPECT_NE(player->getRenderNode()->getChildByName("sprintType0effect2"), nullptr);
    player->closeSprintEffect(0);
    EXPECT_EQ(player->getRenderNode()->getChildByName("sprintType0effect1"), nullptr);

    player->openSprintEffect(1);
    // Open means asked for, not visible: it is true here while the next line finds no nodes yet.
    EXPECT_TRUE(player->isSprintEffectOpen(1));
    EXPECT_TRUE(player->getInsideNode()->getChildrenMatching("sprintType1effect\\d").empty());
    step(2); // the files arrive at the start of the next frame
    EXPECT_EQ(player->getInsideNode()->getChildrenMatching("sprintType1effect\\d").size(), 3u);
    player->closeSprintEffect(1);
    EXPECT_TRUE(player->getInsideNode()->getChildrenMatching("sprintType1effect\\d").empty());

    // Closed before its files arrive: nothing is made.
    player->openSprintEffect(3);
    player->closeSprintEffect(3);
    step(2);
    EXPECT_TRUE(player->getRenderNode()->getChildrenMatching("sprintType3effect\\d").empty());

    // The trail behind a small sprint fades and goes half a second after the close; a new
    // sprint meanwhile makes its own.
    player->openSprintEffect(2);
    step(2);
    vexa::Node* behind = player->getRenderNode()->getChildByName("sprintType2effect2");
    ASSERT_NE(behind, nullptr);
    behind->retain();
    player->closeSprintEffect(2);
    EXPECT_EQ(player->getRenderNode()->getChildByName("sprintType2effect1"), nullptr);
    EXPECT_EQ(behind->getParent(), player->getRenderNode());
    player->openSprintEffect(2);
    step(2);
    // The old node is still a child under the player, yet the search by name finds the new one, so
    // the fading node no longer answers to that name.
    EXPECT_NE(player->getRenderNode()->getChildByName("sprintType2effect2"), behind);
    // Together with the two steps above this makes 16 since the close, about 0.53 s, which is past
    // the half second.
    step(14);
    EXPECT_EQ(behind->getParent(), nullptr);
    behind->release();
}

TEST_F(PlayerTest, TheDoubleJumpLeavesAnEffectBelowThePlayer) {
    world->start();
    step();
    player->playAnimation("twojump");
    vexa::Node* root = world->getRootNode();
    step(2);
    vexa::Node* effect = nullptr;
    // The effect hangs from the world's root and not from the player, so it stays where the jump
    // took place. It is found by its armature name.
    for (vexa::Node* c : root->getChildren())
        if (auto* a = dynamic_cast<vexa::Armature*>(c); a && a->getArmatureName() == "jump_effect")
            effect = a;
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getLocalZOrder(), CPlayer::kPlayerZOrder + 100);
    EXPECT_EQ(effect->getPosition(), player->getRenderNode()->getPosition() + Vec2(0, -40));
    EXPECT_FLOAT_EQ(effect->getScale(), 2.0f);
    effect->retain();
    step(60); // it goes when its movement has played
    EXPECT_EQ(effect->getParent(), nullptr);
    effect->release();
}

TEST_F(PlayerTest, AnEffectThatArrivesAfterThePlayerHasGoneDoesNothing) {
    world->start();
    // One player leaves the world but lives on; another dies before its files arrive.
    vexa::RefPtr<CPlayer> left(player);
    player->openSprintEffect(1);
    player->playAnimation("twojump");
    world->initPlayer(nullptr, levelDesc()); // the world lets its player go
    CGameWorld* other = makeWorld(levelDesc());
    other->start();
    other->getPlayer()->openSprintEffect(2);
    other->getPlayer()->playAnimation("twojump");
    other->initPlayer(nullptr, levelDesc());
    player = nullptr;
    step(3); // the files arrive now
    EXPECT_TRUE(left->getInsideNode()->getChildrenMatching("sprintType1effect\\d").empty());
    // Both root nodes are searched, because the double jump puts its effect there and not under
    // the player.
    for (CGameWorld* w : {world, other})
        for (vexa::Node* c : w->getRootNode()->getChildren())
            EXPECT_EQ(dynamic_cast<vexa::Armature*>(c), nullptr) << "an effect in a world without its player";
}

TEST_F(PlayerTest, LandingsGoThroughTheTables) {
    // A falling player (a test drop state) bounces off the floor and off a pedal into a test
    // jump state; the pedal bounces because the landing was accepted.
    ValueMap desc = levelDesc();
    desc["isBeginGround"] = Value(true);
    CGameWorld* w = makeWorld(desc);
    ASSERT_NE(w, nullptr);
    w->start();
    CPlayer* p = w->getPlayer();
    CPlayerStateSys* s = p->getStateSys();
    installAll(s);
    vexa::Node* node = pedalNode(Vec2(324, 500));
    CMapSection* section = stackSection(w->getMapLayer(1), sectionNode(1080, {node}));
    w->getMapLayer(1)->getSectionRoot()->addChild(section->getRenderNode());
    step();

    struct Case {
        const char* what;
        Vec2 from;
        bool pedal;
    } cases[] = {{"the floor", Vec2(100, 60), false}, {"a plain pedal", Vec2(324, 560), true}};
    for (const Case& c : cases) {
        ASSERT_NE(s->changeState(PS_DROP, "test", USER_EVENTDATA()), nullptr);
        p->getRenderNode()->setPosition(c.from);
        const float pedalY = node->getPositionY();
        // The pedal may dip and come back within a few frames, so its lowest position is kept over
        // all of them instead of comparing only the end position.
        float lowest = pedalY;
        p->getRenderNode()->runAction(StepMove::create(Vec2(0, -4)));
        // The limit of 30 steps turns a missed landing into a failed check instead of an endless
        // loop.
        for (int i = 0; i < 30 && p->getPlayerStateType() != PS_JUMP; ++i) {
            step();
            lowest = std::min(lowest, node->getPositionY());
        }
        // The move would otherwise go on pulling the player down during the checks and into the
        // next case.
        p->getRenderNode()->stopAllActions();
        EXPECT_EQ(p->getPlayerStateType(), PS_JUMP) << c.what;
        EXPECT_EQ(s->getLastEventName(), "blockBounce") << c.what;
        // The pedal may start to give way only after the state has changed, so a few more frames
        // are watched.
        step(3);
        lowest = std::min(lowest, node->getPositionY());
        // Works in both directions: the pedal must dip when it is landed on, and must stay still
        // when the player lands on the floor.
        EXPECT_EQ(lowest < pedalY, c.pedal) << c.what; // the landing bounce
    }
}

TEST_F(PlayerTest, ThePlayerStandsOnTheStartingFloor) {
    // A start state standing in for the countdown turns gravity on, as the real one does.
    ValueMap desc = levelDesc();
    desc["isBeginGround"] = Value(true);
    CGameWorld* w = makeWorld(desc);
    ASSERT_NE(w, nullptr);
    CPlayer* p = w->getPlayer();
    installAll(p->getStateSys());
    TestState* start = static_cast<TestState*>(p->getStateSys()->getState(PS_START));
    start->onEnter = [p](TestState&) { p->getPhyBody()->setGravityEnable(true); };
    w->start();
    step(45); // "start" comes one second after the world starts
    EXPECT_EQ(p->getPlayerStateType(), PS_START);
    EXPECT_TRUE(p->isWaitingForStart());
    step(45);
    // The body (from the "phyBoun" box, its bottom 27.5 below the node) rests on the floor's
    // edge: the floor node at y 5, the edge 5 above it, 8 thick.
    const float standing = 5.0f + 5.0f + 4.0f + 27.5f;
    EXPECT_NEAR(p->getRenderNode()->getPositionY(), standing, 1.0f);
    // A second look after more frames shows that the player is at rest and not merely passing this
    // height.
    step(30);
    EXPECT_NEAR(p->getRenderNode()->getPositionY(), standing, 1.0f);
    EXPECT_EQ(p->getSkeleton()->getParent(), p->getInsideNode());
}

TEST_F(PlayerTest, ARevivePaysItsPriceAndSprintsOutOfDeath) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    vexa::Configuration::getInstance()->setValue("canResurgenceTime", Value(3));
    installAll();
    // Sets up the three sides of a death by hand: the player's state, its hit points at 0 and the
    // world's game state, all of which a revive has to undo.
    auto die = [this] {
        enter(PS_DEAD);
        player->changePlayerHp(-player->getPlayerHp());
        world->changeGameState(EGS_LOST);
    };
    // Two revives are counted in advance, so that the next is the third and last one under the
    // limit of 3 set above.
    world->addReviveCount();
    world->addReviveCount();
    die();
    EXPECT_EQ(player->getResurgenceNeedGem(), 8);
    record->addGem(7);
    // A negative price says how many gems were needed but not there. With 7 in stock nothing is
    // taken and the player stays dead.
    EXPECT_EQ(player->resurgence(), -8); // the third revive costs 8 gems
    EXPECT_TRUE(player->isDead());
    EXPECT_EQ(record->getGemNum(), 7);
    EXPECT_EQ(world->getGameState(), EGS_LOST);

    record->addGem(1);
    EXPECT_EQ(player->resurgence(), 8);
    EXPECT_EQ(record->getGemNum(), 0);
    EXPECT_EQ(world->getReviveCount(), 3);
    EXPECT_EQ(world->getGameState(), EGS_PLAYING);
    EXPECT_FLOAT_EQ(player->getPlayerHp(), player->getPlayerConfig()->initHP);
    EXPECT_EQ(player->getPlayerStateType(), PS_SPRINT);
    auto* sprint = static_cast<TestState*>(sys->getCurState());
    EXPECT_EQ(vexa::valueForKey(sprint->lastEnterData.asValueMap(), "speed").asInt(), 600);
    EXPECT_EQ(vexa::valueForKey(sprint->lastEnterData.asValueMap(), "sprintType").asInt(), 1);

    die();
    record->addGem(100);
    // Three revives are counted and the limit is 3, so the 100 gems do not help and none is taken.
    EXPECT_EQ(player->resurgence(), 0); // the limit is reached
    EXPECT_TRUE(player->isDead());
    EXPECT_EQ(record->getGemNum(), 100);

    // In the tutorial's first runs a revive is free and does not count.
    record->changeGuideStep(2);
    // 0 is also the answer when the limit is reached, so only the state tells a free revive from a
    // refused one. The count is already at the limit of 3, which shows that the limit does not
    // hold in the tutorial.
    EXPECT_EQ(player->resurgence(), 0);
    EXPECT_EQ(player->getPlayerStateType(), PS_SPRINT);
    EXPECT_EQ(world->getReviveCount(), 3);
    EXPECT_EQ(record->getGemNum(), 100);
    vexa::Configuration::destroyInstance();
}

TEST_F(PlayerTest, AnEndlessRunRevivesOnceWithARevivalItem) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    auto* endless = new EndlessTypeWorld();
    ASSERT_TRUE(endless->init(levelDesc()));
    endless->autorelease();
    scene->addChild(endless->getRootNode());
    CPlayer* p = endless->getPlayer();
    installAll(p->getStateSys());
    ASSERT_NE(p->getStateSys()->changeState(PS_DEAD, "test", USER_EVENTDATA()), nullptr);
    EXPECT_EQ(p->resurgence(), -1); // no revival item in stock
    record->changeItemNum(GIT_RESURGENCE, 1);
    // An endless run pays with one revival item and not with gems: the stock goes from 1 to 0.
    EXPECT_EQ(p->resurgence(), 1);
    EXPECT_EQ(record->getItemNum(GIT_RESURGENCE), 0);
    EXPECT_EQ(p->getPlayerStateType(), PS_SPRINT);
    // A full stock makes sure that the refusal below comes from the limit of one revive per run
    // and not from a lack of items.
    record->changeItemNum(GIT_RESURGENCE, 5);
    ASSERT_NE(p->getStateSys()->changeState(PS_DEAD, "test", USER_EVENTDATA()), nullptr);
    EXPECT_EQ(p->resurgence(), -1); // once per run
    EXPECT_EQ(record->getItemNum(GIT_RESURGENCE), 5);
}

TEST_F(PlayerTest, TheRoleWearsTheSkinChosenInTheRecord) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    for (const char* stored : {"skin_2", "skin_7"}) {
        // The skin has to be in the record before the world is made, because it is checked on the
        // player that makeWorld builds.
        record->changeRoleSkinName(1, stored);
        CGameWorld* w = makeWorld(levelDesc());
        ASSERT_NE(w, nullptr);
        // A skin the skeleton lacks (a damaged record) falls back to the first one.
        EXPECT_EQ(w->getPlayer()->getSkeleton()->getSkinName(),
                  std::string(stored) == "skin_2" ? "skin_2" : "skin_1");
    }
}
