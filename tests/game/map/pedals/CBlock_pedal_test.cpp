/*
 * Sends probes and a real player at a plain pedal from above, from the side and from below, and
 * checks two separate results. One is the list of event codes the pedal sends to whatever touches
 * it; the other is whether the contact is let through as a collision, seen in the count of
 * pre-solve calls. The fixture starts a world and stacks a section holding the single pedal. Tests
 * that send several objects clear the count before each and take the object out of the world
 * afterwards.
 */
#include "game/map/pedals/CBlock_pedal.h"

#include "game/map/CBlockFactory.h"
#include "support/GameWorldFixture.h"

#include "engine/base/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsContact.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

constexpr float kPedalY = 400.0f; // the top box spans 383-417

class PedalTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        world = makeWorld(levelDesc());
        ASSERT_NE(world, nullptr);
        world->start();
        vexa::Node* node = pedalNode(Vec2(324, kPedalY));
        CMapSection* s = stackSection(world->getMapLayer(1), sectionNode(1080, {node}));
        world->getMapLayer(1)->getSectionRoot()->addChild(s->getRenderNode());
        // A cast of null stays null, so the check below covers both a node without a block and a
        // block of another type.
        pedal = dynamic_cast<CBlock_pedal*>(s->getBlockOfNode(node));
        ASSERT_NE(pedal, nullptr);
        // Pre-solve reaches listeners only for pairs that collide: a begin that every listener
        // (the world's included) accepted.
        auto* l = vexa::EventListenerPhysicsContact::create();
        // Returning true leaves the collision as it is, so counting does not change the outcome.
        l->onContactPreSolve = [this](vexa::PhysicsContact&, vexa::PhysicsContactPreSolve&) {
            ++preSolves;
            return true;
        };
        vexa::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    }
    /** obj's node starts at from and moves by perFrame until frames have run. */
    void approach(CGameObject_haveRender* obj, const Vec2& from, const Vec2& perFrame, int frames = 30) {
        // The place is set before the object joins the layer, so it never touches anything at the
        // node's default position.
        obj->getRenderNode()->setPosition(from);
        world->getMapLayer(1)->addGameObject(obj);
        // The object spends one frame at rest before it moves, which makes the whole run frames +
        // 1 long.
        step();
        obj->getRenderNode()->runAction(StepMove::create(perFrame));
        step(frames);
    }
    CGameWorld* world = nullptr;
    CBlock_pedal* pedal = nullptr;
    int preSolves = 0;
};

} // namespace

// Only shape 10 has a collision mask, so it alone can hold an object. Shapes 20 and 30 are the
// edges, which only report contacts, and their mask 4 lacks the 2 that is part of the top's 6.
TEST_F(PedalTest, BuildsThreeShapesOnOneStaticBody) {
    vexa::PhysicsBody* body = pedal->getPhyBody();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_EQ(body->getGroup(), 1);
    // The user data leads from a touched body back to its block.
    EXPECT_EQ(body->getUserData(), pedal);
    struct Want {
        int tag;
        unsigned int collision, contact;
    } wants[] = {{10, 6, 6}, {20, 0, 4}, {30, 0, 4}};
    for (const Want& w : wants) {
        vexa::PhysicsShape* s = body->getShape(w.tag);
        ASSERT_NE(s, nullptr) << w.tag;
        EXPECT_EQ(s->getCategoryBitmask(), 1u);
        EXPECT_EQ(s->getCollisionBitmask(), w.collision);
        EXPECT_EQ(s->getContactTestBitmask(), w.contact);
    }
    EXPECT_EQ(pedal->getBlockConSize(), vexa::Size(180, 34));
}

TEST_F(PedalTest, ApproachDecidesBetweenLandingAndPassing) {
    struct Case {
        const char* what;
        Vec2 from, perFrame;
        bool accept;
        std::vector<int> codes; // block events the object received
        bool collides;
    } cases[] = {
        {"from above, accepted", {324, 600}, {0, -8}, true, {2001}, true},
        {"from above, refused by a monster", {324, 600}, {0, -8}, false, {2001}, true},
        {"level with the top (approach 0)", {100, kPedalY}, {8, 0}, true, {2001}, true},
        {"from below", {324, 200}, {0, 8}, true, {2002}, false},
    };
    for (const Case& c : cases) {
        // The probe counts as a monster, for which a refused landing stays solid. A player's
        // refusal has its own test below.
        Probe* walker = Probe::create(playerLikeBody(), OT_MONSTER);
        walker->getPhyBody()->setCategoryBitmask(PHY_CATEGORY_PLAYER); // the edges stay silent
        walker->acceptLanding = c.accept;
        preSolves = 0;
        approach(walker, c.from, c.perFrame, 20);
        // An approach of exactly 0 counts as a landing here, so walking in level gives 2001 and
        // not the 2002 of a pass from below.
        EXPECT_EQ(walker->codes, c.codes) << c.what;
        EXPECT_EQ(walker->begins, c.collides ? 1 : 0) << c.what; // the pedal's begin let it through
        EXPECT_EQ(preSolves > 0, c.collides) << c.what;
        ASSERT_FALSE(walker->senders.empty());
        EXPECT_EQ(walker->senders[0], pedal);
        world->removeGameObject(walker, 1);
        step();
    }
}

TEST_F(PedalTest, ContactEndsAreReported) {
    Probe* walker = Probe::create(playerLikeBody(), OT_MONSTER);
    walker->getPhyBody()->setCategoryBitmask(PHY_CATEGORY_PLAYER);
    // 40 frames of 10 px carry the probe from 200 to about 600, well clear of the top at 417, so
    // the contact has both begun and ended.
    approach(walker, Vec2(324, 200), Vec2(0, 10), 40); // passes up through the pedal
    EXPECT_EQ(walker->codes, (std::vector<int>{2002, 2003}));
}

TEST_F(PedalTest, EdgesReportToMonstersOnly) {
    Probe* monster = Probe::create(playerLikeBody(20, 20), OT_MONSTER);
    monster->getPhyBody()->setCategoryBitmask(PHY_CATEGORY_MONSTER);
    monster->getPhyBody()->setContactTestBitmask(11);
    // The top box starts at 324 - 90 = 234, and a body 20 wide centred on 222 reaches only to 232,
    // so no landing code can mix in.
    approach(monster, Vec2(222, kPedalY - 2), Vec2(0, 0), 1); // in the left edge box only
    // Moving away at once ends the edge contact, which is reported as 2006 after the 2004 of its
    // begin.
    monster->getRenderNode()->setPositionX(80);
    step(2);
    EXPECT_EQ(monster->codes, (std::vector<int>{2004, 2006}));
}

TEST_F(PedalTest, ARefusedLandingLetsThePlayerThroughUnlessItIsStarting) {
    const PLAYER_CONFIGDATA role = roleRecord(1);
    // Both states refuse the landing, but a dropping player falls through without a collision
    // while a starting one is held.
    for (PLAYER_STATE st : {PS_DROP, PS_START}) {
        CPlayer* player = CPlayer::create();
        ASSERT_TRUE(player->init(&role, ValueMap{}));
        // Still in its first state, the player refuses every landing; the state it reports
        // decides what the refusal means.
        player->setPlayerStateTypeForTest(st);
        preSolves = 0;
        approach(player, Vec2(324, 600), Vec2(0, -8), 20);
        EXPECT_EQ(preSolves > 0, st == PS_START) << st;
        world->removeGameObject(player, 1);
        step();
    }
}

TEST_F(PedalTest, AnAcceptedLandingBouncesThePedal) {
    Probe* walker = Probe::create(playerLikeBody(), OT_MONSTER);
    const float y = pedal->getRenderNode()->getPositionY();
    approach(walker, Vec2(324, 600), Vec2(0, -8), 20);
    // One landing gives one event, although the pedal moves under the probe while it bounces.
    EXPECT_EQ(walker->count(2001), 1);
    EXPECT_LT(pedal->getRenderNode()->getPositionY(), y);
    // Without this the probe would go on moving down by 8 px a frame during the wait.
    walker->getRenderNode()->stopAllActions();
    step(15); // 0.4 s: the bounce is over and the pedal is back
    EXPECT_FLOAT_EQ(pedal->getRenderNode()->getPositionY(), y);
}
