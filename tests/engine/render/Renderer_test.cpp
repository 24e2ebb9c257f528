// Pixel tests of the renderer through the offscreen backend: draw order, cameras, blending,
// perspective, tiling, colour and the per-frame counters.
#include "engine/render/RenderFixture.h"

#include "engine/base/Director.h"
#include "engine/base/View.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace vexa;
using rendertest::RenderFixture;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kBlack(0, 0, 0, 255);

// A sprite of a solid texture, w x h design units, centred at (x, y).
Sprite* box(Texture2D* tex, float x, float y, float w, float h) {
    Sprite* s = Sprite::createWithTexture(tex);
    s->setScale(w / tex->getPixelsWide(), h / tex->getPixelsHigh());
    s->setPosition(x, y);
    return s;
}

} // namespace

class RendererTest : public RenderFixture {};

TEST_F(RendererTest, ClearsToTheClearColour) {
    renderer->setClearColor(Color4B(10, 20, 30, 255));
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(5, 5), Color4B(10, 20, 30, 255), 0);
    EXPECT_COLOR_NEAR(pixelAt(640, 1075), Color4B(10, 20, 30, 255), 0);
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 0u);
}

TEST_F(RendererTest, DrawOrderFollowsLocalZOrderAndChildrenBelowZeroGoUnderTheParent) {
    Texture2D* red = solidTexture("red", 4, 4, kRed);
    Texture2D* green = solidTexture("green", 4, 4, kGreen);
    Texture2D* blue = solidTexture("blue", 4, 4, kBlue);
    // Siblings: green (z 2) over blue (z 1) over red (z 0) where they overlap, whatever the
    // order they were added in.
    scene->addChild(box(green, 200, 500, 100, 100), 2);
    scene->addChild(box(red, 150, 500, 100, 100), 0);
    scene->addChild(box(blue, 175, 450, 100, 100), 1);
    // A child with z -1 is drawn before its parent, one with z 1 after it.
    Sprite* parent = box(red, 450, 500, 100, 100);
    Sprite* under = Sprite::createWithTexture(green);
    under->setPosition(0, 0); // parent space: the parent is 4 x 4 texels scaled by 25
    Sprite* over = Sprite::createWithTexture(blue);
    over->setPosition(5, 5);
    parent->addChild(under, -1);
    parent->addChild(over, 1);
    scene->addChild(parent);
    renderFrame();

    struct Probe {
        float x, y;
        Color4B expected;
    } probes[] = {
        {110, 530, kRed},   // red only
        {190, 510, kGreen}, // red, blue and green overlap: green on top
        {150, 420, kBlue},  // red and blue: blue
        {440, 490, kRed},   // the parent covers the child below it
        {490, 540, kBlue},  // the child above the parent
        {390, 440, kGreen}, // the child below, where the parent does not reach
    };
    for (const Probe& p : probes)
        EXPECT_COLOR_NEAR(pixelAt(p.x, p.y), p.expected, 0) << "at " << p.x << "," << p.y;
}

TEST_F(RendererTest, InvisibleNodesAndTheirSubtreesAreSkipped) {
    Texture2D* red = solidTexture("red", 4, 4, kRed);
    Sprite* hidden = box(red, 100, 100, 80, 80);
    Sprite* child = Sprite::createWithTexture(red);
    child->setPosition(10, 2);
    hidden->addChild(child);
    hidden->setVisible(false);
    scene->addChild(hidden);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(100, 100), kBlack, 0);
    EXPECT_COLOR_NEAR(pixelAt(100 + 8 * 20, 100), kBlack, 0);
}

TEST_F(RendererTest, CamerasDrawTheNodesOfTheirFlagInDepthOrder) {
    Texture2D* red = solidTexture("red", 4, 4, kRed);
    Texture2D* green = solidTexture("green", 4, 4, kGreen);
    Texture2D* blue = solidTexture("blue", 4, 4, kBlue);
    // The UI camera (flag USER5, depth 1) draws after the default camera although its node
    // comes first in the tree and has the lower z-order.
    Camera* ui = Camera::createDefaultCamera();
    ui->setCameraFlag(Camera::USER5);
    ui->setDepth(1);
    scene->addChild(ui);
    Sprite* hud = box(green, 300, 600, 100, 100);
    hud->setCameraMask(Camera::USER5);
    scene->addChild(hud, -10);
    scene->addChild(box(red, 300, 600, 200, 200), 10);
    // A node whose mask no camera has is not drawn; one with two bits is drawn by both.
    Sprite* orphan = box(blue, 100, 200, 60, 60);
    orphan->setCameraMask(Camera::USER2);
    scene->addChild(orphan);
    Sprite* both = box(blue, 500, 200, 60, 60);
    both->setCameraMask(Camera::DEFAULT | Camera::USER5);
    scene->addChild(both);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(300, 600), kGreen, 0);
    EXPECT_COLOR_NEAR(pixelAt(220, 520), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAt(100, 200), kBlack, 0);
    EXPECT_COLOR_NEAR(pixelAt(500, 200), kBlue, 0);
    // Two cameras drew the shared node: one batch per camera run, merged when they share
    // texture, so the counter sees red, blue (default camera), green, blue (UI camera).
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 4u);
}

TEST_F(RendererTest, ACameraOfLowerDepthDrawsFirst) {
    Texture2D* red = solidTexture("red", 4, 4, kRed);
    Texture2D* green = solidTexture("green", 4, 4, kGreen);
    Camera* back = Camera::createDefaultCamera();
    back->setCameraFlag(Camera::USER1);
    back->setDepth(-1);
    scene->addChild(back);
    Sprite* bg = box(green, 300, 300, 200, 200);
    bg->setCameraMask(Camera::USER1);
    scene->addChild(bg, 100);
    scene->addChild(box(red, 300, 300, 100, 100), -100);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(300, 300), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAt(210, 210), kGreen, 0);
}

TEST_F(RendererTest, DeeperNodesAppearSmallerAndMoveLessUnderTheDefaultCamera) {
    Texture2D* white = solidTexture("white", 4, 4, Color4B::WHITE);
    // The default camera sees z = 0 at scale 1; at z = -500 a node shows at
    // zeye / (zeye + 500) of its size, and its offset from the screen centre shrinks alike.
    const float zeye = Director::getInstance()->getZEye();
    const float k = zeye / (zeye + 500.0f);
    Sprite* front = box(white, 124, 300, 100, 100);
    Sprite* deep = box(white, 524, 700, 100, 100);
    deep->setPositionZ(-500);
    scene->addChild(front);
    scene->addChild(deep);
    renderFrame();
    // Scan a row through each box for its lit width.
    auto litSpan = [&](float y, float x0, float x1, float* left) {
        int n = 0;
        *left = -1;
        for (float x = x0; x < x1; x += 1.0f)
            if (pixelAt(x + 0.5f, y).r > 128) {
                if (*left < 0) *left = x;
                ++n;
            }
        return n;
    };
    float frontLeft = 0, deepLeft = 0;
    const float deepCentreX = 324 + (524 - 324) * k, deepCentreY = 540 + (700 - 540) * k;
    EXPECT_NEAR(litSpan(300, 0, 324, &frontLeft), 100, 1);
    EXPECT_NEAR(frontLeft, 74, 1);
    EXPECT_NEAR(litSpan(deepCentreY, 324, 648, &deepLeft), 100 * k, 1.5);
    EXPECT_NEAR(deepLeft, deepCentreX - 50 * k, 1.5);
}

TEST_F(RendererTest, NodesBeyondTheFarPlaneOrBehindTheEyeAreNotDrawn) {
    Texture2D* white = solidTexture("white", 4, 4, Color4B::WHITE);
    // The default camera's far plane lies H / 2 behind z = 0 plus the eye distance.
    Sprite* far = box(white, 324, 540, 100, 100);
    far->setPositionZ(-5000);
    Sprite* behind = box(white, 324, 540, 100, 100);
    behind->setPositionZ(Director::getInstance()->getZEye() + 50);
    scene->addChild(far);
    scene->addChild(behind);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(324, 540), kBlack, 0);
    EXPECT_EQ(renderer->getLastFrameStats().triangles, 0u);
}

TEST_F(RendererTest, AdditiveBlendingAddsColourTimesAlpha) {
    Texture2D* base = solidTexture("base", 4, 4, Color4B(200, 10, 0, 255));
    Texture2D* glow = solidTexture("glow", 4, 4, Color4B(100, 200, 40, 128));
    scene->addChild(box(base, 324, 540, 400, 400));
    struct Case {
        float x;
        BlendFunc blend;
        uint8_t opacity;
        Color4B expected;
    } cases[] = {
        // (ONE, ONE): dst + src.rgb x src.a, saturating.
        {184, BlendFunc(BlendFactor::ONE, BlendFactor::ONE), 255, Color4B(250, 110, 20, 255)},
        // Opacity scales what is added.
        {324, BlendFunc(BlendFactor::ONE, BlendFactor::ONE), 128, Color4B(225, 60, 10, 255)},
        // The normal blend mixes by alpha.
        {464, BlendFunc::ALPHA_PREMULTIPLIED, 255, Color4B(150, 105, 20, 255)},
    };
    for (const Case& c : cases) {
        Sprite* s = box(glow, c.x, 540, 100, 100);
        s->setBlendFunc(c.blend);
        s->setOpacity(c.opacity);
        scene->addChild(s);
    }
    renderFrame();
    for (const Case& c : cases)
        EXPECT_COLOR_NEAR(pixelAt(c.x, 540), c.expected, 3) << "at x " << c.x;
    // Additive over the plain background saturates at 255.
    Sprite* bright = box(solidTexture("bright", 4, 4, Color4B(255, 255, 255, 255)), 324, 200, 50, 50);
    bright->setBlendFunc(BlendFunc(BlendFactor::ONE, BlendFactor::ONE));
    scene->addChild(bright);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(324, 200), Color4B(255, 255, 255, 255), 0);
}

TEST_F(RendererTest, SpritesDrawWithTheirDisplayedColourAndOpacity) {
    Texture2D* white = solidTexture("white", 4, 4, Color4B::WHITE);
    Sprite* tinted = box(white, 100, 100, 80, 80);
    tinted->setColor(Color3B(255, 128, 0));
    scene->addChild(tinted);
    Sprite* faded = box(white, 300, 100, 80, 80);
    faded->setOpacity(128);
    scene->addChild(faded);
    // A parent that cascades opacity dims its children; one that does not leaves them.
    Node* cascading = Node::create();
    cascading->setCascadeOpacityEnabled(true);
    cascading->setOpacity(128);
    cascading->addChild(box(white, 500, 100, 80, 80));
    scene->addChild(cascading);
    Node* plain = Node::create();
    plain->setOpacity(0);
    plain->addChild(box(white, 500, 300, 80, 80));
    scene->addChild(plain);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(100, 100), Color4B(255, 128, 0, 255), 1);
    EXPECT_COLOR_NEAR(pixelAt(300, 100), Color4B(128, 128, 128, 255), 2);
    EXPECT_COLOR_NEAR(pixelAt(500, 100), Color4B(128, 128, 128, 255), 2);
    EXPECT_COLOR_NEAR(pixelAt(500, 300), Color4B::WHITE, 0);
}

TEST_F(RendererTest, OpaqueDrawingGivesThePictureOfBlending) {
    // Opaque pixels are drawn without blending and the clear is left out under a picture that
    // covers the target; every frame must come out as it does with both switched off. Before
    // each case a magenta frame fills the target, which a clear wrongly left out would show.
    Texture2D* sky = makeTexture("sky", 16, 32, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(40 + 8 * y), static_cast<uint8_t>(90 + 4 * x), 230, 255);
    });
    Texture2D* framed = makeTexture("framed", 8, 8, [](int x, int y) {
        bool edge = x == 0 || y == 0 || x == 7 || y == 7;
        return Color4B(250, 200, 20, edge ? 0 : 255);
    });
    Texture2D* magenta = solidTexture("magenta", 4, 4, Color4B(255, 0, 255, 255));
    ASSERT_TRUE(sky->isOpaque());
    ASSERT_FALSE(framed->isOpaque());
    struct Case {
        const char* name;
        float skyY, skyW, skyH, skyRotation;
        uint8_t skyOpacity;
        bool clearSkipped;
    };
    const Case cases[] = {
        {"a picture that covers the target", 540, 648, 1080, 0, 255, true},
        {"a picture larger than the target", 540, 900, 1400, 0, 255, true},
        {"a picture one row short of the target", 540.5f, 648, 1079, 0, 255, false},
        {"a picture turned a quarter", 540, 1100, 1100, 90, 255, false},
        {"a faded picture", 540, 648, 1080, 0, 200, false},
        {"no picture", 540, 0, 0, 0, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> pictures[2];
        for (bool opaque : {true, false}) {
            renderer->setOpaqueDrawing(opaque);
            Node* fill = box(magenta, 324, 540, 648, 1080);
            scene->addChild(fill);
            renderFrame();
            fill->removeFromParent();
            Node* content = Node::create();
            scene->addChild(content);
            if (c.skyW > 0) {
                Sprite* back = box(sky, 324, c.skyY, c.skyW, c.skyH);
                back->setRotation(c.skyRotation);
                back->setOpacity(c.skyOpacity);
                content->addChild(back);
            }
            content->addChild(box(framed, 200, 300, 120, 120)); // blended edges
            Sprite* faded = box(sky, 450, 300, 100, 100);
            faded->setOpacity(100);
            content->addChild(faded);
            Sprite* tinted = box(sky, 324, 700, 100, 100);
            tinted->setColor(Color3B(255, 120, 0));
            content->addChild(tinted);
            DrawNode* shapes = DrawNode::create();
            shapes->drawSolidRect(Vec2(20, 900), Vec2(120, 1000), Color4F(0.2f, 0.8f, 0.3f, 1.0f));
            shapes->drawSolidRect(Vec2(60, 940), Vec2(200, 1040), Color4F(1.0f, 1.0f, 1.0f, 0.5f));
            content->addChild(shapes);
            renderFrame();
            content->removeFromParent();
            pictures[opaque ? 0 : 1] = frame.getPixels();
            if (opaque) {
                EXPECT_EQ(renderer->getLastOpaqueStats().clearSkipped, c.clearSkipped);
                // The picture's own batch, when it is opaque (the others mix opaque and
                // translucent pixels).
                EXPECT_EQ(renderer->getLastOpaqueStats().unblendedBatches,
                          c.skyW > 0 && c.skyOpacity == 255 ? 1u : 0u);
            } else {
                EXPECT_EQ(renderer->getLastOpaqueStats().unblendedBatches, 0u);
            }
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
    }

    // Bars beside an output area are only ever cleared: a picture that covers the area leaves
    // the clear in place (magenta drawn over the whole output before must not show in them).
    renderer->setOpaqueDrawing(true);
    Director* d = Director::getInstance();
    d->setRenderer(nullptr);
    renderer = OffscreenRenderer::create(1200, 600);
    d->setRenderer(renderer.get());
    d->getView()->setFrameSize(1200, 600);
    Node* fill = box(magenta, 324, 540, 2000, 2000);
    scene->addChild(fill);
    renderFrame();
    fill->removeFromParent();
    renderer->setOutputArea(PixelRect{375, 0, 450, 600});
    d->getView()->setFrameSize(450, 600);
    scene->addChild(box(sky, 324, 432, 648, 864));
    renderFrame();
    EXPECT_FALSE(renderer->getLastOpaqueStats().clearSkipped);
    Image whole;
    ASSERT_TRUE(renderer->captureOutput(whole));
    for (int x : {0, 374, 825, 1199})
        EXPECT_EQ(whole.getPixelRGBA(x, 300), 0x000000ffu) << "bar at x " << x;
}

TEST_F(RendererTest, QuadsThatChangeNoPixelAreLeftOutAndThePictureStays) {
    // Pieces faded out to alpha 0 under a normal or additive blend change nothing and are not
    // drawn; anything else with alpha 0 (a multiplying blend, a fan of shared vertices) and a
    // piece at alpha 1 is drawn. The frame must be the one drawn with opaque drawing off.
    Texture2D* sheet = makeTexture("sheet", 16, 16, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(16 * x), static_cast<uint8_t>(16 * y), 90, x < 2 ? 0 : 255);
    });
    Texture2D* back = solidTexture("back", 4, 4, Color4B(60, 70, 200, 255));
    struct Piece {
        float x, y;
        uint8_t opacity;
        BlendFunc blend;
        bool flipped;
        bool skipped;
    };
    const Piece pieces[] = {
        {100, 200, 0, BlendFunc::ALPHA_NON_PREMULTIPLIED, false, true},
        {250, 200, 0, BlendFunc::ALPHA_PREMULTIPLIED, true, true},
        {400, 200, 0, BlendFunc::ADDITIVE, false, true},
        {100, 400, 1, BlendFunc::ALPHA_NON_PREMULTIPLIED, false, false},
        {250, 400, 1, BlendFunc::ADDITIVE, true, false},
        {400, 400, 0, BlendFunc{BlendFactor::DST_COLOR, BlendFactor::ZERO}, false, false},
        {550, 400, 255, BlendFunc::ALPHA_NON_PREMULTIPLIED, true, false},
    };
    unsigned expectSkipped = 0;
    for (const Piece& p : pieces)
        expectSkipped += p.skipped ? 1 : 0;
    std::vector<uint8_t> pictures[2];
    for (bool opaque : {true, false}) {
        renderer->setOpaqueDrawing(opaque);
        Node* content = Node::create();
        scene->addChild(content);
        content->addChild(box(back, 324, 540, 500, 900));
        for (const Piece& p : pieces) {
            Sprite* s = box(sheet, p.x, p.y, 120, 90);
            s->setOpacity(p.opacity);
            s->setBlendFunc(p.blend);
            s->setFlippedX(p.flipped);
            content->addChild(s);
        }
        DrawNode* fan = DrawNode::create();
        const Vec2 hexagon[6] = {{300, 700}, {360, 730}, {360, 800}, {300, 830}, {240, 800}, {240, 730}};
        fan->drawSolidPoly(hexagon, 6, Color4F(1.0f, 1.0f, 1.0f, 0.0f));
        content->addChild(fan);
        renderFrame();
        content->removeFromParent();
        pictures[opaque ? 0 : 1] = frame.getPixels();
        EXPECT_EQ(renderer->getLastOpaqueStats().skippedQuads, opaque ? expectSkipped : 0u);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
    renderer->setOpaqueDrawing(true);
}

TEST_F(RendererTest, ARectangleWiderThanARepeatingTextureTilesIt) {
    // 4 x 2 texels: the left half red, the right half blue.
    Texture2D* stripes = makeTexture("stripes", 4, 2, [](int x, int) { return x < 2 ? kRed : kBlue; });
    stripes->setFilter(Texture2D::Filter::NEAREST);
    Sprite* s = Sprite::createWithTexture(stripes);
    s->setTexParameters(Texture2D::Filter::NEAREST, Texture2D::Wrap::REPEAT, Texture2D::Wrap::CLAMP);
    s->setTextureRect(Rect(0, 0, 16, 2));
    EXPECT_EQ(s->getContentSize().width, 16.0f);
    EXPECT_EQ(s->getQuads().size(), 4u * 4u);
    s->setAnchorPoint(Vec2::ZERO);
    s->setScale(20.0f);
    s->setPosition(100, 500);
    scene->addChild(s);
    renderFrame();
    // Texel columns are 20 units wide: red, red, blue, blue, red, ...
    for (int col = 0; col < 16; ++col) {
        const Color4B expected = (col % 4) < 2 ? kRed : kBlue;
        EXPECT_COLOR_NEAR(pixelAt(100 + col * 20 + 10, 520), expected, 0) << "column " << col;
    }
    EXPECT_COLOR_NEAR(pixelAt(100 + 16 * 20 + 10, 520), kBlack, 0);
}

TEST_F(RendererTest, ARectangleBeyondAClampedAxisRepeatsTheEdgeTexel) {
    Texture2D* rows = makeTexture("rows", 2, 2, [](int, int y) { return y == 0 ? kRed : kGreen; });
    Sprite* s = Sprite::createWithTexture(rows);
    s->setTexParameters(Texture2D::Filter::NEAREST, Texture2D::Wrap::REPEAT, Texture2D::Wrap::CLAMP);
    // Six texel rows down from the top: red, green, then green (the clamped bottom row).
    s->setTextureRect(Rect(0, 0, 2, 6));
    s->setAnchorPoint(Vec2::ZERO);
    s->setScale(20.0f);
    s->setPosition(100, 100);
    scene->addChild(s);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(120, 100 + 6 * 20 - 10), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAt(120, 100 + 4 * 20 + 10), kGreen, 0);
    EXPECT_COLOR_NEAR(pixelAt(120, 110), kGreen, 0);
}

TEST_F(RendererTest, BatchesConsecutiveQuadsOfOneTextureAndBlendMode) {
    Texture2D* a = solidTexture("a", 4, 4, kRed);
    Texture2D* b = solidTexture("b", 4, 4, kGreen);
    struct Case {
        const char* order;
        unsigned int drawCalls;
    } cases[] = {{"aaaa", 1}, {"aabb", 2}, {"abab", 4}, {"aaAa", 3}};
    for (const Case& c : cases) {
        scene->removeAllChildren();
        scene->addChild(Camera::createDefaultCamera()); // the scene's own camera left with the rest
        float x = 50;
        for (const char* p = c.order; *p; ++p, x += 60) {
            Sprite* s = box(*p == 'b' ? b : a, x, 300, 40, 40);
            if (*p == 'A') s->setBlendFunc(BlendFunc(BlendFactor::ONE, BlendFactor::ONE));
            scene->addChild(s);
        }
        renderFrame();
        const FrameStats& st = renderer->getLastFrameStats();
        EXPECT_EQ(st.drawCalls, c.drawCalls) << c.order;
        EXPECT_EQ(st.drawCalls, st.batchBreaks + 1) << c.order;
        EXPECT_EQ(st.triangles, 8u) << c.order;
    }
}

TEST_F(RendererTest, TexturesUploadWhenMadeAndGoWithTheCacheOrTheRenderer) {
    // Made while the director has a renderer: uploaded at once, and the texture lets its own
    // copy of the pixels go.
    const std::size_t liveBefore = Texture2D::getLiveBytes();
    Texture2D* t = solidTexture("t", 4, 4, kRed);
    EXPECT_NE(t->getBackendHandle(), nullptr);
    EXPECT_TRUE(t->getImage().isEmpty());
    EXPECT_EQ(t->getPixelsWide(), 4);
    EXPECT_EQ(Texture2D::getLiveBytes(), liveBefore + 4 * 4 * 4);
    EXPECT_GE(Texture2D::getPeakBytes(), Texture2D::getLiveBytes());
    EXPECT_EQ(renderer->getUploadedTextureCount(), 1u);
    scene->addChild(box(t, 100, 100, 10, 10));
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(100, 100), kRed, 0);
    // New pixels (a video frame, here of another size) are uploaded at the next draw and taken
    // over as well; the picture bytes follow the size.
    std::vector<uint8_t> blue(8 * 8 * 4);
    for (std::size_t i = 0; i < blue.size(); i += 4) {
        blue[i + 2] = 255;
        blue[i + 3] = 255;
    }
    ASSERT_TRUE(t->updateImage(Image(8, 8, blue)));
    EXPECT_EQ(Texture2D::getLiveBytes(), liveBefore + 8 * 8 * 4);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(100, 100), kBlue, 0);
    EXPECT_TRUE(t->getImage().isEmpty());
    EXPECT_EQ(t->getPixelsWide(), 8);
    scene->removeAllChildren();
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
    EXPECT_EQ(renderer->getUploadedTextureCount(), 0u);
    EXPECT_EQ(Texture2D::getLiveBytes(), liveBefore);

    // Made without a renderer: uploaded on first use. A renderer that goes first hands the
    // pixels back, so the next one draws the same picture; so does one that takes a texture
    // over from a renderer still alive. Pictures of two texels a side are uploaded doubled and
    // come back as they were.
    Director::getInstance()->setRenderer(nullptr);
    Texture2D* u = makeTexture("u", 3, 2, [](int x, int y) { return Color4B(80 * x, 120 * y, 200, 255); });
    EXPECT_EQ(u->getBackendHandle(), nullptr);
    EXPECT_FALSE(u->getImage().isEmpty());
    const std::vector<uint8_t> pixels = u->getImage().getPixels();
    Director::getInstance()->setRenderer(renderer.get());
    scene->addChild(Camera::createDefaultCamera());
    Sprite* s = box(u, 100, 100, 30, 20);
    s->getTexture()->setFilter(Texture2D::Filter::NEAREST);
    scene->addChild(s);
    renderFrame();
    EXPECT_TRUE(u->getImage().isEmpty());
    const std::vector<uint8_t> first = frame.getPixels();
    std::unique_ptr<OffscreenRenderer> other = OffscreenRenderer::create(648, 1080);
    Director::getInstance()->setRenderer(other.get());
    Director::getInstance()->mainLoop(); // taken over while the first renderer lives
    EXPECT_EQ(renderer->getUploadedTextureCount(), 0u);
    EXPECT_EQ(other->getUploadedTextureCount(), 1u);
    Director::getInstance()->setRenderer(nullptr);
    other.reset(); // goes first: the texture has its pixels again
    ASSERT_FALSE(u->getImage().isEmpty());
    EXPECT_EQ(u->getImage().getPixels(), pixels);
    renderer = OffscreenRenderer::create(648, 1080);
    Director::getInstance()->setRenderer(renderer.get());
    renderFrame();
    EXPECT_EQ(frame.getPixels(), first);
}

TEST_F(RendererTest, APictureFileIsDecodedStraightIntoTheRenderer) {
    // The texture of a PNG file never holds the picture itself: it is decoded into the
    // renderer's texture, and comes back when the renderer goes first.
    testsupport::TempDir dir;
    std::vector<uint8_t> px(6 * 5 * 4);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 29);
    ASSERT_TRUE(Image(6, 5, px).saveToPNG(dir.file("pic.png")));
    px[3] = 17; // one translucent texel
    ASSERT_TRUE(Image(6, 5, px).saveToPNG(dir.file("soft.png")));
    testsupport::writeFile(dir.file("bad.png"), "\x89PNG\r\n\x1a\n but nothing after the signature");
    TextureCache* cache = Director::getInstance()->getTextureCache();
    const std::size_t liveBefore = Texture2D::getLiveBytes();
    EXPECT_EQ(cache->addImage(dir.file("bad.png")), nullptr);
    EXPECT_EQ(Texture2D::getLiveBytes(), liveBefore);
    Texture2D* t = cache->addImage(dir.file("pic.png"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->getImage().isEmpty());
    EXPECT_NE(t->getBackendHandle(), nullptr);
    EXPECT_EQ(t->getPixelsWide(), 6);
    EXPECT_EQ(t->getPixelsHigh(), 5);
    EXPECT_TRUE(t->isOpaque());
    EXPECT_FALSE(cache->addImage(dir.file("soft.png"))->isOpaque());
    EXPECT_EQ(Texture2D::getLiveBytes(), liveBefore + 2 * 6 * 5 * 4);
    Sprite* s = box(t, 324, 540, 60, 50);
    s->getTexture()->setFilter(Texture2D::Filter::NEAREST);
    scene->addChild(s);
    renderFrame();
    px[3] = 255;
    // The top left texel, as the picture holds it.
    EXPECT_COLOR_NEAR(pixelAt(295, 564), Color4B(px[0], px[1], px[2], 255), 0);
    Director::getInstance()->setRenderer(nullptr);
    renderer.reset();
    ASSERT_FALSE(t->getImage().isEmpty());
    EXPECT_EQ(t->getImage().getPixels(), px);
}

TEST_F(RendererTest, QuarterTurnsKeepThePictureTheRightWayRound) {
    // 2 x 2 texels: red green / blue white.
    const Color4B kWhite = Color4B::WHITE;
    Texture2D* quad = makeTexture("quad", 2, 2, [&](int x, int y) {
        return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite);
    });
    quad->setFilter(Texture2D::Filter::NEAREST);
    struct Case {
        float degrees;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {0, kRed, kGreen, kBlue, kWhite},
        {90, kBlue, kRed, kWhite, kGreen},
        {180, kWhite, kBlue, kGreen, kRed},
        {270, kGreen, kWhite, kRed, kBlue},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        scene->addChild(Camera::createDefaultCamera());
        Sprite* s = box(quad, 300, 300, 100, 100);
        s->setRotation(c.degrees);
        scene->addChild(s);
        renderFrame();
        EXPECT_COLOR_NEAR(pixelAt(275, 325), c.topLeft, 0) << c.degrees;
        EXPECT_COLOR_NEAR(pixelAt(325, 325), c.topRight, 0) << c.degrees;
        EXPECT_COLOR_NEAR(pixelAt(275, 275), c.bottomLeft, 0) << c.degrees;
        EXPECT_COLOR_NEAR(pixelAt(325, 275), c.bottomRight, 0) << c.degrees;
    }
}

TEST_F(RendererTest, CamerasSetUpLikeTheDefaultOneFollowAResizedWindow) {
    Texture2D* red = solidTexture("red", 4, 4, kRed);
    Texture2D* green = solidTexture("green", 4, 4, kGreen);
    // An interface camera made like the default one, and a camera with a projection of its own.
    Camera* ui = Camera::createDefaultCamera();
    ui->setCameraFlag(Camera::USER5);
    ui->setDepth(1);
    scene->addChild(ui);
    Camera* own = Camera::createOrthographic(648, 1080, 1, 2000);
    own->setCameraFlag(Camera::USER2);
    own->setPosition3D(Vec3(324, 540, 1000));
    scene->addChild(own);
    Sprite* world = box(red, 100, 100, 100, 100);
    scene->addChild(world);
    Sprite* hud = box(green, 324, 300, 100, 100);
    hud->setCameraMask(Camera::USER5);
    scene->addChild(hud);
    renderFrame(); // the scene is on stage

    // The window becomes 800 x 700: the design width fills 800 pixels, the visible height
    // shrinks to 567 units, and every camera that follows the window sees the new area.
    Director* d = Director::getInstance();
    d->setRenderer(nullptr);
    renderer = OffscreenRenderer::create(800, 700);
    d->setRenderer(renderer.get());
    d->getView()->setFrameSize(800, 700);
    renderFrame();
    const float k = 800.0f / 648.0f; // pixels per design unit
    auto at = [&](float x, float y) { return pixelAt(x * k, y * k); };
    for (float y : {60.0f, 140.0f})
        for (float x : {60.0f, 140.0f})
            EXPECT_COLOR_NEAR(at(x, y), kRed, 0) << "world at " << x << "," << y;
    for (float y : {260.0f, 340.0f})
        for (float x : {284.0f, 364.0f})
            EXPECT_COLOR_NEAR(at(x, y), kGreen, 0) << "interface at " << x << "," << y;
    for (auto [x, y] : {std::pair{324.0f, 240.0f}, {324.0f, 360.0f}, {254.0f, 300.0f}, {394.0f, 300.0f}})
        EXPECT_COLOR_NEAR(at(x, y), kBlack, 0) << "beside the interface at " << x << "," << y;
    // The camera with its own projection keeps it.
    EXPECT_EQ(own->getType(), Camera::Type::ORTHOGRAPHIC);
    EXPECT_FLOAT_EQ(own->getAspectRatio(), 648.0f / 1080.0f);
    EXPECT_FLOAT_EQ(ui->getAspectRatio(), 800.0f / 700.0f);
}

TEST_F(RendererTest, SpritesScaledFarPastTheTargetDrawOnlyTheirVisiblePart) {
    // Three texels, red | green | blue, each `texel` pixels wide on screen; the red-green edge
    // falls at x = 300, and every corner of the sprite lies well outside the target.
    Texture2D* rgb = makeTexture("rgb3", 3, 1, [](int x, int) {
        return x == 0 ? kRed : x == 1 ? kGreen : kBlue;
    });
    rgb->setFilter(Texture2D::Filter::NEAREST);
    for (float texel : {400.0f, 2000.0f, 4.0e6f}) {
        SCOPED_TRACE(texel);
        Sprite* s = Sprite::createWithTexture(rgb);
        s->setAnchorPoint(Vec2::ZERO);
        s->setScale(texel, 1.0e6f);
        s->setPosition(300.0f - texel, -5.0e5f);
        scene->addChild(s);
        renderFrame();
        s->removeFromParent();
        for (float y : {2.0f, 540.0f, 1077.0f}) {
            EXPECT_COLOR_NEAR(pixelAt(2, y), kRed, 0) << y;
            EXPECT_COLOR_NEAR(pixelAt(298, y), kRed, 0) << y;
            EXPECT_COLOR_NEAR(pixelAt(302, y), kGreen, 0) << y;
            EXPECT_COLOR_NEAR(pixelAt(645, y), kGreen, 0) << y;
        }
    }
    // Turned by 20 degrees about a point of the red-green edge at the middle of the target.
    for (float texel : {2000.0f, 4.0e6f}) {
        SCOPED_TRACE(texel);
        Sprite* s = Sprite::createWithTexture(rgb);
        s->setAnchorPoint(Vec2(1.0f / 3.0f, 0.5f));
        s->setScale(texel, 1.0e6f);
        s->setPosition(324, 540);
        s->setRotation(20);
        scene->addChild(s);
        renderFrame();
        s->removeFromParent();
        const float nx = std::cos(20.0f * 3.14159265f / 180.0f), ny = -std::sin(20.0f * 3.14159265f / 180.0f);
        for (float d : {40.0f, 250.0f}) {
            EXPECT_COLOR_NEAR(pixelAt(324 - d * nx, 540 - d * ny), kRed, 0) << d;
            EXPECT_COLOR_NEAR(pixelAt(324 + d * nx, 540 + d * ny), kGreen, 0) << d;
        }
        for (float along : {-400.0f, 400.0f}) { // along the edge, near the top and bottom
            EXPECT_COLOR_NEAR(pixelAt(324 - 20 * nx - along * ny, 540 - 20 * ny + along * nx), kRed, 0)
                << along;
            EXPECT_COLOR_NEAR(pixelAt(324 + 20 * nx - along * ny, 540 + 20 * ny + along * nx), kGreen, 0)
                << along;
        }
    }
}

TEST_F(RendererTest, AnOutputAreaPillarBoxesTheSceneAndClearsTheBars) {
    // A landscape output of 1200 x 600 pixels shows the view in a 450 x 600 area in its middle:
    // the scene fills the area (the design width 648 across its 450 pixels), the bars stay the
    // clear colour, and a frame read back is the area alone.
    Texture2D* red = solidTexture("red", 4, 4, kRed);
    Texture2D* green = solidTexture("green", 4, 4, kGreen);
    Director* d = Director::getInstance();
    d->setRenderer(nullptr);
    renderer = OffscreenRenderer::create(1200, 600);
    renderer->setOutputArea(PixelRect{375, 0, 450, 600});
    d->setRenderer(renderer.get());
    d->getView()->setFrameSize(450, 600); // what the host gives the view: the area's size
    EXPECT_EQ(renderer->getTargetWidth(), 450);
    EXPECT_EQ(renderer->getTargetHeight(), 600);
    EXPECT_EQ(renderer->getOutputWidth(), 1200);
    // The visible height is 648 x 600 / 450 = 864 design units.
    scene->addChild(box(red, 324, 432, 648, 864));
    Sprite* corner = box(green, 20, 20, 40, 40); // the bottom-left corner of the view
    scene->addChild(corner);
    renderFrame();
    ASSERT_EQ(frame.getWidth(), 450);
    ASSERT_EQ(frame.getHeight(), 600);
    const float k = 450.0f / 648.0f;
    EXPECT_COLOR_NEAR(pixelAt(10 * k, 10 * k), kGreen, 0);
    EXPECT_COLOR_NEAR(pixelAt(600 * k, 800 * k), kRed, 0);

    Image whole;
    ASSERT_TRUE(renderer->captureOutput(whole));
    ASSERT_EQ(whole.getWidth(), 1200);
    auto at = [&](int x, int y) {
        uint32_t v = whole.getPixelRGBA(x, y);
        return Color4B(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                       static_cast<uint8_t>(v >> 8), 255);
    };
    for (int x : {0, 200, 374, 825, 1000, 1199})
        EXPECT_COLOR_NEAR(at(x, 300), kBlack, 0) << "bar at x " << x;
    EXPECT_COLOR_NEAR(at(376, 598), kGreen, 0) << "the view's bottom-left corner lies at the area's";
    EXPECT_COLOR_NEAR(at(824, 10), kRed, 0);

    // The window goes back to portrait: without an area the scene fills the output again and
    // what the bars showed before is cleared.
    renderer->setOutputArea(PixelRect{});
    d->getView()->setFrameSize(1200, 600);
    renderFrame();
    ASSERT_EQ(frame.getWidth(), 1200);
    // An area reaching out of the output is clamped to it.
    renderer->setOutputArea(PixelRect{1000, 0, 900, 600});
    EXPECT_EQ(renderer->getTargetWidth(), 200);
}
