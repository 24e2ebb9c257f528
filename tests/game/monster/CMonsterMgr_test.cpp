// The monster kinds' table and the manager that reads it: keywords, what a layout node makes,
// bosses from their descriptions, the parameter text, and the shipped skeletons against their
// rows. Also the world's side: a section's monsters, its reset, and a level whose boss makes none.
#include "game/monster/CMonsterBomb.h"
#include "game/monster/MonsterKinds.h"
#include "game/monster/walkers/CMonsterMoveOnPedal.h"
#include "game/world/CGameObjectMgr.h"
#include "game/monster/MonsterFixture.h"

#include "engine/anim/SkeletonData.h"

#include <gtest/gtest.h>

#include <set>

using namespace monstertest;

namespace {

class MonsterMgrTest : public MonsterFixture {};

} // namespace

TEST_F(MonsterMgrTest, EveryKeywordNamesItsKindAndOnlyExactTextIsAMonster) {
    CMonsterMgr* mgr = CMonsterMgr::getInstance();
    std::set<std::string> keywords;
    for (const MonsterKind& kind : getMonsterKinds()) {
        if (!kind.keyword) continue;
        SCOPED_TRACE(kind.keyword);
        EXPECT_TRUE(keywords.insert(kind.keyword).second) << "a keyword twice";
        vexa::Node* node = monsterNode(kind.keyword, Vec2());
        EXPECT_EQ(mgr->getMonsterType(node), kind.type);
        EXPECT_EQ(CGameObjectMgr::getInstance()->getObjectType(node), OT_MONSTER);
        // No keyword of a block is one of a monster (the object manager tests blocks first).
        EXPECT_EQ(findMapBlockKindOfKeyword(kind.keyword), nullptr);
    }
    struct Case {
        const char* text;
        MONSTER_TYPE type;
    } cases[] = {
        {"monsterMove", MT_MOVE_ON_PEDAL},
        {"MonsterMove", MT_NONE},
        {"monstermove", MT_NONE},
        {"monsterMove ", MT_NONE},
        {"", MT_NONE},
        {"pedal", MT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mgr->getMonsterType(monsterNode(c.text, Vec2())), c.type);
    }
    // The keyword must be on the child named "root".
    vexa::Node* bare = vexa::Node::create();
    setCustomProperty(bare, "monsterMove");
    EXPECT_EQ(mgr->getMonsterType(bare), MT_NONE);
}

TEST_F(MonsterMgrTest, LayoutNodesMakeTheirKindsAndBossesComeOnlyFromDescriptions) {
    CMonsterMgr* mgr = CMonsterMgr::getInstance();
    vexa::RefPtr<CMonster> walker(mgr->createMonster(monsterNode("monsterMove", Vec2())));
    ASSERT_TRUE(walker);
    EXPECT_EQ(walker->getMonsterType(), MT_MOVE_ON_PEDAL);
    EXPECT_NE(dynamic_cast<CMonsterMoveOnPedal*>(walker.get()), nullptr);
    EXPECT_EQ(walker->getObjectType(), OT_MONSTER);
    // Recognised, but never made from a layout; and a type no layout names.
    vexa::Node* boss = monsterNode("monsterBoss", Vec2());
    EXPECT_EQ(mgr->getMonsterType(boss), MT_BOSS);
    EXPECT_EQ(mgr->createMonster(boss), nullptr);
    EXPECT_EQ(mgr->createMonster(MT_BOSS_2, monsterNode("monsterMove", Vec2())), nullptr);
    // A cabrite without its perception box cannot be built.
    EXPECT_EQ(mgr->createMonster(monsterNode("monsterMechanicalCabrite", Vec2())), nullptr);
    EXPECT_NE(mgr->createMonster(cabriteNode(Vec2())), nullptr);

    // Bosses: a description without "bossType", with one of no boss, or whose skeleton lacks the
    // hit areas makes none.
    for (const ValueMap& desc :
         {ValueMap{}, ValueMap{{"bossType", Value(4)}}, ValueMap{{"bossType", Value("1")}},
          ValueMap{{"bossType", Value(3)},
                   {"jsonPath", Value("monster/enemy_1.json")},
                   {"atlasPath", Value("monster/enemy_1.atlas")}}})
        EXPECT_EQ(mgr->createBoss(desc), nullptr);
}

TEST_F(MonsterMgrTest, ParametersFollowTheBlocksRule) {
    using P = CMonster::MonsterParams;
    struct Case {
        const char* text;
        P want;
    } cases[] = {
        {"p-NEEDHINT:1", {{"NEEDHINT", "1"}}},
        {"p-moveTime:4,moveTime:9", {{"moveTime", "4"}}},
        {"p-a:1:2,b", {{"a", "1"}}},
        {"p-", {}},
        {"NEEDHINT:1", {}},
        {"p", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CMonster::parseMonsterParam(std::string(c.text)), c.want);
    }
    EXPECT_TRUE(CMonster::parseMonsterParam(static_cast<const vexa::Node*>(nullptr)).empty());
}

TEST_F(MonsterMgrTest, EveryShippedSkeletonHasWhatItsClassPlays) {
    for (const MonsterKind& kind : getMonsterKinds()) {
        if (!kind.skeletonJson) continue;
        SCOPED_TRACE(kind.className);
        std::string error;
        std::shared_ptr<const vexa::SkeletonData> data =
            vexa::SkeletonData::loadFromFiles(kind.skeletonJson, kind.skeletonAtlas, 1.0f, &error);
        ASSERT_TRUE(data) << error;
        EXPECT_EQ(findMissingSkeletonPart(kind, *data), "");
    }
}

TEST_F(MonsterMgrTest, ASectionKeepsResetsAndLetsGoOfItsMonsters) {
    vexa::Node* pedal = pedalAt(Vec2(324, 200));
    vexa::Node* walkerNode = monsterNode("monsterMove", Vec2(324, 220));
    vexa::Node* bombNode = monsterNode("monsterBomb", Vec2(100, 600));
    vexa::Node* scenery = vexa::Node::create();
    CMapSection* s = place({pedal, walkerNode, scenery, bombNode});
    ASSERT_EQ(s->getMonsters().size(), 2u);
    EXPECT_EQ(s->getObjects().size(), 3u); // the pedal and the two monsters
    auto* walker = monsterOf<CMonsterMoveOnPedal>(s, walkerNode);
    auto* bomb = monsterOf<CMonsterBomb>(s, bombNode);
    ASSERT_TRUE(walker && bomb);
    EXPECT_EQ(walker->getGameWorld(), world.get());

    // Both walk and fall; the reset puts them back where the layout has them.
    ASSERT_TRUE(stepUntil([&] { return walker->getPedalsUnderfootCount() > 0; }));
    step(30);
    EXPECT_NE(walkerNode->getPositionX(), 324.0f);
    EXPECT_LT(bombNode->getPositionY(), 600.0f);
    s->reset();
    EXPECT_EQ(walkerNode->getPosition(), Vec2(324, 220));
    EXPECT_EQ(bombNode->getPosition(), Vec2(100, 600));
    EXPECT_EQ(walker->getWalkDirection(), 0.0f);

    // A monster that leaves a story world leaves its section's list.
    world->removeGameObject(bomb, -1);
    EXPECT_EQ(s->getMonsters().size(), 1u);
    EXPECT_FALSE(bomb->isInGameWorld());
}

TEST_F(MonsterMgrTest, ALevelWhoseBossMakesNoneLoadsWithoutABossAndOneThatMakesOneHasIt) {
    struct Case {
        ValueMap boss;
        std::size_t objects;
    } cases[] = {
        {ValueMap{{"jsonPath", Value("monster/enemy_1.json")}}, 0u}, // no "bossType"
        {ValueMap{{"bossType", Value(1)},
                  {"jsonPath", Value("monster/enemy_1.json")},
                  {"atlasPath", Value("monster/enemy_1.atlas")}},
         0u}, // no hit areas: nothing, not a null, joins the layer
        {ValueMap{{"bossType", Value(1)}}, 1u},
    };
    for (const Case& c : cases) {
        ValueMap desc = levelDesc();
        desc["boss"] = Value(c.boss);
        vexa::RefPtr<CGameWorld> w(CGameWorldMgr::getInstance()->newGameWorldWithDesc(desc));
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->hasBoss());
        const auto& objects = w->getMapLayer(1)->getLayerObjects();
        ASSERT_EQ(objects.size(), c.objects);
        for (CGameWorldObject* o : objects)
            EXPECT_NE(o, nullptr);
        w->end();
    }
}

TEST_F(MonsterMgrTest, TheGlowwormLevelHoldsEveryKindAndIsWonByItsGlowworms) {
    world->end();
    world.reset(CGameWorldMgr::getInstance()->newGameWorld("map/level_1-4.gmap"));
    ASSERT_TRUE(world);
    scene->addChild(world->getRootNode());
    world->start();
    std::map<MONSTER_TYPE, int> kinds;
    for (CMapSection* s : world->getMapLayer(1)->getSections())
        for (CMonster* m : s->getMonsters())
            ++kinds[m->getMonsterType()];
    for (MONSTER_TYPE t : {MT_MOVE_ON_PEDAL, MT_BOMB, MT_GLOWWORM, MT_MECHANICAL_FLY, MT_MECHANICAL_CABRITE})
        EXPECT_GT(kinds[t], 0) << t;
    EXPECT_GE(kinds[MT_GLOWWORM], 8); // room to miss a few of the six it asks for
    step(2);
    ASSERT_EQ(world->getGameState(), EGS_PLAYING);
    world->getPlayer()->changeGlowwormNum(5);
    step(2);
    EXPECT_EQ(world->getGameState(), EGS_PLAYING);
    world->getPlayer()->changeGlowwormNum(1);
    step(2);
    EXPECT_EQ(world->getGameState(), EGS_WON);
}
