// The widget gallery drawn offscreen at three screen shapes: re-laid out to the visible size,
// "Panel_root" fitted, every corner covered by the stretched background.
#include "engine/ui/UiFixture.h"

#include "engine/base/Director.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace vexa;
using namespace vexa::ui;

// Draws layouts offscreen and judges them by the pixels read back, so layout, fitting and drawing
// are checked together. The first test reloads the gallery for each screen shape, fits it to the
// visible size, plays its opening and compares sampled colours with the expected ones. The second
// draws a nine-piece panel at several scales and positions and searches its middle for thin dark
// lines. Both hand the director a raw pointer to a renderer the fixture owns, so the director has
// to let go of it before it is replaced or destroyed.
class GalleryRenderTest : public uitest::UiFixture {
protected:
    // Order matters: the director drops its raw pointer first, the base fixture then tears down,
    // and only after that is the renderer freed, so nothing can draw through a dead pointer in
    // between.
    void TearDown() override {
        if (director) director->setRenderer(nullptr);
        uitest::UiFixture::TearDown();
        renderer.reset();
    }
    std::unique_ptr<OffscreenRenderer> renderer;
};

TEST_F(GalleryRenderTest, ReLaidOutAndDrawnAtThreeAspectRatios) {
    // The design shape, a taller one and a wider one. The width stands for 648 design units each
    // time, so 1080x1440 has 1080 / 648 = 1.667 pixels per unit and is 1440 / 1.667 = 864 units
    // high.
    const struct { int w, h; } screens[] = {{648, 1080}, {648, 1404}, {1080, 1440}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // From the second round on the director still points at the last round's renderer, which
        // the assignment to `renderer` below destroys.
        if (director) director->setRenderer(nullptr);
        start(static_cast<float>(s.w), static_cast<float>(s.h));
        renderer = OffscreenRenderer::create(s.w, s.h);
        ASSERT_TRUE(renderer);
        director->setRenderer(renderer.get());
        Node* root = LayoutReader::getInstance()->createNode("ui/gallery.csb");
        ASSERT_TRUE(root) << LayoutReader::getInstance()->getLastError();
        const Size visible = director->getVisibleSize();
        const float scale = Helper::fitToScreen(root, visible);
        addUiCamera();
        root->setCameraMask(Camera::USER5, true);
        scene->addChild(root, 1500);
        Timeline* t = LayoutReader::getInstance()->createTimeline("ui/gallery.csb");
        root->runAction(t);
        t->play("open", false);
        step(20);
        Image frame;
        ASSERT_TRUE(renderer->captureFrame(frame));
        const float px = static_cast<float>(s.w) / 648.0f; // pixels per design unit
        // Reads the colour at a point given in design units. Design y grows upwards and image rows
        // grow downwards, hence the flip: on 1080x1440 the point (1, 1) becomes x = floor(1.667) =
        // 1 and y = floor(863 * 1.667) = 1438. The clamp keeps a point on the very edge inside the
        // image. Red sits in the top byte of the packed value; alpha, the lowest byte, is dropped.
        auto pixel = [&](const Vec2& design) {
            const int x = static_cast<int>(std::floor(design.x * px));
            const int y = static_cast<int>(std::floor((visible.height - design.y) * px));
            const uint32_t v = frame.getPixelRGBA(std::clamp(x, 0, s.w - 1), std::clamp(y, 0, s.h - 1));
            return Color3B(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                           static_cast<uint8_t>(v >> 8));
        };
        // Each channel may be off by up to 13, which leaves room for blending and rounding but
        // still tells the two colours below apart.
        auto near = [](const Color3B& a, const Color3B& b) {
            return std::abs(a.r - b.r) < 14 && std::abs(a.g - b.g) < 14 && std::abs(a.b - b.b) < 14;
        };
        const Color3B bg(0x1d, 0x2b, 0x44), red(0xe8, 0x53, 0x2a);
        for (const Vec2& corner :
             {Vec2(1, 1), Vec2(647, 1), Vec2(1, visible.height - 1), Vec2(647, visible.height - 1)})
            EXPECT_TRUE(near(pixel(corner), bg)) << corner.x << "," << corner.y;
        Node* panel = root->getChildByName("Panel_root");
        // The panel shrinks to fit but is never enlarged: 1404 / 1080 = 1.3 is capped at 1, while
        // 864 / 1080 gives 0.8.
        EXPECT_FLOAT_EQ(panel->getScaleX(), std::min(1.0f, visible.height / 1080.0f));
        EXPECT_FLOAT_EQ(scale, panel->getScaleX());
        // The first page's middle, wherever the fitted panel put it.
        auto* pages = static_cast<PageView*>(Helper::seekNodeByName(root, "PageView_pages"));
        ASSERT_TRUE(pages);
        // The point is in the page view's own units. Converting it applies the panel's scale and
        // position, so the sample stays on the page at each screen shape.
        const Vec2 middle = pages->convertToWorldSpace(Vec2(200, 40));
        EXPECT_TRUE(near(pixel(middle), red)) << middle.x << "," << middle.y;
        // The fitted panel keeps its design inside the screen.
        const Rect box = panel->getBoundingBox();
        // The 0.01 absorbs float rounding from the scaled box.
        EXPECT_GE(box.getMinY(), -0.01f);
        EXPECT_LE(box.getMaxY(), visible.height + 0.01f);
    }
}

TEST_F(GalleryRenderTest, NinePiecePicturesLeaveNoSeamsAtFractionalScales) {
    // 1080 pixels for 648 units: the pieces' edges fall between pixels unless they are snapped,
    // and the software backend would leave a row or column of pixels to neither piece.
    start(1080, 1440);
    renderer = OffscreenRenderer::create(1080, 1440);
    ASSERT_TRUE(renderer);
    director->setRenderer(renderer.get());
    // Whole and fractional scales and heights are combined, six panels in all, so the inner edges
    // land at different fractions of a pixel.
    for (float scale : {1.0f, 0.8f, 1.13f}) {
        for (float y : {300.0f, 301.3f}) {
            Layout* p = Layout::create();
            p->setBackGroundImage("ui/res/img/panel.png");
            p->setBackGroundImageScale9Enabled(true);
            p->setBackGroundImageCapInsets({36, 36, 36, 36});
            p->setContentSize(Size(300, 130));
            p->setPosition(100.4f, y);
            p->setScale(scale);
            scene->addChild(p);
            step();
            Image frame;
            ASSERT_TRUE(renderer->captureFrame(frame));
            // A seam: a pixel much darker than both neighbours, across a row or a column, inside
            // the panel's opaque middle.
            const Rect box = p->getBoundingBox();
            // `top` is the screen height in units, needed to turn upward y into image rows.
            const float px = 1080.0f / 648.0f, top = director->getVisibleSize().height;
            const int x0 = static_cast<int>((box.getMinX() + 20) * px),
                      x1 = static_cast<int>((box.getMaxX() - 20) * px);
            // Rows count downwards, so the box's top edge gives the smaller row. With a top at 430
            // units, y0 = (864 - 430 + 20) * 1.667 = 756. The 20 units cut from every side keep
            // the panel's rim out of the search.
            const int y0 = static_cast<int>((top - box.getMaxY() + 20) * px),
                      y1 = static_cast<int>((top - box.getMinY() - 20) * px);
            // Returned as int, so adding 40 below cannot wrap around as it would in a byte.
            auto red = [&](int x, int yy) { return static_cast<int>(frame.getPixelRGBA(x, yy) >> 24); };
            int seams = 0;
            // The outermost pixels are skipped because each test reads both neighbours. Taking the
            // smaller neighbour means a pixel must be darker than both: 100 between 150 and 145
            // counts (140 < 145), while a step in shading, dark on one side only, does not.
            for (int yy = y0 + 1; yy < y1; ++yy)
                for (int x = x0 + 1; x < x1; ++x)
                    if (red(x, yy) + 40 < std::min(red(x - 1, yy), red(x + 1, yy)) ||
                        red(x, yy) + 40 < std::min(red(x, yy - 1), red(x, yy + 1)))
                        ++seams;
            EXPECT_EQ(seams, 0) << "scale " << scale << " at y " << y;
            // Removed so that the next capture shows one panel and not a stack of them.
            p->removeFromParent();
        }
    }
}
