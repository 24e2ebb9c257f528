/*
 * Loads particle systems from property lists and dictionaries, or builds them from a Config, and
 * compares their settings, particle counts and single particles with values worked out by hand.
 * The loading tests go through create and createWithDictionary, which answer bad input with null
 * and a message. The others start from calmConfig, change a few fields and pass the result to add,
 * which places the system under a node of the scene so that step can advance it. A frame is 1/30
 * s, so at 30 particles per second the count equals the number of frames until the maximum is
 * reached.
 */
#include "engine/anim/ArmatureFixture.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/base/Base64.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vexa;
using animtest::ArmatureFixture;

namespace {

// A gravity emitter without any spread: one particle per frame, living 10 s, flying nowhere.
ValueMap calmDict() {
    // The damaged cases change or erase one key of this map, so it has to load as it stands;
    // otherwise they would give null for the wrong reason. The texture name is looked up in the
    // directory passed to createWithDictionary.
    return ValueMap{
        {"maxParticles", Value(100)},          {"particleLifespan", Value(10.0)},
        {"emissionRate", Value(30.0)},         {"startParticleSize", Value(8.0)},
        {"startColorRed", Value(1.0)},         {"startColorGreen", Value(1.0)},
        {"startColorBlue", Value(1.0)},        {"startColorAlpha", Value(1.0)},
        {"textureFileName", Value("red.png")},
    };
}

// The same emitter as calmDict without the parsing. A life of 10 s is 300 frames, longer than the
// runs below, so particles die only in tests that shorten it.
ParticleSystem::Config calmConfig() {
    ParticleSystem::Config c;
    c.maxParticles = 100;
    c.life = 10.0f;
    c.emissionRate = 30.0f;
    // Angle 0 points along +x, so a test that sets a speed finds the motion in pos.x.
    c.angle = 0.0f;
    c.startColor = Color4F(1, 1, 1, 1);
    c.endColor = Color4F(1, 1, 1, 1);
    return c;
}

class ParticleSystemTest : public ArmatureFixture {
protected:
    // Uses the scene as the parent when none is given. A failed creation is recorded with EXPECT,
    // because the ASSERT macros return without a value and cannot be used in a function that
    // returns one.
    ParticleSystem* add(const ParticleSystem::Config& c, Node* parent = nullptr) {
        ParticleSystem* p = ParticleSystem::createWithConfig(c, nullptr);
        EXPECT_TRUE(p);
        if (p) (parent ? parent : scene)->addChild(p);
        return p;
    }
};

TEST_F(ParticleSystemTest, ReadsTheCommonKeys) {
    write("fire.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>emitterType</key><integer>0</integer>
  <key>maxParticles</key><integer>50</integer>
  <key>duration</key><real>-1</real>
  <key>particleLifespan</key><real>2</real>
  <key>particleLifespanVariance</key><real>0.5</real>
  <key>startParticleSize</key><real>30</real>
  <key>finishParticleSize</key><real>-1</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0.25</real><key>startColorAlpha</key><real>1.0000001</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>10</real>
  <key>speed</key><real>120</real><key>gravityx</key><real>0</real><key>gravityy</key><real>-200</real>
  <key>radialAcceleration</key><real>5</real><key>tangentialAcceleration</key><real>-7</real>
  <key>sourcePositionVariancex</key><real>12</real>
  <key>positionType</key><integer>2</integer>
  <key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>red.png</string>
</dict></plist>)");
    std::string error;
    ParticleSystem* p = ParticleSystem::create("fire.plist", &error);
    ASSERT_TRUE(p) << error;
    const ParticleSystem::Config& c = p->getConfig();
    EXPECT_EQ(c.mode, ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(c.maxParticles, 50);
    // The -1 in the file is the marker for an endless emission, not a length of time.
    EXPECT_EQ(c.duration, ParticleSystem::DURATION_INFINITY);
    // The file gives no emissionRate, so it is derived: 50 particles / 2 s = 25 per second. The
    // variance of 0.5 s does not enter.
    EXPECT_FLOAT_EQ(c.emissionRate, 25.0f) << "maxParticles / lifespan";
    // Here too -1 is a marker and not a size, so a check that refuses negative sizes has to let it
    // through.
    EXPECT_EQ(c.endSize, ParticleSystem::START_EQUAL_TO_END);
    EXPECT_EQ(c.startColor.g, 0.5f);
    // 1.0000001 becomes the float just above 1, about 1.00000012, so this exact comparison passes
    // only if the value is clamped.
    EXPECT_EQ(c.startColor.a, 1.0f) << "rounding noise above 1 is clamped";
    EXPECT_EQ(c.gravity, Vec2(0, -200));
    EXPECT_EQ(c.tangentialAccel, -7.0f);
    EXPECT_EQ(c.positionVar, Vec2(12, 0));
    EXPECT_EQ(c.positionType, ParticleSystem::PositionType::GROUPED);
    EXPECT_EQ(c.blendFunc, BlendFunc::ADDITIVE);
    ASSERT_TRUE(p->getTexture());
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 20);
}

TEST_F(ParticleSystemTest, DamagedDictionariesGiveNoSystem) {
    struct Case {
        const char* name;
        const char* key;
        Value value;
    };
    // The cases mix wrong types, numbers out of range and names that lead nowhere. Text is not
    // converted, so "40" is refused as a count, and 2.5 is not rounded. The particle count lies
    // one past kMaxParticles, the first value over the limit.
    const Case cases[] = {
        {"no particles", "maxParticles", Value(0)},
        {"too many particles", "maxParticles", Value(ParticleSystem::kMaxParticles + 1)},
        {"a fraction of a particle", "maxParticles", Value(2.5)},
        {"a count as text", "maxParticles", Value("40")},
        {"unknown emitter", "emitterType", Value(3)},
        {"negative life", "particleLifespan", Value(-1.0)},
        {"endless life", "particleLifespan", Value(1e30)},
        {"size as a list", "startParticleSize", Value(ValueVector{Value(1)})},
        {"huge speed", "speed", Value(1e9)},
        {"unknown blend factor", "blendFuncSource", Value(12345)},
        {"unknown position type", "positionType", Value(5)},
        {"colour as a map", "startColorRed", Value(ValueMap{})},
        {"missing texture", "textureFileName", Value("ghost.png")},
        {"texture name as a number", "textureFileName", Value(7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps the damage of one from reaching the next, so the null
        // can be laid to a single key.
        ValueMap d = calmDict();
        d[c.key] = c.value;
        std::string error;
        EXPECT_EQ(ParticleSystem::createWithDictionary(d, dir.path() + "/", &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    // The count and a picture are required, while keys such as speed and angle may be left out, as
    // calmDict does. These calls also leave out the error pointer, which is optional.
    ValueMap noCount = calmDict();
    noCount.erase("maxParticles");
    EXPECT_EQ(ParticleSystem::createWithDictionary(noCount, dir.path() + "/"), nullptr);
    ValueMap noTexture = calmDict();
    noTexture.erase("textureFileName");
    EXPECT_EQ(ParticleSystem::createWithDictionary(noTexture, dir.path() + "/"), nullptr);
    // Built on the map without a texture name, so the embedded data is the only source for the
    // picture and its failure cannot be hidden by a file.
    ValueMap badData = noTexture;
    badData["textureImageData"] = Value("not base64!");
    EXPECT_EQ(ParticleSystem::createWithDictionary(badData, dir.path() + "/"), nullptr);

    // The text stops inside the dictionary, so there is no complete document to take keys from.
    // The reader's failure has to come back through create as null with a message.
    write("broken.plist", "<plist><dict><key>maxParticles</key>");
    std::string error;
    EXPECT_EQ(ParticleSystem::create("broken.plist", &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ParticleSystem::create("nowhere.plist"), nullptr);
}

TEST_F(ParticleSystemTest, AnEmbeddedPngServesAsTexture) {
    std::vector<uint8_t> png;
    {
        std::string bytes = testsupport::readFile(dir.file("blue.png"));
        png.assign(bytes.begin(), bytes.end());
    }
    ValueMap d = calmDict();
    d.erase("textureFileName");
    d["textureImageData"] = Value(base64Encode(png));
    ParticleSystem* p = ParticleSystem::createWithDictionary(d, dir.path() + "/");
    ASSERT_TRUE(p);
    // blue.png is 40 pixels wide and red.png 20, so the width shows that the embedded picture was
    // used.
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 40);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToItsMaximum) {
    ParticleSystem::Config c = calmConfig();
    c.maxParticles = 25;
    ParticleSystem* p = add(c);
    step(10);
    EXPECT_EQ(p->getParticleCount(), 10);
    step(30);
    // 40 frames would give 40 particles, but the count stops at 25. None has died by then, so no
    // place has become free.
    EXPECT_EQ(p->getParticleCount(), 25);

    c.maxParticles = 100;
    c.emissionRate = 10.0f; // one every third frame
    ParticleSystem* slow = add(c);
    step(9);
    // Each frame is worth 10 / 30 = 1/3 of a particle. The fraction has to carry over to the next
    // frame: 9 frames make 3, while rounding down in each frame would make none.
    EXPECT_EQ(slow->getParticleCount(), 3);
}

TEST_F(ParticleSystemTest, ADurationEndsTheEmissionAndTheLastParticleEndsTheSystem) {
    ParticleSystem::Config c = calmConfig();
    c.duration = 0.5f;
    c.life = 0.25f; // 7.5 frames
    ParticleSystem* p = add(c);
    p->setAutoRemoveOnFinish(true);
    // 15 frames are 0.5 s, exactly the duration, so the emission has just ended and nothing has
    // been added since.
    step(15);
    EXPECT_FALSE(p->isActive());
    const int emitted = p->getParticleCount();
    EXPECT_EQ(emitted, 7) << "the particles of the last 0.25 s are alive";
    step(1);
    EXPECT_LT(p->getParticleCount(), emitted);
    // The end of the emission does not remove the system; it stays in the scene while particles
    // are alive.
    EXPECT_EQ(p->getParent(), scene);
    // With one of the 7 particles dying per frame, the seventh frame after the end takes the last
    // one, and the system goes with it.
    step(6);
    // Asks the scene and not p, since p may no longer exist once it has left its parent.
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "removed itself (the camera stays)";
}

TEST_F(ParticleSystemTest, StopAndReset) {
    ParticleSystem* p = add(calmConfig());
    step(5);
    // Stopping ends only the emission: the 5 particles live on, where 5 more active frames would
    // have made 10. resetSystem drops them and also starts the emission again, so 3 frames give 3.
    p->stopSystem();
    step(5);
    EXPECT_EQ(p->getParticleCount(), 5);
    p->resetSystem();
    EXPECT_EQ(p->getParticleCount(), 0);
    step(3);
    EXPECT_EQ(p->getParticleCount(), 3);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    ParticleSystem::Config c = calmConfig();
    c.angleVar = 180.0f;
    c.speed = 50.0f;
    c.speedVar = 40.0f;
    c.lifeVar = 5.0f;
    c.startSizeVar = 4.0f;
    c.positionVar = Vec2(10, 10);
    ParticleSystem* a = add(c);
    ParticleSystem* b = add(c);
    ParticleSystem* other = add(c);
    // The seeds have to be set before the first step, because emission draws the random values.
    // Each system needs a generator of its own: with a shared one, b would go on where a left off
    // and the two would differ.
    a->setRandomSeed(7);
    b->setRandomSeed(7);
    other->setRandomSeed(8);
    step(20);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    bool differs = false;
    for (int i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->getParticles()[i].pos, b->getParticles()[i].pos);
        EXPECT_EQ(a->getParticles()[i].size, b->getParticles()[i].size);
        // The index also fits the third system: it emits at the same rate, and its lives of 5 to
        // 15 s outlast the 20 frames.
        differs = differs || a->getParticles()[i].pos != other->getParticles()[i].pos;
    }
    EXPECT_TRUE(differs);
}

TEST_F(ParticleSystemTest, GravityAndSpeedMoveParticles) {
    ParticleSystem::Config c = calmConfig();
    // With a maximum of 1, index 0 is the particle of the first frame, so its age is known
    // exactly.
    c.maxParticles = 1;
    c.speed = 60.0f; // to the right
    c.gravity = Vec2(0, -90);
    ParticleSystem* p = add(c);
    step(30);
    ASSERT_EQ(p->getParticleCount(), 1);
    const ParticleSystem::Particle& q = p->getParticles()[0];
    // Each step adds gravity to the velocity, then the velocity to the position.
    const float dt = 1.0f / 30.0f;
    EXPECT_NEAR(q.pos.x, 60.0f, 1e-3f);
    // -90 / 900 * 465 = -46.5, where the continuous formula g * t * t / 2 would give -45. The
    // particle already moves in the frame that emits it, hence 30 moves in 30 frames.
    EXPECT_NEAR(q.pos.y, -90.0f * dt * dt * 30 * 31 / 2, 1e-3f);
}

TEST_F(ParticleSystemTest, RadialAccelerationPushesAwayFromTheEmitter) {
    ParticleSystem::Config c = calmConfig();
    c.maxParticles = 1;
    c.speed = 30.0f;
    c.radialAccel = 100.0f;
    ParticleSystem* p = add(c);
    step(30);
    // Copied out before the second run, because p stays in the scene and its particle moves on.
    const float fast = p->getParticles()[0].pos.x;
    c.radialAccel = 0.0f;
    ParticleSystem* q = add(c);
    step(30);
    // Speed alone carries a particle 30 units in 1 s, and an acceleration of 100 adds about 50.
    // The margin of 40 leaves room for the frame-by-frame sum and for the start on the emitter
    // itself, where no direction leads away from it.
    EXPECT_GT(fast, q->getParticles()[0].pos.x + 40.0f);
}

TEST_F(ParticleSystemTest, RadiusEmittersCircleWhileTheRadiusMoves) {
    ParticleSystem::Config c = calmConfig();
    c.mode = ParticleSystem::Mode::RADIUS;
    c.maxParticles = 1;
    c.life = 1.0f;
    c.startRadius = 100.0f;
    c.endRadius = 0.0f;
    c.angle = 0.0f;
    c.rotatePerSecond = 90.0f;
    ParticleSystem* p = add(c);
    step(15);
    ASSERT_EQ(p->getParticleCount(), 1);
    const ParticleSystem::Particle& q = p->getParticles()[0];
    // 15 frames are half of the life of 1 s, so the radius is half way from 100 to 0.
    EXPECT_NEAR(q.radius, 50.0f, 1e-3f);
    EXPECT_NEAR(q.pos.length(), 50.0f, 1e-3f);
    // 90 degrees per second for 0.5 s, from a start angle of 0, is 45 degrees. The Config holds
    // degrees, getAngle gives radians.
    EXPECT_NEAR(q.pos.getAngle(), 45.0f * 3.14159265f / 180.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhoCarriesTheParticles) {
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 afterEmitterMoves; // the particle's world position
        Vec2 afterParentMoves;
    };
    // The particle is born at (100, 0), then the emitter moves 30 to the right and its parent 50
    // up. FREE follows neither, RELATIVE follows only the parent, and GROUPED follows both.
    const Case cases[] = {
        {ParticleSystem::PositionType::FREE, {100, 0}, {100, 0}},
        {ParticleSystem::PositionType::RELATIVE, {100, 0}, {100, 50}},
        {ParticleSystem::PositionType::GROUPED, {130, 0}, {130, 50}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.type));
        Node* holder = Node::create();
        scene->addChild(holder);
        ParticleSystem::Config c = calmConfig();
        c.maxParticles = 1;
        c.positionType = k.type;
        ParticleSystem* p = add(c, holder);
        p->setPosition(100, 0);
        step(1);
        ASSERT_EQ(p->getParticleCount(), 1);
        p->setPosition(130, 0);
        // No step runs between the moves and the checks, so the position has to come from the
        // current transforms. A FREE particle is then at -30 in the node, which converts back to
        // 130 - 30 = 100.
        EXPECT_TRUE(
            p->convertToWorldSpace(p->getParticlePositionInNode(0)).fuzzyEquals(k.afterEmitterMoves, 1e-3f));
        holder->setPosition(0, 50);
        EXPECT_TRUE(
            p->convertToWorldSpace(p->getParticlePositionInNode(0)).fuzzyEquals(k.afterParentMoves, 1e-3f));
        holder->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, ColourAndSizeMoveTowardsTheirEndValues) {
    ParticleSystem::Config c = calmConfig();
    c.maxParticles = 1;
    c.life = 1.0f;
    c.startSize = 10.0f;
    c.endSize = 40.0f;
    c.startColor = Color4F(1, 0, 0, 1);
    c.endColor = Color4F(0, 0, 1, 0);
    c.startSpin = 0.0f;
    c.endSpin = 90.0f;
    ParticleSystem* p = add(c);
    step(15); // half of its life
    const ParticleSystem::Particle& q = p->getParticles()[0];
    // Half way through the life each value is the mean of its two ends: size (10 + 40) / 2, red
    // falling from 1, blue rising from 0, rotation 90 / 2.
    EXPECT_NEAR(q.size, 25.0f, 1e-3f);
    EXPECT_NEAR(q.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(q.color.b, 0.5f, 1e-4f);
    EXPECT_NEAR(q.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(q.rotation, 45.0f, 1e-3f);
}

} // namespace
