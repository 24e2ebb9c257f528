/*
 * Runs the sprite frame cache on sheets the tests write themselves: a tiny PNG with known colours
 * and property lists that name areas of it. SetUp writes one good pair into a temporary directory.
 * A test then loads the list, looks up frames by name, or shows one enlarged and reads pixels
 * back. The picture, the rectangles in the list and the probed positions depend on each other, so
 * a change to one needs the others changed too. The cache is a shared instance, yet tests expect
 * it empty at their start, so nothing may carry over from one test to the next.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/render/RenderFixture.h"

#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexa;

namespace {

// kBlack stands for places where no sprite was drawn.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kBlack(0, 0, 0, 255);

// A 10 x 4 sheet: x 0..3 red, x 4..7 green, x 8..9 a 2 x 4 area turned clockwise from a 4 x 2
// picture whose left half is red and right half blue (so its top rows are red).
bool writeSheetImage(const std::string& path) {
    std::vector<uint8_t> px(10 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) {
            Color4B c = x < 4 ? kRed : x < 8 ? kGreen : (y < 2 ? kRed : kBlue);
            // Four bytes per pixel, rows from the top: x = 8, y = 2 starts at (2 * 10 + 8) * 4 =
            // 112.
            uint8_t* p = &px[(y * 10 + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    // px is moved into the image and is not usable afterwards. The result tells whether the PNG
    // was written, which SetUp asserts.
    return Image(10, 4, std::move(px)).saveToPNG(path);
}

// Builds the key and the dictionary of one frame in format 2. Rectangles, points and sizes are
// strings in braces, while rotated is a bare true or false element. sourceColorRect is the same
// for each entry; offset and sourceSize are what tell where a trimmed picture sits.
std::string frameEntry(const std::string& name, const std::string& frame, const std::string& offset,
                       bool rotated, const std::string& sourceSize) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + frame +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "<key>sourceColorRect</key><string>{{0,0},{4,4}}</string>" +
           "<key>sourceSize</key><string>" + sourceSize + "</string></dict>";
}

// The turned frame is listed with its upright size {4,2}, although it covers 2 x 4 pixels of the
// sheet. textureFile goes in as given: a bare name such as sheet.png is looked up beside the list,
// where SetUp puts the picture.
std::string sheetPlist(const std::string& textureFile) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>" +
           frameEntry("ui/a.png", "{{0,0},{4,4}}", "{0,0}", false, "{4,4}") +
           frameEntry("ui/trim.png", "{{4,0},{2,2}}", "{1,-1}", false, "{4,4}") +
           frameEntry("ui/rot.png", "{{8,0},{4,2}}", "{0,0}", true, "{4,2}") +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
           "<string>{10,4}</string><key>textureFileName</key><string>" +
           textureFile + "</string></dict></dict></plist>\n";
}

} // namespace

class SpriteFrameCacheTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // If the picture cannot be written, this ends SetUp and the test body does not run.
        ASSERT_TRUE(writeSheetImage(dir.file("sheet.png")));
        plist = dir.file("sheet.plist");
        testsupport::writeFile(plist, sheetPlist("sheet.png"));
    }
    // A sprite of a frame, scaled 20 times, with its origin at (100, 100).
    Sprite* show(const std::string& name) {
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        // An unknown name gives null and leaves the scene unchanged; the callers assert on it
        // before using the sprite.
        if (!s) return nullptr;
        // With the origin as anchor and 20 units per pixel, a 4 x 4 frame covers 100..180 on both
        // axes, so the probes can sit well inside single pixels.
        s->setAnchorPoint(Vec2::ZERO);
        s->setScale(20.0f);
        s->setPosition(100, 100);
        scene->addChild(s);
        return s;
    }
    testsupport::TempDir dir;
    std::string plist;
};

TEST_F(SpriteFrameCacheTest, LoadsTheFramesOfASheetByName) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_FALSE(cache->hasSpriteFrame("ui/a.png"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(plist));
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
    SpriteFrame* trim = cache->getSpriteFrameByName("ui/trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getRect(), Rect(4, 0, 2, 2));
    // The offset runs from the centre of the untrimmed picture to the centre of the kept part,
    // with y upwards, so (1, -1) means right and down.
    EXPECT_EQ(trim->getOffset(), Vec2(1, -1));
    EXPECT_EQ(trim->getOriginalSize(), Size(4, 4));
    EXPECT_EQ(cache->getSpriteFrameByName("ui/none.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("ui/none.png"), nullptr);
    // Loading again adds nothing.
    EXPECT_TRUE(cache->addSpriteFramesWithFile(plist));
    // The second load reports success, because the frames are there, but the count stays at three.
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
}

TEST_F(SpriteFrameCacheTest, SpritesShowTrimmedAndTurnedFramesUpright) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist));
    // Trimmed: the kept 2 x 2 pixels sit at the centre moved by (1, -1), i.e. in the
    // bottom-right quarter of the 4 x 4 box.
    Sprite* trim = show("ui/trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getContentSize(), Size(4, 4));
    renderFrame();
    // The centre of the 4 x 4 box is (140, 140). The offset moves the kept part by (20, -20), so
    // it covers 140..180 by 100..140, and the two black probes fall on the trimmed margin.
    EXPECT_COLOR_NEAR(pixelAt(160, 120), kGreen, 0);
    EXPECT_COLOR_NEAR(pixelAt(120, 120), kBlack, 0);
    EXPECT_COLOR_NEAR(pixelAt(160, 160), kBlack, 0);

    // Turned: the 4 x 2 picture is red on the left and blue on the right.
    trim->setSpriteFrame("ui/rot.png");
    // The same sprite takes the size of its new frame, so it now covers 100..180 by 100..140.
    EXPECT_EQ(trim->getContentSize(), Size(4, 2));
    EXPECT_TRUE(trim->isTextureRectRotated());
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(110, 120), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAt(170, 120), kBlue, 0);
    // This probe lies in the upper row. If the area were drawn as it lies in the sheet, red would
    // be on top and would show here.
    EXPECT_COLOR_NEAR(pixelAt(170, 130), kBlue, 0);
    // Mirrored, blue comes first.
    trim->setFlippedX(true);
    // Mirroring swaps the colours within the same box; the sprite does not move.
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(110, 120), kBlue, 0);
    EXPECT_COLOR_NEAR(pixelAt(170, 120), kRed, 0);
    EXPECT_FALSE(trim->setSpriteFrame("ui/none.png"));
    // The failed change above leaves the sprite on the frame it had.
    EXPECT_TRUE(trim->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("ui/rot.png")));
}

TEST_F(SpriteFrameCacheTest, RemovesUnusedFramesAndTheFramesOfASheet) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
    ASSERT_NE(show("ui/a.png"), nullptr);
    renderFrame(); // the frame ends: only the cache and the sprite hold frames now
    // A frame counts as unused when nothing but the cache holds it, so this has to wait until the
    // rendered frame has let go of temporary references.
    cache->removeUnusedSpriteFrames();
    EXPECT_TRUE(cache->hasSpriteFrame("ui/a.png")); // a sprite shows it
    EXPECT_FALSE(cache->hasSpriteFrame("ui/trim.png"));
    // Once some of its frames are gone the sheet no longer counts as loaded. Otherwise the next
    // load would take it as done and would not bring them back.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(plist));
    // Loading the sheet again brings the removed frames back.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
    EXPECT_TRUE(cache->hasSpriteFrame("ui/trim.png"));
    // Unlike the call for unused frames, this drops the frames of the sheet even if a sprite still
    // shows one.
    cache->removeSpriteFramesFromFile(plist);
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    // The sprite keeps showing its frame.
    renderFrame();
    // The sprite holds its own reference to the frame, so the middle of the red 4 x 4 picture is
    // still drawn though the cache is empty.
    EXPECT_COLOR_NEAR(pixelAt(140, 140), kRed, 0);
}

TEST_F(SpriteFrameCacheTest, BadSheetsAddNothing) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    const std::string garbage = dir.file("garbage.plist"), noTexture = dir.file("notexture.plist"),
                      badFrame = dir.file("badframe.plist");
    // The list breaks off in the middle of a dictionary, so it is not well-formed XML.
    testsupport::writeFile(garbage, "<plist><dict><key>frames</key><dict><key>x</key>");
    testsupport::writeFile(noTexture, sheetPlist("missing.png"));
    std::string bad = sheetPlist("sheet.png");
    // 13 is the length of the rectangle text being replaced. The new one has a negative width and
    // a height that is not a number, and only ui/trim.png uses it.
    bad.replace(bad.find("{{4,0},{2,2}}"), 13, "{{4,0},{-2,x}}");
    testsupport::writeFile(badFrame, bad);
    EXPECT_FALSE(cache->addSpriteFramesWithFile(dir.file("absent.plist")));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(garbage));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(noTexture));
    // The list without a texture describes valid frames, so this also shows that a failed load
    // leaves none of them behind.
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    // A malformed frame is skipped; the others load.
    EXPECT_TRUE(cache->addSpriteFramesWithFile(badFrame));
    EXPECT_TRUE(cache->hasSpriteFrame("ui/a.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("ui/trim.png"));
}

TEST_F(SpriteFrameCacheTest, ReadsTheFormatWithAliases) {
    const std::string v3 = dir.file("v3.plist");
    // Format 3 has the same data under other keys: textureRect for frame, spriteOffset for offset,
    // textureRotated for rotated and spriteSourceSize for sourceSize. The aliases are further
    // names for the same frame.
    testsupport::writeFile(v3, "<plist version=\"1.0\"><dict><key>frames</key><dict><key>hero.png</key><dict>"
                               "<key>aliases</key><array><string>player.png</string></array>"
                               "<key>spriteOffset</key><string>{0,0}</string>"
                               "<key>spriteSize</key><string>{4,4}</string>"
                               "<key>spriteSourceSize</key><string>{6,6}</string>"
                               "<key>textureRect</key><string>{{4,0},{4,4}}</string>"
                               "<key>textureRotated</key><false/></dict></dict>"
                               "<key>metadata</key><dict><key>format</key><integer>3</integer>"
                               "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>");
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(v3));
    SpriteFrame* f = cache->getSpriteFrameByName("player.png");
    ASSERT_NE(f, nullptr);
    // Both names lead to one and the same object, not to two equal frames.
    EXPECT_EQ(f, cache->getSpriteFrameByName("hero.png"));
    // The original size comes from spriteSourceSize, not from the 4 x 4 in spriteSize.
    EXPECT_EQ(f->getOriginalSize(), Size(6, 6));
}

TEST_F(SpriteFrameCacheTest, SheetsAreReadThroughTheReadHook) {
    // A protected sheet: the stored bytes carry a prefix that the game's read hook removes.
    const std::string sealed = dir.file("sealed.plist");
    testsupport::writeFile(sealed, "SEAL" + sheetPlist("sheet.png"));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // Without the hook the prefix makes the list unreadable. This failure must not be remembered,
    // since the same path loads below.
    EXPECT_FALSE(cache->addSpriteFramesWithFile(sealed));
    FileUtils::getInstance()->setReadHook([](Data d) {
        const std::vector<uint8_t>& b = d.getVector();
        // The length is checked first because b.begin() + 4 would run past the end of shorter
        // data. Data without the prefix is handed on unchanged.
        if (b.size() >= 4 && std::string(b.begin(), b.begin() + 4) == "SEAL")
            return Data(b.data() + 4, b.size() - 4);
        return d;
    });
    EXPECT_TRUE(cache->addSpriteFramesWithFile(sealed));
    EXPECT_TRUE(cache->hasSpriteFrame("ui/rot.png"));
}
