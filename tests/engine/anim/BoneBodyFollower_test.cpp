#include "engine/anim/BoneBodyFollower.h"

#include "engine/anim/ArmatureFixture.h"

#include "engine/anim/Bone.h"
#include "engine/base/Scheduler.h"
#include "engine/physics/PhysicsBody.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vexa;
using animtest::ArmatureFixture;

namespace {

// The turn of a world transform in degrees clockwise, as the physics world reads it.
float clockwise(const Mat4& m) {
    return -std::atan2(m.m[1], m.m[0]) * 57.29577951308232f;
}

float wrapped(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

class BoneBodyFollowerTest : public ArmatureFixture {
protected:
    void SetUp() override {
        ArmatureFixture::SetUp();
        ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("hero.ExportJson"));
        world = Scene::createWithPhysics();
        director->replaceScene(world);
        step();
        holder = Node::create();
        world->addChild(holder);
        hero = Armature::create("hero");
        ASSERT_TRUE(hero);
        body = PhysicsBody::createBox(Size(20, 10));
        body->setDynamic(false);
        // The owner's tick: a keyed timer runs after the armature's update, before physics.
        director->getScheduler()->schedule([this](float) { follower.follow(); }, this, 0.0, false, "follow");
    }
    void TearDown() override {
        director->getScheduler()->unschedule("follow", this);
        ArmatureFixture::TearDown();
    }
    /** The body stands where the bone's origin is and turns as the bone does. */
    void expectOnBone(const char* what) {
        Bone* bone = hero->getBone("body");
        const Mat4 w = bone->getNodeToWorldTransform();
        EXPECT_TRUE(body->getPosition().fuzzyEquals(w.transformPoint(Vec2::ZERO), 1e-2f))
            << what << ": body " << body->getPosition().x << "," << body->getPosition().y << " bone "
            << w.transformPoint(Vec2::ZERO).x << "," << w.transformPoint(Vec2::ZERO).y;
        EXPECT_NEAR(wrapped(body->getRotation() - clockwise(w)), 0.0f, 1e-2f) << what;
    }

    Scene* world = nullptr;
    Node* holder = nullptr;
    Armature* hero = nullptr;
    PhysicsBody* body = nullptr;
    BoneBodyFollower follower;
};

} // namespace

TEST_F(BoneBodyFollowerTest, TheBodyFollowsTheAnimatedBoneWhereverTheArmatureIsPlaced) {
    struct Case {
        const char* what;
        Vec2 at;
        float rotation, scale;
    } cases[] = {
        {"plain", {0, 0}, 0.0f, 1.0f},
        {"moved, turned and scaled", {200, 300}, 40.0f, 1.5f},
    };
    for (const Case& c : cases) {
        holder->setPosition(c.at);
        holder->setRotation(c.rotation);
        holder->setScale(c.scale);
        hero->getAnimation()->play("walk"); // the body bone moves and turns by 30 degrees
        body = PhysicsBody::createBox(Size(20, 10));
        body->setDynamic(false);
        ASSERT_TRUE(follower.bind(hero, "body", body));
        holder->addChild(hero);
        for (int frame = 1; frame <= 7; ++frame) {
            step();
            expectOnBone(c.what);
        }
        hero->removeFromParent();
    }
}

TEST_F(BoneBodyFollowerTest, ARestartedMovementLeavesNoMotionOver) {
    body->setPositionOffset(Vec2(0, 4)); // a resting offset of the owner's stays
    hero->getAnimation()->play("walk");
    ASSERT_TRUE(follower.bind(hero, "body", body));
    holder->addChild(hero);
    step(3);
    hero->getAnimation()->play("walk"); // back to frame 0, where the body was pinned
    step(1);
    EXPECT_TRUE(body->getPositionOffset().fuzzyEquals(Vec2(0, 4) + Vec2(4, 2), 1e-3f))
        << body->getPositionOffset().x << "," << body->getPositionOffset().y; // one frame of walk
    step(4);
    EXPECT_TRUE(body->getPosition().fuzzyEquals(Vec2(120, 64), 1e-2f)); // frame 5 of walk, offset kept
}

TEST_F(BoneBodyFollowerTest, NothingIsBoundWithoutABoneOrABody) {
    EXPECT_FALSE(follower.bind(hero, "tail", body));
    EXPECT_FALSE(follower.bind(hero, "body", nullptr));
    EXPECT_FALSE(follower.bind(nullptr, "body", body));
    EXPECT_FALSE(follower.isBound());
    follower.follow(); // does nothing
    EXPECT_EQ(body->getPositionOffset(), Vec2::ZERO);
}
