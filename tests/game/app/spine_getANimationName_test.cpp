// spine_getANimationName on the first role's shipped skeleton, and that skeleton against what
// the player asks of it (animation names, skins, the "phyBoun" box, the "root" bone).
#include "game/app/GameHelpers.h"

#include "support/EngineFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vexa::SkeletonAnimation;

namespace {

class RoleSkeletonTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        vexa::FileUtils::destroyInstance();
    }
    SkeletonAnimation* role() {
        SkeletonAnimation* s =
            SkeletonAnimation::createWithJsonFile("player/role_1.json", "player/role_1.atlas", 1.0f);
        EXPECT_NE(s, nullptr);
        if (s) scene->addChild(s);
        return s;
    }
};

} // namespace

TEST_F(RoleSkeletonTest, NamesTrackZerosAnimationUntilTheTrackIsEmpty) {
    SkeletonAnimation* s = role();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(spine_getANimationName(nullptr), "");
    EXPECT_EQ(spine_getANimationName(s), "");
    // The dead state: "gethit" once, then "dead" looping.
    bool hold = true;
    s->setToSetupPose();
    s->clearTrack(0);
    s->setAnimation(0, "gethit", false)->setEndListener([&](vexa::SkeletonTrackEntry*) { hold = false; });
    s->addAnimation(0, "dead", true);
    EXPECT_EQ(spine_getANimationName(s), "gethit");
    const int frames = static_cast<int>(s->getCurrent(0)->getDuration() * 30.0f + 0.5f);
    step(frames - 1);
    EXPECT_TRUE(hold);
    step();
    EXPECT_FALSE(hold);
    EXPECT_EQ(spine_getANimationName(s), "dead");
    s->clearTrack(0);
    EXPECT_EQ(spine_getANimationName(s), "");
    // The jump: "jump_1" once, then "duration" looping; a lone once-entry empties the track.
    s->setAnimation(0, "jump_1", false);
    s->addAnimation(0, "duration", true);
    step(30);
    EXPECT_EQ(spine_getANimationName(s), "duration");
    s->setAnimation(0, "duration2", false);
    step(30);
    EXPECT_EQ(spine_getANimationName(s), "");
}

TEST_F(RoleSkeletonTest, TheFirstRoleHasWhatThePlayerAsksFor) {
    SkeletonAnimation* s = role();
    ASSERT_NE(s, nullptr);
    for (const char* name : {"Duration", "duration", "duration2", "move", "jump_1", "jump_2", "jump_3",
                             "jump_4", "jump_5", "jump_6", "down", "spurt", "gethit", "dead", "state_1"})
        EXPECT_NE(s->setAnimation(0, name, true), nullptr) << name;
    // Several skins: the player and the role panel pick "skin_1" unless another is stored.
    ASSERT_GE(s->getSkinCount(), 2u);
    EXPECT_EQ(s->getSkinNames().front(), "default");
    EXPECT_TRUE(s->setSkin("skin_1"));
    EXPECT_TRUE(s->setSkin("skin_2"));
    // The body: a polygon from "phyBoun" scaled by the "root" bone, about 60 x 95 from the feet up.
    s->setToSetupPose();
    std::vector<vexa::Vec2> v;
    ASSERT_TRUE(s->getBoundingBoxVertices("phyBoun", "phyBoun", v));
    ASSERT_GE(v.size(), 3u);
    const vexa::SkeletonBone* root = s->findBone("root");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getScaleX(), 1.0f);
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (const vexa::Vec2& p : v) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(maxX - minX, 60.0f, 1.0f);
    EXPECT_NEAR(maxY - minY, 95.0f, 1.0f);
    // Every skin shows a whole character about 80 x 110.
    for (const std::string& skin : s->getSkinNames()) {
        if (skin == "default") continue;
        ASSERT_TRUE(s->setSkin(skin));
        const vexa::Rect b = s->getSkeletonBounds();
        EXPECT_NEAR(b.size.height, 110.0f, 12.0f) << skin;
        EXPECT_NEAR(b.size.width, 65.0f, 15.0f) << skin;
        EXPECT_NEAR(b.getMinY(), minY, 3.0f) << skin; // feet at the bottom of the body
    }
}
