#include "game/world/CGameWorld_Endless.h"

#include "game/map/CMapLayer_endless.h"
#include "game/player/CPlayerStateSys.h"
#include "game/player/states/CPlayerState.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/world/CGameResultChecker.h"
#include "game/world/CResultCondition_Time.h"
#include "support/GameWorldFixture.h"

#include "engine/base/Random.h"
#include "engine/scene/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace gametest;

namespace {

// Shipped chapter-1 sections, each 1080 high.
const char* const kA = "mapSection/sec_1_zigzag.csb";
const char* const kB = "mapSection/sec_1_pairs.csb";
const char* const kC = "mapSection/sec_1_steps.csb";
const char* const kD = "mapSection/sec_2_back.csb";
const char* const kE = "mapSection/sec_1_start.csb";
constexpr float kH = 1080.0f;

Value texts(std::initializer_list<const char*> paths) {
    ValueVector v;
    for (const char* p : paths)
        v.emplace_back(p);
    return Value(v);
}

ValueMap stage(int chapter, int ranNum, const Value& pathArr, const char* type = "base") {
    return ValueMap{
        {"levelNo", Value(chapter)}, {"ranNum", Value(ranNum)}, {"type", Value(type)}, {"pathArr", pathArr}};
}

// A "convertLayer" candidate; require 0 leaves "requireLayerNo" out.
Value door(int require, int to, const char* c = kA, const char* j = kB) {
    ValueMap m{{"type", Value("convertLayer")},
               {"toLayer", Value(to)},
               {"cBlockMapPath", Value(c)},
               {"jBlockMapPath", Value(j)}};
    if (require) m["requireLayerNo"] = Value(require);
    return Value(m);
}

// The endless description: `layers` empty layers and the given stage table.
ValueMap endlessDesc(const ValueMap& table, int layers = 2) {
    ValueVector mapData;
    for (int i = 0; i < layers; ++i)
        mapData.push_back(
            Value(ValueMap{{"sectionArr", Value(ValueVector{Value(ValueMap{{"sectionPath", Value(kE)}})})}}));
    ValueMap bg;
    for (int c = 1; c <= 4; ++c)
        bg[std::to_string(c)] = Value(ValueMap{{"bgNodePath", Value("")}});
    return ValueMap{
        {"type", Value(2)},
        {"levelName", Value("0-0")},
        {"mapSize", Value(ValueMap{{"mWidth", Value(648.0f)}, {"mHeight", Value(100000.0f)}})},
        {"mapData", Value(mapData)},
        {"randSectionPathInfo", Value(table)},
        {"bgInfo", Value(bg)},
    };
}

// Every stage number 1 to 12 with the same entries.
ValueMap everyStage(const ValueVector& entries) {
    ValueMap table;
    for (int n = 1; n <= 12; ++n)
        table[std::to_string(n)] = Value(entries);
    return table;
}

/** A state standing in for a movement state: it takes every request and counts its entries. */
class StandIn : public CPlayerState {
public:
    explicit StandIn(PLAYER_STATE t) : type(t) {}
    bool enterState(USER_EVENTDATA e) override {
        CPlayerState::enterState(e);
        ++enters;
        lastData = e.getEventData();
        return true;
    }
    PLAYER_STATE getStateType() const override { return type; }
    PLAYER_STATE type;
    int enters = 0;
    Value lastData;
};

class EndlessTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        vexa::Random::getInstance().setSeed(7);
    }
    /** Opens chapters 1 to n (the test's level table is empty: no stars are needed). */
    static void openChapters(int n) {
        CGameRecordDataMgr::getInstance()->changeNewestLevelName(std::to_string(n) + "-1");
    }
    CGameWorld_Endless* make(const ValueMap& desc) {
        world = dynamic_cast<CGameWorld_Endless*>(makeWorld(desc));
        if (world) {
            player = world->getPlayer();
            for (PLAYER_STATE t : {PS_START, PS_SPRINT, PS_AWARD_SPRINT, PS_DEAD_SPRINT, PS_DEAD}) {
                auto s = std::make_unique<StandIn>(t);
                standIns[t] = s.get();
                player->getStateSys()->installStateForTest(std::move(s));
            }
            // Out of the start state: the stage change is refused from init.
            player->onPlayerStateEvent("start", USER_EVENTDATA());
        }
        return world;
    }
    /** Lets the world go (its root leaves the scene first). */
    void discard() {
        world->getRootNode()->removeFromParent();
        CGameWorldMgr::getInstance()->closeOneGameWorld(world);
        world = nullptr;
        player = nullptr;
    }
    /** The player at the top of the stage, one tick, the banner's 1036 and the frame after. */
    void climbToNextStage() {
        player->getRenderNode()->setPositionY(world->getNextStageHeight() + 1.0f);
        world->update(1.0f / 30);
        CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_BUILD_NEXT_STAGE));
        step(1);
    }
    /** The layer each section of the current stage went to, in placing order. */
    std::vector<int> sectionLayers() const {
        std::vector<int> layers;
        for (const auto& s : world->getStageSections())
            if (CMapLayer* layer = CMapLayer::getInMapLayer(s.section.get()))
                layers.push_back(layer->getLayerNo());
        return layers;
    }

    CGameWorld_Endless* world = nullptr;
    CPlayer* player = nullptr;
    std::map<PLAYER_STATE, StandIn*> standIns;
};

} // namespace

TEST(EndlessStageNumbers, RunToTwelveThenLoopNineToTwelve) {
    std::vector<int> seen{1};
    for (int i = 0; i < 17; ++i)
        seen.push_back(CGameWorld_Endless::nextStageNum(seen.back()));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 9, 10, 11, 12, 9, 10}));
}

TEST(EndlessDrawing, EachCandidateAtMostOnce) {
    const Value five = texts({kA, kB, kC, kD, kE});
    struct Case {
        int ranNum;
        std::size_t drawn;
    } cases[] = {{3, 3}, {5, 5}, {9, 5}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        vexa::Random::getInstance().setSeed(3);
        auto drawn = CGameWorld_Endless::drawPathCandidates(five.asValueVector(), c.ranNum, 1, nullptr);
        EXPECT_EQ(drawn.size(), c.drawn) << "ranNum " << c.ranNum;
        EXPECT_EQ(std::set<std::size_t>(drawn.begin(), drawn.end()).size(), drawn.size())
            << "ranNum " << c.ranNum;
        // The same seed draws the same order.
        vexa::Random::getInstance().setSeed(3);
        EXPECT_EQ(CGameWorld_Endless::drawPathCandidates(five.asValueVector(), c.ranNum, 1, nullptr), drawn);
    }
    // Over a few seeds the order changes: the draw is random, not the list's order.
    std::set<std::vector<std::size_t>> orders;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        vexa::Random::getInstance().setSeed(seed);
        orders.insert(CGameWorld_Endless::drawPathCandidates(five.asValueVector(), 3, 1, nullptr));
    }
    EXPECT_GT(orders.size(), 3u);
}

TEST(EndlessDrawing, FollowsTheLayerChain) {
    auto twoLayers = [](int n) { return n == 1 || n == 2; };
    struct Case {
        const char* what;
        ValueVector pathArr;
        int from;
        std::vector<std::size_t> drawn;
        bool anyOrder = false;
    } cases[] = {
        {"a chain 1 -> 2 -> 1 from layer 1", {door(1, 2), door(2, 1)}, 1, {0, 1}},
        {"the same chain from layer 2", {door(1, 2), door(2, 1)}, 2, {1, 0}},
        {"every candidate wants layer 3", {door(3, 1), door(3, 2)}, 1, {}},
        // A door without "requireLayerNo" moves the placing to layer 2 but not the drawing's
        // layer: a later candidate that requires layer 2 meets the stale layer 1 and is refused,
        {"a door without a requirement, then one that requires its layer", {door(0, 2), door(2, 1)}, 1, {0}},
        // ... while one that requires layer 1 is still taken, though it will be placed on layer 2.
        {"a door without a requirement and one that requires the stale layer",
         {door(0, 2), door(1, 2)},
         1,
         {0, 1},
         true},
        // A door to a layer the world lacks does not move the drawing either.
        {"a door to no layer", {door(1, 5), door(2, 1)}, 1, {0}},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            vexa::Random::getInstance().setSeed(seed);
            auto drawn = CGameWorld_Endless::drawPathCandidates(c.pathArr, 2, c.from, twoLayers);
            if (c.anyOrder) {
                std::sort(drawn.begin(), drawn.end());
            }
            EXPECT_EQ(drawn, c.drawn) << c.what << ", seed " << seed;
        }
    }
}

TEST_F(EndlessTest, AStageStacksItsDrawnSectionsAndEndsFiveBelowItsTop) {
    ASSERT_NE(make(endlessDesc(everyStage({Value(stage(1, 3, texts({kA, kB, kC, kD, kE})))}))), nullptr);
    EXPECT_EQ(world->type(), 2);
    EXPECT_EQ(world->getStageNum(), 1);
    EXPECT_EQ(world->getStageCount(), 1);
    EXPECT_EQ(world->getLevelName(), "1-0");
    EXPECT_EQ(world->getLevelNum().second, 1);
    ASSERT_EQ(world->getStageSections().size(), 3u);
    std::set<std::string> paths;
    float y = 0.0f;
    for (const auto& s : world->getStageSections()) {
        EXPECT_FLOAT_EQ(s.section->getRenderNode()->getPositionY(), y);
        paths.insert(s.piece.asString());
        y += kH;
    }
    EXPECT_EQ(paths.size(), 3u);
    EXPECT_EQ(sectionLayers(), (std::vector<int>{1, 1, 1}));
    EXPECT_FLOAT_EQ(world->getNextSectionY(), 3 * kH);
    EXPECT_FLOAT_EQ(world->getNextStageHeight(), 3 * kH - 5.0f);
    // The layers read no sections of their own: only the stage's are there.
    ASSERT_NE(dynamic_cast<CMapLayer_endless*>(world->getMapLayer(1)), nullptr);
    EXPECT_EQ(world->getMapLayer(1)->getSections().size(), 3u);
    EXPECT_TRUE(world->getMapLayer(2)->getSections().empty());
    EXPECT_EQ(world->getMapLayer(2)->getStackTop(), std::numeric_limits<float>::max());
    EXPECT_EQ(world->getRootNode()->getChildByName("finishingLine"), nullptr);
    ASSERT_NE(world->getFloor(), nullptr);
}

TEST_F(EndlessTest, DoorsPlaceTheirHalvesOnBothLayersAndTheStaleDrawingStillHolds) {
    // Two doors, one without a requirement: whatever the order, each door's first half goes to
    // the layer the placing is on and its second half to its "toLayer".
    ASSERT_NE(make(endlessDesc(everyStage(
                  {Value(stage(1, 2, Value(ValueVector{door(0, 2, kA, kB), door(1, 2, kC, kD)})))}))),
              nullptr);
    ASSERT_EQ(world->getStageSections().size(), 4u);
    std::vector<int> expected;
    int p = 1;
    for (std::size_t i = 0; i < 4; i += 2) {
        expected.push_back(p);
        expected.push_back(2);
        p = 2;
        // Both halves of a door stand at the same height.
        EXPECT_FLOAT_EQ(world->getStageSections()[i].section->getRenderNode()->getPositionY(),
                        world->getStageSections()[i + 1].section->getRenderNode()->getPositionY());
    }
    EXPECT_EQ(sectionLayers(), expected);
    EXPECT_EQ(world->getBuildLayer(), 2);
    EXPECT_FLOAT_EQ(world->getNextSectionY(), 2 * kH);

    // The next stage starts on layer 2: a door that needs layer 1 is not drawn any more.
    climbToNextStage();
    EXPECT_EQ(world->getStageNum(), 2);
    EXPECT_EQ(world->getStageSections().size(), 2u); // only the door without a requirement
    EXPECT_EQ(sectionLayers(), (std::vector<int>{2, 2}));
}

TEST_F(EndlessTest, CandidatesThatLeadNowhereAddNothing) {
    const ValueVector pieces{
        door(1, 5), // no layer 5
        Value(ValueMap{{"type", Value("awardStage")}, {"mapPath", Value("map/no_such_map.gmap")}}), // no file
        Value(
            ValueMap{{"type", Value("awardStage")}, {"mapPath", Value("config/levels.plist")}}), // no layers
        Value(ValueMap{{"type", Value("somethingElse")}}),
        Value("mapSection/no_such_section.csb"),
        Value(12),
    };
    ASSERT_NE(make(endlessDesc(everyStage({Value(stage(1, 6, Value(pieces)))}))), nullptr);
    EXPECT_TRUE(world->getStageSections().empty());
    EXPECT_EQ(world->getBuildLayer(), 1);
    EXPECT_FLOAT_EQ(world->getNextStageHeight(), -5.0f);
}

TEST_F(EndlessTest, AnAwardMapAppendsItsFirstLayer) {
    const Value award(ValueMap{{"type", Value("awardStage")}, {"mapPath", Value("map/level_1-2.gmap")}});
    ASSERT_NE(make(endlessDesc(everyStage({Value(stage(1, 1, Value(ValueVector{award})))}))), nullptr);
    // level 1-2's first layer: five sections stacked with "posY" 0.
    ASSERT_EQ(world->getStageSections().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(world->getStageSections()[i].section->getRenderNode()->getPositionY(), i * kH);
    EXPECT_FLOAT_EQ(world->getNextSectionY(), 5 * kH);
}

TEST_F(EndlessTest, FourStagesKeepTheirChapterAndTheFifthMayChange) {
    openChapters(2);
    const ValueMap table = everyStage({Value(stage(1, 1, texts({kA}))), Value(stage(2, 1, texts({kB})))});
    bool changedAfterFour = false;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        vexa::Random::getInstance().setSeed(seed);
        ASSERT_NE(make(endlessDesc(table)), nullptr);
        std::vector<int> chapters{world->getCurChapter()};
        std::vector<int> repeats{world->getChapterRepeatCount()};
        for (int i = 0; i < 8; ++i) {
            climbToNextStage();
            chapters.push_back(world->getCurChapter());
            repeats.push_back(world->getChapterRepeatCount());
        }
        // Stages 1-4 and 5-8 each keep one chapter; the repeat count runs 1 to 4 in each block.
        for (int block : {0, 4})
            for (int i = 1; i < 4; ++i)
                EXPECT_EQ(chapters[block + i], chapters[block])
                    << "seed " << seed << ", stage " << block + i + 1;
        EXPECT_EQ(repeats, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1})) << "seed " << seed;
        EXPECT_EQ(world->getLevelName(), std::to_string(chapters.back()) + "-0");
        changedAfterFour = changedAfterFour || chapters[4] != chapters[3];
        discard();
    }
    EXPECT_TRUE(changedAfterFour);
}

TEST_F(EndlessTest, StageTimeLimitsEndBaseStagesButNotAwardStages) {
    struct Case {
        const char* type;
        EGameState after;
    } cases[] = {{"base", EGS_LOST}, {"boss", EGS_LOST}, {"award", EGS_PLAYING}};
    for (const Case& c : cases) {
        ValueMap entry = stage(1, 1, texts({kA}), c.type);
        entry["limitTime"] = Value(2.0f);
        ASSERT_NE(make(endlessDesc(everyStage({Value(entry)}))), nullptr);
        auto* time = dynamic_cast<CResultCondition_Time*>(
            world->getResultChecker()->getCondition(CResultCondition::TYPE_TIME));
        ASSERT_NE(time, nullptr) << c.type;
        EXPECT_FLOAT_EQ(time->target, 2.0f);
        // The clock runs once the player is under way.
        player->onPlayerStateEvent("startSprint", USER_EVENTDATA());
        for (int i = 0; i < 60; ++i)
            world->update(1.0f / 30);
        EXPECT_EQ(world->getGameState(), EGS_PLAYING) << c.type << " at the limit";
        for (int i = 0; i < 3; ++i)
            world->update(1.0f / 30);
        EXPECT_EQ(world->getGameState(), c.after) << c.type;
        // One time condition per stage: the next stage's replaces it.
        EXPECT_EQ(world->getResultChecker()->getConditionVec(CResultCondition::TYPE_TIME).size(), 1u);
        discard();
    }
}

TEST_F(EndlessTest, ARefusedStageChangeRestoresTheNumberUntilTheBannerEnds) {
    ValueMap table = everyStage({Value(stage(1, 1, texts({kA})))});
    ASSERT_NE(make(endlessDesc(table)), nullptr);
    step(1); // stage 1's own 1038
    listenGame();
    player->getRenderNode()->setPositionY(world->getNextStageHeight());

    // Taken: the number moves on before the state is entered, and the state posts 1037.
    world->update(1.0f / 30);
    EXPECT_EQ(player->getPlayerStateType(), PS_CHANGE_ENDLESS_STAGE);
    EXPECT_EQ(world->getStageNum(), 2);
    EXPECT_EQ(seen(UEV_GAME_STAGE_CHANGE_BEGINS), 1);
    EXPECT_EQ(world->getStageCount(), 1);

    // While the banner runs every tick's request is refused: counted, and the number stays 2.
    for (int i = 0; i < 3; ++i)
        world->update(1.0f / 30);
    EXPECT_EQ(world->getStageNum(), 2);
    EXPECT_EQ(world->getStageCount(), 4);
    EXPECT_EQ(seen(UEV_GAME_STAGE_CHANGE_BEGINS), 1);

    // 1036: on the next frame the old sections go, stage 2 is built above them and the player is
    // launched with the stage sprint.
    vexa::RefPtr<CMapSection> old(world->getStageSections().front().section.get());
    CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_BUILD_NEXT_STAGE));
    EXPECT_EQ(seen(UEV_GAME_ENDLESS_STAGE_REACHED), 0); // not yet
    step(1);
    EXPECT_EQ(old->getParentGameObject(), nullptr);
    EXPECT_EQ(events.back().first, UEV_GAME_ENDLESS_STAGE_REACHED);
    EXPECT_EQ(events.back().second, 2);
    EXPECT_EQ(seen(UEV_GAME_STAGE_SET_UP), 1);
    EXPECT_FLOAT_EQ(world->getStageSections().front().section->getRenderNode()->getPositionY(), kH);
    EXPECT_EQ(player->getPlayerStateType(), PS_SPRINT);
    EXPECT_EQ(vexa::valueForKey(standIns[PS_SPRINT]->lastData.asValueMap(), "sprintType").asInt(), 1);
    EXPECT_FALSE(world->isAwardLevel());
    EXPECT_EQ(seen(UEV_GAME_STAGE_STARTED), 0);
    step(1);
    EXPECT_EQ(seen(UEV_GAME_STAGE_STARTED), 1); // the frame after the stage was built
}

TEST_F(EndlessTest, AnAwardStageLaunchesTheAwardFlight) {
    ValueMap table = everyStage({Value(stage(1, 1, texts({kA})))});
    table["2"] = Value(ValueVector{Value(stage(1, 1, texts({kB}), "award"))});
    ASSERT_NE(make(endlessDesc(table)), nullptr);
    climbToNextStage();
    EXPECT_TRUE(world->isAwardStage());
    EXPECT_TRUE(world->isAwardLevel());
    EXPECT_EQ(player->getPlayerStateType(), PS_AWARD_SPRINT);
    EXPECT_EQ(standIns[PS_SPRINT]->enters, 0);
    climbToNextStage();
    EXPECT_FALSE(world->isAwardLevel());
    EXPECT_EQ(player->getPlayerStateType(), PS_SPRINT);
}

TEST_F(EndlessTest, StagesWithoutEntriesOrWithoutAnOpenOneBuildNothing) {
    // Stage 2 has no entry at all (as a table that lacks it), stage 3 only a closed chapter.
    ValueMap table{{"1", Value(ValueVector{Value(stage(1, 1, texts({kA})))})},
                   {"3", Value(ValueVector{Value(stage(2, 1, texts({kB})))})}};
    ASSERT_NE(make(endlessDesc(table)), nullptr);
    climbToNextStage();
    // Nothing built, but the player is launched all the same; the stage ends where it stood.
    EXPECT_EQ(world->getStageNum(), 2);
    EXPECT_TRUE(world->getMapLayer(1)->getSections().empty());
    EXPECT_EQ(standIns[PS_SPRINT]->enters, 1);
    climbToNextStage();
    EXPECT_EQ(world->getStageNum(), 3);
    EXPECT_TRUE(world->getMapLayer(1)->getSections().empty());
    EXPECT_EQ(player->getPlayerStateType(), PS_CHANGE_ENDLESS_STAGE); // no sprint without a stage
    EXPECT_EQ(standIns[PS_SPRINT]->enters, 1);

    // A map without its tables builds a world with no stage at all.
    ValueMap bare = endlessDesc({});
    bare.erase("randSectionPathInfo");
    bare.erase("bgInfo");
    ASSERT_NE(make(bare), nullptr);
    EXPECT_TRUE(world->getStageSections().empty());
    EXPECT_EQ(world->getNextStageHeight(), std::numeric_limits<float>::max());
}

TEST_F(EndlessTest, TheBackgroundIsInstalledOnceNotOnEveryResume) {
    ASSERT_NE(make(endlessDesc(everyStage({Value(stage(1, 1, texts({kA})))}))), nullptr);
    vexa::Camera* camera = scene->getDefaultCamera();
    ASSERT_NE(camera->getChildByName("mapBg"), nullptr);
    // Taken away: a pause and a resume must not bring it back.
    camera->removeChildByName("mapBg");
    world->pause();
    world->resume();
    EXPECT_EQ(camera->getChildByName("mapBg"), nullptr);
    // A stage built while the level is on stage installs its background at once.
    climbToNextStage();
    vexa::Node* second = camera->getChildByName("mapBg");
    ASSERT_NE(second, nullptr);
    world->pause();
    world->resume();
    EXPECT_EQ(camera->getChildByName("mapBg"), second);
    int backgrounds = 0;
    for (vexa::Node* child : camera->getChildren())
        backgrounds += child->getName() == "mapBg";
    EXPECT_EQ(backgrounds, 1);
}

TEST_F(EndlessTest, ASeededRunBuildsTheSameStagesTwice) {
    openChapters(3);
    ValueVector entries;
    for (int c = 1; c <= 3; ++c)
        entries.push_back(Value(stage(
            c, 2,
            Value(ValueVector{Value(kA), Value(kB), Value(kC), door(1, 2, kD, kE), door(2, 1, kE, kD)}))));
    auto run = [&] {
        vexa::Random::getInstance().setSeed(42);
        make(endlessDesc(everyStage(entries)));
        std::vector<std::string> log;
        for (int i = 0; i < 7; ++i) {
            std::string line =
                std::to_string(world->getStageNum()) + ":" + std::to_string(world->getCurChapter());
            for (const auto& s : world->getStageSections())
                line += " " + s.section->getRenderNode()->getName() + "@" +
                        std::to_string(CMapLayer::getInMapLayer(s.section.get())->getLayerNo());
            log.push_back(line);
            climbToNextStage();
        }
        discard();
        return log;
    };
    const auto first = run();
    EXPECT_EQ(run(), first);
}

TEST_F(EndlessTest, TheChapterBonusRaisesTheScore) {
    openChapters(4);
    struct Case {
        int chapter;
        int gained; // for changeManifestationScore(3)
    } cases[] = {{1, 3}, {2, 3}, {3, 4}, {4, 6}};
    for (const Case& c : cases) {
        ASSERT_NE(make(endlessDesc(everyStage({Value(stage(c.chapter, 1, texts({kA})))}))), nullptr);
        const float before = world->getManifestationScoreValue();
        world->changeManifestationScore(3);
        EXPECT_FLOAT_EQ(world->getManifestationScoreValue() - before, static_cast<float>(c.gained))
            << "chapter " << c.chapter;
        discard();
    }
}

TEST_F(EndlessTest, TheClosingSprintNeedsTheChosenItemAndComesOnce) {
    ASSERT_NE(make(endlessDesc(everyStage({Value(stage(1, 1, texts({kA})))}))), nullptr);
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    world->changeGameState(EGS_LOST);
    EXPECT_FALSE(world->endSprint()); // not chosen
    record->addSelectItem(GIT_END_SPRINT);
    record->changeItemNum(GIT_END_SPRINT, 0);
    EXPECT_FALSE(world->endSprint()); // chosen, none in stock
    record->changeItemNum(GIT_END_SPRINT, 2);
    EXPECT_TRUE(world->endSprint());
    EXPECT_EQ(world->getGameState(), EGS_PLAYING);
    EXPECT_EQ(player->getPlayerStateType(), PS_DEAD_SPRINT);
    EXPECT_EQ(record->getItemNum(GIT_END_SPRINT), 1);
    EXPECT_TRUE(world->isEndSprintUsed());
    EXPECT_FALSE(world->endSprint());
    EXPECT_EQ(record->getItemNum(GIT_END_SPRINT), 1);

    // Reaching the top of the stage in the closing sprint ends it and asks for no stage change.
    player->getRenderNode()->setPositionY(world->getNextStageHeight());
    world->update(1.0f / 30);
    EXPECT_EQ(player->getPlayerStateType(), PS_DEAD);
    EXPECT_EQ(world->getStageNum(), 1);
    EXPECT_EQ(world->getStageCount(), 1);
    // A dead player asks for nothing.
    world->update(1.0f / 30);
    EXPECT_EQ(world->getStageNum(), 1);
    EXPECT_EQ(world->getStageCount(), 1);
}

TEST_F(EndlessTest, ABossStageBringsItsBossOnTheNextFrame) {
    ValueMap boss = stage(1, 1, texts({kA}), "boss");
    boss["boss"] = Value(ValueMap{{"bossType", Value(1)},
                                  {"initPos", Value(ValueMap{{"x", Value(300.0f)}, {"y", Value(700.0f)}})}});
    ValueMap table = everyStage({Value(stage(1, 1, texts({kA})))});
    table["2"] = Value(ValueVector{Value(boss)});
    ASSERT_NE(make(endlessDesc(table)), nullptr);
    ValueMap asked;
    CGameWorldObject* made = nullptr;
    world->setBossFactoryForTest([&](const ValueMap& desc) {
        asked = desc;
        made = Probe::create(nullptr); // autoreleased, as the monster manager's bosses are
        return made;
    });
    world->getRootNode()->setPositionY(-1500.0f); // the view has climbed 1500 px
    player->getRenderNode()->setPositionY(world->getNextStageHeight());
    world->update(1.0f / 30);
    const float climbed = world->getCurMapHeight();
    CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_BUILD_NEXT_STAGE));
    step(1); // the stage is built, the boss made: this frame's pool lets go of it
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(world->isBossStage());
    const ValueMap& at = vexa::valueForKey(asked, "initPos").asValueMap();
    EXPECT_FLOAT_EQ(vexa::valueForKey(at, "y").asFloat(), 700.0f + climbed);
    EXPECT_FLOAT_EQ(vexa::valueForKey(at, "x").asFloat(), 300.0f);
    step(1); // the queued task held it and adds it now
    const auto& objects = world->getMapLayer(world->getCurMapLayerNo())->getLayerObjects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.front(), made);
    EXPECT_EQ(made->getGameWorld(), world);
}
