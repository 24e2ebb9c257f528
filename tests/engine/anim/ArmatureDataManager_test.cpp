/*
 * Checks how armature files are loaded, refused, looked up and dropped, both directly and in the
 * background. The tests write small JSON files through the fixture, load them with
 * ArmatureDataManager and judge the result by its getters and by Armature::create, which gives
 * null when the data is missing. The asynchronous tests collect callbacks in calls, with their
 * frame and thread, and drive delivery with step(). The choice between worker thread and
 * main-thread slices is static, so it is set before a request is made and put back afterwards.
 */
#include "engine/anim/ArmatureFixture.h"

#include "engine/anim/ArmatureFile.h"
#include "engine/anim/ArmatureFileReader.h"
#include "engine/anim/Bone.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace vexa;
using animtest::ArmatureFixture;

namespace {

// Pastes raw JSON into an otherwise valid file with one armature and one animation, both named
// "x", so a case spells out just the part it damages. Nothing is escaped: both arguments have to
// be JSON text already.
std::string fileWith(const std::string& bones, const std::string& movements = "[]") {
    return R"({"format": "hopla-armature", "version": 1, "armatures": [{"name": "x", "bones": )" + bones +
           R"(}], "animations": [{"name": "x", "movements": )" + movements + "}]}";
}

// The separator goes before each item but the first, so no trailing comma spoils the JSON; n = 0
// gives an empty string.
std::string repeated(const std::string& item, int n, const std::string& sep = ",") {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? sep : "") + item;
    return s;
}

// Numbered names, b0, b1 and so on, keep the bones distinct, so a long list does not also break
// the rule against a bone listed twice.
std::string numberedBones(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + std::string(R"({"name": "b)") + std::to_string(i) + R"("})";
    return s + "]";
}

// Frames rise from 0 to n - 1, which satisfies the order rule; the movement around them has to be
// long enough to hold the last one.
std::string keyFrames(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + std::string(R"({"frame": )") + std::to_string(i) + "}";
    return s + "]";
}

const char* const kOneBone = R"([{"name": "b", "displays": [{"image": "red.png"}]}])";

struct DamagedCase {
    const char* name;
    std::string text;
};

// Each entry is meant to be wrong in one respect. 4097 key frames run from 0 to 4096 and get a
// duration of 5000, so none lies past the end; 1e300 is good JSON and fits a double but not a
// float; key frame 10 and event frame 12 lie beyond a duration of 9. A new case should keep the
// rest of its file valid, or it may be refused for another reason.
std::vector<DamagedCase> damagedCases() {
    // The brackets balance, so this is well-formed JSON, 40 arrays deep.
    const std::string deep = repeated("[", 40, "") + repeated("]", 40, "");
    return {
        {"empty file", ""},
        {"not JSON", "{ \"format\": "},
        {"not an object", "[1, 2]"},
        {"another format",
         R"({"format": "spine", "version": 1, "armatures": [{"name": "x", "bones": [{"name": "b"}]}]})"},
        {"no version",
         R"({"format": "hopla-armature", "armatures": [{"name": "x", "bones": [{"name": "b"}]}]})"},
        {"version 2",
         R"({"format": "hopla-armature", "version": 2, "armatures": [{"name": "x", "bones": [{"name": "b"}]}]})"},
        {"no armatures", R"({"format": "hopla-armature", "version": 1, "armatures": []})"},
        {"armatures not a list", R"({"format": "hopla-armature", "version": 1, "armatures": {"x": 1}})"},
        {"no bones", fileWith("[]")},
        {"x is text", fileWith(R"([{"name": "b", "x": "12"}])")},
        {"huge x", fileWith(R"([{"name": "b", "x": 1e300}])")},
        {"opacity 300", fileWith(R"([{"name": "b", "opacity": 300}])")},
        {"opacity fraction", fileWith(R"([{"name": "b", "opacity": 0.5}])")},
        {"unnamed bone", fileWith(R"([{"x": 1}])")},
        {"name too long", fileWith(R"([{"name": ")" + std::string(300, 'n') + R"("}])")},
        {"unknown parent", fileWith(R"([{"name": "b", "parent": "nobody"}])")},
        {"parent cycle", fileWith(R"([{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}])")},
        {"bone twice", fileWith(R"([{"name": "b"}, {"name": "b"}])")},
        {"257 bones", fileWith(numberedBones(257))},
        {"65 displays",
         fileWith(R"([{"name": "b", "displays": [)" + repeated(R"({"image": "red.png"})", 65) + "]}]")},
        {"display index out of range",
         fileWith(R"([{"name": "b", "displayIndex": 1, "displays": [{"image": "red.png"}]}])")},
        {"image and armature",
         fileWith(R"([{"name": "b", "displays": [{"image": "red.png", "armature": "x"}]}])")},
        {"display names nothing", fileWith(R"([{"name": "b", "displays": [{"x": 3}]}])")},
        {"missing image", fileWith(R"([{"name": "b", "displays": [{"image": "ghost.png"}]}])")},
        {"image is not a picture",
         fileWith(R"([{"name": "b", "displays": [{"image": "hero.ExportJson"}]}])")},
        {"two-point collider", fileWith(R"([{"name": "b", "colliders": [[[0, 0], [1, 1]]]}])")},
        {"collider point text", fileWith(R"([{"name": "b", "colliders": [[[0, 0], [1, 1], ["a", 2]]]}])")},
        {"257-point collider",
         fileWith(R"([{"name": "b", "colliders": [[)" + repeated("[1, 2]", 257) + "]]}]")},
        {"movement of 0 frames", fileWith(kOneBone, R"([{"name": "m", "duration": 0}])")},
        {"movement of 10^9 frames", fileWith(kOneBone, R"([{"name": "m", "duration": 1000000000}])")},
        {"movement without duration", fileWith(kOneBone, R"([{"name": "m"}])")},
        {"movement twice",
         fileWith(kOneBone, R"([{"name": "m", "duration": 3}, {"name": "m", "duration": 3}])")},
        {"loop is 1", fileWith(kOneBone, R"([{"name": "m", "duration": 3, "loop": 1}])")},
        {"key frames out of order",
         fileWith(kOneBone,
                  R"([{"name": "m", "duration": 9, "bones": {"b": [{"frame": 5}, {"frame": 2}]}}])")},
        {"key frame past the end",
         fileWith(kOneBone, R"([{"name": "m", "duration": 9, "bones": {"b": [{"frame": 10}]}}])")},
        {"track without key frames",
         fileWith(kOneBone, R"([{"name": "m", "duration": 9, "bones": {"b": []}}])")},
        {"4097 key frames",
         fileWith(kOneBone, R"([{"name": "m", "duration": 5000, "bones": {"b": )" + keyFrames(4097) + "}}]")},
        {"unknown tween",
         fileWith(kOneBone,
                  R"([{"name": "m", "duration": 9, "bones": {"b": [{"frame": 0, "tween": "wobble"}]}}])")},
        {"event past the end",
         fileWith(kOneBone, R"([{"name": "m", "duration": 9, "events": [{"frame": 12, "name": "e"}]}])")},
        {"event without name",
         fileWith(kOneBone, R"([{"name": "m", "duration": 9, "events": [{"frame": 2}]}])")},
        {"unknown animation",
         R"({"format": "hopla-armature", "version": 1, "armatures": [{"name": "x", "animation": "y", "bones": [{"name": "b"}]}]})"},
        {"frame rate 0",
         R"({"format": "hopla-armature", "version": 1, "frameRate": 0, "armatures": [{"name": "x", "bones": [{"name": "b"}]}]})"},
        {"missing sheet",
         R"({"format": "hopla-armature", "version": 1, "sheets": ["none.plist"], "armatures": [{"name": "x", "bones": [{"name": "b"}]}]})"},
        {"deep nesting", R"({"format": "hopla-armature", "version": 1, "junk": )" + deep +
                             R"(, "armatures": [{"name": "x", "bones": [{"name": "b"}]}]})"},
    };
}

class ArmatureDataManagerTest : public ArmatureFixture {};

// All cases use one file name and, where they name an armature that could load, "x", so a file
// that is half registered would show up in the create call.
TEST_F(ArmatureDataManagerTest, DamagedFilesGiveNoArmature) {
    for (const DamagedCase& c : damagedCases()) {
        SCOPED_TRACE(c.name);
        write("bad.ExportJson", c.text);
        ArmatureDataManager* m = ArmatureDataManager::getInstance();
        EXPECT_FALSE(m->addArmatureFileInfo("bad.ExportJson"));
        EXPECT_FALSE(m->getLastError().empty());
        EXPECT_FALSE(m->isArmatureFileLoaded("bad.ExportJson"));
        EXPECT_EQ(Armature::create("x"), nullptr);
        // The next case starts with an empty manager and no error text left from this one; that is
        // also why the instance is fetched inside the loop.
        ArmatureDataManager::destroyInstance();
    }
}

TEST_F(ArmatureDataManagerTest, TheReaderNamesWhatIsWrong) {
    ArmatureFileData data;
    std::string error;
    // Calls the parser without the manager, so the message comes without the file name in front.
    EXPECT_FALSE(
        ArmatureFileReader::parse(fileWith(R"([{"name": "b", "opacity": 300}])"), "f", data, &error));
    // The texts are compared word for word, so a change of wording in the reader has to be made
    // here too.
    EXPECT_EQ(error, "armature \"x\" bone 0: \"opacity\" is out of range");
    EXPECT_FALSE(ArmatureFileReader::parse(
        fileWith(R"([{"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}])"), "f", data, &error));
    EXPECT_EQ(error, "armature \"x\": the bones' parents form a cycle");
}

TEST_F(ArmatureDataManagerTest, TheExampleOfTheFormatDocumentIsAValidFile) {
    const std::string doc = testsupport::readFile(std::string(HOPLA_SOURCE_DIR) + "/docs/formats.md");
    const std::size_t section = doc.find("## Armatures");
    ASSERT_NE(section, std::string::npos);
    const std::size_t begin = doc.find("```json\n", section);
    ASSERT_NE(begin, std::string::npos);
    // The opening fence with its newline is 8 characters long; searching from begin itself would
    // find that fence again.
    const std::size_t end = doc.find("```", begin + 8);
    ArmatureFileData data;
    std::string error;
    ASSERT_TRUE(ArmatureFileReader::parse(doc.substr(begin + 8, end - begin - 8), "example", data, &error))
        << error;
    ASSERT_EQ(data.armatures.size(), 1u);
    EXPECT_EQ(data.armatures[0].bones.size(), 2u);
    ASSERT_EQ(data.animations.size(), 1u);
    // Ties the test to the document: the example's second movement has to keep "cracked" as its
    // first event.
    EXPECT_EQ(data.animations[0].movements[1].events[0].name, "cracked");
}

TEST_F(ArmatureDataManagerTest, BonesMayBeListedBeforeTheirParents) {
    write("order.ExportJson", fileWith(R"([{"name": "hand", "parent": "arm", "x": 5},
                                           {"name": "arm", "parent": "root", "x": 10},
                                           {"name": "root", "x": 100}])"));
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("order.ExportJson"));
    Armature* a = Armature::create("x");
    ASSERT_TRUE(a);
    // The loaded order puts root first although the file lists it last; a parent's transform has
    // to be known before its child's.
    EXPECT_EQ(a->getBones().front()->getName(), "root");
    Bone* hand = a->getBone("hand");
    EXPECT_EQ(hand->getParentBone(), a->getBone("arm"));
    // Offsets add up along the chain: 100 + 10 + 5.
    EXPECT_EQ(hand->getNodeToArmatureTransform().transformPoint(Vec2::ZERO), Vec2(115, 0));
}

TEST_F(ArmatureDataManagerTest, LoadsOnceAndLooksUpByName) {
    ArmatureDataManager* m = ArmatureDataManager::getInstance();
    EXPECT_FALSE(m->addArmatureFileInfo("missing.ExportJson"));
    EXPECT_EQ(m->getLastError(), "missing.ExportJson: the file is not found");
    ASSERT_TRUE(m->addArmatureFileInfo("hero.ExportJson"));
    // A second load succeeds without adding anything, as the count of 1 shows.
    ASSERT_TRUE(m->addArmatureFileInfo("hero.ExportJson"));
    EXPECT_EQ(m->getLoadedFileCount(), 1u);
    ASSERT_TRUE(m->getArmatureData("hero"));
    EXPECT_EQ(m->getArmatureData("hero")->bones.size(), 2u);
    ASSERT_TRUE(m->getAnimationData("hero"));
    EXPECT_EQ(m->getAnimationData("hero")->movements.size(), 3u);
    EXPECT_EQ(m->getArmatureNames(), std::vector<std::string>{"hero"});
    m->removeArmatureFileInfo("hero.ExportJson");
    EXPECT_EQ(m->getArmatureData("hero"), nullptr);
    EXPECT_EQ(Armature::create("hero"), nullptr);
}

TEST_F(ArmatureDataManagerTest, DisplaysComeFromTheFilesSpriteSheets) {
    // The frame takes a 20 x 10 corner of blue.png, and the test writes no file named
    // pieces/top.png, so the picture has to come from the sheet.
    write("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>pieces/top.png</key><dict><key>frame</key><string>{{0,0},{20,10}}</string>
    <key>offset</key><string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{20,10}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>blue.png</string></dict>
</dict></plist>)");
    write("sheeted.ExportJson", R"({"format": "hopla-armature", "version": 1, "sheets": ["sheet.plist"],
      "armatures": [{"name": "s", "bones": [{"name": "b", "displays": [{"image": "pieces/top.png"}, {"image": "red.png"}]}]}]})");
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("sheeted.ExportJson"))
        << ArmatureDataManager::getInstance()->getLastError();
    EXPECT_TRUE(SpriteFrameCache::getInstance()->hasSpriteFrame("pieces/top.png"));
    Armature* a = Armature::create("s");
    ASSERT_TRUE(a);
    auto* s = dynamic_cast<Sprite*>(a->getBone("b")->getDisplayNode());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    // 40 is the width of the whole blue.png behind the frame, not of the frame, which is 20 wide.
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 40);
}

// An armature has to keep alive what it plays. Both displays of the body are used after the
// manager is gone and the caches have dropped their unused entries, so losing the last reference
// to either picture would show here.
TEST_F(ArmatureDataManagerTest, DestroyingTheManagerLeavesArmaturesWorking) {
    Armature* hero = addHero();
    ASSERT_TRUE(hero);
    ArmatureDataManager::destroyInstance();
    // What a loading scene does next: drop the frames and textures nobody uses.
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    director->getTextureCache()->removeUnusedTextures();
    EXPECT_EQ(Armature::create("hero"), nullptr) << "the data is gone from the manager";

    int completes = 0;
    hero->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType t, const std::string&) {
        completes += t == MovementEventType::COMPLETE;
    });
    ASSERT_TRUE(hero->getAnimation()->play("jump"));
    step(6);
    EXPECT_EQ(completes, 1);
    Bone* body = hero->getBone("body");
    // The jump leaves the body on display 1, so going to 0 below is a real change to a picture
    // that was not on show.
    EXPECT_EQ(body->getDisplayIndex(), 1);
    ASSERT_TRUE(body->changeDisplayWithIndex(0));
    auto* s = dynamic_cast<Sprite*>(body->getDisplayNode());
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->getTexture());
    EXPECT_EQ(s->getTexture()->getPixelsWide(), 20);
    EXPECT_EQ(hero->getAnimation()->getAnimationName(), "hero");
}

// ---- asynchronous loading --------------------------------------------------------------------

class AsyncFixture : public ArmatureFixture {
protected:
    /** Loads on the worker thread (the desktop) or in the main thread's slices (the
     *  WebAssembly build, which has no threads). */
    virtual bool useWorker() const = 0;

    // useWorker() is virtual and is called here, not in a constructor, where the derived override
    // would not be reached yet.
    void SetUp() override {
        ArmatureFixture::SetUp();
        ArmatureDataManager::setWorkerThreadEnabled(useWorker());
        // Three small files, each with an armature named like the file, so a test can tell which
        // one arrived.
        for (const char* n : {"a", "b", "c"})
            write(std::string(n) + ".ExportJson",
                  std::string(R"({"format": "hopla-armature", "version": 1, "armatures": [{"name": ")") + n +
                      R"(", "bones": [{"name": "b", "displays": [{"image": "red.png"}]}]}]})");
    }

    // The tag is captured by value, as the callback runs after the argument is gone. The fixture
    // is captured by pointer and has to outlive the delivery.
    ArmatureDataManager::ProgressCallback recorder(const std::string& tag) {
        return [this, tag](float percent) {
            calls.push_back({tag, percent, director->getTotalFrames(), std::this_thread::get_id()});
        };
    }

    // What a callback saw when it ran: frame is the director's count at that moment, and thread
    // shows whether it came on the main thread.
    struct Call {
        std::string tag;
        float percent;
        unsigned long long frame;
        std::thread::id thread;
    };
    std::vector<Call> calls;

    // The switch is static and would carry over into the next test.
    void TearDown() override {
        ArmatureDataManager::setWorkerThreadEnabled(true);
        ArmatureFixture::TearDown();
    }
};

// Every asynchronous-loading test runs twice, with the worker and with the main thread's
// slices: the two must agree.
class AsyncLoadTest : public AsyncFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool useWorker() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(WorkerAndSlices, AsyncLoadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Worker" : "Slices";
                         });

TEST_P(AsyncLoadTest, ProgressRisesOnTheMainThreadAndEndsAtOne) {
    ArmatureDataManager* m = ArmatureDataManager::getInstance();
    const unsigned long long requested = director->getTotalFrames();
    for (const char* n : {"a", "b", "c"})
        m->addArmatureFileInfoAsync(std::string(n) + ".ExportJson", recorder(n));
    EXPECT_TRUE(calls.empty()) << "never inside the request";
    EXPECT_EQ(ArmatureDataManager::getPendingAsyncCount(), 3u);
    // One frame is enough here because delivery waits for pending loads unless
    // setAsyncDeterministic(false) is called.
    step();
    ASSERT_EQ(calls.size(), 3u);
    // Finished requests over requested ones: 1 of 3, 2 of 3, 3 of 3.
    const float expected[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].tag, std::string(1, static_cast<char>('a' + i)));
        EXPECT_FLOAT_EQ(calls[i].percent, expected[i]);
        EXPECT_EQ(calls[i].thread, std::this_thread::get_id());
        // The count is still the one from the request: callbacks run early in the frame, before it
        // is raised.
        EXPECT_EQ(calls[i].frame, requested) << "delivered at step 2 of the next frame";
    }
    // Compared exactly, unlike the values above, so a caller can wait for percent == 1.
    EXPECT_EQ(calls.back().percent, 1.0f);
    EXPECT_EQ(ArmatureDataManager::getPendingAsyncCount(), 0u);
    for (const char* n : {"a", "b", "c"})
        EXPECT_NE(Armature::create(n), nullptr);
}

TEST_P(AsyncLoadTest, RequestsOfLaterFramesJoinTheBatchStillPending) {
    // Turns the waiting off, so a frame delivers what is ready and leaves the rest pending.
    ArmatureDataManager::setAsyncDeterministic(false);
    ArmatureDataManager* m = ArmatureDataManager::getInstance();
    m->addArmatureFileInfoAsync("a.ExportJson", recorder("a"));
    m->addArmatureFileInfoAsync("b.ExportJson", recorder("b"));
    // Without waiting the worker may not be done at the next frame; keep stepping.
    for (int i = 0; i < 500 && calls.size() < 2; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(calls.size(), 2u);
    // 1 of 2: both requests are in before the first step, so the total is 2 even if a is delivered
    // alone.
    EXPECT_FLOAT_EQ(calls[0].percent, 0.5f);
    EXPECT_EQ(calls[1].percent, 1.0f);
    // After a complete batch the next request starts a new one.
    m->addArmatureFileInfoAsync("c.ExportJson", recorder("c"));
    for (int i = 0; i < 500 && calls.size() < 3; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].percent, 1.0f);
}

TEST_P(AsyncLoadTest, LoadedMissingAndDamagedFilesStillReport) {
    ArmatureDataManager* m = ArmatureDataManager::getInstance();
    // Loaded beforehand, so the request below finds its work done and still has to report.
    ASSERT_TRUE(m->addArmatureFileInfo("a.ExportJson"));
    write("bad.ExportJson", "{]");
    m->addArmatureFileInfoAsync("a.ExportJson", recorder("loaded"));
    m->addArmatureFileInfoAsync("nowhere.ExportJson", recorder("missing"));
    m->addArmatureFileInfoAsync("bad.ExportJson", recorder("bad"));
    // A request without a callback is silent but counts: it makes the total 4, so bad reports 3 of
    // 4 = 0.75, and nobody hears the final 1.
    m->addArmatureFileInfoAsync("b.ExportJson", nullptr);
    step();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].tag, "loaded");
    EXPECT_EQ(calls[2].tag, "bad");
    EXPECT_FLOAT_EQ(calls[2].percent, 0.75f);
    EXPECT_FALSE(m->isArmatureFileLoaded("bad.ExportJson"));
    EXPECT_TRUE(m->isArmatureFileLoaded("b.ExportJson"));
    EXPECT_EQ(m->getLoadedFileCount(), 2u);
}

TEST_P(AsyncLoadTest, ARequesterThatWentAwayHearsNothing) {
    ArmatureDataManager* m = ArmatureDataManager::getInstance();
    // Their addresses serve as keys for cancelling; the values do not matter.
    int owner = 0, other = 0;
    m->addArmatureFileInfoAsync("a.ExportJson", recorder("gone"), &owner);
    m->addArmatureFileInfoAsync("b.ExportJson", recorder("stays"), &other);
    ArmatureDataManager::cancelAsyncCallbacks(&owner);
    // Null stands for no owner and must not silence the request that remains.
    ArmatureDataManager::cancelAsyncCallbacks(nullptr);
    step();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tag, "stays");
    EXPECT_EQ(calls[0].percent, 1.0f);
    EXPECT_TRUE(m->isArmatureFileLoaded("a.ExportJson")) << "the file loads anyway";
}

TEST_P(AsyncLoadTest, LoadsRequestedBeforeADestroyStillComplete) {
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync("a.ExportJson", recorder("a"));
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync("b.ExportJson", recorder("b"));
    // Pending requests do not go with the instance: they survive this call and deliver into the
    // one that exists when the frame runs.
    ArmatureDataManager::destroyInstance();
    step();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].percent, 1.0f);
    EXPECT_NE(Armature::create("a"), nullptr) << "the new instance has the file";
}

TEST_P(AsyncLoadTest, RequestsGoWithTheDirectorThatWouldDeliverThem) {
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync("a.ExportJson", recorder("a"));
    EXPECT_EQ(ArmatureDataManager::getPendingAsyncCount(), 1u);
    // No frame follows: the request has to be dropped with the director, not at the next delivery.
    Director::destroyInstance();
    EXPECT_EQ(ArmatureDataManager::getPendingAsyncCount(), 0u);
    EXPECT_TRUE(calls.empty());
}

TEST_P(AsyncLoadTest, ACallbackMayRequestMore) {
    ArmatureDataManager* m = ArmatureDataManager::getInstance();
    // Requests b while a is being delivered. The pending requests then change during the delivery,
    // which must neither call b in the same frame nor lose it.
    m->addArmatureFileInfoAsync("a.ExportJson", [this](float percent) {
        calls.push_back({"a", percent, director->getTotalFrames(), std::this_thread::get_id()});
        ArmatureDataManager::getInstance()->addArmatureFileInfoAsync("b.ExportJson", recorder("b"));
    });
    step();
    ASSERT_EQ(calls.size(), 1u);
    step();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].tag, "b");
    EXPECT_EQ(calls[1].percent, 1.0f) << "a new batch";
    EXPECT_EQ(calls[1].frame, calls[0].frame + 1);
}

TEST_P(AsyncLoadTest, AsyncFilesGetTheirSheetsToo) {
    // The metadata names no texture, so the image is found by the sheet's own name, sheet.png.
    write("sheet.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>piece.png</key><dict><key>frame</key><string>{{0,0},{8,6}}</string><key>sourceSize</key><string>{8,6}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>)");
    writeImage("sheet.png", 16, 16, Color4B(0, 255, 0, 255));
    write("sheeted.ExportJson", R"({"format": "hopla-armature", "version": 1, "sheets": ["sheet.plist"],
      "armatures": [{"name": "s", "bones": [{"name": "b", "displays": [{"image": "piece.png"}]}]}]})");
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync("sheeted.ExportJson", recorder("s"));
    step();
    ASSERT_EQ(calls.size(), 1u);
    Armature* a = Armature::create("s");
    ASSERT_TRUE(a);
    // The size of the 8 x 6 frame, not of the 16 x 16 image.
    EXPECT_EQ(a->getBone("b")->getDisplayBoundingBox().size, Size(8, 6));
    // The sheet is known by its full path, though the armature file lists it by its bare name.
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(dir.file("sheet.plist")));
}

// Not deterministic (a window) and without the worker, reading and parsing a file is one slice,
// decoding its images another, and a frame runs at most one, for the oldest request first.
class AsyncSliceTest : public AsyncFixture {
protected:
    bool useWorker() const override { return false; }
};

TEST_F(AsyncSliceTest, AWindowLoadsOneSliceAFrameOldestFirst) {
    // Otherwise the first step would deliver all three files at once.
    ArmatureDataManager::setAsyncDeterministic(false);
    ArmatureDataManager* m = ArmatureDataManager::getInstance();
    const unsigned long long requested = director->getTotalFrames();
    for (const char* n : {"a", "b", "c"})
        m->addArmatureFileInfoAsync(std::string(n) + ".ExportJson", recorder(n));
    // Three files of two slices need 6 frames; 8 leave two idle ones, in which nothing more may be
    // reported.
    step(8);
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].tag, std::string(1, static_cast<char>('a' + i)));
        // a is parsed in the frame numbered requested, then decoded and reported in the next, +1;
        // b follows at +3 and c at +5.
        EXPECT_EQ(calls[i].frame, requested + 1 + 2 * i) << "two slices a file, one a frame";
    }
    EXPECT_EQ(calls[2].percent, 1.0f);
    EXPECT_TRUE(m->isArmatureFileLoaded("c.ExportJson"));
}

} // namespace
