/*
 * Checks the animation preview from two sides. The AnimPreview tests call the file type and
 * command line functions directly, or start the built program through hopla() and judge its exit
 * status, error text and screenshots. The AnimPreviewScene tests build the preview scene inside
 * the test process, hand it to the director and step it, which lets them ask the armature which
 * movement is playing at a given frame.
 */
#include "host/AnimPreview.h"

#include "host/CommandLine.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/EngineFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using hoplahost::AnimPreviewKind;

namespace {

// Each call is a process of its own, so two runs share nothing in memory and equal pictures mean
// the program repeats itself. The temporary directory serves as data directory, and args is
// appended as it stands, after the two fixed options.
testsupport::CommandResult hopla(const testsupport::TempDir& dir, const std::string& args) {
    return testsupport::runCommand(std::string(HOPLA_EXE) + " --headless --data-dir " + dir.path() + " " +
                                   args);
}

// The colour of the preview's backdrop (0.20, 0.26, 0.33).
bool isBackdrop(uint32_t rgba) {
    // Red is in the top byte and blue in the third; the lowest byte is not looked at.
    const int r = static_cast<int>(rgba >> 24), g = static_cast<int>((rgba >> 16) & 0xFF),
              b = static_cast<int>((rgba >> 8) & 0xFF);
    // The backdrop floats times 255 give 51, 66.3 and 84.15; the margin of 3 per channel absorbs
    // rounding.
    return std::abs(r - 51) <= 3 && std::abs(g - 66) <= 3 && std::abs(b - 84) <= 3;
}

} // namespace

// The choice rests on the extension of the last path component, in either case. A directory called
// dir.plist therefore does not make the file inside it a particle file, and an empty path is
// simply unknown.
TEST(AnimPreview, TheFileTypePicksThePreview) {
    EXPECT_EQ(hoplahost::animPreviewKind("mapSection/res/arm/coin.ExportJson"), AnimPreviewKind::ARMATURE);
    EXPECT_EQ(hoplahost::animPreviewKind("a/B.EXPORTJSON"), AnimPreviewKind::ARMATURE);
    EXPECT_EQ(hoplahost::animPreviewKind("effect/terrain_4_1.plist"), AnimPreviewKind::PARTICLES);
    EXPECT_EQ(hoplahost::animPreviewKind("player/role_1.json"), AnimPreviewKind::SKELETON);
    EXPECT_EQ(hoplahost::animPreviewKind("player/ROLE_1.JSON"), AnimPreviewKind::SKELETON);
    EXPECT_EQ(hoplahost::animPreviewKind("notes.txt"), AnimPreviewKind::UNKNOWN);
    EXPECT_EQ(hoplahost::animPreviewKind("dir.plist/file"), AnimPreviewKind::UNKNOWN);
    EXPECT_EQ(hoplahost::animPreviewKind(""), AnimPreviewKind::UNKNOWN);
}

// A value may follow its option after "=" or as the next argument. The dependency of --armature on
// --anim is checked while parsing, before any file is opened.
TEST(AnimPreview, OptionsParse) {
    auto ok =
        hoplahost::parseCommandLine({"hopla", "--anim", "a.ExportJson", "--armature=x", "--play", "run"});
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.options.anim, "a.ExportJson");
    EXPECT_EQ(ok.options.animArmature, "x");
    EXPECT_EQ(ok.options.animPlay, "run");
    auto lonely = hoplahost::parseCommandLine({"hopla", "--armature", "x"});
    EXPECT_FALSE(lonely.ok);
    EXPECT_EQ(lonely.error, "hopla: --armature needs --anim");
}

TEST(AnimPreview, FilesThatCannotBeShownFailAndNamesTheyLackAreBadValues) {
    // The rule of every named file: missing or unreadable is a bad value (2), a file that reads
    // but cannot be used a failure (1); a name the file does not have is a bad value too.
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("bad.ExportJson"), "{ not json");
    // The name ends in .plist, so it passes the file type check and has to be refused for being a
    // directory.
    std::filesystem::create_directory(dir.file("folder.plist"));
    struct Case {
        // An owned string, because some cases are put together from the temporary directory's path
        // at run time; the expected texts are literals and can stay pointers.
        std::string args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--anim notes.txt", 2, "bad value 'notes.txt' for --anim: not an animation file"},
        {"--anim missing.ExportJson", 2, "bad value 'missing.ExportJson' for --anim: no such file"},
        {"--anim missing.plist", 2, "no such file"},
        {"--anim " + dir.file("folder.plist"), 2, "not a regular file"},
        {"--anim " + dir.file("bad.ExportJson"), 1, "not valid JSON"},
        {"--anim mapSection/res/arm/coin.ExportJson --armature ghost", 2,
         "no armature 'ghost' (it has coin)"},
        {"--anim mapSection/res/arm/coin.ExportJson --play fly", 2,
         "has no movement 'fly' (it has state1, state2, state3, state5)"},
        {"--anim effect/terrain_4_1.plist --armature coin", 2, "no armatures, movements or skins to choose"},
        {"--anim mapSection/res/arm/coin.ExportJson --skin gold", 2, "an armature file has no skins"},
        {"--anim player/role_1.json --armature coin", 2, "a skeleton file has no armatures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = hopla(dir, "--frames 3 " + c.args + " --screenshot " + dir.file("never.png"));
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The first newline must also be the last character, so the message is exactly one line.
        // Empty output would slip through here, since size() - 1 wraps round to npos, but the
        // search above has already failed by then.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        // A refused run must leave no picture behind, although one was asked for.
        EXPECT_FALSE(std::filesystem::exists(dir.file("never.png")));
    }
    EXPECT_EQ(hopla(dir, "--play state1").status, 2);
}

TEST(AnimPreview, ShowsTheArmaturePlayingAndRepeatsExactly) {
    testsupport::TempDir dir;
    for (const char* name : {"a.png", "b.png"}) {
        auto r = hopla(dir, "--frames 30 --anim mapSection/res/arm/coin.ExportJson --screenshot " +
                                dir.file(name));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    vexa::Image a, b;
    ASSERT_TRUE(a.initWithFile(dir.file("a.png")));
    ASSERT_TRUE(b.initWithFile(dir.file("b.png")));
    // Compared pixel for pixel with no tolerance: the same file and frame count must give the same
    // picture in separate processes.
    EXPECT_EQ(a.getPixels(), b.getPixels());
    // The coin sits in the middle of the screen (scaled up), the backdrop around it.
    EXPECT_FALSE(isBackdrop(a.getPixelRGBA(324, 540)));
    EXPECT_TRUE(isBackdrop(a.getPixelRGBA(100, 300)));

    // Another movement draws another picture.
    auto r = hopla(dir, "--frames 30 --anim mapSection/res/arm/coin.ExportJson --play state3 --screenshot " +
                            dir.file("c.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    vexa::Image c;
    ASSERT_TRUE(c.initWithFile(dir.file("c.png")));
    // The frame count is the same as for a.png, so the difference comes from the chosen movement.
    EXPECT_NE(a.getPixels(), c.getPixels());
}

TEST(AnimPreview, ShowsParticlesThatFollowTheSeed) {
    testsupport::TempDir dir;
    const std::string base = "--frames 30 --anim effect/terrain_4_1.plist --screenshot ";
    ASSERT_EQ(hopla(dir, base + dir.file("a.png") + " --seed 5").status, 0);
    ASSERT_EQ(hopla(dir, base + dir.file("b.png") + " --seed 5").status, 0);
    ASSERT_EQ(hopla(dir, base + dir.file("c.png") + " --seed 6").status, 0);
    vexa::Image a, b, c;
    ASSERT_TRUE(a.initWithFile(dir.file("a.png")));
    ASSERT_TRUE(b.initWithFile(dir.file("b.png")));
    ASSERT_TRUE(c.initWithFile(dir.file("c.png")));
    EXPECT_EQ(a.getPixels(), b.getPixels());
    EXPECT_NE(a.getPixels(), c.getPixels());
    // Counts sampled points that are not backdrop. Every second pixel of a 100 by 200 area gives
    // 50 * 100 = 5000 samples, and more than 20 must be lit, which asks for visible sparks without
    // fixing where each one is.
    int lit = 0;
    for (int y = 500; y < 700; y += 2)
        for (int x = 274; x < 374; x += 2)
            lit += !isBackdrop(a.getPixelRGBA(x, y));
    EXPECT_GT(lit, 20) << "sparks below the emitter";
}

namespace {

class AnimPreviewScene : public testsupport::EngineFixture {
protected:
    // The file utilities are recreated and pointed at the game's resources before the base fixture
    // starts, so its set-up already runs with that root.
    void SetUp() override {
        vexa::FileUtils::destroyInstance();
        vexa::FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        EngineFixture::SetUp();
    }
    // These singletons would otherwise outlive the test and carry loaded armatures, frames and the
    // resource root into the next one.
    void TearDown() override {
        vexa::ArmatureDataManager::destroyInstance();
        EngineFixture::TearDown();
        vexa::SpriteFrameCache::destroyInstance();
        vexa::FileUtils::destroyInstance();
    }
    // Looks at direct children only and returns the first armature, or null if there is none.
    static vexa::Armature* armatureOf(vexa::Scene* s) {
        for (vexa::Node* child : s->getChildren())
            if (auto* a = dynamic_cast<vexa::Armature*>(child)) return a;
        return nullptr;
    }
};

} // namespace

TEST_F(AnimPreviewScene, WithoutPlayEveryMovementPlaysInTurn) {
    std::string error;
    // The second field names the movement to play. Left empty, it makes the preview go through the
    // file's movements in order. A null scene means failure, with the reason in error.
    vexa::Scene* s =
        hoplahost::createAnimPreviewScene({"mapSection/res/arm/terrain_5.ExportJson", "", "", ""}, &error);
    ASSERT_TRUE(s) << error;
    vexa::Armature* a = armatureOf(s);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getArmatureName(), "terrain_5");
    EXPECT_GT(a->getScale(), 1.0f) << "a 180-wide ledge is shown larger";
    director->replaceScene(s);
    step();
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "state_1");
    step(30); // state_1 lasts 30 frames
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "state_2");
    // Frame 55 in total: state_2, seen at frame 31, has ended by now and the sequence has wrapped
    // round to its start.
    step(24);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "state_1") << "and over again";
}

TEST_F(AnimPreviewScene, PlayLoopsTheMovementItNames) {
    std::string error;
    vexa::Scene* s = hoplahost::createAnimPreviewScene(
        {"mapSection/res/arm/coin.ExportJson", "state2", "", "coin"}, &error);
    ASSERT_TRUE(s) << error;
    vexa::Armature* a = armatureOf(s);
    director->replaceScene(s);
    // Checking the movement and isPlaying() together tells a loop from the two other outcomes:
    // going on to the next movement, or stopping at the end of this one.
    step(40);
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "state2");
    EXPECT_TRUE(a->getAnimation()->isPlaying());
}
