// Skeleton nodes carry physics bodies like any node, and their bounding boxes give the game the
// polygons it builds shapes from and refreshes every tick.
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/SkeletonTestFiles.h"
#include "support/EngineFixture.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapePolygon.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vexa;

namespace {

class SkeletonPhysicsTest : public testsupport::EngineFixture {
protected:
    Scene* makeScene() override { return Scene::createWithPhysics(); }

    /** The polygon of the skeleton's "phyBoun" box, vertices reversed as the game takes them. */
    static std::vector<Vec2> outline(const SkeletonAnimation* s) {
        std::vector<Vec2> v;
        EXPECT_TRUE(s->getBoundingBoxVertices("phyBoun", "phyBoun", v));
        std::reverse(v.begin(), v.end());
        return v;
    }
    static float maxY(const std::vector<Vec2>& v) {
        float m = v.front().y;
        for (const Vec2& p : v)
            m = std::max(m, p.y);
        return m;
    }

    skeltest::SkeletonFiles files;
};

} // namespace

TEST_F(SkeletonPhysicsTest, ABodyOnASkeletonNodeFollowsItAndItsShapeFollowsThePose) {
    SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(files.json(), files.atlas());
    ASSERT_NE(s, nullptr);
    s->setPosition(200.0f, 300.0f);
    std::vector<Vec2> v = outline(s);
    RefPtr<PhysicsBody> keep(PhysicsBody::createPolygon(v.data(), static_cast<int>(v.size())));
    PhysicsBody* body = keep.get();
    ASSERT_NE(body, nullptr);
    body->setDynamic(false);
    s->setPhysicsBody(body);
    scene->addChild(s);
    EXPECT_EQ(body->getWorld(), scene->getPhysicsWorld());
    auto* shape = dynamic_cast<PhysicsShapePolygon*>(body->getFirstShape());
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(maxY(shape->getPoints()), 20.0f);

    // The game's tick: the hit area follows the animated bone.
    s->schedule(
        [s, shape](float) {
            std::vector<Vec2> now = outline(s);
            shape->setPoints(now.data(), static_cast<int>(now.size()));
        },
        "updatePhyShape");
    s->setAnimation(0, "rise", false);
    step(15);
    EXPECT_NEAR(maxY(shape->getPoints()), 70.0f, 1.0f);
    // Moved by an action or by hand, the body goes along.
    s->setPosition(260.0f, 320.0f);
    step();
    EXPECT_NEAR(body->getPosition().x, 260.0f, 1e-3);
    EXPECT_NEAR(body->getPosition().y, 320.0f, 1e-3);
    // A dynamic body under gravity moves the skeleton node while it animates.
    body->setDynamic(true);
    body->setGravityEnable(true);
    scene->getPhysicsWorld()->setGravity(Vec2(0.0f, -600.0f));
    step(10);
    EXPECT_LT(s->getPositionY(), 319.0f);
    EXPECT_NE(s->getCurrent(0), nullptr);
    s->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
}
