#include "engine/anim/MotionStreak.h"

#include "engine/render/RenderFixture.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

class MotionStreakTest : public rendertest::RenderFixture {
protected:
    /** A white streak (fade 1 s, segments of 10, 20 wide) at (100, 500) in the scene. */
    MotionStreak* make(Texture2D* texture = nullptr) {
        renderFrame(); // the scene enters on the first frame
        MotionStreak* s = MotionStreak::create(1.0f, 10.0f, 20.0f, Color3B::WHITE, texture);
        EXPECT_NE(s, nullptr);
        s->setPosition(100.0f, 500.0f);
        scene->addChild(s);
        return s;
    }
    /** Moves the streak by (dx, dy) each frame for n frames. */
    void drive(MotionStreak* s, int n, float dx, float dy) {
        for (int i = 0; i < n; ++i) {
            s->setPosition(s->getPosition() + Vec2(dx, dy));
            renderFrame();
        }
    }
};

const Color4B kBlack(0, 0, 0, 255);

} // namespace

TEST_F(MotionStreakTest, RecordsAPointPerMinimumSegmentAndFadesThemOut) {
    MotionStreak* s = make();
    renderFrame(); // the first update starts the trail where the streak is
    ASSERT_EQ(s->getPointCount(), 1u);
    drive(s, 10, 5.0f, 0.0f); // 50 units: a point every second frame
    EXPECT_EQ(s->getPointCount(), 6u);
    EXPECT_EQ(s->getPoint(0), Vec2(100.0f, 500.0f));
    EXPECT_EQ(s->getPoint(5), Vec2(150.0f, 500.0f));
    EXPECT_NEAR(s->getPointAge(0), 10.0f / 30.0f, 1e-4);
    // Standing still, every point goes after the fade time but the one where it stands.
    drive(s, 31, 0.0f, 0.0f);
    EXPECT_EQ(s->getPointCount(), 1u);
    EXPECT_EQ(s->getPoint(0), Vec2(150.0f, 500.0f));
}

TEST_F(MotionStreakTest, DrawsAFadingStripBehindTheHead) {
    MotionStreak* s = make();
    renderFrame();
    drive(s, 20, 10.0f, 0.0f); // from x 100 to 300
    // Brighter near the head, dimmer near the tail, nothing beyond the stroke.
    const Color4B nearHead = pixelAt(290, 500), nearTail = pixelAt(120, 500);
    EXPECT_GT(nearHead.r, 200);
    EXPECT_GT(nearTail.r, 40);
    EXPECT_LT(nearTail.r, nearHead.r);
    EXPECT_COLOR_NEAR(pixelAt(200, 515), kBlack, 2);
    EXPECT_COLOR_NEAR(pixelAt(200, 485), kBlack, 2);
    EXPECT_COLOR_NEAR(pixelAt(320, 500), kBlack, 2);
    // The streak's own scale and rotation do not bend its trail.
    s->setRotation(90.0f);
    s->setScale(3.0f);
    renderFrame();
    EXPECT_GT(pixelAt(290, 500).r, 150);
    EXPECT_COLOR_NEAR(pixelAt(200, 525), kBlack, 2);
    // Textured and tinted.
    s->setTexture(solidTexture("red", 4, 4, Color4B(255, 0, 0, 255)));
    s->tintWithColor(Color3B(255, 255, 0));
    s->setRotation(0.0f);
    s->setScale(1.0f);
    drive(s, 3, 10.0f, 0.0f);
    const Color4B red = pixelAt(310, 500);
    EXPECT_GT(red.r, 150);
    EXPECT_LT(red.g, 10);
}

TEST_F(MotionStreakTest, StartsAFreshTrailWhenReparentedAndStopsWhenRemoved) {
    MotionStreak* s = make();
    renderFrame();
    drive(s, 10, 5.0f, 0.0f);
    ASSERT_GT(s->getPointCount(), 2u);
    Node* holder = Node::create();
    holder->setPosition(50.0f, 0.0f);
    scene->addChild(holder);
    s->retain();
    s->removeFromParent(); // with cleanup, as the game does
    holder->addChild(s);
    s->release();
    EXPECT_EQ(s->getPointCount(), 0u);
    renderFrame();
    EXPECT_EQ(s->getPointCount(), 1u);
    drive(s, 4, 5.0f, 0.0f);
    EXPECT_EQ(s->getPointCount(), 3u);
    // Off the stage it stands still; gone, it leaves nothing behind.
    s->retain();
    s->removeFromParent();
    const std::size_t n = s->getPointCount();
    drive(s, 10, 5.0f, 0.0f);
    EXPECT_EQ(s->getPointCount(), n);
    s->release();
    renderFrame();
}

TEST_F(MotionStreakTest, BadArgumentsGiveNoStreak) {
    EXPECT_EQ(MotionStreak::create(0.0f, 10.0f, 20.0f, Color3B::WHITE, ""), nullptr);
    EXPECT_EQ(MotionStreak::create(1.0f, -1.0f, 20.0f, Color3B::WHITE, ""), nullptr);
    EXPECT_EQ(MotionStreak::create(1.0f, 10.0f, 0.0f, Color3B::WHITE, ""), nullptr);
    EXPECT_EQ(MotionStreak::create(NAN, 10.0f, 20.0f, Color3B::WHITE, ""), nullptr);
    EXPECT_EQ(MotionStreak::create(1.0f, 10.0f, 20.0f, Color3B::WHITE, "no/such/image.png"), nullptr);
    MotionStreak* plain = MotionStreak::create(0.8f, 10.0f, 55.0f, Color3B::WHITE, "");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(plain->getFadeTime(), 0.8f);
    EXPECT_FLOAT_EQ(plain->getStroke(), 55.0f);
}
