/*
 * Checks where a sprite gets its texture, rectangle and frame from, and what vertices follow from
 * them. The tests read sizes, frames and vertex lists directly and render no frame. Some load
 * small image files from a temporary directory; the others use plain textures made in memory,
 * whose sizes make the expected coordinates easy to work out.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/RenderFixture.h"

#include "engine/base/Director.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vexa;

class SpriteTest : public rendertest::RenderFixture {};

TEST_F(SpriteTest, LoadsImageFilesAndFailsForMissingOnes) {
    testsupport::TempDir dir;
    // Six by three pixels of four bytes each, every byte 200.
    std::vector<uint8_t> px(6 * 3 * 4, 200);
    ASSERT_TRUE(Image(6, 3, std::move(px)).saveToPNG(dir.file("a.png")));
    Sprite* s = Sprite::create(dir.file("a.png"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(6, 3));
    EXPECT_EQ(s->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 6, 3));
    EXPECT_EQ(Sprite::create(dir.file("b.png")), nullptr);
    testsupport::writeFile(dir.file("c.png"), "not an image");
    EXPECT_EQ(Sprite::create(dir.file("c.png")), nullptr);
    // A texture that cannot be loaded leaves the sprite with its old one, so the size stays 6 x 3.
    EXPECT_FALSE(s->setTexture(dir.file("b.png")));
    EXPECT_EQ(s->getContentSize(), Size(6, 3));
    // The same file is one texture.
    EXPECT_EQ(Sprite::create(dir.file("a.png"))->getTexture(), s->getTexture());
}

TEST_F(SpriteTest, ATextureRectangleSetsTheContentSizeAndTheFrameDescribesIt) {
    Texture2D* t = solidTexture("t", 16, 8, Color4B::WHITE);
    Sprite* s = Sprite::createWithTexture(t, Rect(2, 1, 5, 4));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(5, 4));
    SpriteFrame* f = s->getSpriteFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRect(), Rect(2, 1, 5, 4));
    EXPECT_TRUE(s->isFrameDisplayed(f));
    Sprite* copy = Sprite::createWithSpriteFrame(f);
    EXPECT_EQ(copy->getTextureRect(), Rect(2, 1, 5, 4));
    // Texture coordinates of the rectangle (v from the top).
    const std::vector<Vertex2D>& q = s->getQuads();
    ASSERT_EQ(q.size(), 4u);
    // The first vertex is the bottom-left corner and the last the top-right. v grows downwards, so
    // the bottom edge is (1 + 4) / 8 and the top edge 1 / 8; u runs from 2 / 16 to (2 + 5) / 16.
    EXPECT_FLOAT_EQ(q[0].texCoord.x, 2.0f / 16);
    EXPECT_FLOAT_EQ(q[0].texCoord.y, 5.0f / 8);
    EXPECT_FLOAT_EQ(q[3].texCoord.x, 7.0f / 16);
    EXPECT_FLOAT_EQ(q[3].texCoord.y, 1.0f / 8);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);

    // Another texture under a frame: the frame reported is the one now shown, not the old one.
    Sprite* framed = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(t, Rect(0, 0, 4, 4)));
    ASSERT_NE(framed, nullptr);
    Texture2D* other = solidTexture("other", 8, 8, Color4B::BLACK);
    // Only the texture is replaced; the rectangle 0, 0, 4, 4 carries over to the new one.
    framed->setTexture(other);
    SpriteFrame* shown = framed->getSpriteFrame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getTexture(), other);
    EXPECT_EQ(shown->getRect(), Rect(0, 0, 4, 4));
    EXPECT_TRUE(framed->isFrameDisplayed(shown));
}

TEST_F(SpriteTest, AHugeTilingIsDrawnStretched) {
    Texture2D* t = solidTexture("t", 4, 4, Color4B::WHITE);
    Sprite* s = Sprite::createWithTexture(t);
    s->setTexParameters(Texture2D::Filter::LINEAR, Texture2D::Wrap::REPEAT, Texture2D::Wrap::REPEAT);
    s->setTextureRect(Rect(0, 0, 4 * 100, 4 * 100));
    // Repeating a 4 x 4 texture over 400 x 400 would take 100 * 100 = 10000 quads. A single quad
    // of four vertices is used instead.
    EXPECT_EQ(s->getQuads().size(), 4u);
    s->setTextureRect(Rect(-2, 0, 16, 4));
    // The rectangle runs from -2 to 14 and is cut at 0, 4, 8 and 12: five pieces, the first and
    // last half a tile wide, with four vertices each.
    EXPECT_EQ(s->getQuads().size(), 5u * 4u);
    // The wrap of the shared texture changes the geometry of every sprite that shows it.
    t->setWrap(Texture2D::Wrap::CLAMP, Texture2D::Wrap::CLAMP);
    // No call was made on the sprite, so getQuads has to notice the new wrap by itself. The pieces
    // are now -2..0, 0..4 and 4..14.
    EXPECT_EQ(s->getQuads().size(), 3u * 4u); // the left margin, the texture, the right margin
}
