// Textures given new pixels (video frames): the renderer uploads them again before it draws,
// into the same backend texture when the size stays, into a new one when it changes.
#include "engine/render/RenderFixture.h"

#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vexa;
using rendertest::RenderFixture;

namespace {

Image solid(int w, int h, const Color4B& c) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return Image(w, h, std::move(px));
}

} // namespace

class TextureUpdateTest : public RenderFixture {};

TEST_F(TextureUpdateTest, NewPixelsShowOnTheNextFrameWhateverTheirSize) {
    RefPtr<Texture2D> t(Texture2D::createWithImage(solid(8, 8, Color4B(255, 0, 0, 255)), ""));
    ASSERT_TRUE(t);
    Sprite* s = Sprite::createWithTexture(t.get());
    s->setPosition(324, 540);
    s->setScale(20);
    scene->addChild(s);
    renderFrame();
    EXPECT_EQ(pixelAt(324, 540), Color4B(255, 0, 0, 255));
    void* handle = t->getBackendHandle();
    ASSERT_NE(handle, nullptr);

    EXPECT_FALSE(t->updateImage(Image())) << "an empty picture is refused";
    const unsigned revision = t->getRevision();
    ASSERT_TRUE(t->updateImage(solid(8, 8, Color4B(0, 255, 0, 255))));
    EXPECT_EQ(t->getRevision(), revision + 1);
    renderFrame();
    EXPECT_EQ(pixelAt(324, 540), Color4B(0, 255, 0, 255));
    EXPECT_EQ(t->getBackendHandle(), handle) << "the same size goes into the texture already there";
    EXPECT_EQ(renderer->getUploadedTextureCount(), 1u);

    // Another size: the sprite keeps its rectangle, the picture is uploaded anew.
    ASSERT_TRUE(t->updateImage(solid(16, 16, Color4B(0, 0, 255, 255))));
    renderFrame();
    EXPECT_EQ(pixelAt(324, 540), Color4B(0, 0, 255, 255));
    EXPECT_EQ(renderer->getUploadedTextureCount(), 1u);
}
