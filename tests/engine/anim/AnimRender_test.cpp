// Pixel tests of armatures and particle systems through the offscreen renderer.
#include "engine/render/RenderFixture.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ArmatureFixture.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Scene.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

class AnimRenderTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        FileUtils::getInstance()->setResourceRoot(dir.path());
        image("red.png", 20, 10, Color4B(255, 0, 0, 255));
        image("blue.png", 40, 30, Color4B(0, 0, 255, 255));
        testsupport::writeFile(dir.file("hero.ExportJson"), animtest::kHeroFile);
    }
    void TearDown() override {
        ArmatureDataManager::destroyInstance();
        RenderFixture::TearDown();
    }
    void image(const std::string& name, int w, int h, const Color4B& c) {
        std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        ASSERT_TRUE(Image(w, h, std::move(px)).saveToPNG(dir.file(name)));
    }
    testsupport::TempDir dir;
};

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kBlack(0, 0, 0, 255), kGreen(0, 255, 0, 255);

TEST_F(AnimRenderTest, BonesDrawInTheirOrderAtTheirPlace) {
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("hero.ExportJson"));
    Armature* hero = Armature::create("hero");
    ASSERT_TRUE(hero);
    hero->setPosition(300, 500);
    scene->addChild(hero);
    renderFrame();
    // body (red, 20 x 10 around (400, 550)) is drawn over arm (blue, 40 x 30 around (410, 550)).
    EXPECT_COLOR_NEAR(pixelAt(400, 550), kRed, 2);
    EXPECT_COLOR_NEAR(pixelAt(425, 550), kBlue, 2);
    EXPECT_COLOR_NEAR(pixelAt(410, 562), kBlue, 2);
    EXPECT_COLOR_NEAR(pixelAt(380, 550), kBlack, 2);

    // A hidden bone hides its child bones too.
    hero->getBone("body")->setVisible(false);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(400, 550), kBlack, 2);
    EXPECT_COLOR_NEAR(pixelAt(425, 550), kBlack, 2);
    hero->getBone("body")->setVisible(true);

    // The animation moves what is drawn: frame 5 of "walk" puts the body at (120, 60), twice as wide.
    hero->getAnimation()->play("walk");
    hero->getAnimation()->gotoAndPause(5);
    renderFrame();
    const Color4B centre = pixelAt(420, 560); // half opaque red over whatever lies below
    EXPECT_NEAR(centre.r, 128, 3);
    EXPECT_EQ(centre.g, 0);
}

TEST_F(AnimRenderTest, ArmatureOpacityFadesThePicture) {
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("hero.ExportJson"));
    Armature* hero = Armature::create("hero");
    hero->setPosition(300, 500);
    hero->setOpacity(0);
    scene->addChild(hero);
    renderFrame();
    EXPECT_COLOR_NEAR(pixelAt(400, 550), kBlack, 2);
    EXPECT_COLOR_NEAR(pixelAt(425, 550), kBlack, 2);
}

TEST_F(AnimRenderTest, ParticlesDrawAsTintedQuadsInOneBatch) {
    ParticleSystem::Config c;
    c.maxParticles = 50;
    c.life = 10.0f;
    c.emissionRate = 1500.0f; // all of them in the first frame
    c.startSize = 60.0f;
    c.startColor = Color4F(0, 1, 0, 1);
    c.endColor = c.startColor;
    c.positionVar = Vec2(100, 0);
    c.blendFunc = BlendFunc::ADDITIVE;
    ParticleSystem* p = ParticleSystem::createWithConfig(c, solidTexture("white", 8, 8, Color4B::WHITE));
    ASSERT_TRUE(p);
    p->setPosition(324, 540);
    scene->addChild(p);
    renderFrame(); // the scene enters at step 5 of the first frame; its update runs from the next
    renderFrame();
    ASSERT_EQ(p->getParticleCount(), 50);
    EXPECT_COLOR_NEAR(pixelAt(324, 540), kGreen, 2);
    EXPECT_COLOR_NEAR(pixelAt(324, 600), kBlack, 2);
    EXPECT_EQ(renderer->getLastFrameStats().drawCalls, 1u);
}

} // namespace
