/*
 * Exercises a spring block that offers a launch to a rider touching its pad and bounces only when
 * the rider accepts. The rider's answer decides the outcome: accepting starts the animation, the
 * sound and the collision, while refusing lets the rider pass through. Further tests follow the
 * launch speed, time and angle from layout, configuration and node rotations into the data sent
 * with the event, and check that the pad's physics body keeps up with its animated bone.
 * Configuration sits in a singleton, so cases that depend on it set it before placing their
 * spring.
 */
#include "game/map/terrain/CBlock_spring.h"

#include "game/app/CBlockConData.h"
#include "tests/game/map/terrain/TerrainFixture.h"

#include "engine/anim/Bone.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace terraintest;

namespace {

constexpr float kPadY = 420.0f; // the pad's collider spans 410-430, x 274-374

class SpringTest : public TerrainFixture {
protected:
    CBlock_spring* placeSpring(const std::string& params = "", float rotation = 0.0f) {
        auto* s = place<CBlock_spring>({springNode(Vec2(324, 400), params, rotation)});
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Serves as a rider's answer: true for the launch event, false for anything else.
    static bool launches(const USER_EVENTDATA& e) { return e.getEventCodeInt() == UEV_BLOCK_SPRING; }
};

} // namespace

TEST_F(SpringTest, ItOffersALaunchFromAboveAndTheSideAndBouncesWhenTaken) {
    struct Case {
        const char* what;
        Vec2 from, perFrame;
        bool accept;
        bool offered; // event 2008 sent
        bool launched;
    } cases[] = {
        {"from above, taken", {324, 600}, {0, -8}, true, true, true},
        {"from above, refused", {324, 600}, {0, -8}, false, true, false},
        {"from the side, taken", {150, kPadY}, {8, 0}, true, true, true},
        {"from below", {324, 250}, {0, 8}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useWorld(false);
        // The recorded sounds and the collision count are cleared for each case, since the checks
        // at the end expect only what this case caused.
        silent->clearCalls();
        preSolves = 0;
        CBlock_spring* spring = placeSpring("p-springSpeed:1800,springTime:0.5");
        ASSERT_NE(spring, nullptr);
        Rider* r =
            ride(c.from, c.perFrame, 0, [&c](const USER_EVENTDATA& e) { return c.accept && launches(e); });
        // Stops in the frame of the first event. 25 frames of 8 are enough for each approach: from
        // above the rider gets from 600 down to 400, past the pad's top at 430, and from below it
        // gets from 250 up to 450, so silence there is not for lack of reach.
        for (int frame = 0; frame < 25 && r->events.empty(); ++frame)
            step();
        EXPECT_EQ(spring->isBouncing(), c.launched);
        // The rider stays in motion for five more frames, so an offer repeated during the same
        // touch would show up as a second event.
        step(5);
        ASSERT_EQ(r->events.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            const USER_EVENTDATA& e = r->events[0];
            EXPECT_EQ(e.getEventClass(), UEC_BLOCK);
            EXPECT_EQ(e.getEventCodeInt(), 2008);
            EXPECT_EQ(e.getSender(), nullptr);
            const ValueMap& data = e.getEventData().asValueMap();
            EXPECT_FLOAT_EQ(vexa::valueForKey(data, "speed").asFloat(), 1800.0f);
            EXPECT_FLOAT_EQ(vexa::valueForKey(data, "time").asFloat(), 0.5f);
            EXPECT_FLOAT_EQ(vexa::valueForKey(data, "rotateDeg").asFloat(), 0.0f);
            EXPECT_EQ(vexa::valueForKey(data, "sprintType").asInt(), 0);
        }
        // A refused offer must leave no collision at all, otherwise the rider would be stopped by
        // a pad it declined.
        EXPECT_EQ(preSolves > 0, c.launched) << "a taken launch collides";
        EXPECT_EQ(effectsPlayed(),
                  c.launched ? std::vector<std::string>{"terrain_4.ogg"} : std::vector<std::string>{});
    }
}

TEST_F(SpringTest, ItsSpeedAndTimeComeFromTheLayoutThenTheConfiguration) {
    const ValueMap config{
        {"blockSpringConfig", Value(ValueMap{{"springSpeed", Value(1500.0f)}, {"springTime", Value(0.6f)}})}};
    // Speed and time are looked up separately: with only springTime:0.3 in the layout, the speed
    // is still the configured 1500. With no source at all both are 0.
    struct Case {
        const char* what;
        bool configured;
        const char* params;
        float speed, time;
    } cases[] = {
        {"the layout's values win", true, "p-springSpeed:1800,springTime:0.45", 1800, 0.45f},
        {"one from each", true, "p-springTime:0.3", 1500, 0.3f},
        {"the configuration's", true, "", 1500, 0.6f},
        {"neither: 0", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case follows configured ones and expects 0, so the empty map has to replace the
        // earlier values.
        CBlockConData::getInstance()->initWithValueMap(c.configured ? config : ValueMap{});
        useWorld(false);
        CBlock_spring* spring = placeSpring(c.params);
        ASSERT_NE(spring, nullptr);
        EXPECT_FLOAT_EQ(spring->getSpringSpeed(), c.speed);
        EXPECT_FLOAT_EQ(spring->getSpringTime(), c.time);
        // The event data must carry the same numbers as the getters, because the rider sees only
        // the data.
        EXPECT_FLOAT_EQ(vexa::valueForKey(spring->getLaunchData(), "speed").asFloat(), c.speed);
        EXPECT_FLOAT_EQ(vexa::valueForKey(spring->getLaunchData(), "time").asFloat(), c.time);
    }
}

// The angle is the sum of the node's and the armature's rotation, in degrees clockwise from
// straight up: 30 and 15 give 45. The direction is then (sin, cos) of it, so -90 points left.
TEST_F(SpringTest, ATurnedSpringThrowsTheWayItsPadFaces) {
    struct Case {
        float nodeRotation, armatureRotation;
        float angle;
        Vec2 direction;
    } cases[] = {
        {0, 0, 0, {0, 1}},
        {30, 15, 45, {0.70710678f, 0.70710678f}}, // clockwise: up and to the right
        {-90, 0, -90, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        useWorld(false);
        vexa::Node* n = springNode(Vec2(324, 400), "", c.nodeRotation);
        n->getChildByName("root")->setRotation(c.armatureRotation);
        auto* spring = place<CBlock_spring>({n});
        ASSERT_NE(spring, nullptr);
        EXPECT_FLOAT_EQ(spring->getLaunchAngle(), c.angle);
        // Compared with a tolerance because the sine and cosine of a float angle seldom give an
        // exact 0.
        EXPECT_NEAR(spring->getLaunchDirection().x, c.direction.x, 1e-5f);
        EXPECT_NEAR(spring->getLaunchDirection().y, c.direction.y, 1e-5f);
        EXPECT_FLOAT_EQ(vexa::valueForKey(spring->getLaunchData(), "rotateDeg").asFloat(), c.angle);
    }
}

TEST_F(SpringTest, ThePadsBodyBouncesWithItsBoneAndComesToRest) {
    CBlock_spring* spring = placeSpring();
    ASSERT_NE(spring, nullptr);
    vexa::PhysicsBody* body = spring->getPhyBody();
    vexa::Bone* pad = spring->getArmature()->getBone("t_1");
    EXPECT_NEAR(body->getPosition().y, kPadY, 0.01f);
    // 18 frames of 8 bring the rider from 600 to 456. The number matters: the loop below counts
    // its frames from the start of the bounce.
    ride({324, 600}, {0, -8}, 18, launches); // touches the pad in the last frame
    ASSERT_TRUE(spring->isBouncing());
    float lowest = kPadY;
    for (int frame = 1; frame <= 6; ++frame) {
        step();
        // Read after the same step as the body, so a body trailing its bone by one frame would
        // miss the tolerance.
        const Vec2 bone = pad->getNodeToWorldTransform().transformPoint(Vec2::ZERO);
        EXPECT_NEAR(body->getPosition().y, bone.y, 0.01f) << "frame " << frame;
        lowest = std::min(lowest, body->getPosition().y);
    }
    // The bone sinks from 20 to 8 above the spring's origin at frame 3, which puts the body at
    // 408.
    EXPECT_NEAR(lowest, kPadY - 12.0f, 0.01f);
    // The movement lasts six frames; the seventh step is the one that finds it finished and
    // returns to the idle state_1.
    step();
    EXPECT_FALSE(spring->isBouncing());
    EXPECT_EQ(spring->getArmature()->getAnimation()->getCurrentMovementID(), "state_1");
    EXPECT_NEAR(body->getPosition().y, kPadY, 0.01f);
}
