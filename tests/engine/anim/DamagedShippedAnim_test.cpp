// Damaged copies of the shipped armature, skeleton and particle files: cut short, with bytes
// changed or dropped, with numbers and names swapped for hostile values. Each copy either gives
// no node (and a reason) or a node that plays, draws and answers lookups like any other; none
// may crash, hang or read out of bounds (the sanitizer build runs this too).
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/Bone.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/EngineFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace vexa;

namespace {

// Reads from the shipped resource directory by its full path, not through FileUtils, whose root is
// the test's temporary directory.
std::string shipped(const std::string& name) {
    return testsupport::readFile(std::string(HOPLA_RES_DIR) + "/" + name);
}

// [begin, end) of every number and of every quoted string in text (outside of strings).
struct Tokens {
    std::vector<std::pair<std::size_t, std::size_t>> numbers, strings;
};

// Scans once from left to right and takes a quoted string as one token, quotes included, so digits
// inside it are not listed as numbers. The offsets index the text as passed in. Outside quotes a
// digit within a word starts a number too: role_1 yields the token 1.
Tokens tokensOf(const std::string& text) {
    Tokens t;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            std::size_t j = i + 1;
            // A backslash skips the character after it, so an escaped quote does not end the
            // string. That skip can carry j past the end, and an unclosed string stops at the end,
            // hence the clamp of the stored end to text.size().
            while (j < text.size() && text[j] != '"')
                j += text[j] == '\\' ? 2 : 1;
            t.strings.emplace_back(i, std::min(j + 1, text.size()));
            i = j + 1;
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '-' && i + 1 < text.size() &&
                    std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
            // A minus sign gets here only with a digit after it. The run then takes signs, dots
            // and exponents without checking their order, so 1e-5 is one token and so is 1-2.
            std::size_t j = i + 1;
            while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                                       text[j] == 'e' || text[j] == 'E' || text[j] == '-' || text[j] == '+'))
                ++j;
            t.numbers.emplace_back(i, j);
            i = j;
        } else {
            ++i;
        }
    }
    return t;
}

// The damaged versions of text, the same every run: cuts, changed and dropped bytes, and numbers
// and strings replaced (for XML, the values between tags count as the "strings").
std::vector<std::string> mutationsOf(const std::string& text, uint32_t seed) {
    std::vector<std::string> out;
    std::mt19937 rng(seed);
    // Gives an index in [0, n), and 0 for n == 0, which the modulo could not take. Plain modulo on
    // mt19937 keeps the sequence the same with every standard library, which
    // std::uniform_int_distribution does not promise.
    auto pick = [&rng](std::size_t n) { return n ? static_cast<std::size_t>(rng() % n) : 0; };
    const std::size_t n = text.size();

    // Cuts at k thirteenths of the length: 1300 bytes give prefixes of 100, 200, up to 1200. k
    // stops at 12 because 13 would be the whole text.
    for (int k = 1; k <= 12; ++k)
        out.push_back(text.substr(0, n * k / 13));
    // An array of single characters has no terminator added, so sizeof counts just the listed
    // bytes, the '\0' among them. The byte picked can equal the one it replaces, which leaves that
    // copy unchanged.
    const char bytes[] = {'"', '{', '}', '[', ']', ',', ':', '9', '-', 'x', '\0', '\n', '<', '>', '\\'};
    for (int k = 0; k < 30; ++k) {
        std::string s = text;
        s[pick(n)] = bytes[pick(sizeof bytes)];
        out.push_back(s);
    }
    for (int k = 0; k < 10; ++k) {
        std::string s = text;
        const std::size_t at = pick(n);
        // Drops 1 to 40 bytes; erase stops at the end of the string when fewer are left.
        s.erase(at, 1 + pick(40));
        out.push_back(s);
    }

    const Tokens tokens = tokensOf(text);
    // 1e308 fits a double but not a float, 1e309 fits neither, and the row of nines is beyond 64
    // bits. The last four put another type where a number stood.
    const char* const numbers[] = {"-1",    "0",     "1e308", "-1e308", "1e309", "99999999999999999999",
                                   "0.001", "65536", "true",  "null",   "[]",    "\"7\""};
    // At most about 80 numbers and 40 strings a file, spread over all of it.
    const std::size_t numberStride = 1 + tokens.numbers.size() / 40;
    // The step is random, from 1 to numberStride. With 400 numbers the stride is 11 and the mean
    // step 6, so about 67 copies; with fewer than 40 the stride is 1 and each number gets its
    // copy. A copy has one number replaced, since it is built from the undamaged text.
    for (std::size_t i = 0; i < tokens.numbers.size(); i += 1 + pick(numberStride)) {
        const auto [b, e] = tokens.numbers[i];
        out.push_back(text.substr(0, b) + numbers[pick(std::size(numbers))] + text.substr(e));
    }
    const std::string longName(300, 'n');
    // The token replaced includes its quotes, so 1, null and {} change the type of a value, or
    // break the syntax where the string was a key. The last two are well-formed strings, so the
    // text can still parse with a wrong name in it.
    const std::string strings[] = {"\"\"",        "1",       "null", "{}", "\"" + longName + "\"",
                                   "\"state_1\"", "\"root\""};
    const std::size_t stringStride = 1 + tokens.strings.size() / 20;
    for (std::size_t i = 0; i < tokens.strings.size(); i += 1 + pick(stringStride)) {
        const auto [b, e] = tokens.strings[i];
        out.push_back(text.substr(0, b) + strings[pick(std::size(strings))] + text.substr(e));
    }
    return out;
}

// Points FileUtils at a temporary directory in which a test puts damaged files next to the intact
// ones they refer to. GoogleTest builds a new fixture for each test, so the directory and both
// counters start afresh.
class DamagedShippedAnimTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        // The root is set on a fresh FileUtils before the base SetUp, so lookups made during that
        // already go to the temporary directory.
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setResourceRoot(dir.path());
        EngineFixture::SetUp();
    }
    void TearDown() override {
        // The singletons outlive a test unless destroyed, and would carry its data and resource
        // root into the next. The frame cache and FileUtils stay until the base TearDown is done.
        ArmatureDataManager::destroyInstance();
        EngineFixture::TearDown();
        SpriteFrameCache::destroyInstance();
        FileUtils::destroyInstance();
    }
    // A shipped file copied beside the damaged ones (sheets, pages, textures).
    void copy(const std::string& from, const std::string& to) {
        std::filesystem::copy_file(std::string(HOPLA_RES_DIR) + "/" + from, dir.file(to),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    testsupport::TempDir dir;
    // Each test checks both at the end: if either stayed 0, the damage would have exercised just
    // one of the two outcomes.
    int loaded = 0, refused = 0;
};

TEST_F(DamagedShippedAnimTest, DamagedArmatureFilesGiveNoNodeOrAWorkingOne) {
    for (const char* name : {"coin", "pedal", "terrain_5"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string("mapSection/res/arm/") + name;
        copy(base + ".plist", std::string(name) + ".plist");
        copy(base + ".png", std::string(name) + ".png");
        const std::vector<std::string> damaged = mutationsOf(shipped(base + ".ExportJson"), 11);
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            // The index identifies the copy in a failure message; with the fixed seed the same
            // index gives the same damage on the next run.
            SCOPED_TRACE(i);
            const std::string file = std::string(name) + "_" + std::to_string(i) + ".ExportJson";
            testsupport::writeFile(dir.file(file), damaged[i]);
            ArmatureDataManager* m = ArmatureDataManager::getInstance();
            if (!m->addArmatureFileInfo(file)) {
                // The reason is kept by the manager, so it is read before the manager is
                // destroyed.
                EXPECT_FALSE(m->getLastError().empty());
                ++refused;
                ArmatureDataManager::destroyInstance();
                continue;
            }
            // The names are asked from the manager because damage may have changed them. A name
            // that gives no armature is skipped and counts as neither loaded nor refused.
            for (const std::string& armatureName : m->getArmatureNames()) {
                Armature* a = Armature::create(armatureName);
                if (!a) continue;
                ++loaded;
                scene->addChild(a);
                // Starts movement 0 from inside the event callback, so playback is changed while
                // an event is being delivered. START is left out, or the start of movement 0 could
                // set off another one without end.
                a->getAnimation()->setMovementEventCallFunc(
                    [](Armature* self, MovementEventType t, const std::string&) {
                        if (t != MovementEventType::START) self->getAnimation()->playWithIndex(0);
                    });
                for (Bone* b : a->getBones()) {
                    // Begins one below the first index, so a bone without displays still gets one
                    // call. The box and contour are then read with the last display selected.
                    for (int d = -1; d < b->getDisplayCount(); ++d)
                        b->changeDisplayWithIndex(d);
                    (void)b->getDisplayBoundingBox();
                    (void)b->getColliderContour(0);
                }
                const int movements = a->getAnimation()->getMovementCount();
                for (int mv = 0; mv < movements; ++mv) {
                    a->getAnimation()->playWithIndex(mv);
                    step(2);
                }
                // The indexes are not fitted to the count: one movement gives {0, 0, 1}, where 1
                // is out of range, and none gives {0, -1, 1}.
                a->getAnimation()->playWithIndexes({0, movements - 1, 1}, 2, true);
                step(3);
                (void)a->getBoundingBox();
                a->removeFromParent();
            }
            // A new manager for each copy keeps armatures of one copy from answering for the next.
            // The nodes have left the scene by then.
            ArmatureDataManager::destroyInstance();
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0) << "some damage (a changed number) leaves a file that still loads";
}

TEST_F(DamagedShippedAnimTest, DamagedSkeletonFilesGiveNoNodeOrAWorkingOne) {
    copy("player/role_1.plist", "role_1.plist");
    copy("player/role_1.png", "role_1.png");
    const std::string json = shipped("player/role_1.json");
    const std::string atlas = shipped("player/role_1.atlas");
    // Both files are also written undamaged: each variant pairs one damaged file with the intact
    // other, so a refusal can be put down to that one file.
    testsupport::writeFile(dir.file("role_1.atlas"), atlas);
    testsupport::writeFile(dir.file("role_1.json"), json);
    struct Variant {
        std::string json, atlas; // file names
    };
    std::vector<Variant> variants;
    const std::vector<std::string> damagedJson = mutationsOf(json, 23);
    for (std::size_t i = 0; i < damagedJson.size(); ++i) {
        const std::string file = "j" + std::to_string(i) + ".json";
        testsupport::writeFile(dir.file(file), damagedJson[i]);
        variants.push_back({file, "role_1.atlas"});
    }
    const std::vector<std::string> damagedAtlas = mutationsOf(atlas, 29);
    for (std::size_t i = 0; i < damagedAtlas.size(); ++i) {
        const std::string file = "a" + std::to_string(i) + ".atlas";
        testsupport::writeFile(dir.file(file), damagedAtlas[i]);
        variants.push_back({"role_1.json", file});
    }
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.json + " " + v.atlas);
        std::string why;
        std::shared_ptr<const SkeletonData> data = SkeletonData::loadFromFiles(v.json, v.atlas, 1.0f, &why);
        if (!data) {
            EXPECT_FALSE(why.empty());
            ++refused;
            continue;
        }
        SkeletonAnimation* s = SkeletonAnimation::createWithData(data);
        // Data that passed loading must give a node, unlike the armature test, where a null is
        // skipped. ASSERT ends the test here because s is used right after.
        ASSERT_TRUE(s);
        ++loaded;
        scene->addChild(s);
        // An entry that played once queues its own animation again, looping, from inside the
        // callback. Looping entries are left out, or each completed round would add one more to
        // the queue.
        s->setCompleteListener([s](SkeletonTrackEntry* e) {
            if (!e->getLoop()) s->addAnimation(0, e->getAnimationName(), true);
        });
        const std::vector<std::string> animations = data->getAnimationNames();
        for (const std::string& skin : s->getSkinNames())
            s->setSkin(skin);
        // Even indexes loop and odd ones play once. The modulo pairs the last animation with the
        // first, and a single one with itself; with no animations the body does not run, so there
        // is no modulo by zero.
        for (std::size_t k = 0; k < animations.size(); ++k) {
            s->setAnimation(0, animations[k], k % 2 == 0);
            s->addAnimation(0, animations[(k + 1) % animations.size()], false);
            s->setMix(animations[k], animations[(k + 1) % animations.size()], 0.1f);
            step(2);
        }
        std::vector<Vec2> box;
        // Damage may have removed or renamed what is looked up here, so the result is not checked;
        // the call just has to return.
        s->getBoundingBoxVertices("phyBoun", "phyBoun", box);
        (void)s->getSkeletonBounds();
        s->removeFromParent();
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

TEST_F(DamagedShippedAnimTest, DamagedParticleFilesGiveNoNodeOrAWorkingOne) {
    copy("effect/particle_spark.png", "particle_spark.png");
    copy("effect/particle_puff.png", "particle_puff.png");
    for (const char* name : {"terrain_4_1", "terrain_4_2"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> damaged =
            mutationsOf(shipped(std::string("effect/") + name + ".plist"), 31);
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string file = std::string(name) + "_" + std::to_string(i) + ".plist";
            testsupport::writeFile(dir.file(file), damaged[i]);
            std::string why;
            ParticleSystem* p = ParticleSystem::create(file, &why);
            if (!p) {
                EXPECT_FALSE(why.empty());
                ++refused;
                continue;
            }
            ++loaded;
            scene->addChild(p);
            step(4);
            // The limit is read from the loaded configuration, so the check also holds for a copy
            // whose particle maximum was itself changed.
            EXPECT_LE(p->getParticleCount(), p->getConfig().maxParticles);
            p->removeFromParent();
        }
    }
    // The counters run over both particle files together, so one refusal and one load among all
    // their copies are enough.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
}

} // namespace
