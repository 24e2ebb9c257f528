// The armatures and particle files shipped in res/ load, carry the names the game looks up and
// play every movement through.
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vexa;

namespace {

class ShippedAnimTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        // Drops an instance left by an earlier test in the same process. The root is set before
        // the base SetUp, so whatever that loads is already looked up in the shipped resources.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setResourceRoot(HOPLA_RES_DIR);
        EngineFixture::SetUp();
    }
    void TearDown() override {
        ArmatureDataManager::destroyInstance();
        EngineFixture::TearDown();
        SpriteFrameCache::destroyInstance();
        // Dropped last, so the next fixture does not inherit this resource root.
        FileUtils::destroyInstance();
    }
};

// An empty list asks for no particular name. The movements found in the file are played in either
// case.
struct ShippedArmature {
    const char* file;
    const char* name;
    std::vector<std::string> movements; // names the game plays
    std::vector<std::string> bones;     // names the game looks up
};

TEST_F(ShippedAnimTest, ArmaturesHaveTheNamesTheGameUsesAndPlayThrough) {
    const ShippedArmature cases[] = {
        {"mapSection/res/arm/coin.ExportJson", "coin", {"state1", "state2", "state3", "state5"}, {"2", "18"}},
        {"mapSection/res/arm/terrain_5.ExportJson", "terrain_5", {"state_1", "state_2"}, {}},
        {"mapSection/res/arm/pedal.ExportJson", "pedal", {"state_1", "state_2"}, {}},
    };
    for (const ShippedArmature& c : cases) {
        SCOPED_TRACE(c.file);
        ArmatureDataManager* m = ArmatureDataManager::getInstance();
        ASSERT_TRUE(m->addArmatureFileInfo(c.file)) << m->getLastError();
        Armature* a = Armature::create(c.name);
        ASSERT_TRUE(a);
        scene->addChild(a);
        EXPECT_EQ(a->getAnimation()->getAnimationName(), c.name);
        for (const std::string& b : c.bones)
            EXPECT_TRUE(a->getBone(b)) << b;
        std::vector<std::string> names = a->getAnimation()->getMovementNames();
        for (const std::string& mv : c.movements)
            EXPECT_NE(std::find(names.begin(), names.end(), mv), names.end()) << mv;
        // Plays what the file contains and not just the names listed above, so a broken movement
        // shows even if no case names it.
        for (const std::string& mv : names) {
            int ends = 0;
            a->getAnimation()->setMovementEventCallFunc(
                [&](Armature*, MovementEventType t, const std::string&) {
                    // The comparison adds 0 or 1, so everything except START counts. A looping
                    // movement may report several times in 120 frames, which is why the check asks
                    // for at least 1. The callback refers to this pass's counter and is replaced
                    // before the next movement plays.
                    ends += t != MovementEventType::START;
                });
            ASSERT_TRUE(a->getAnimation()->play(mv));
            step(120);
            EXPECT_GE(ends, 1) << mv << " ends or loops within 4 s";
        }
        Rect box = a->getBoundingBox();
        // Read after the last movement has run; an armature without visible displays would have no
        // such width.
        EXPECT_GT(box.size.width, 20.0f);
        a->removeFromParent();
    }
}

TEST_F(ShippedAnimTest, TheCoinShowsEveryKindOnBothLookBones) {
    ASSERT_TRUE(
        ArmatureDataManager::getInstance()->addArmatureFileInfo("mapSection/res/arm/coin.ExportJson"));
    Armature* coin = Armature::create("coin");
    ASSERT_TRUE(coin);
    for (const char* name : {"2", "18"}) {
        Bone* b = coin->getBone(name);
        ASSERT_EQ(b->getDisplayCount(), 10) << name;
        // The display index is the kind, so the order of the displays in the file matters as much
        // as their number. The coin is not in the scene, so a change of display has to show in the
        // bounding box without a frame.
        for (int kind = 0; kind < 10; ++kind) {
            ASSERT_TRUE(b->changeDisplayWithIndex(kind));
            Size s = b->getDisplayBoundingBox().size;
            // Coins and candies are 40 to 50 units across.
            EXPECT_GE(s.width, 40.0f) << name << " kind " << kind;
            EXPECT_LE(s.width, 50.0f) << name << " kind " << kind;
        }
    }
}

TEST_F(ShippedAnimTest, SprintParticlesEmit) {
    for (const char* file : {"effect/terrain_4_1.plist", "effect/terrain_4_2.plist"}) {
        SCOPED_TRACE(file);
        std::string error;
        ParticleSystem* p = ParticleSystem::create(file, &error);
        ASSERT_TRUE(p) << error;
        scene->addChild(p);
        // 30 frames are 1 s. More than 5 live particles show that the emitter really runs, and the
        // count must still keep to the file's own maximum.
        step(30);
        EXPECT_GT(p->getParticleCount(), 5);
        EXPECT_LE(p->getParticleCount(), p->getConfig().maxParticles);
    }
}

} // namespace
