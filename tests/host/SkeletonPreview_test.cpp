/*
 * Tests the skeleton preview at three levels: the command line options, the scene built from a
 * request, and a whole run of the program. The scene tests look up the skeleton among the scene's
 * children and read its skin and current animation; only the case that waits for the next
 * animation hands the scene to the director and steps it. A refused request must yield a null
 * scene and a readable reason. The program run judges the result by its screenshot, exit status
 * and error line.
 */
#include "host/SkeletonPreview.h"

#include "host/CommandLine.h"
#include "support/EngineFixture.h"
#include "support/TestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using hoplahost::AnimPreviewRequest;

namespace {

class SkeletonPreviewTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        // The resource root is set before the engine starts, so that it is already in place for
        // anything loaded during or after the base set-up.
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        EngineFixture::SetUp();
    }
    void TearDown() override {
        // Undone in reverse order: the engine goes first, then the FileUtils singleton that was
        // given the resource root, so the next test begins with a new one.
        EngineFixture::TearDown();
        vexa::FileUtils::destroyInstance();
    }
    static vexa::SkeletonAnimation* skeletonOf(vexa::Scene* s) {
        // Looks at direct children only and returns the first skeleton; null means the scene holds
        // none at that level.
        for (vexa::Node* child : s->getChildren())
            if (auto* sk = dynamic_cast<vexa::SkeletonAnimation*>(child)) return sk;
        return nullptr;
    }
};

std::string currentName(const vexa::SkeletonAnimation* s) {
    // Track 0 may have nothing playing, in which case the entry is null and the name is reported
    // as empty.
    const vexa::SkeletonTrackEntry* e = s->getCurrent(0);
    return e ? e->getAnimationName() : std::string();
}

} // namespace

TEST(SkeletonPreviewOptions, AnimPlayAndSkinAreParsedAndPlayAndSkinNeedAnim) {
    // Mixes both spellings of an option value, joined with an equals sign and as a separate
    // argument.
    auto r = hoplahost::parseCommandLine(
        {"hopla", "--anim", "player/role_1.json", "--play=move", "--skin", "skin_2"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.anim, "player/role_1.json");
    EXPECT_EQ(r.options.animPlay, "move");
    EXPECT_EQ(r.options.animSkin, "skin_2");
    for (const char* lone : {"--play", "--skin"}) {
        auto bad = hoplahost::parseCommandLine({"hopla", lone, "x"});
        EXPECT_FALSE(bad.ok);
        EXPECT_NE(bad.error.find("needs --anim"), std::string::npos) << bad.error;
    }
    EXPECT_FALSE(hoplahost::parseCommandLine({"hopla", "--anim"}).ok);
    EXPECT_NE(hoplahost::usageText().find("--anim"), std::string::npos);
}

TEST_F(SkeletonPreviewTest, PlaysTheAskedAnimationInTheAskedSkin) {
    std::string why;
    vexa::Scene* s =
        hoplahost::createAnimPreviewScene(AnimPreviewRequest{"player/role_1.json", "move", "skin_2"}, &why);
    ASSERT_NE(s, nullptr) << why;
    vexa::SkeletonAnimation* sk = skeletonOf(s);
    ASSERT_NE(sk, nullptr);
    // The scene has not been run or stepped yet, so skin, animation and looping must all be set
    // when it is created.
    EXPECT_EQ(sk->getSkinName(), "skin_2");
    EXPECT_EQ(currentName(sk), "move");
    EXPECT_TRUE(sk->getCurrent(0)->getLoop());
    // Without a choice: the first named skin and every animation in turn.
    s = hoplahost::createAnimPreviewScene(AnimPreviewRequest{"player/role_1.json", "", ""}, &why);
    ASSERT_NE(s, nullptr) << why;
    sk = skeletonOf(s);
    EXPECT_EQ(sk->getSkinName(), "skin_1");
    // Moving on to another animation takes running time, so this scene has to become the
    // director's before it is stepped.
    director->replaceScene(s);
    step();
    const std::string first = currentName(sk);
    EXPECT_EQ(first, sk->getSkeletonData().getAnimationNames().front());
    // Steps past twice the animation's length, counting 30 steps to a second: one of 1.5 s gives
    // 90 + 2 = 92 steps. The 2 covers the fraction lost in the cast and the change itself.
    step(static_cast<int>(sk->getCurrent(0)->getDuration() * 2 * 30) + 2);
    EXPECT_NE(currentName(sk), first);
}

TEST_F(SkeletonPreviewTest, UnknownFilesAnimationsAndSkinsAreRefusedWithAReason) {
    struct Case {
        AnimPreviewRequest request;
        const char* reason;
    };
    const Case cases[] = {
        {{"player/none.json", "", ""}, "not found"},
        {{"player/role_1.json", "fly", ""}, "no animation 'fly'"},
        {{"player/role_1.json", "", "skin_9"}, "no skin 'skin_9'"},
        {{"player/role_1.atlas", "", ""}, "not an animation file"},
    };
    // The null result and the reason are checked together, since each case must fail for its own
    // cause and not for an earlier one.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(hoplahost::createAnimPreviewScene(c.request, &why), nullptr) << c.request.file;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(SkeletonPreviewRun, HoplaAnimShowsTheSkeletonAndRefusesABadAnimation) {
    testsupport::TempDir dir;
    const std::string base =
        std::string(HOPLA_EXE) + " --headless --data-dir " + dir.path() + " --frames 10 ";
    auto r = testsupport::runCommand(base + "--anim player/role_1.json --play jump_2 --screenshot " +
                                     dir.file("shot.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    vexa::Image shot;
    ASSERT_TRUE(shot.initWithFile(dir.file("shot.png")));
    // The character stands in the middle above the floor (30% up): count its dark outline.
    int dark = 0;
    // Rows count from the top, so stopping at 68% stays just above the floor line at 70%. A 648 x
    // 1080 picture is searched in rows 0 to 733 and columns 216 to 431.
    for (int y = 0; y < shot.getHeight() * 68 / 100; ++y)
        for (int x = shot.getWidth() / 3; x < shot.getWidth() * 2 / 3; ++x) {
            const uint32_t p = shot.getPixelRGBA(x, y);
            // Red, green and blue sit in the upper three bytes, and all three must be below 60.
            // Alpha, the lowest byte, is left out.
            if (((p >> 24) & 0xFF) < 60 && ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60) ++dark;
        }
    EXPECT_GT(dark, 200);
    auto bad = testsupport::runCommand(base + "--anim player/role_1.json --play fly");
    // An animation the file does not have counts as a bad option value, so the status is 2 and the
    // message is a single line.
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("no animation 'fly'"), std::string::npos) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1);
}
