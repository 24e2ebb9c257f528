// The bosses made from their descriptions with the shipped skeletons, in a running world whose
// player journals what reaches it: when they are released and arrive, the first boss's hover,
// rise, attack and death, the bottom-edge bosses' climb, pinning and shots, their bullets and
// thrown thorn balls, hurting the player, and the time freeze.
#include "tests/game/monster/MonsterFixture.h"

#include "game/app/UserEventCodes.h"
#include "game/map/CMapLayer.h"
#include "game/map/hazards/CBlock_thornBall.h"
#include "game/monster/MonsterKinds.h"
#include "game/monster/bosses/CGameObject_bossBullet.h"
#include "game/monster/bosses/CGameObject_bossBullet2.h"
#include "game/monster/bosses/CMonsterBoss.h"
#include "game/monster/bosses/CMonsterBoss_2.h"
#include "game/monster/bosses/CMonsterBoss_3.h"
#include "game/record/CGameRecordDataMgr.h"

#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsShapePolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace monstertest;

namespace {

// Fixture of the boss runs. It journals the codes sent on the UEC_MONSTER channel and keeps its
// own reference to the latest boss, so a test can still ask that boss about its state after the
// world has let it go.
class BossTest : public MonsterFixture {
protected:
    // The base set-up comes first, since the rest builds on what it prepares. The fixed seed makes
    // the random hover times and throws repeat from run to run; the ranges checked below still
    // hold whatever is drawn.
    void SetUp() override {
        MonsterFixture::SetUp();
        vexa::Random::getInstance().setSeed(7);
        CEventMgr::getInstance()->registerEventLse(UEC_MONSTER, [this](USER_EVENTDATA e) {
            bossEvents.push_back(e.getEventCodeInt());
            return false;
        });
        // The record says the third boss's hint was shown: no guide stops these runs.
        CGameRecordDataMgr::getInstance()->setBoolForKey("block_monsterBoss_haha_666", false);
    }
    // The boss reference is dropped before the base class takes its part down, so this fixture
    // does not keep a boss alive past that point.
    void TearDown() override {
        boss.reset();
        MonsterFixture::TearDown();
    }
    // Writes the type and the start position into a copy of extra. These two keys win over the
    // same keys in extra, while others pass through, which is how a case swaps the skeleton paths
    // or sets a delay.
    static ValueMap desc(int type, float x, float y, ValueMap extra = {}) {
        extra["bossType"] = Value(type);
        extra["initPos"] = Value(ValueMap{{"x", Value(x)}, {"y", Value(y)}});
        return extra;
    }
    /** A boss of desc in layer 1. */
    template <class T>
    T* add(const ValueMap& d) {
        CMonster* made = CMonsterMgr::getInstance()->createBoss(d);
        EXPECT_NE(made, nullptr);
        // The reference is taken before the world gets the boss and replaces the one from an
        // earlier call, so a test that needs two bosses at once has to hold the first itself.
        boss.reset(made);
        world->addGameObject(made, 1);
        // The cast gives null when the description made another class than T; the callers assert
        // on it before they use the pointer.
        return dynamic_cast<T*>(made);
    }
    /** Releases a story boss as the start countdown does (its pointer data). */
    static void startCountdown() {
        // Static, so the address put into the event stays valid after this call. What counts is
        // that the data is a pointer: a countdown event carrying a number leaves the boss waiting.
        static int someState = 0;
        CEventMgr::getInstance()->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, UEV_GAME_COUNTDOWN, Value(static_cast<void*>(&someState))));
    }
    // Counts one code over everything journaled so far. A test that runs several passes has to
    // clear bossEvents between them, or the earlier passes count too.
    int bossSaid(int code) const {
        int n = 0;
        for (int c : bossEvents)
            n += c == code;
        return n;
    }
    /** Objects of layer 1 of class T. */
    template <class T>
    std::vector<T*> layerObjects() const {
        // The pointers are not owned. A caller that keeps them over steps in which an object may
        // leave the layer needs references of its own.
        std::vector<T*> out;
        for (CGameWorldObject* o : world->getMapLayer(1)->getLayerObjects())
            if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
        return out;
    }
    float screenY(const vexa::Node* n) const { return CMonster::getScreenPosition(n).y; }

    vexa::RefPtr<CMonster> boss;
    // Codes in the order they arrived, whichever boss sent them.
    std::vector<int> bossEvents;
};

} // namespace

TEST_F(BossTest, EachBossTypeMakesItsClassWithTheFiveHitAreasAndOtherDescriptionsMakeNone) {
    struct Case {
        int type;
        MONSTER_TYPE expected;
    } cases[] = {{1, MT_BOSS}, {2, MT_BOSS_2}, {3, MT_BOSS_3}};
    for (const Case& c : cases) {
        // These bosses are never added to a layer, so what is checked is the state that creation
        // alone leaves. The reference ends with each pass.
        vexa::RefPtr<CMonster> made(CMonsterMgr::getInstance()->createBoss(desc(c.type, 324, 500)));
        ASSERT_TRUE(made) << c.type;
        EXPECT_EQ(made->getMonsterType(), c.expected);
        EXPECT_EQ(made->getRenderNode()->getLocalZOrder(), 4940);
        EXPECT_EQ(made->getRenderNode()->getPosition(), Vec2(324, 500));
        auto* b = dynamic_cast<CMonsterBossBase*>(made.get());
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isWaiting());
        EXPECT_EQ(b->getCurState(), CMonsterBossBase::kNoState)
            << "state 1 is requested, entered on the first step";
        vexa::PhysicsBody* body = made->getPhyBody();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isDynamic());
        // Five shapes in all, and each of the five different tags below is found, so the body
        // carries no shape beyond these.
        EXPECT_EQ(body->getShapes().size(), 5u);
        for (int tag : {9, 10, 56, 2, 1}) {
            vexa::PhysicsShape* s = body->getShape(tag);
            ASSERT_NE(s, nullptr) << tag;
            EXPECT_EQ(s->getCategoryBitmask(), 4);
            EXPECT_EQ(s->getCollisionBitmask(), 8);
            // As bits, 10 is 8 + 2: contacts are reported for the category the shape collides with
            // and for one more that it passes through.
            EXPECT_EQ(s->getContactTestBitmask(), 10);
        }
    }
    // Not a boss: an unknown type, no type; a skeleton without the hit areas.
    for (const ValueMap& bad :
         {desc(4, 0, 0), desc(0, 0, 0), ValueMap{{"initPos", Value(ValueMap{})}},
          desc(1, 0, 0,
               {{"jsonPath", Value("monster/enemy_1.json")}, {"atlasPath", Value("monster/enemy_1.atlas")}})})
        EXPECT_EQ(CMonsterMgr::getInstance()->createBoss(bad), nullptr);
}

// Walks the table of boss kinds, so a kind added there is checked with no change here. The
// loader's error text goes into the failure message, and an empty answer from the search means
// that no part is lacking.
TEST_F(BossTest, TheShippedBossSkeletonsHaveEveryPartTheirClassesUse) {
    for (const MonsterBossKind& kind : getMonsterBossKinds()) {
        std::string error;
        auto data = vexa::SkeletonData::loadFromFiles(kind.skeletonJson, kind.skeletonAtlas, 1.0f, &error);
        ASSERT_TRUE(data) << kind.skeletonJson << ": " << error;
        EXPECT_EQ(findMissingBossSkeletonPart(kind, *data), "") << kind.className;
    }
}

// Three conditions hold a story boss back: the countdown, its delay and the player's height. The
// height is met from the start here, so the two others can be seen one at a time.
TEST_F(BossTest, AStoryBossWaitsForTheStartCountdownThenForItsDelayAndTheHeight) {
    auto* b = add<CMonsterBoss>(desc(1, 324, 300, {{"delayTime", Value(2.0f)}}));
    ASSERT_NE(b, nullptr);
    playerAt(Vec2(324, 2000));
    step(60);
    EXPECT_EQ(b->getCurState(), CMonsterBoss::STATE_WAIT) << "high enough, but not released";
    // The resume countdown's numbers do not release it.
    CEventMgr::getInstance()->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, UEV_GAME_COUNTDOWN, Value(3)));
    step(10);
    EXPECT_TRUE(b->isWaiting());
    startCountdown();
    EXPECT_FALSE(b->isWaiting());
    int frames = 0;
    // Counts the steps from the release to the end of the wait. A step is 1/30 s, so 2 s are 60
    // steps; the bounds 59 and 62 leave room for rounding and for the step that changes the state.
    // The cap of 200 turns a boss that never comes into a failure instead of a hang.
    while (b->getCurState() == CMonsterBoss::STATE_WAIT && frames < 200) {
        step();
        ++frames;
    }
    EXPECT_GE(frames, 59) << "not before its 2 s delay";
    EXPECT_LE(frames, 62);
    // The first boss goes from the wait straight into its hover; the bottom-edge bosses have an
    // entering state in between.
    EXPECT_EQ(b->getCurState(), CMonsterBoss::STATE_HOVER);
    EXPECT_EQ(bossSaid(UEV_MONSTER_BOSS_ARRIVED), 1);
}

// The endless world spares the boss only the countdown. In both worlds it stays in STATE_WAIT
// while the player is at 1400 and enters within two steps once the player is at 1600.
TEST_F(BossTest, WithoutAnEntryHeightTheBossComesOnceThePlayerIsAbove1500AndAtOnceInTheEndlessWorld) {
    for (bool endless : {false, true}) {
        useWorld(endless);
        // Cleared for each pass, so that the single arrival expected below belongs to this pass.
        bossEvents.clear();
        auto* b = add<CMonsterBoss_2>(desc(2, 324, -400));
        ASSERT_NE(b, nullptr);
        // A story boss is made waiting and needs the countdown; in the endless world it is
        // released from the moment it is added.
        EXPECT_EQ(b->isWaiting(), !endless);
        if (!endless) startCountdown();
        playerAt(Vec2(324, 1400));
        holdPlayerStart(world.get());
        step(20);
        EXPECT_EQ(b->getCurState(), CMonsterBossShooter::STATE_WAIT) << endless;
        playerAt(Vec2(324, 1600));
        step(2);
        EXPECT_EQ(b->getCurState(), CMonsterBossShooter::STATE_ENTER) << endless;
        EXPECT_EQ(bossSaid(UEV_MONSTER_BOSS_ARRIVED), 1);
        // Taken out before the next pass sets up its world; the fixture's own reference lasts
        // until the next add.
        world->removeGameObject(b, -1);
        step();
    }
}

TEST_F(BossTest, TheFirstBossHoversRisesAboveThePlayerStrikesAndHoversAgainOnItsSeededRhythm) {
    auto* b = add<CMonsterBoss>(desc(1, 100, 300, {{"enterPlayerHeight", Value(200.0f)}}));
    ASSERT_NE(b, nullptr);
    startCountdown();
    // The player is above the entry height of 200 and to the right of the boss at x 100. The side
    // decides both the direction of the drift and the arm that strikes.
    playerAt(Vec2(400, 600));
    step(2);
    ASSERT_EQ(b->getCurState(), CMonsterBoss::STATE_HOVER);
    EXPECT_EQ(b->getCurAnimationName(), "relax");
    // The hover lasts 10 to 15 s. Up to two steps, 2/30 = 1/15 s, may already have run off it,
    // hence the lower bound. The wait for the rise below allows 16 s, more than the longest hover.
    const float hover = b->getHoverTimeLeft();
    EXPECT_GE(hover, 10.0f - 1.0f / 15);
    EXPECT_LT(hover, 15.0f);
    // It drifts toward the player at 75 px/s.
    const float x0 = b->getRenderNode()->getPositionX();
    step(30);
    // Thirty steps are one second, so 75 px. The 3 px of tolerance cover one step's movement, 75 /
    // 30 = 2.5 px.
    EXPECT_NEAR(b->getRenderNode()->getPositionX() - x0, 75.0f, 3.0f);
    // The hover ends on its timer; then it rises to just above the player.
    ASSERT_TRUE(stepUntil([&] { return b->getCurState() == CMonsterBoss::STATE_RISE; }, 30 * 16));
    EXPECT_EQ(b->getCurAnimationName(), "move");
    ASSERT_TRUE(b->hasRiseTarget());
    // The target lies 10 to 350 px above the player: with the player at y 600 it would be between
    // 610 and 950. The half pixel allows for rounding.
    EXPECT_GE(b->getRiseTargetY(), b->getPlayerGameWorldPos().y + 10.0f - 0.5f);
    EXPECT_LT(b->getRiseTargetY(), b->getPlayerGameWorldPos().y + 350.0f + 0.5f);
    const float y0 = b->getRenderNode()->getPositionY();
    // 25 steps are about 0.83 s, still inside the second that the boss waits before it climbs.
    step(25);
    EXPECT_NEAR(b->getRenderNode()->getPositionY(), y0, 1e-3) << "it starts climbing after a second";
    ASSERT_TRUE(stepUntil([&] { return b->getCurState() == CMonsterBoss::STATE_ATTACK; }, 90));
    // The boss may begin its attack a little short of the target height; up to 34 px are accepted.
    EXPECT_GE(b->getBossGameWorldPos().y, b->getRiseTargetY() - 34.0f);
    // The player is to its right: the right arm strikes.
    step(2);
    EXPECT_EQ(b->getCurAnimationName(), "attack_1");
    ASSERT_TRUE(stepUntil([&] { return b->getCurState() == CMonsterBoss::STATE_HOVER; }, 30 * 6));
    EXPECT_GE(b->getStateTime(), 0.0f);
}

TEST_F(BossTest, AFrozenBossStandsStillYetHurtsAndTheFirstBossStillReportsTheScreenEdge) {
    auto* b = add<CMonsterBoss>(desc(1, 324, 600, {{"enterPlayerHeight", Value(0.0f)}}));
    ASSERT_NE(b, nullptr);
    startCountdown();
    // Above the entry height of 0 but 500 px below the boss, so the boss arrives without touching
    // the player.
    playerAt(Vec2(324, 100));
    step(2);
    ASSERT_EQ(b->getCurState(), CMonsterBoss::STATE_HOVER);
    freeze(true);
    // Timer and position are noted after the freeze begins, so the equalities below show that
    // neither moves during 30 frozen steps.
    const float left = b->getHoverTimeLeft();
    const Vec2 at = b->getRenderNode()->getPosition();
    playerAt(Vec2(324, 700)); // onto the boss's body
    step(30);
    EXPECT_FLOAT_EQ(b->getHoverTimeLeft(), left);
    EXPECT_EQ(b->getRenderNode()->getPosition(), at);
    EXPECT_GE(heard("playerHurt"), 1) << "a frozen boss still hurts";
    // Moved below the screen and back while frozen: the HUD still hears of it.
    b->getRenderNode()->setPositionY(b->getRenderNode()->getPositionY() - 2000.0f);
    // The node was moved by hand, so the boss notices the crossing only in its own tick; this step
    // shows that the edge check still runs during a freeze.
    step();
    EXPECT_EQ(bossSaid(UEV_MONSTER_BOSS_BELOW), 1);
    EXPECT_TRUE(b->isBelowScreen());
    b->getRenderNode()->setPositionY(at.y);
    step();
    EXPECT_EQ(bossSaid(UEV_MONSTER_BOSS_BACK), 1);
    freeze(false);
    // Ending the freeze has to leave the skeleton at normal speed, or the boss would move on with
    // a wrong animation.
    EXPECT_FLOAT_EQ(b->getSkeleton()->getTimeScale(), 1.0f);
}

TEST_F(BossTest, TheFirstBossDiesWhenTheLevelIsWonSinksAndLeavesOncePlayerIsFarAbove) {
    auto* b = add<CMonsterBoss>(desc(1, 324, 400, {{"enterPlayerHeight", Value(0.0f)}}));
    ASSERT_NE(b, nullptr);
    startCountdown();
    playerAt(Vec2(324, 100));
    step(2);
    ASSERT_EQ(b->getCurState(), CMonsterBoss::STATE_HOVER);
    // A won world ticks no more; the boss's own ticks go on as its layer would give them.
    world->changeGameState(EGS_WON);
    // Calls the boss's tick directly, in place of the stopped world. It does not advance the
    // skeleton, so animations need an update of their own.
    auto tick = [&](int n) {
        for (int i = 0; i < n; ++i)
            b->userTick(1.0f / 30);
    };
    tick(1);
    EXPECT_TRUE(b->isDead());
    EXPECT_EQ(bossSaid(UEV_MONSTER_BOSS_DIED), 1);
    // With its body disabled the dying boss makes no more contacts, so it cannot hurt the player
    // while it sinks.
    EXPECT_FALSE(b->getPhyBody()->isEnabled());
    EXPECT_EQ(b->getCurAnimationName(), "dead");
    // "down" follows when "dead" has played out, so the skeleton is advanced by hand before each
    // tick. The cap of 60 rounds is two seconds of animation.
    for (int i = 0; i < 60 && b->getCurAnimationName() != "down"; ++i) {
        b->getSkeleton()->update(1.0f / 30);
        tick(1);
    }
    ASSERT_EQ(b->getCurAnimationName(), "down");
    const float y = b->getRenderNode()->getPositionY();
    // 15 ticks of 1/30 s are half a second, and at 200 px/s that is the 100 px expected below.
    tick(15);
    EXPECT_NEAR(b->getRenderNode()->getPositionY(), y - 100.0f, 1.0f) << "it sinks at 200 px/s";
    EXPECT_TRUE(b->isInGameWorld());
    // 1300 px above the boss is far enough for it to leave on the next tick. The fixture's
    // reference keeps it readable afterwards.
    playerAt(Vec2(324, b->getRenderNode()->getPositionY() + 1300.0f));
    tick(1);
    EXPECT_FALSE(b->isInGameWorld());
}

TEST_F(BossTest, TheSecondBossClimbsToTheScreenBottomStaysPinnedAndShootsBulletsThatFlyUpAndGo) {
    useWorld(true);
    auto* b = add<CMonsterBoss_2>(desc(2, 324, -600, {{"enterPlayerHeight", Value(0.0f)}}));
    ASSERT_NE(b, nullptr);
    playerAt(Vec2(324, 500));
    ASSERT_TRUE(stepUntil([&] { return b->getCurState() == CMonsterBossShooter::STATE_HOVER; }, 60));
    // The climb may end up to 5 px off the screen bottom; once the boss is pinned during the
    // attack, 1 px is the limit.
    EXPECT_NEAR(screenY(b->getRenderNode()), 0.0f, 5.0f);
    ASSERT_NE(b->getAlert(), nullptr);
    EXPECT_EQ(b->getAlert()->getPosition(), Vec2(0, 185));
    // Attack: two waves of shots, then back to the hover, pinned all the while.
    ASSERT_TRUE(stepUntil([&] { return b->getCurState() == CMonsterBossShooter::STATE_ATTACK; }, 30 * 16));
    // The player climbs meanwhile: the view scrolls and the boss keeps to the screen bottom.
    movePlayer(Vec2(0, 4));
    std::map<CGameWorldObject*, vexa::RefPtr<CGameWorldObject>> shots; // held: no address is reused
    // Ends when the attack does, or after 12 s, in which case the state check after the loop
    // fails.
    for (int i = 0; i < 30 * 12 && b->getCurState() == CMonsterBossShooter::STATE_ATTACK; ++i) {
        step();
        EXPECT_NEAR(screenY(b->getRenderNode()), 0.0f, 1.0f);
        // A shot is seen again in each step it lives; emplace leaves an existing key alone, so it
        // counts once. Bullets and balls go into the same map because either may be fired.
        for (CGameObject_bossBullet* o : layerObjects<CGameObject_bossBullet>())
            shots.emplace(o, vexa::RefPtr<CGameWorldObject>(o));
        for (CBlock_thornBall* o : layerObjects<CBlock_thornBall>())
            shots.emplace(o, vexa::RefPtr<CGameWorldObject>(o));
    }
    EXPECT_EQ(b->getCurState(), CMonsterBossShooter::STATE_HOVER);
    EXPECT_EQ(shots.size(), 4u) << "two waves of two shots, bullets or balls";
    // Bullets fly up at 1000 px/s and leave once 3000 px above the player.
    ASSERT_TRUE(stepUntil([&] { return layerObjects<CGameObject_bossBullet>().empty(); }, 30 * 5));
}

TEST_F(BossTest, ABulletHurtsEveryShapeItTouchesFliesOnAndLeavesFarAboveThePlayer) {
    useWorld(true);
    vexa::RefPtr<CGameObject_bossBullet> bullet(CGameObject_bossBullet::create(""));
    ASSERT_TRUE(bullet);
    EXPECT_EQ(bullet->getSpeed(), Vec2(0, 1000));
    bullet->getRenderNode()->setPosition(Vec2(324, 300));
    // Put into the layer directly, so the flight is checked without a boss and its timing.
    world->getMapLayer(1)->addGameObject(bullet.get());
    playerAt(Vec2(324, 420));
    holdPlayerStart(world.get());
    step(8);
    // One or more, because each shape of the player that is touched can report a hurt.
    EXPECT_GE(heard("playerHurt"), 1);
    // At 33.3 px a step the bullet passes the player's height of 420 within four steps and is at
    // about 566.7 after eight, so the hit neither stops nor slows it.
    EXPECT_NEAR(bullet->getRenderNode()->getPositionY(), 300.0f + 1000.0f * 8 / 30, 1.0f) << "it flies on";
    ASSERT_TRUE(stepUntil([&] { return !bullet->isInGameWorld(); }, 30 * 5));
    EXPECT_TRUE(bullet->isGone());
    // The bullet goes once it is more than 3000 px above the player. The 40 px of slack are a
    // little more than the 33.3 px it flies in a step.
    EXPECT_GT(screenY(bullet->getRenderNode()), screenY(playerNode()) + 3000.0f - 40.0f);
    // The third boss's bullet: its own layout, the body's box where "pnl_phySize" stands.
    vexa::RefPtr<CGameObject_bossBullet2> second(CGameObject_bossBullet2::create(""));
    ASSERT_TRUE(second);
    const vexa::Node* size = second->getRenderNode()->getChildByName("pnl_phySize");
    ASSERT_NE(size, nullptr);
    auto* box = dynamic_cast<vexa::PhysicsShapePolygon*>(second->getPhyBody()->getShapes().front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getOffset(), size->getPosition());
    // A layout that does not load makes no bullet (the boss then skips the shot).
    EXPECT_EQ(CGameObject_bossBullet::create("QT/none.csb"), nullptr);
}

TEST_F(BossTest, AThrownThornBallLandsAtMost200PxAsideAnd350To840PxUpAndStays) {
    useWorld(true);
    auto* b = add<CMonsterBoss_2>(desc(2, 324, 0, {{"enterPlayerHeight", Value(0.0f)}}));
    ASSERT_NE(b, nullptr);
    step();
    // Called directly, so six throws come at once without waiting for an attack. The checks are on
    // ranges, which each throw must keep.
    for (int i = 0; i < 6; ++i)
        b->shoot_thornBall();
    std::vector<CBlock_thornBall*> balls = layerObjects<CBlock_thornBall>();
    ASSERT_EQ(balls.size(), 6u);
    std::vector<Vec2> from;
    for (CBlock_thornBall* ball : balls) {
        // Noted before the next step, so each difference below covers the whole flight. Both
        // vectors share one index.
        from.push_back(ball->getRenderNode()->getPosition());
        // The ball is drawn above the boss that throws it.
        EXPECT_EQ(ball->getRenderNode()->getLocalZOrder(), b->getRenderNode()->getLocalZOrder() + 100);
    }
    step(40); // the longest flight is |(200, 840)| / 850 s < 31 frames
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const Vec2 d = balls[i]->getRenderNode()->getPosition() - from[i];
        EXPECT_LE(std::fabs(d.x), 200.0f + 1e-2);
        EXPECT_GE(d.y, 350.0f - 1e-2);
        EXPECT_LE(d.y, 840.0f + 1e-2);
    }
    // After landing the ball must not drift or fall; ten more steps have to leave it exactly in
    // place.
    const Vec2 rest = balls[0]->getRenderNode()->getPosition();
    step(10);
    EXPECT_EQ(balls[0]->getRenderNode()->getPosition(), rest);
}

TEST_F(BossTest, TheThirdBossLinesItsGunUpWithThePlayerAndShootsItsOwnBullets) {
    useWorld(true);
    auto* b = add<CMonsterBoss_3>(desc(3, 100, 0, {{"enterPlayerHeight", Value(0.0f)}}));
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isHintPending()) << "the record says it was shown";
    playerAt(Vec2(500, 500));
    ASSERT_TRUE(stepUntil([&] { return b->getCurState() == CMonsterBossShooter::STATE_HOVER; }, 60));
    // Four seconds for the boss to move sideways. The gun starts at 100 + 185 = 285 and the player
    // is at 500, so the boss has to settle near x 315.
    step(30 * 4);
    // Its gun (185 px right of it) is under the player, within the 50 px it allows.
    EXPECT_NEAR(b->getRenderNode()->getPositionX() + 185.0f, 500.0f, 55.0f);
    // Fired by hand; exactly one bullet afterwards also shows that none was in the layer before.
    b->shoot_bullet();
    std::vector<CGameObject_bossBullet2*> shots = layerObjects<CGameObject_bossBullet2>();
    ASSERT_EQ(shots.size(), 1u);
    // The position is compared before any step, while the bullet is still at the muzzle, 185 px
    // right of and 130 px above the boss's node.
    const Vec2 muzzle = b->getRenderNode()->getPosition() + Vec2(185, 130);
    EXPECT_NEAR(shots[0]->getRenderNode()->getPositionX(), muzzle.x, 0.5f);
    EXPECT_NEAR(shots[0]->getRenderNode()->getPositionY(), muzzle.y, 0.5f);
}

TEST_F(BossTest, TheThirdBossShowsItsHintOnceWhenItFirstArrives) {
    // True means that the hint is still to be shown. It overrides the fixture's value and has to
    // be set before the boss is made, because the boss already knows the answer when add returns.
    CGameRecordDataMgr::getInstance()->setBoolForKey("block_monsterBoss_haha_666", true);
    useWorld(true);
    auto* b = add<CMonsterBoss_3>(desc(3, 324, -10, {{"enterPlayerHeight", Value(0.0f)}}));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isHintPending());
    playerAt(Vec2(324, 500));
    ASSERT_TRUE(stepUntil([&] { return b->getCurState() == CMonsterBossShooter::STATE_HOVER; }, 60));
    EXPECT_FALSE(b->isHintPending());
}
