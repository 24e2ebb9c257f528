/*
 * Covers bitmap font labels from the font text to the drawn pixels. Each test gets a small font
 * written to a temporary directory: a text description and the page picture it names. Labels made
 * from it are checked by their quads, line counts and sizes, then by rendered colours. The last
 * test feeds in broken descriptions, which must give no label, and oversized numbers, which must
 * be limited.
 */
#include "engine/scene/LabelBMFont.h"

#include "engine/render/RenderFixture.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexa;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlack(0, 0, 0, 255);

// 'A' is an 8 x 10 red block, 'B' a green one; the space has no pixels. A followed by B moves
// 2 pixels closer.
const char* kFnt =
    "info face=\"Test\" size=10 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=2,2 outline=0\n"
    "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"page.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=8 height=10 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

// Paints the page to match the font's rectangles: columns 0 to 7 red for A, 10 to 17 green for B,
// both in rows 0 to 9. Everything else stays transparent.
bool writePage(const std::string& path) {
    std::vector<uint8_t> px(32 * 16 * 4, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 18; ++x) {
            if (x >= 8 && x < 10) continue;
            uint8_t* p = &px[(y * 32 + x) * 4];
            p[x < 8 ? 0 : 1] = 255;
            p[3] = 255;
        }
    return Image(32, 16, std::move(px)).saveToPNG(path);
}

} // namespace

class LabelBMFontTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The font text names its page without a directory, so the picture goes beside the .fnt
        // file. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(writePage(dir.file("page.png")));
        fnt = dir.file("test.fnt");
        testsupport::writeFile(fnt, kFnt);
    }
    testsupport::TempDir dir;
    std::string fnt;
};

TEST_F(LabelBMFontTest, PlacesGlyphsByOffsetsAdvancesAndKerning) {
    LabelBMFont* l = LabelBMFont::create("AB", fnt);
    ASSERT_NE(l, nullptr);
    // The width is the sum of advances and kerning, 10 - 2 + 10 = 18; the height is one line of
    // 12.
    EXPECT_EQ(l->getContentSize(), Size(18, 12));
    // Each glyph takes four vertices, the first at its bottom left and the fourth at its top
    // right.
    const std::vector<Vertex2D>& q = l->getPageQuads(0);
    ASSERT_EQ(q.size(), 8u);
    // A: pen 0 + xoffset 1, top 12 - yoffset 2; B: pen 10 - 2 (kerning).
    EXPECT_EQ(q[0].position, Vec2(1, 0));
    EXPECT_EQ(q[3].position, Vec2(9, 10));
    EXPECT_EQ(q[4].position, Vec2(8, 0));
    EXPECT_EQ(q[7].position, Vec2(16, 10));
    // Glyphs the font lacks are skipped.
    l->setString("AZB");
    // Still 18, not 20: the skipped Z does not break the kerning between A and B.
    EXPECT_EQ(l->getContentSize().width, 18);
    // Loading the same path again must return the very font object the label holds.
    EXPECT_EQ(BitmapFont::getOrLoad(fnt), l->getFont());
}

TEST_F(LabelBMFontTest, WrapsAndAlignsLinesInItsWidth) {
    // AB is 18 wide and a space 5, so "AB AB" needs 41: too much for 40, which gives three lines,
    // but within 45, which gives two. In a width of 40, centring leaves (40 - 18) / 2 = 11 before
    // the line and right alignment 22; A's xoffset adds 1. A width of 0 means no wrapping, and the
    // longest line sets the block. A word too long is split: two A's take 20 of 25, so six fill
    // three lines.
    struct Case {
        const char* text;
        float width;
        TextHAlignment align;
        int lines;
        float firstGlyphX;
    } cases[] = {
        {"AB AB AB", 0, TextHAlignment::LEFT, 1, 1},  {"AB AB AB", 40, TextHAlignment::LEFT, 3, 1},
        {"AB AB AB", 45, TextHAlignment::LEFT, 2, 1}, {"AB", 40, TextHAlignment::CENTER, 1, 11 + 1},
        {"AB", 40, TextHAlignment::RIGHT, 1, 22 + 1}, {"AB\nA", 0, TextHAlignment::RIGHT, 2, 1},
        {"AAAAAA", 25, TextHAlignment::LEFT, 3, 1},
    };
    for (const Case& c : cases) {
        LabelBMFont* l = LabelBMFont::create(c.text, fnt, c.width, c.align);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getStringNumLines(), c.lines) << c.text << " " << c.width;
        EXPECT_EQ(l->getContentSize().height, 12.0f * c.lines) << c.text;
        // The first quad belongs to the first glyph of the first (top) line.
        EXPECT_EQ(l->getPageQuads(0)[0].position.x, c.firstGlyphX) << c.text << " " << c.width;
        EXPECT_EQ(l->getPageQuads(0)[2].position.y, 12.0f * c.lines - 2) << c.text;
    }
}

TEST_F(LabelBMFontTest, DrawsTheGlyphsFromThePage) {
    LabelBMFont* l = LabelBMFont::create("AB", fnt);
    l->setAnchorPoint(Vec2::ZERO);
    l->setScale(10.0f);
    l->setPosition(100, 100);
    scene->addChild(l);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(100 + 30, 100 + 50), kRed, 0);    // A
    // At scale 10, x 140 is 14 in label units, within B's 8..16 and clear of the column where its
    // quad overlaps A's.
    EXPECT_COLOR_NEAR(pixelAt(100 + 140, 100 + 50), kGreen, 0); // B
    EXPECT_COLOR_NEAR(pixelAt(100 + 5, 100 + 50), kBlack, 0);   // A's offset
    EXPECT_COLOR_NEAR(pixelAt(100 + 50, 100 + 110), kBlack, 0); // above the glyphs
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u);
    // The label's colour multiplies the page's pixels, so black turns the red glyph black.
    l->setColor(Color3B(0, 0, 0));
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(100 + 30, 100 + 50), kBlack, 0);
}

TEST_F(LabelBMFontTest, BadFontFilesGiveNoLabel) {
    const std::string cases[] = {
        "",                                                         // empty
        "common lineHeight=12 base=10 pages=1\n",                   // no page
        "page id=0 file=\"page.png\"\nchar id=65 x=0 y=0\n",        // no common line
        "common lineHeight=0 pages=1\npage id=0 file=\"page.png\"", // no line height
        "common lineHeight=12 pages=1\npage id=0 file=\"absent.png\"\n",
        "common lineHeight=12 pages=2\npage id=0 file=\"page.png\"\n", // a page missing
    };
    int i = 0;
    for (const std::string& text : cases) {
        // Fonts are shared by path, so each case gets a file name of its own.
        const std::string path = dir.file("bad" + std::to_string(i++) + ".fnt");
        testsupport::writeFile(path, text);
        EXPECT_EQ(LabelBMFont::create("A", path), nullptr) << text;
    }
    EXPECT_EQ(LabelBMFont::create("A", dir.file("none.fnt")), nullptr);
    // Out-of-range numbers are bounded rather than trusted.
    BitmapFont* f =
        BitmapFont::createWithText("common lineHeight=99999999 pages=1\npage id=0 file=\"p.png\"\n"
                                   "char id=99999999 x=-5 width=100000\nchar id=66 width=100000\n",
                                   "");
    ASSERT_NE(f, nullptr);
    // The line height is cut to the upper limit of 8192, and the font is still made.
    EXPECT_EQ(f->getLineHeight(), 8192);
    // Glyph 66 follows an entry with an enormous id, which must not stop the rest from being read.
    ASSERT_NE(f->getGlyph(66), nullptr);
    EXPECT_EQ(f->getGlyph(66)->width, 8192);
}
