// The example of docs/formats.md, "Skeletons", loads and plays as the text says.
#include "engine/anim/SkeletonAnimation.h"

#include "support/EngineFixture.h"
#include "support/TestSupport.h"

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace vexa;

namespace {

// The atlas (the indented lines after "### Example") and the JSON block that follows it.
void exampleFiles(std::string& atlas, std::string& json) {
    const std::string doc = testsupport::readFile(std::string(HOPLA_SOURCE_DIR) + "/docs/formats.md");
    const auto section = doc.find("## Skeletons");
    // The search starts at the section heading, so an "### Example" of an earlier section is not
    // picked up. Without that heading, section is npos and this find yields npos too, so one check
    // covers both.
    const auto example = doc.find("### Example", section);
    // A failed ASSERT leaves only this helper and the calling test runs on, which is why the test
    // checks both strings for being empty.
    ASSERT_NE(example, std::string::npos);
    std::istringstream in(doc.substr(example));
    std::string line;
    bool inAtlas = false, inJson = false;
    while (std::getline(in, line)) {
        // Indented lines count as atlas only until the JSON fence opens. After that the
        // indentation belongs to the JSON and is kept by the last branch.
        if (!inJson && line.rfind("    ", 0) == 0) {
            atlas += line.substr(4) + "\n";
            inAtlas = true;
        } else if (inAtlas && line == "```json") {
            inJson = true;
        } else if (inJson && line == "```") {
            break;
        } else if (inJson) {
            json += line + "\n";
        }
    }
}

class SkeletonFormatDocTest : public testsupport::EngineFixture {};

} // namespace

TEST_F(SkeletonFormatDocTest, TheDocumentedExampleLoadsAndPlays) {
    std::string atlas, json;
    exampleFiles(atlas, json);
    ASSERT_FALSE(atlas.empty());
    ASSERT_FALSE(json.empty());
    testsupport::TempDir dir;
    // Sixteen by four RGBA pixels, all opaque white, since the test looks at geometry and never at
    // colours.
    std::vector<uint8_t> px(16 * 4 * 4, 255);
    ASSERT_TRUE(Image(16, 4, std::move(px)).saveToPNG(dir.file("flag.png")));
    testsupport::writeFile(dir.file("flag.atlas"), atlas);
    testsupport::writeFile(dir.file("flag.json"), json);
    std::string why;
    std::shared_ptr<const SkeletonData> data =
        SkeletonData::loadFromFiles(dir.file("flag.json"), dir.file("flag.atlas"), 1.0f, &why);
    ASSERT_TRUE(data) << why;
    EXPECT_EQ(data->getSkinNames(), (std::vector<std::string>{"default", "red", "blue"}));
    EXPECT_FLOAT_EQ(data->getDefaultMix("wave", "droop"), 0.3f);
    SkeletonAnimation* s = SkeletonAnimation::createWithData(data);
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    std::vector<Vec2> hit;
    EXPECT_TRUE(s->getBoundingBoxVertices("hit", "hit", hit));
    EXPECT_EQ(hit.size(), 4u);
    // The trimmed cloth: 12 x 4 kept pixels of a 12 x 6 picture drawn 24 x 12.
    ASSERT_TRUE(s->setSkin("red"));
    const SkeletonAttachment* cloth = s->findSlot("cloth")->getAttachment();
    ASSERT_NE(cloth, nullptr);
    // The picture is drawn at twice its size (6 rows as 12), so the 4 kept rows span 4 * 2 = 8,
    // not the full 12.
    EXPECT_FLOAT_EQ(cloth->getQuadCorners()[3].y - cloth->getQuadCorners()[0].y, 8.0f);
    int flaps = 0;
    s->addEventListener("flap", [&](SkeletonTrackEntry*, const SkeletonEvent& e) {
        ++flaps;
        EXPECT_EQ(e.intValue, 1);
    });
    s->setAnimation(0, "wave", true);
    step(30);
    EXPECT_EQ(flaps, 1);
    s->setAnimation(0, "droop", false);
    // The mix time comes from the wave-to-droop pair, because wave still holds track 0 when droop
    // replaces it.
    EXPECT_FLOAT_EQ(s->getCurrent(0)->getMixDuration(), 0.3f);
    step(18);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    // The track is already empty here, so the bone must keep droop's final angle after its entry
    // has gone.
    EXPECT_NEAR(s->findBone("cloth")->getRotation(), -70.0f, 1e-3);
}
