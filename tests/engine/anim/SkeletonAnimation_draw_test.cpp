#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/SkeletonTestFiles.h"
#include "engine/render/RenderFixture.h"

#include "engine/action/ActionAppearance.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

class SkeletonDrawTest : public rendertest::RenderFixture {
protected:
    SkeletonAnimation* make() {
        renderFrame(); // the scene enters on the first frame
        SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(files.json(), files.atlas());
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        // The body's 20 x 20 box is centred on (300, 510), the arm's 4 x 4 hand on (310, 510).
        s->setPosition(300.0f, 500.0f);
        scene->addChild(s);
        return s;
    }
    skeltest::SkeletonFiles files;
};

const Color4B kBlack(0, 0, 0, 255);

} // namespace

TEST_F(SkeletonDrawTest, RegionsDrawInSlotOrderTintedBySlotColour) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(295, 505), Color4B::WHITE, 2);
    EXPECT_COLOR_NEAR(pixelAt(285, 505), kBlack, 2);
    // The half-transparent green hand lies over the body and, beyond it, over the background.
    EXPECT_COLOR_NEAR(pixelAt(309, 510), Color4B(128, 255, 128, 255), 3);
    EXPECT_COLOR_NEAR(pixelAt(311, 510), Color4B(0, 128, 0, 255), 3);
    // No hat under the default skin; each named skin brings its own.
    EXPECT_COLOR_NEAR(pixelAt(300, 527), kBlack, 2);
    ASSERT_TRUE(s->setSkin("skin_red"));
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(300, 527), Color4B(255, 0, 0, 255), 2);
    ASSERT_TRUE(s->setSkin("skin_blue"));
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(300, 527), Color4B(0, 0, 255, 255), 2);
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u); // one page, one blend: one batch
}

TEST_F(SkeletonDrawTest, AnimatedColourAndTheNodesColourOpacityAndActionsApply) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    s->setAnimation(0, "fade", true);
    for (int i = 0; i < 14; ++i)
        renderFrame();
    renderFrame(); // 0.5 s: colour (1, 0.5, 0.5) at alpha 0.5
    EXPECT_COLOR_NEAR(pixelAt(295, 505), Color4B(128, 64, 64, 255), 4);
    s->clearTracks();
    s->setColor(Color3B(0, 255, 0));
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(295, 505), Color4B(0, 255, 0, 255), 2);
    s->setColor(Color3B::WHITE);
    s->runAction(FadeTo::create(1.0f, 0));
    for (int i = 0; i < 15; ++i)
        renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(295, 505), Color4B(128, 128, 128, 255), 4);
    for (int i = 0; i < 15; ++i)
        renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(295, 505), kBlack, 2);
}

TEST_F(SkeletonDrawTest, FlippedNodesMirrorTheSkeleton) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    s->setScaleX(-1.0f); // the hand moves to the left of the body
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(289, 510), Color4B(0, 128, 0, 255), 3);
    EXPECT_COLOR_NEAR(pixelAt(311, 510), kBlack, 2);
}
