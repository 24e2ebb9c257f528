/*
 * Drops probes on a pedal that breaks under its first accepted landing, and follows it from the
 * landing to its removal or its reset. The landing sends the probe an event, and the probe's
 * answer decides whether the pedal breaks. A break switches the body off, plays a sound and starts
 * "state_2". When that movement has ended, a story world lets the pedal go, while an endless one
 * hides it until the section is reset. Each case therefore picks its world first, then places the
 * pedal, lands on it and steps past the animation.
 */
#include "game/map/pedals/CBlock_OncePedal.h"

#include "game/map/CBlockGroup.h"
#include "tests/game/map/pedals/PedalFixture.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"

#include <gtest/gtest.h>

using namespace pedaltest;

namespace {

constexpr float kPedalY = 400.0f; // the box spans 383-417

class OncePedalTest : public PedalFixture {
protected:
    void SetUp() override {
        PedalFixture::SetUp();
        vexa::AudioEngine::destroyInstance();
        silent = vexa::AudioEngine::useSilentBackend();
        // Names resolve to themselves, so the recorded paths can be compared with the bare file
        // names the pedal asks for.
        vexa::AudioEngine::getInstance()->setPathResolver([](const std::string& name) { return name; });
    }
    void TearDown() override {
        vexa::AudioEngine::destroyInstance();
        PedalFixture::TearDown();
    }
    // Lists the requested effects in call order, whether or not the backend could play them.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const auto& c : silent->getCalls())
            if (c.op == "playEffect") out.push_back(c.path);
        return out;
    }
    /** Lands an accepting probe on pedal's node from above. */
    void landOn(CBlock_OncePedal* pedal) {
        // The place is taken in world space so that this also works for a pedal inside a
        // container: one at (0, 0) in a container at x 200 is approached at the container's place,
        // not at x 0.
        const Vec2 at = pedal->getRenderNode()->convertToWorldSpaceAR(Vec2::ZERO);
        // 20 frames of 8 px are about 160 of the 200 px, so the probe's origin stays some 40 px
        // above the pedal's and it is the lower part of its body that lands.
        approach(Vec2(at.x, at.y + 200.0f), Vec2(0, -8), 20);
    }
    vexa::SilentAudioBackend* silent = nullptr;
};

} // namespace

TEST_F(OncePedalTest, OnlyAnAcceptedLandingFromAboveBreaksIt) {
    // collides and breaks are separate because a refused landing is still held by the pedal
    // without using it up.
    struct Case {
        const char* what;
        Vec2 from, perFrame;
        bool accept;
        std::vector<int> codes;
        bool collides, breaks;
    } cases[] = {
        {"from above, accepted", {324, 600}, {0, -8}, true, {2001}, true, true},
        {"from above, refused: still solid", {324, 600}, {0, -8}, false, {2001}, true, false},
        {"level with it (approach 0)", {100, kPedalY}, {8, 0}, true, {}, false, false},
        {"from below", {324, 200}, {0, 8}, true, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new story world for each case, since a pedal broken in one case could not serve the
        // next.
        useWorld(false);
        auto* pedal = place<CBlock_OncePedal>({onceNode(Vec2(324, kPedalY))});
        ASSERT_NE(pedal, nullptr);
        EXPECT_EQ(pedal->getArmature()->getAnimation()->getCurrentMovementID(), "state_1");
        Probe* p = approach(c.from, c.perFrame, 20, c.accept);
        EXPECT_EQ(p->codes, c.codes);
        EXPECT_TRUE(p->senders.empty() || p->senders[0] == nullptr); // no sender named
        EXPECT_EQ(p->begins, c.collides ? 1 : 0); // the pedal's begin let the contact through
        EXPECT_EQ(pedal->isBroken(), c.breaks);
        EXPECT_EQ(pedal->isPhyEnable(), !c.breaks);
        if (c.breaks) {
            // The break is still playing at this point; what happens once it has ended is tested
            // separately.
            EXPECT_EQ(pedal->getArmature()->getAnimation()->getCurrentMovementID(), "state_2");
        }
    }
}

TEST_F(OncePedalTest, TheBreakingSoundFollowsTheAnimationsName) {
    for (const char* armature : {"terrain_5", "cracked"}) {
        useWorld(false);
        // The backend keeps its calls from one turn to the next, so without this the second list
        // would begin with the first pedal's sound.
        silent->clearCalls();
        auto* pedal = place<CBlock_OncePedal>({onceNode(Vec2(324, kPedalY), armature)});
        ASSERT_NE(pedal, nullptr);
        landOn(pedal);
        // Comparing the whole list also proves that the break plays one effect and no more.
        EXPECT_EQ(effectsPlayed(),
                  (std::vector<std::string>{std::string(armature) == "terrain_5" ? "terrain5_1.ogg"
                                                                                 : "terrain5_2.ogg"}))
            << armature;
    }
}

TEST_F(OncePedalTest, ABrokenPedalLeavesAStoryWorldAndHidesInTheEndlessOneUntilReset) {
    for (bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "story");
        useWorld(endless);
        auto* pedal = place<CBlock_OncePedal>({onceNode(Vec2(324, kPedalY))});
        ASSERT_NE(pedal, nullptr);
        // The story world drops the pedal after the break, and this reference keeps it alive for
        // the checks that follow.
        vexa::RefPtr<CBlock_OncePedal> keep(pedal);
        landOn(pedal);
        ASSERT_TRUE(pedal->isBroken());
        EXPECT_TRUE(pedal->getRenderNode()->isVisible()); // still breaking
        step(10);                                         // "state_2" has ended
        if (!endless) {
            EXPECT_EQ(pedal->getGameWorld(), nullptr);
            EXPECT_EQ(pedal->getRenderNode()->getParent(), nullptr);
            continue;
        }
        // The endless world keeps the pedal as a member and only hides its node, which is what
        // lets the reset bring the same object back.
        EXPECT_EQ(pedal->getGameWorld(), world.get());
        EXPECT_FALSE(pedal->getRenderNode()->isVisible());
        section->reset();
        EXPECT_FALSE(pedal->isBroken());
        EXPECT_TRUE(pedal->getRenderNode()->isVisible());
        EXPECT_TRUE(pedal->isPhyEnable());
        EXPECT_EQ(pedal->getArmature()->getAnimation()->getCurrentMovementID(), "state_1");
    }
}

TEST_F(OncePedalTest, InAContainerOnlyTheBrokenPedalGoes) {
    struct Case {
        const char* what;
        bool endless;
        bool withSibling;
        bool groupStays; // in the world, visible
    } cases[] = {
        {"story, with a plain pedal beside it", false, true, true},
        {"story, alone in its container", false, false, false},
        {"endless, with a plain pedal beside it", true, true, true},
        {"endless, alone in its container", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useWorld(c.endless);
        vexa::Node* groupNode = blockNode("blockContainer");
        // The breaking pedal is added first, so it is the front inside block until it breaks;
        // after that the front one is the sibling.
        vexa::Node* once = onceNode(Vec2(0, 0));
        vexa::RefPtr<vexa::Node> keepNode(once); // looked at after its block is gone
        groupNode->addChild(once);
        if (c.withSibling) groupNode->addChild(pedalNode(Vec2(250, 0)));
        groupNode->setPosition(Vec2(200, kPedalY));
        auto* group = place<CBlockGroup>({groupNode});
        ASSERT_NE(group, nullptr);
        // A container left empty is dropped by the story world, yet its blocks, world and node are
        // still read below.
        vexa::RefPtr<CBlockGroup> keep(group);
        // Nothing here retains this pointer. After the break it is used only in the endless case,
        // once the reset has put the pedal back into the group.
        auto* pedal = dynamic_cast<CBlock_OncePedal*>(group->getInsideBlocks().front());
        ASSERT_NE(pedal, nullptr);
        landOn(pedal);
        step(10);
        // The broken pedal leaves the group's list in both kinds of world.
        EXPECT_EQ(group->getInsideBlocks().size(), c.withSibling ? 1u : 0u);
        // Only a story world lets a container go, and only an empty one. Alone in the endless
        // world, groupStays is false but endless is true, so the group must still have its world
        // and is merely hidden.
        EXPECT_EQ(group->getGameWorld() != nullptr, c.groupStays || c.endless);
        if (c.endless || c.groupStays)
            EXPECT_EQ(group->getRenderNode()->isVisible(), c.groupStays);
        else
            EXPECT_EQ(group->getRenderNode()->getParent(), nullptr);
        // The plain pedal must come through its neighbour's break with its body on and its node
        // still attached.
        if (c.withSibling) {
            CBaseMapBlock* sibling = group->getInsideBlocks().front();
            EXPECT_EQ(sibling->getBlockType(), MBT_PEDAL);
            EXPECT_TRUE(sibling->isPhyEnable());
            EXPECT_NE(sibling->getRenderNode()->getParent(), nullptr);
        }
        if (!c.endless) {
            EXPECT_EQ(once->getParent(), nullptr); // the broken pedal's node is gone
            continue;
        }
        EXPECT_FALSE(once->isVisible());
        section->reset(); // the endless world brings everything back
        // The count returns to what the layout gave, 2 with the sibling or 1 without, and the node
        // and block checked next are the original ones.
        EXPECT_EQ(group->getInsideBlocks().size(), c.withSibling ? 2u : 1u);
        EXPECT_TRUE(once->isVisible());
        EXPECT_TRUE(pedal->isPhyEnable());
    }
}
