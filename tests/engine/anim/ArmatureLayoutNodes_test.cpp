/*
 * Checks that the layout creators turn a map of fields into a ready armature or particle system,
 * or into null when a field is bad. The tests reach them by registration, which hands each creator
 * to a callback under its kind name, and by direct calls. Their content is the fixture's hero file
 * plus a small particle file that SetUp adds to the temporary root before each test.
 */
#include "engine/anim/ArmatureFixture.h"

#include "engine/anim/ArmatureLayoutNodes.h"
#include "engine/anim/ParticleSystem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace vexa;
using animtest::ArmatureFixture;

namespace {

class ArmatureLayoutNodesTest : public ArmatureFixture {
protected:
    void SetUp() override {
        ArmatureFixture::SetUp();
        // The particle cases with a bad positionType or autoRemove need this file to exist, so
        // that they fail on that field and not on a missing file.
        write("spark.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>10</integer>
  <key>particleLifespan</key><real>1</real>
  <key>textureFileName</key><string>red.png</string>
</dict></plist>)");
    }
};

TEST_F(ArmatureLayoutNodesTest, RegistersBothKinds) {
    std::map<std::string, LayoutNodeCreator> registry;
    ASSERT_TRUE(registerArmatureLayoutNodes([&](const std::string& kind, LayoutNodeCreator c) {
        registry[kind] = std::move(c);
        return true;
    }));
    ASSERT_EQ(registry.size(), 2u);
    Node* hero = registry["Armature"](ValueMap{{"file", Value("hero.ExportJson")}, {"play", Value("walk")}});
    // This has to end the test on failure, because the static casts below rely on the type.
    ASSERT_TRUE(dynamic_cast<Armature*>(hero));
    EXPECT_EQ(static_cast<Armature*>(hero)->getArmatureName(), "hero") << "named like the file";
    EXPECT_EQ(static_cast<Armature*>(hero)->getAnimation()->getCurrentMovementID(), "walk");
    EXPECT_TRUE(
        dynamic_cast<ParticleSystem*>(registry["Particle"](ValueMap{{"file", Value("spark.plist")}})));
    // A callback that refuses a kind makes the registration as a whole report failure.
    EXPECT_FALSE(registerArmatureLayoutNodes([](const std::string&, LayoutNodeCreator) { return false; }));
}

TEST_F(ArmatureLayoutNodesTest, FieldsChooseTheArmatureItsMovementAndSpeed) {
    auto* a = dynamic_cast<Armature*>(createArmatureLayoutNode(ValueMap{{"file", Value("hero.ExportJson")},
                                                                        {"armature", Value("hero")},
                                                                        {"play", Value("walk")},
                                                                        {"loop", Value(0)},
                                                                        {"speed", Value(0.5)}}));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getAnimation()->getSpeedScale(), 0.5f);
    // The loop field of 0 overrides the file's looping flag, so the end of walk arrives as
    // COMPLETE and not as LOOP_COMPLETE. At speed 0.5 its 10 frames need 20 steps.
    int completes = 0;
    a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType t, const std::string&) {
        completes += t == MovementEventType::COMPLETE;
    });
    scene->addChild(a);
    step(20);
    EXPECT_EQ(completes, 1) << "walk forced once, at half speed: 20 frames";
    auto* p = dynamic_cast<ParticleSystem*>(createParticleLayoutNode(ValueMap{
        {"file", Value("spark.plist")}, {"positionType", Value("grouped")}, {"autoRemove", Value(true)}}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getPositionType(), ParticleSystem::PositionType::GROUPED);
    EXPECT_TRUE(p->isAutoRemoveOnFinish());
}

TEST_F(ArmatureLayoutNodesTest, BadFieldsGiveNoNode) {
    // From the "villain" entry on, the file itself is good, so the null comes from the second
    // field alone.
    const ValueMap armatures[] = {
        {},
        {{"file", Value("")}},
        {{"file", Value(3)}},
        {{"file", Value("missing.ExportJson")}},
        {{"file", Value("hero.ExportJson")}, {"armature", Value("villain")}},
        {{"file", Value("hero.ExportJson")}, {"armature", Value(ValueVector{})}},
        {{"file", Value("hero.ExportJson")}, {"loop", Value("yes")}},
        {{"file", Value("hero.ExportJson")}, {"speed", Value("fast")}},
    };
    for (const ValueMap& f : armatures)
        EXPECT_EQ(createArmatureLayoutNode(f), nullptr);
    // The autoRemove field refuses the integer 1, although the armature's loop field accepts the
    // integer 0.
    const ValueMap particles[] = {
        {},
        {{"file", Value("missing.plist")}},
        {{"file", Value("spark.plist")}, {"positionType", Value("sideways")}},
        {{"file", Value("spark.plist")}, {"autoRemove", Value(1)}},
    };
    for (const ValueMap& f : particles)
        EXPECT_EQ(createParticleLayoutNode(f), nullptr);
}

} // namespace
