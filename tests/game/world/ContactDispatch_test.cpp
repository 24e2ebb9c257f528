// The world's contact listener: contacts reach the two objects in their bodies' user data,
// the begin of the first object can drop the contact before the second hears of it, and the
// group rule keeps objects of different map layers apart.

#include "game/world/CGameWorld.h"

#include "support/GameWorldFixture.h"

#include "engine/physics/PhysicsContact.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

class ContactDispatchTest : public GameWorldFixture {
protected:
    void SetUp() override {
        GameWorldFixture::SetUp();
        world = makeWorld(levelDesc());
        ASSERT_NE(world, nullptr);
        world->start();
    }
    /** A static box probe (its shape is created first, so it is shape A) at the origin and a
     *  player-like probe 300 px away; move() brings B onto A. */
    void build(int groupA, int groupB, unsigned int contactA = PHY_CATEGORY_PLAYER) {
        vexa::PhysicsBody* ba = vexa::PhysicsBody::createBox(vexa::Size(100, 30));
        ba->setDynamic(false);
        ba->setCategoryBitmask(PHY_CATEGORY_MAP);
        ba->setContactTestBitmask(contactA);
        ba->setGroup(groupA);
        a = Probe::create(ba, OT_BLOCK);
        vexa::PhysicsBody* bb = playerLikeBody(40, 40);
        bb->setGroup(groupB);
        b = Probe::create(bb, OT_PLAYER);
        a->getRenderNode()->setPosition(Vec2(300, 500));
        b->getRenderNode()->setPosition(Vec2(300, 800));
        world->getRootNode()->addChild(a->getRenderNode());
        world->getRootNode()->addChild(b->getRenderNode());
        step(2);
    }
    void move() {
        b->getRenderNode()->setPosition(Vec2(300, 520));
        step(2);
    }
    CGameWorld* world = nullptr;
    vexa::RefPtr<Probe> a, b; // the probes live as long as the test holds them
};

} // namespace

TEST_F(ContactDispatchTest, GroupsAndMasksDecideWhetherObjectsHearOfAContact) {
    struct Case {
        int groupA, groupB;
        unsigned int contactA;
        bool heard;
    } cases[] = {
        {1, 2, PHY_CATEGORY_PLAYER, false}, // different layers never meet, whatever the masks
        {2, 1, PHY_CATEGORY_ALL, false},
        {1, -1, PHY_CATEGORY_ALL, false}, // a player between layers touches nothing
        {1, 1, PHY_CATEGORY_PLAYER, true},
        {1, 0, PHY_CATEGORY_PLAYER, true}, // group 0 follows the masks
        {0, 0, PHY_CATEGORY_PLAYER, true},
        {1, 0, PHY_CATEGORY_MONSTER, false}, // ... which may refuse
    };
    for (const Case& c : cases) {
        build(c.groupA, c.groupB, c.contactA);
        move();
        EXPECT_EQ(a->begins, c.heard ? 1 : 0) << c.groupA << "/" << c.groupB;
        EXPECT_EQ(b->begins, c.heard ? 1 : 0) << c.groupA << "/" << c.groupB;
        a->getRenderNode()->removeFromParent();
        b->getRenderNode()->removeFromParent();
        EXPECT_EQ(a->separates, c.heard ? 1 : 0);
        step();
    }
}

TEST_F(ContactDispatchTest, AFalseBeginOfTheFirstObjectSkipsTheSecond) {
    build(1, 1);
    a->beginResult = false;
    move();
    EXPECT_EQ(a->begins, 1);
    EXPECT_EQ(b->begins, 0);
    // The contact was dropped; the separate still reaches both.
    b->getRenderNode()->setPosition(Vec2(300, 900));
    step(2);
    EXPECT_EQ(a->separates, 1);
    EXPECT_EQ(b->separates, 1);
}

TEST_F(ContactDispatchTest, TheSecondObjectDecidesWhenTheFirstAccepts) {
    build(1, 1);
    b->beginResult = false;
    bool firstWasA = false;
    a->onBegin = [&](vexa::PhysicsContact& c) { firstWasA = c.getShapeA()->getBody() == a->getPhyBody(); };
    move();
    EXPECT_TRUE(firstWasA);
    EXPECT_EQ(a->begins, 1);
    EXPECT_EQ(b->begins, 1);
}

TEST_F(ContactDispatchTest, ABodyWithoutAnObjectIsSkipped) {
    build(1, 1);
    a->getPhyBody()->setUserData(nullptr);
    move();
    EXPECT_EQ(a->begins, 0);
    EXPECT_EQ(b->begins, 1);
}

TEST_F(ContactDispatchTest, APausedWorldHearsNoContacts) {
    build(1, 1);
    world->pause();
    move();
    EXPECT_EQ(a->begins + b->begins, 0);
    world->resume();
    step(2);
    EXPECT_EQ(a->begins, 1);
}
