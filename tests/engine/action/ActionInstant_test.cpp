/*
 * Covers actions that take effect in a single step, and the ones that change a node's opacity,
 * colour, scale, visibility or percentage over time. Each test puts actions on nodes of the
 * running scene, steps the director to chosen frames and reads the node's properties back. Several
 * checks sit on the exact frame where one action hands over to the next, so changing a duration
 * means working out the step counts again. Gauge supplies the percentage interface that the
 * progress actions look for.
 */
#include "engine/action/ActionInstant.h"

#include "ActionFixture.h"
#include "engine/action/ActionAppearance.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionProgress.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/IProgressTarget.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"

#include <new>

using namespace vexa;

namespace {

/** A node with a percentage, standing in for the progress timer. */
class Gauge : public Node, public IProgressTarget {
public:
    // The result is autoreleased, so it has to be added to a parent or retained before the pool
    // drains.
    static Gauge* create() {
        auto* g = new (std::nothrow) Gauge();
        if (g) g->autorelease();
        return g;
    }
    // IProgressTarget
    void setPercentage(float p) override { percentage = p; }
    float getPercentage() const override { return percentage; }

    // Starts full, so that a progress to 0 passes through 50 half way without any setup.
    float percentage = 100.0f;
};

} // namespace

TEST_F(ActionFixture, InstantActionsAndCallbacks) {
    Node* seen = nullptr;
    node->runAction(Sequence::create(
        {Hide::create(), Place::create(Vec2(7, 8)), CallFuncN::create([&](Node* n) { seen = n; })}));
    // One step is enough for all three, since instant actions in a sequence do not wait for a
    // frame each.
    step();
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_EQ(seen, node);
    // Two toggles cancel out, so the node ends visible only if both of them ran after Show.
    node->runAction(
        Sequence::create({Show::create(), ToggleVisibility::create(), ToggleVisibility::create()}));
    step();
    EXPECT_TRUE(node->isVisible());
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
}

TEST_F(ActionFixture, RemoveSelfEndsItsSequence) {
    // The scene's reference goes away when the action removes the node; this one keeps the node
    // alive for the checks below and is given back at the end.
    node->retain();
    bool after = false;
    node->runAction(Sequence::create(
        {DelayTime::create(0.2f), RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
    // The delay of 0.2 s ends on frame 6, and the removal happens within that same step.
    step(6);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_FALSE(after) << "the removal with cleanup stopped the rest";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->release();
}

// Two actions run side by side here: the scale and fade sequence, and a tint of 0.5 s that ends on
// frame 15. The steps add up to it: 7 + 1 + 1 + 2 + 4.
TEST_F(ActionFixture, FadeTintAndScaleEndOnTheirValues) {
    node->setOpacity(0);
    node->setColor(Color3B(200, 100, 0));
    node->setScale(1.58f);
    // The role choice mark: scale to 1.0 while fading in over 0.24 s, then 1.26 and back.
    node->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.24f, 1.0f), FadeIn::create(0.24f)}),
                                      ScaleTo::create(0.06f, 1.26f), ScaleTo::create(0.06f, 1.0f)}));
    node->runAction(TintTo::create(0.5f, Color3B(0, 200, 255)));
    // 0.24 s ends on frame 8, 0.30 s on frame 9, 0.36 s on frame 11.
    step(7);
    // On frame 7 the fade is at 0.233 of 0.24 s, about 97 percent, so it must be close to full but
    // not there yet.
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_LT(node->getOpacity(), 255);
    step();
    EXPECT_EQ(node->getOpacity(), 255);
    step();
    EXPECT_EQ(node->getScaleX(), 1.26f);
    step(2);
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
    step(4);
    EXPECT_EQ(node->getColor(), Color3B(0, 200, 255));

    Node* n = addNode();
    n->setColor(Color3B(250, 10, 128));
    n->runAction(Sequence::create({FadeTo::create(0.1f, 180), FadeOut::create(0.1f)}));
    // From (250, 10, 128) the sums are 350, −90 and 128, which clamp to (255, 0, 128) after 3
    // frames.
    n->runAction(TintBy::create(0.1f, 100, -100, 0)); // clamps at 255 and 0
    step(3);
    EXPECT_EQ(n->getOpacity(), 180);
    EXPECT_EQ(n->getColor(), Color3B(255, 0, 128));
    step(3);
    EXPECT_EQ(n->getOpacity(), 0);
    // Scale by multiplies, and its reverse divides again.
    ScaleBy* by = ScaleBy::createXY(0.1f, 2.0f, 0.5f);
    // The reverse is made before the first action has run, so it can depend only on the factors: 2
    // and 0.5 are undone by 0.5 and 2.
    n->runAction(Sequence::create({by, by->reverse()}));
    step(3);
    EXPECT_EQ(n->getScaleX(), 2.0f);
    EXPECT_EQ(n->getScaleY(), 0.5f);
    step(3);
    EXPECT_EQ(n->getScaleX(), 1.0f);
    EXPECT_EQ(n->getScaleY(), 1.0f);
}

TEST_F(ActionFixture, BlinkTogglesAndRestoresVisibility) {
    int hiddenFrames = 0;
    node->runAction(Blink::create(1.0f, 3));
    // Stops one frame short of the end, so that the final step, which must leave the node visible,
    // is checked by itself.
    for (int i = 0; i < 29; ++i) {
        step();
        if (!node->isVisible()) ++hiddenFrames;
    }
    // Wide bounds, 11 to 18 hidden frames out of 29, ask for roughly half without fixing the exact
    // blink pattern.
    EXPECT_GT(hiddenFrames, 10);
    EXPECT_LT(hiddenFrames, 19);
    step();
    EXPECT_TRUE(node->isVisible());

    // Stopped half way, a hidden node is shown again only if it was visible before.
    Node* hidden = addNode();
    hidden->setVisible(false);
    // The tag is set on the action that runAction() returns, so the blink can be stopped by tag
    // before its 30 frames are over.
    hidden->runAction(Blink::create(1.0f, 2))->setTag(4);
    step(10);
    hidden->stopActionByTag(4);
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(ActionFixture, ProgressActionsDriveAGaugeAndIgnoreOtherNodes) {
    Gauge* gauge = Gauge::create();
    scene->addChild(gauge);
    // The resume countdown: set to 100 and run a 1 s progress to 0.
    gauge->runAction(ProgressTo::create(1.0f, 0.0f));
    // Half of the 30 frames takes the gauge from 100 to 50, which shows that the progress starts
    // from the node's current value.
    step(15);
    EXPECT_NEAR(gauge->percentage, 50.0f, 1e-3);
    step(15);
    EXPECT_EQ(gauge->percentage, 0.0f);
    // Reversed, it runs from 80 down to 20 in 15 frames, 4 per frame, so the first step gives
    // about 76.
    gauge->runAction(ProgressFromTo::create(0.5f, 20.0f, 80.0f)->reverse());
    step();
    EXPECT_LT(gauge->percentage, 80.0f);
    EXPECT_GT(gauge->percentage, 70.0f);
    step(14);
    EXPECT_EQ(gauge->percentage, 20.0f);

    node->runAction(ProgressTo::create(0.1f, 50.0f)); // no gauge: nothing happens, it just ends
    // runUntilIdle() returns −1 if the action is still running at its limit, so a positive result
    // means that it ended.
    EXPECT_EQ(runUntilIdle(node) > 0, true);
}
