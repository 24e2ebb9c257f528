/*
 * Builds a fresh director, view and offscreen renderer for each test and dismantles them
 * afterwards. Tests make textures from a colour function, add nodes to the scene, call renderFrame
 * and then read the captured frame with pixelAt, so a read shows the last capture, not later scene
 * changes.
 */
#include "engine/render/RenderFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/io/FileUtils.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace rendertest {

using namespace vexa;

void RenderFixture::SetUp() {
    FileUtils::destroyInstance(); // no search paths or read hook left by another test
    Director* d = Director::getInstance();
    View* view = View::create("render-test");
    view->setFrameSize(648, 1080);
    view->setDesignResolutionSize(648, 1080, View::ResolutionPolicy::FIXED_WIDTH);
    d->setView(view);
    renderer = OffscreenRenderer::create(648, 1080);
    ASSERT_TRUE(renderer);
    // The director gets a raw pointer; the fixture keeps ownership, so a test that swaps renderers
    // must detach the old one first.
    d->setRenderer(renderer.get());
    scene = Scene::create();
    ASSERT_TRUE(scene);
    d->runWithScene(scene);
}

void RenderFixture::TearDown() {
    Director* d = Director::getInstance();
    // Detached first, while the renderer is still alive; it is freed only after the caches and the
    // director are gone.
    d->setRenderer(nullptr);
    SpriteFrameCache::destroyInstance();
    BitmapFont::purgeCache();
    Director::destroyInstance();
    renderer.reset();
    FileUtils::destroyInstance();
    AutoreleasePool::getInstance().clear();
}

void RenderFixture::renderFrame() {
    Director::getInstance()->mainLoop();
    // A failed ASSERT leaves only this function, so the calling test carries on.
    ASSERT_TRUE(renderer->captureFrame(frame));
}

Color4B RenderFixture::pixelAt(float x, float y) const {
    int px = static_cast<int>(std::floor(x));
    // Image rows count from the top, so y is flipped: in a 1080-high frame, y 300 reads row 779.
    int py = frame.getHeight() - 1 - static_cast<int>(std::floor(y));
    uint32_t v = frame.getPixelRGBA(px, py);
    return Color4B(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                   static_cast<uint8_t>(v));
}

Texture2D* RenderFixture::makeTexture(const std::string& key, int w, int h,
                                      const std::function<Color4B(int, int)>& fn) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = fn(x, y);
            // Four bytes a texel, row by row: at width 4, texel (1, 2) starts at byte 36.
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return Director::getInstance()->getTextureCache()->addImage(Image(w, h, std::move(px)), key);
}

Texture2D* RenderFixture::solidTexture(const std::string& key, int w, int h, const Color4B& c) {
    return makeTexture(key, w, h, [c](int, int) { return c; });
}

std::string describe(const Color4B& c) {
    std::ostringstream s;
    // Without int() the 8-bit channels would print as characters.
    s << int(c.r) << " " << int(c.g) << " " << int(c.b) << " " << int(c.a);
    return s.str();
}

bool near(const Color4B& a, const Color4B& b, int tolerance) {
    // Channels promote to int before subtracting, so a negative difference does not wrap.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

} // namespace rendertest
