/*
 * Checks text labels in two ways: by the sizes and line breaks they report without drawing, and by
 * the pixels they leave in a rendered frame. The pixel tests add a label to the scene, call
 * renderFrame, and let litBox scan the result for pixels that satisfy a colour test. litBox reads
 * the last frame drawn, so a change to a label can be seen only after another renderFrame.
 */
#include "engine/scene/Label.h"

#include "engine/render/RenderFixture.h"

#include "engine/render/Texture2D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace vexa;

namespace {

// The edges start inside out, so the first matching pixel sets all four. If nothing matches they
// stay that way, and count == 0 is the only clear sign of it.
struct Box {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    int count = 0;
};

} // namespace

class LabelTest : public rendertest::RenderFixture {
protected:
    // The design-space box around the pixels of the last frame that satisfy pred.
    Box litBox(const std::function<bool(const Color4B&)>& pred) const {
        Box b;
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 648; ++x) {
                Color4B c = pixelAt(static_cast<float>(x), static_cast<float>(y));
                if (!pred(c)) continue;
                b.minX = std::min(b.minX, static_cast<float>(x));
                // A pixel at x covers x to x + 1, so the upper edges take the far side: a single
                // hit at x = 10 gives the span 10..11, not an empty one.
                b.maxX = std::max(b.maxX, static_cast<float>(x + 1));
                b.minY = std::min(b.minY, static_cast<float>(y));
                b.maxY = std::max(b.maxY, static_cast<float>(y + 1));
                ++b.count;
            }
        return b;
    }
    // One channel above 100 is enough, so text in a pure colour counts as well as white text,
    // while dim pixels do not.
    static bool bright(const Color4B& c) { return c.r > 100 || c.g > 100 || c.b > 100; }
};

TEST_F(LabelTest, MetricsNeedNoLabelAndMatchTheLabelsSize) {
    const Size m = Label::measureText("Hopla 123", "DejaVuSans", 30);
    EXPECT_GT(m.width, 100);
    EXPECT_LT(m.width, 200);
    EXPECT_NEAR(m.height, Label::getFontLineHeight("DejaVuSans", 30), 0.01);
    EXPECT_GT(m.height, 30);
    EXPECT_LT(m.height, 45);
    Label* l = Label::createWithTTF("Hopla 123", "DejaVuSans.ttf", 30);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), m);
    // Bold is wider; a bigger size is bigger; an outline grows the box on every side.
    EXPECT_GT(Label::measureText("Hopla 123", "DejaVuSans-Bold", 30).width, m.width);
    // The factor is 1.8 and not 2, so the width need not double exactly with the font size.
    EXPECT_GT(Label::measureText("Hopla 123", "DejaVuSans", 60).width, m.width * 1.8f);
    // An outline of 3 adds 3 on each side, hence 6 to both width and height.
    EXPECT_EQ(Label::measureText("Hopla 123", "DejaVuSans", 30, 0, 3), Size(m.width + 6, m.height + 6));
    // Empty text has no height either, unlike an empty line between two others, which takes up a
    // full line.
    EXPECT_EQ(Label::measureText("", "DejaVuSans", 30), Size::ZERO);
    // Measuring does not fall back to another face: an unknown font gives zeros, while
    // createWithSystemFont below picks a substitute.
    EXPECT_EQ(Label::measureText("x", "NoSuchFont", 30), Size::ZERO);
    EXPECT_EQ(Label::getFontLineHeight("NoSuchFont", 30), 0.0f);
}

TEST_F(LabelTest, UnknownFontsFailForFilesAndFallBackForSystemFaces) {
    EXPECT_EQ(Label::createWithTTF("x", "fonts/missing.ttf", 20), nullptr);
    // The last part of this path names a known face, yet creation has to fail.
    EXPECT_EQ(Label::createWithTTF("x", "../../etc/DejaVuSans", 20), nullptr);
    Label* l = Label::createWithSystemFont("x", "Helvetica", 20);
    ASSERT_NE(l, nullptr);
    // The label reports the face it really uses, not the one asked for.
    EXPECT_EQ(l->getFontName(), "DejaVuSans");
    // Only creation substitutes a face. setFontName refuses an unknown one and says so by
    // returning false.
    EXPECT_FALSE(l->setFontName("NoSuchFace"));
    EXPECT_TRUE(l->setFontName("DejaVuSans-Bold"));
    // A font file named by a path somewhere else is found by its name in the font directory.
    EXPECT_NE(Label::createWithTTF("x", "fonts/DejaVuSans-Bold.ttf", 20), nullptr);
}

TEST_F(LabelTest, LinesBreakAtNewlinesAndBetweenWordsWithinTheWidth) {
    // A width of 120 with a height of 0 fixes only the width; the height follows from the number
    // of lines.
    Label* l = Label::createWithSystemFont("one two three four five six", "DejaVuSans", 24, Size(120, 0));
    ASSERT_NE(l, nullptr);
    EXPECT_GT(l->getStringNumLines(), 2);
    EXPECT_EQ(l->getContentSize().width, 120);
    EXPECT_EQ(l->getContentSize().height, l->getStringNumLines() * l->getLineHeight());
    for (const TextLayout::Line& line : l->getLayout().getLines()) {
        EXPECT_LE(line.width, 120) << line.text;
        EXPECT_FALSE(line.text.empty());
        // The space at which a line breaks is dropped and not carried over to the start of the
        // next line.
        EXPECT_NE(line.text.front(), ' ') << line.text;
    }
    // A word wider than the box breaks between characters; text without spaces wraps too.
    l->setString("Supercalifragilistic");
    EXPECT_GT(l->getStringNumLines(), 1);
    l->setString(
        "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c"
        "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c");
    for (const TextLayout::Line& line : l->getLayout().getLines())
        EXPECT_LE(line.width, 120);
    // Empty lines keep their height.
    l->setDimensions(0, 0);
    // With the width limit cleared only newlines break the text: "a", an empty line and "b" make
    // three.
    l->setString("a\n\nb");
    EXPECT_EQ(l->getStringNumLines(), 3);
}

TEST_F(LabelTest, TextSitsInItsBoxByTheAlignment) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        float fx, fy; // where the text's centre should be, as fractions of the box
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0.0f, 1.0f},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 1.0f, 0.0f},
    };
    // The text is measured on its own because the label's content size will be the whole 400 x 300
    // box.
    const Size text = Label::measureText("Ww", "DejaVuSans-Bold", 40);
    for (const Case& c : cases) {
        // Clearing the scene takes its camera away too, so each case puts a default one back
        // before drawing.
        scene->removeAllChildren();
        scene->addChild(Camera::createDefaultCamera());
        Label* l = Label::createWithSystemFont("Ww", "DejaVuSans-Bold", 40, Size(400, 300), c.h, c.v);
        l->setAnchorPoint(Vec2::ZERO);
        l->setPosition(100, 300);
        scene->addChild(l);
        renderFrame();
        Box b = litBox(bright);
        // This has to stop the test: an empty Box has its edges inside out and would pass all four
        // comparisons below.
        ASSERT_GT(b.count, 50);
        // The ink lies within the text's line box placed by the alignment.
        const float left = 100 + (400 - text.width) * c.fx, bottom = 300 + (300 - text.height) * c.fy;
        // y grows upwards, so TOP has fy = 1 and puts all the spare height below the text. With fx
        // = 0.5 half of the spare width lies to the left. The slack of 1 leaves room for edge
        // pixels.
        EXPECT_GE(b.minX, left - 1);
        EXPECT_LE(b.maxX, left + text.width + 1);
        EXPECT_GE(b.minY, bottom - 1);
        EXPECT_LE(b.maxY, bottom + text.height + 1);
    }
}

TEST_F(LabelTest, ColoursOutlinesAndChangesShowInThePicture) {
    Label* l = Label::createWithSystemFont("HOPLA", "DejaVuSans-Bold", 48);
    l->setPosition(324, 540);
    l->setTextColor(Color4B(0, 255, 0, 255));
    scene->addChild(l);
    renderFrame();
    // Both tests demand that the other channels be low, so blended pixels where green meets blue
    // count for neither.
    auto green = [](const Color4B& c) { return c.g > 200 && c.r < 50 && c.b < 50; };
    auto blue = [](const Color4B& c) { return c.b > 200 && c.r < 50 && c.g < 50; };
    const Box g = litBox(green);
    EXPECT_GT(g.count, 200);
    EXPECT_EQ(litBox(blue).count, 0);
    // Kept only to compare its address with that of the texture in use once the outline is on.
    Texture2D* before = l->getTexture();

    // The outline surrounds the glyphs and grows the box by its width on every side.
    const Size plain = l->getContentSize();
    l->enableOutline(Color4B(0, 0, 255, 255), 4);
    EXPECT_EQ(l->getContentSize(), Size(plain.width + 8, plain.height + 8));
    renderFrame();
    const Box o = litBox(blue);
    EXPECT_GT(o.count, 200);
    // g was measured before the outline was added, so blue has to reach past the former green
    // edges on both sides.
    EXPECT_LT(o.minX, g.minX);
    EXPECT_GT(o.maxX, g.maxX);
    EXPECT_NE(l->getTexture(), before);

    // Node colour tints the finished text; opacity 0 hides it.
    l->disableEffect();
    // The text turns white first because a tint scales the colour channels: red over the earlier
    // green would leave black.
    l->setTextColor(Color4B::WHITE);
    l->setColor(Color3B(255, 0, 0));
    renderFrame();
    EXPECT_GT(litBox([](const Color4B& c) { return c.r > 200 && c.g < 50; }).count, 200);
    l->setOpacity(0);
    renderFrame();
    EXPECT_EQ(litBox(bright).count, 0);
}
