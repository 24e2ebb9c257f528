/*
 * Plays the animations of a small test skeleton frame by frame and compares bone positions,
 * current track entries and the order of listener calls with values worked out by hand. A test
 * takes a node from make, may call record to log its listeners, puts animations on tracks and then
 * calls step, where 30 frames are 1 s. Putting an animation on a track does not yet move the
 * bones; the next step or update does, so poses are checked after one. The loading tests write
 * altered copies of the same JSON and atlas texts and expect changed sizes, or null with a reason.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/SkeletonAttachment.h"
#include "engine/anim/SkeletonTestFiles.h"
#include "support/EngineFixture.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMove.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vexa;

namespace {

/** Track 0's animation name, "" when it is empty. */
std::string currentName(const SkeletonAnimation* s) {
    const SkeletonTrackEntry* e = s->getCurrent(0);
    return e ? e->getAnimationName() : std::string();
}

class SkeletonAnimationTest : public testsupport::EngineFixture {
protected:
    /** A node of the test files, added to the running scene. */
    SkeletonAnimation* make() {
        // Reads the files as they are at this moment, so a test that rewrites them has to do so
        // before calling make.
        SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(files.json(), files.atlas());
        EXPECT_NE(s, nullptr);
        if (s) scene->addChild(s);
        return s;
    }
    /** Records every listener call of a node as "kind:animation" (events as "event:name"). */
    void record(SkeletonAnimation* s) {
        // These are the node's own listeners. The ones set on a single entry, or added for one
        // event name, are kept apart from them, so a test can use both and the log stays complete.
        s->setStartListener(
            [this](SkeletonTrackEntry* e) { log.push_back("start:" + e->getAnimationName()); });
        s->setEndListener([this](SkeletonTrackEntry* e) { log.push_back("end:" + e->getAnimationName()); });
        s->setCompleteListener(
            [this](SkeletonTrackEntry* e) { log.push_back("complete:" + e->getAnimationName()); });
        s->setEventListener(
            [this](SkeletonTrackEntry*, const SkeletonEvent& ev) { log.push_back("event:" + ev.name); });
    }
    // The setup pose has the body at (0, 10). The tests see an animation's effect as a change from
    // there: "posB" holds x at 100 and "rise" lifts y by up to 100.
    float bodyX(SkeletonAnimation* s) { return s->findBone("body")->getWorldX(); }
    float bodyY(SkeletonAnimation* s) { return s->findBone("body")->getWorldY(); }

    skeltest::SkeletonFiles files;
    std::vector<std::string> log;
};

/** The test skeleton with the body box left at its picture's size. */
std::string withoutBoxSize() {
    // Without the two size keys the box has to take its size from the atlas region. If the pattern
    // is no longer in the JSON text, replace throws std::out_of_range, so the helper cannot
    // quietly return the text unchanged.
    std::string s = skeltest::kSkeletonJson;
    const std::string sized = R"("path": "white", "width": 20, "height": 20)";
    return s.replace(s.find(sized), sized.size(), R"("path": "white")");
}

} // namespace

// ---- data ---------------------------------------------------------------------------------

TEST_F(SkeletonAnimationTest, LoadsBonesSlotsSkinsAndTheSetupPose) {
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getSkinCount(), 3u);
    EXPECT_EQ(s->getSkinNames(), (std::vector<std::string>{"default", "skin_red", "skin_blue"}));
    EXPECT_EQ(s->getSkinName(), "default");
    ASSERT_NE(s->findBone("arm"), nullptr);
    EXPECT_EQ(s->findBone("missing"), nullptr);
    EXPECT_FLOAT_EQ(s->findBone("root")->getScaleX(), 1.0f);
    // Setup pose: arm at body (0, 10) + (10, 0).
    EXPECT_FLOAT_EQ(s->findBone("arm")->getWorldX(), 10.0f);
    EXPECT_FLOAT_EQ(s->findBone("arm")->getWorldY(), 10.0f);
    EXPECT_EQ(s->findSlot("arm")->getAttachmentName(), "hand");
    // The alpha is a byte out of 255, so 128 is a little more than one half.
    EXPECT_FLOAT_EQ(s->findSlot("arm")->getColor().a, 128.0f / 255.0f);
    // The hat exists only in the named skins.
    EXPECT_EQ(s->findSlot("hat")->getAttachmentName(), "hat");
    // The slot keeps the name it asks for even when the current skin has nothing under it; only
    // the attachment itself is null.
    EXPECT_EQ(s->findSlot("hat")->getAttachment(), nullptr);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_EQ(currentName(s), "");
    // Names are case-sensitive; an unknown animation changes nothing.
    EXPECT_EQ(s->setAnimation(0, "Once1", false), nullptr);
    EXPECT_EQ(s->addAnimation(0, "missing", true), nullptr);
    // Valid tracks run from 0 to kMaxTracks - 1. The numbers on both sides of that range are
    // refused, although the animation exists.
    EXPECT_EQ(s->setAnimation(SkeletonAnimationState::kMaxTracks, "once1", false), nullptr);
    EXPECT_EQ(s->setAnimation(-1, "once1", false), nullptr);
    EXPECT_EQ(s->getCurrent(0), nullptr);
}

TEST_F(SkeletonAnimationTest, TheLoadScaleMultipliesLengthsAndTheSameFilesShareTheirData) {
    std::shared_ptr<const SkeletonData> a =
        SkeletonData::loadFromFiles(files.json(), files.atlas(), 1.0f, nullptr);
    std::shared_ptr<const SkeletonData> b =
        SkeletonData::loadFromFiles(files.json(), files.atlas(), 1.0f, nullptr);
    ASSERT_TRUE(a);
    // Compares the pointers, not the contents: the second load has to hand out the data of the
    // first.
    EXPECT_EQ(a, b);
    SkeletonAnimation* big = SkeletonAnimation::createWithJsonFile(files.json(), files.atlas(), 2.0f);
    ASSERT_NE(big, nullptr);
    // Lengths are multiplied while loading, so data for another scale cannot be shared. The arm's
    // x of 10 becomes 20.
    EXPECT_NE(&big->getSkeletonData(), a.get());
    EXPECT_FLOAT_EQ(big->findBone("arm")->getWorldX(), 20.0f);
    std::vector<Vec2> v;
    ASSERT_TRUE(big->getBoundingBoxVertices("phyBoun", "phyBoun", v));
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, -20.0f);
    // The body's y of 10 and the box's half height of 10 are both doubled, and 20 - 20 puts the
    // lower edge at 0.
    EXPECT_FLOAT_EQ(v[0].y, 20.0f - 20.0f);
    // A changed file is read again.
    files.writeJson(std::string(skeltest::kSkeletonJson)
                        .replace(std::string(skeltest::kSkeletonJson).find("\"y\": 10"), 7, "\"y\": 30"));
    std::shared_ptr<const SkeletonData> c =
        SkeletonData::loadFromFiles(files.json(), files.atlas(), 1.0f, nullptr);
    ASSERT_TRUE(c);
    // a still holds the old data, so its address cannot be used again and a different pointer
    // proves a new load. Nodes that use the old data are not disturbed by the changed file.
    EXPECT_NE(c, a);
    EXPECT_FLOAT_EQ(c->getBones()[1].y, 30.0f);
}

TEST_F(SkeletonAnimationTest, PicturesDrawnLargerTakeTheirSizeFromTheAtlasScale) {
    // The body box without a size of its own: 4 x 4 pixels, drawn at 2x, is 2 x 2 units.
    const std::string json = withoutBoxSize();
    for (const char* scale : {"", " scale 2", " scale 0.5"}) {
        std::string atlas = skeltest::kAtlasText;
        // Puts the scale right behind the word "nearest", which has 7 letters.
        atlas.replace(atlas.find("nearest"), 7, std::string("nearest") + scale);
        skeltest::SkeletonFiles f(json, atlas);
        SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(f.json(), f.atlas());
        ASSERT_NE(s, nullptr) << scale;
        const SkeletonAttachment* box = s->getAttachment("body", "box");
        // The 7 characters skipped are " scale " with both spaces. The picture is 4 pixels wide:
        // scale 2 gives 2 units, scale 0.5 gives 8, and no scale leaves 4.
        const float expected = *scale ? 4.0f / std::stof(std::string(scale).substr(7)) : 4.0f;
        EXPECT_FLOAT_EQ(box->getWidth(), expected) << scale;
        EXPECT_FLOAT_EQ(box->getHeight(), expected) << scale;
        // A size given in the skeleton file wins.
        EXPECT_FLOAT_EQ(s->getAttachment("arm", "hand")->getWidth(), 4.0f) << scale;
    }
    // Zero, negative, too large, not a number and missing. A bad scale fails the whole load and
    // does not fall back to 1.
    for (const char* bad : {" scale 0", " scale -1", " scale 17", " scale x", " scale"}) {
        std::string atlas = skeltest::kAtlasText;
        atlas.replace(atlas.find("nearest"), 7, std::string("nearest") + bad);
        skeltest::SkeletonFiles f(json, atlas);
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(f.json(), f.atlas()), nullptr) << bad;
    }
}

namespace {

struct DamagedCase {
    const char* what;
    std::string json;
    std::string atlas;
};

// Changes only the first match. Without a match the result is a message and not JSON, so no
// skeleton can be loaded from it.
std::string withReplaced(const std::string& from, const std::string& to) {
    std::string s = skeltest::kSkeletonJson;
    const auto at = s.find(from);
    if (at == std::string::npos) return "missing pattern " + from;
    return s.replace(at, from.size(), to);
}

// Makes n children and the root, n + 1 bones in all. So n = kMaxBones is one bone too many, and n
// = kMaxBones - 1 fills the limit exactly.
std::string manyBones(int n) {
    std::string s = R"({"bones": [{"name": "root"})";
    for (int i = 0; i < n; ++i)
        s += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "root"})";
    return s + "]}";
}

} // namespace

TEST_F(SkeletonAnimationTest, DamagedFilesGiveNoNodeAndAReason) {
    const std::string atlas = skeltest::kAtlasText;
    // The cases made with withReplaced differ from the working skeleton in one place, so the rest
    // of the file cannot be the cause. The atlas cases at the end keep the JSON intact for the
    // same reason.
    const std::vector<DamagedCase> cases = {
        {"not JSON", "{\"bones\": [", atlas},
        {"empty file", "", atlas},
        {"top level array", "[1, 2]", atlas},
        {"bones not an array", R"({"bones": {"name": "root"}})", atlas},
        {"no bones", R"({"bones": []})", atlas},
        {"bone name a number", R"({"bones": [{"name": 5}]})", atlas},
        {"bone x a string", R"({"bones": [{"name": "root", "x": "1"}]})", atlas},
        {"huge coordinate", R"({"bones": [{"name": "root", "x": 1e300}]})", atlas},
        {"unknown parent", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}]})", atlas},
        {"second root", R"({"bones": [{"name": "root"}, {"name": "a"}]})", atlas},
        {"duplicate bone", R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})", atlas},
        {"too many bones", manyBones(static_cast<int>(SkeletonData::kMaxBones)), atlas},
        {"too deep", std::string(200, '[') + std::string(200, ']'), atlas},
        {"slot on a missing bone", withReplaced(R"("bone": "arm", "attachment": "hand")", R"("bone": "leg")"),
         atlas},
        {"bad colour", withReplaced("ffffff80", "fffff"), atlas},
        {"bad blend",
         withReplaced(R"("name": "hat", "bone": "body")", R"("name": "hat", "bone": "body", "blend": "x")"),
         atlas},
        {"missing region", withReplaced(R"("path": "green")", R"("path": "purple")"), atlas},
        {"odd vertices", withReplaced("10, 10, 10, -10]", "10, 10, 10]"), atlas},
        {"unknown attachment type", withReplaced(R"("type": "boundingbox")", R"("type": "mesh")"), atlas},
        {"skin for a missing slot",
         withReplaced(R"({"hat": {"hat": {"path": "red")", R"({"cap": {"hat": {"path": "red")"), atlas},
        {"keys out of order",
         withReplaced(R"([{"time": 0}, {"time": 1, "y": 100}])", R"([{"time": 1}, {"time": 0}])"), atlas},
        {"negative time", withReplaced(R"({"time": 0.5, "name": "hit"})", R"({"time": -1, "name": "hit"})"),
         atlas},
        {"unknown timeline",
         withReplaced(R"("rotate": [{"time": 0, "angle": 0})", R"("twist": [{"time": 0})"), atlas},
        {"undeclared event", withReplaced(R"("name": "hit"})", R"("name": "boom"})"), atlas},
        {"bad curve", withReplaced(R"("curve": "stepped")", R"("curve": [2, 0, 1, 1])"), atlas},
        {"unsupported version", withReplaced(R"("version": 1)", R"("version": 9)"), atlas},
        {"atlas page missing", skeltest::kSkeletonJson, "page nothere.png\nregion white 0 0 4 4\n"},
        {"atlas region outside", skeltest::kSkeletonJson, "page parts.png\nregion white 14 0 4 4\n"},
        {"atlas unknown line", skeltest::kSkeletonJson, "page parts.png\nframe white 0 0 4 4\n"},
        {"atlas region before page", skeltest::kSkeletonJson, "region white 0 0 4 4\npage parts.png\n"},
        {"atlas bad number", skeltest::kSkeletonJson, "page parts.png\nregion white 0 0 four 4\n"},
        {"atlas empty", skeltest::kSkeletonJson, ""},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        skeltest::SkeletonFiles bad(c.json, c.atlas);
        std::string why;
        // Both ways in are tried with the same files: loadFromFiles has to give a reason, and
        // createWithJsonFile has to give null and not a half-built node.
        EXPECT_FALSE(SkeletonData::loadFromFiles(bad.json(), bad.atlas(), 1.0f, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(SkeletonAnimation::createWithJsonFile(bad.json(), bad.atlas()), nullptr);
    }
    std::string why;
    EXPECT_FALSE(SkeletonData::loadFromFiles(files.dir.file("none.json"), files.atlas(), 1.0f, &why));
    // A missing file is told apart from a damaged one by the text of its reason.
    EXPECT_NE(why.find("not found"), std::string::npos) << why;
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile(files.json(), files.atlas(), 0.0f), nullptr);
    // NaN makes every ordering comparison false, so a test such as scale <= 0 would let it
    // through; it needs a check of its own.
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile(files.json(), files.atlas(), NAN), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);
    // Just under the bone limit still loads.
    skeltest::SkeletonFiles many(manyBones(static_cast<int>(SkeletonData::kMaxBones) - 1),
                                 skeltest::kAtlasText);
    EXPECT_TRUE(SkeletonData::loadFromFiles(many.json(), many.atlas(), 1.0f, nullptr));
}

// ---- tracks -------------------------------------------------------------------------------

TEST_F(SkeletonAnimationTest, AOnceEntryWithNothingQueuedEndsByItself) {
    SkeletonAnimation* s = make();
    record(s);
    int entryEnds = 0;
    SkeletonTrackEntry* e = s->setAnimation(0, "once1", false);
    ASSERT_NE(e, nullptr);
    e->setEndListener([&](SkeletonTrackEntry*) { ++entryEnds; });
    EXPECT_EQ(currentName(s), "once1");
    EXPECT_FALSE(s->getCurrent(0)->getLoop());
    // One frame short of the 1 s that "once1" lasts, so an end that comes a frame early would show
    // here.
    step(29);
    EXPECT_EQ(entryEnds, 0);
    EXPECT_EQ(currentName(s), "once1");
    step(); // 30 frames: 1 s
    EXPECT_EQ(entryEnds, 1);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_EQ(currentName(s), "");
    // Two more seconds on the empty track: the end must be reported once and not again in later
    // frames.
    step(60);
    EXPECT_EQ(entryEnds, 1);
    // The completion comes before the end. The event at 0.5 s lies between start and completion
    // even though a single track is playing and nothing is queued.
    EXPECT_EQ(log, (std::vector<std::string>{"start:once1", "event:hit", "complete:once1", "end:once1"}));
}

TEST_F(SkeletonAnimationTest, AQueuedAnimationStartsWhenTheFirstEnds) {
    SkeletonAnimation* s = make();
    record(s);
    s->setAnimation(0, "once1", false);
    SkeletonTrackEntry* next = s->addAnimation(0, "loop1", true);
    ASSERT_NE(next, nullptr);
    // A queued entry hangs on the one before it and does not become current until that one ends.
    EXPECT_EQ(s->getCurrent(0)->getNext(), next);
    step(29);
    EXPECT_EQ(currentName(s), "once1");
    // The 30th frame both ends "once1" and starts "loop1", so no frame is left without a current
    // entry.
    step();
    EXPECT_EQ(currentName(s), "loop1");
    EXPECT_TRUE(s->getCurrent(0)->getLoop());
    // The key for "shoot" is at the very start of "loop1", so its event comes in the same frame as
    // the start.
    EXPECT_EQ(log, (std::vector<std::string>{"start:once1", "event:hit", "complete:once1", "end:once1",
                                             "start:loop1", "event:shoot"}));
    // A looping entry completes at every loop and never ends by itself.
    log.clear();
    // 30 frames are two loops of 0.5 s. Each completion is followed by the event at the start of
    // the next loop.
    step(30);
    EXPECT_EQ(log,
              (std::vector<std::string>{"complete:loop1", "event:shoot", "complete:loop1", "event:shoot"}));
    EXPECT_EQ(currentName(s), "loop1");
}

TEST_F(SkeletonAnimationTest, QueueingAfterALoopWaitsForTheEndOfTheCurrentLoop) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "loop1", true); // 0.5 s loops
    step(20);                          // 0.667 s: in the second loop
    // No delay is given, so the entry waits for the loop now running. That ends at 1.0 s, frame
    // 30, which is 10 frames after this call.
    s->addAnimation(0, "once2", false);
    step(9);
    EXPECT_EQ(currentName(s), "loop1");
    step(); // 1.0 s
    EXPECT_EQ(currentName(s), "once2");
    // A positive delay counts from the start of the entry before it; an empty track waits it out.
    s->clearTracks();
    // With nothing before it on track 1, the entry becomes current at the next step, but its track
    // time stays below 0 until the 0.5 s have passed.
    s->addAnimation(1, "posB", true, 0.5f);
    step();
    ASSERT_NE(s->getCurrent(1), nullptr);
    EXPECT_LT(s->getCurrent(1)->getTrackTime(), 0.0);
    EXPECT_FLOAT_EQ(bodyX(s), 100.0f); // waiting shows its first frame
}

TEST_F(SkeletonAnimationTest, ASecondSetInTheSameFrameReplacesTheFirst) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "posA", true);
    step();
    // Attached after "posA" has started, so the log begins with its end.
    record(s);
    s->setMix("posA", "posB", 1.0f);
    s->setMix("posB", "rise", 1.0f);
    // "posB" mixes from the shown "posA"; replaced at once by "rise", which takes over that
    // mix (from "posA", a pair with no mix: it shows at once) and no mix from "posB".
    s->setAnimation(0, "posB", false);
    SkeletonTrackEntry* r = s->setAnimation(0, "rise", true);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getMixDuration(), 0.0f);
    step();
    EXPECT_EQ(currentName(s), "rise");
    EXPECT_FLOAT_EQ(bodyX(s), 0.0f);
    // One frame of "rise" is 100 / 30 = 3.33 above the setup height of 10. A mix would have shown
    // only a part of this.
    EXPECT_NEAR(bodyY(s), 10.0f + 100.0f / 30.0f, 1e-3);
    // "posB" was replaced before it was ever shown, yet its start and end are both reported, so
    // listeners can rely on them coming in pairs.
    EXPECT_EQ(log, (std::vector<std::string>{"end:posA", "start:posB", "end:posB", "start:rise"}));
}

TEST_F(SkeletonAnimationTest, AMixBlendsOverItsDuration) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "posA", true);
    step();
    // Has to be set before the animation, since the new entry takes its mix duration when it is
    // made. "posA" holds x at 0 and "posB" at 100; over 15 frames that is 6.67 per frame, complete
    // at index 14.
    s->setMix("posA", "posB", 0.5f);
    s->setAnimation(0, "posB", true);
    EXPECT_FLOAT_EQ(s->getCurrent(0)->getMixDuration(), 0.5f);
    std::vector<float> xs;
    for (int i = 0; i < 16; ++i) {
        step();
        xs.push_back(bodyX(s));
    }
    EXPECT_NEAR(xs[0], 100.0f / 15.0f, 1e-3);     // 1 of 15 frames
    EXPECT_NEAR(xs[6], 100.0f * 7 / 15.0f, 1e-3); // 7 of 15
    EXPECT_FLOAT_EQ(xs[14], 100.0f);
    EXPECT_FLOAT_EQ(xs[15], 100.0f);
    for (std::size_t i = 1; i < xs.size(); ++i)
        EXPECT_GE(xs[i], xs[i - 1]);
    // The file's mix (posB -> posA, 0.25 s) applies unless the node sets one; a mix naming a
    // missing animation is harmless, and names are case-sensitive.
    EXPECT_FLOAT_EQ(s->getMix("posB", "posA"), 0.25f);
    // Neither call names a pair that exists, so the 2 s must not replace the 0.25 s from the file.
    s->setMix("nothing", "posA", 2.0f);
    s->setMix("PosB", "posA", 2.0f);
    s->setAnimation(0, "posA", true);
    EXPECT_FLOAT_EQ(s->getCurrent(0)->getMixDuration(), 0.25f);
    // 0.25 s are 7.5 frames, so the eighth step is the first that shows "posA" alone.
    step(8);
    EXPECT_FLOAT_EQ(bodyX(s), 0.0f);
}

TEST_F(SkeletonAnimationTest, ClearingATrackEndsItsEntryAndDropsTheQueue) {
    SkeletonAnimation* s = make();
    record(s);
    s->setAnimation(0, "posB", true);
    s->addAnimation(0, "once1", false);
    s->setAnimation(1, "spin", true);
    step();
    EXPECT_FLOAT_EQ(bodyX(s), 100.0f);
    // Ends the entry on track 0 and leaves track 1 playing. The body returns to x = 0 at the next
    // step, not within this call.
    s->clearTrack(0);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_NE(s->getCurrent(1), nullptr);
    step();
    EXPECT_FLOAT_EQ(bodyX(s), 0.0f); // back to the setup pose
    s->clearTracks();
    // Longer than the 1 s of "once1", so a queue that had survived the clearing would have shown
    // itself in the log.
    step(40);
    EXPECT_EQ(s->getCurrent(1), nullptr);
    // The queued "once1" never started, so it is never heard of.
    EXPECT_EQ(log, (std::vector<std::string>{"start:posB", "start:spin", "end:posB", "end:spin"}));
}

TEST_F(SkeletonAnimationTest, AnEndedOnceEntryHoldsItsLastFrameUntilTheTrackChanges) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "rise", false);
    step(40);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    // The track is empty, but the bones keep the final pose of 10 + 100.
    EXPECT_FLOAT_EQ(bodyY(s), 110.0f);
    s->setToSetupPose();
    // Unlike putting an animation on a track, this moves the bones at once, without a step.
    EXPECT_FLOAT_EQ(bodyY(s), 10.0f);
    step();
    // The ended entry is not applied again, so the setup pose stays. If it were, the body would
    // jump back to 110.
    EXPECT_FLOAT_EQ(bodyY(s), 10.0f);
}

TEST_F(SkeletonAnimationTest, AnEventFiresAtItsTimeWithItsPayload) {
    SkeletonAnimation* s = make();
    int frame = 0;
    std::vector<int> hitFrames;
    std::vector<SkeletonEvent> shots;
    const int id = s->addEventListener("hit", [&](SkeletonTrackEntry*, const SkeletonEvent& e) {
        hitFrames.push_back(frame);
        EXPECT_FLOAT_EQ(e.time, 0.5f);
    });
    EXPECT_GT(id, 0);
    s->addEventListener("shoot", [&](SkeletonTrackEntry*, const SkeletonEvent& e) { shots.push_back(e); });
    s->setAnimation(0, "once1", false);
    // The counter is declared outside the loop so that the listener can read which frame it is
    // called in.
    for (frame = 1; frame <= 30; ++frame)
        step();
    EXPECT_EQ(hitFrames, std::vector<int>{15}); // 0.5 s
    // Payload: the key's own int, the declared defaults elsewhere.
    s->setAnimation(0, "loop1", true);
    // One step is enough, because the key lies at time 0 of the loop.
    step();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].intValue, 7);
    EXPECT_EQ(shots[0].stringValue, "bullet");
    // Listeners can go by event name or by the id that addEventListener returned. Both ways
    // together have to leave none behind.
    s->removeEventListeners("shoot");
    s->removeEventListener(id);
    EXPECT_EQ(s->getEventListenerCount(), 0u);
    // Two more loops, which would bring two more shots if the listener were still there.
    step(30);
    EXPECT_EQ(shots.size(), 1u);
}

TEST_F(SkeletonAnimationTest, TimeScaleZeroFreezes) {
    SkeletonAnimation* s = make();
    record(s);
    s->setAnimation(0, "rise", false);
    step(10);
    const float y = bodyY(s);
    const double t = s->getCurrent(0)->getTrackTime();
    s->setTimeScale(0.0f);
    // 100 frames would finish the animation several times over, so any time that leaks through a
    // scale of 0 would show. The track time is compared exactly.
    step(100);
    EXPECT_EQ(s->getCurrent(0)->getTrackTime(), t);
    EXPECT_FLOAT_EQ(bodyY(s), y);
    EXPECT_EQ(log, (std::vector<std::string>{"start:rise"}));
    // Negative scales become 0; time does not run backwards.
    s->setTimeScale(-3.0f);
    EXPECT_EQ(s->getTimeScale(), 0.0f);
    s->setTimeScale(2.0f);
    step(10); // 10 frames at double speed finish the remaining 20
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_EQ(log.back(), "end:rise");
}

TEST_F(SkeletonAnimationTest, UpdateZeroPlacesTheBonesWithoutAdvancing) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "posB", true);
    EXPECT_FLOAT_EQ(bodyX(s), 0.0f); // set, not yet applied
    // Applies the tracks to the bones with no time added, so the pose can be used before the first
    // frame.
    s->update(0.0f);
    EXPECT_FLOAT_EQ(bodyX(s), 100.0f);
    EXPECT_EQ(s->getCurrent(0)->getTrackTime(), 0.0);
    // The bounding box on the body is in place too (a boss builds its shapes right after).
    std::vector<Vec2> box;
    ASSERT_TRUE(s->getBoundingBoxVertices("phyBoun", "phyBoun", box));
    // The corner is 10 left of and 10 below the body at (100, 10).
    EXPECT_EQ(box.front(), Vec2(90.0f, 0.0f));
    // The walker's "clear all tracks and show the setup pose".
    s->clearTracks();
    s->setToSetupPose();
    EXPECT_FLOAT_EQ(bodyX(s), 0.0f);
    // With the tracks empty there is nothing to apply, so another update must not bring back x =
    // 100.
    s->update(0.0f);
    EXPECT_FLOAT_EQ(bodyX(s), 0.0f);
}

TEST_F(SkeletonAnimationTest, TimelinesInterpolateRotationScaleColourAttachmentsAndCurves) {
    SkeletonAnimation* s = make();
    // The four animations touch different things: the arm's rotation, the body's scale, the body
    // slot's colour and the body's x. They can play side by side and each be checked at 0.5 s.
    s->setAnimation(0, "spin", true);
    s->setAnimation(1, "grow", true);
    s->setAnimation(2, "fade", true);
    s->setAnimation(3, "step", true);
    step(15); // 0.5 s
    EXPECT_NEAR(s->findBone("arm")->getRotation(), 45.0f, 1e-3);
    EXPECT_NEAR(s->findBone("body")->getScaleX(), 2.0f, 1e-4);
    EXPECT_NEAR(s->findBone("body")->getScaleY(), 1.5f, 1e-4);
    // The arm hangs off the scaled body: (10 * 2, 0) from it.
    EXPECT_NEAR(s->findBone("arm")->getWorldX(), 20.0f, 1e-3);
    EXPECT_NEAR(s->findSlot("body")->getColor().g, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(s->findSlot("body")->getColor().r, 1.0f);
    EXPECT_FLOAT_EQ(bodyX(s), 0.0f); // stepped: holds until the next key
    // Takes the place of "step" on track 3 and starts at its own time 0, so the next 15 frames
    // again lead to 0.5 s.
    s->setAnimation(3, "ease", true);
    step(15);
    // Bezier (0.5, 0) (1, 0.5): slow start, below the straight line at the middle.
    EXPECT_GT(bodyX(s), 1.0f);
    EXPECT_LT(bodyX(s), 45.0f);
    // The default skin has no hat. Without a named skin the attachment would be null from the
    // start, and the check after the step would prove nothing.
    s->setSkin("skin_red");
    s->setAnimation(4, "nohat", true);
    EXPECT_NE(s->findSlot("hat")->getAttachment(), nullptr);
    step();
    EXPECT_EQ(s->findSlot("hat")->getAttachment(), nullptr);
    // The timeline clears the name too. That differs from a skin that lacks the attachment, where
    // the slot keeps its name.
    EXPECT_EQ(s->findSlot("hat")->getAttachmentName(), "");
    s->clearTrack(4);
    // Once its track is cleared, the slot returns to its setup attachment at the next step.
    step();
    EXPECT_NE(s->findSlot("hat")->getAttachment(), nullptr);
}

TEST_F(SkeletonAnimationTest, ABoundingBoxFollowsThePose) {
    SkeletonAnimation* s = make();
    s->setPosition(200.0f, 300.0f);
    s->setScale(2.0f);
    std::vector<Vec2> v;
    // These vertices are in the skeleton's own space, so the node's position and its scale of 2 do
    // not enter.
    ASSERT_TRUE(s->getBoundingBoxVertices("phyBoun", "phyBoun", v));
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], Vec2(-10.0f, 0.0f)); // file order, body at (0, 10)
    EXPECT_EQ(v[2], Vec2(10.0f, 20.0f));
    s->setAnimation(0, "rise", false);
    step(15); // half way: body 50 higher
    ASSERT_TRUE(s->getBoundingBoxVertices("phyBoun", "phyBoun", v));
    EXPECT_NEAR(v[0].y, 50.0f, 1e-3);
    EXPECT_NEAR(v[2].y, 70.0f, 1e-3);
    // The node's scale is applied first and then its position: x = 200 + 2 * -10 = 180 and y = 300
    // + 2 * 50 = 400.
    ASSERT_TRUE(s->getBoundingBoxWorldVertices("phyBoun", "phyBoun", v));
    EXPECT_NEAR(v[0].x, 200.0f - 20.0f, 1e-3);
    EXPECT_NEAR(v[0].y, 300.0f + 100.0f, 1e-3);
    // Only bounding boxes count.
    EXPECT_FALSE(s->getBoundingBoxVertices("body", "box", v));
    // The vector still held the four corners of the call before, so a failed call has to empty it.
    EXPECT_TRUE(v.empty());
    EXPECT_FALSE(s->getBoundingBoxVertices("nothing", "phyBoun", v));
    ASSERT_NE(s->getAttachment("body", "box"), nullptr);
    EXPECT_TRUE(s->getAttachment("body", "box")->isRegion());
    // An attachment is found by slot and name together; "box" exists, but on the body slot.
    EXPECT_EQ(s->getAttachment("phyBoun", "box"), nullptr);
    const Rect b = s->getSkeletonBounds();
    // The body is at 10 + 50 = 60, so its box reaches from 50 to 70.
    EXPECT_NEAR(b.getMinY(), 50.0f, 1e-3); // the 20 x 20 box on the risen body
}

TEST_F(SkeletonAnimationTest, SkinsSwapAttachmentsOfTheSameName) {
    SkeletonAnimation* s = make();
    EXPECT_TRUE(s->setSkin("skin_red"));
    const SkeletonAttachment* red = s->findSlot("hat")->getAttachment();
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(s->setSkin("skin_blue"));
    const SkeletonAttachment* blue = s->findSlot("hat")->getAttachment();
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(red, blue);
    // The two hats share a name but show different regions of the page.
    EXPECT_NE(red->getQuadTexCoords()[0].x, blue->getQuadTexCoords()[0].x);
    EXPECT_FALSE(s->setSkin("skin_green"));
    // A failed change leaves the skin as it was and does not fall back to the default.
    EXPECT_EQ(s->getSkinName(), "skin_blue");
    // Default attachments stay under every skin.
    EXPECT_NE(s->findSlot("body")->getAttachment(), nullptr);
    EXPECT_TRUE(s->setSkin("default"));
    EXPECT_EQ(s->findSlot("hat")->getAttachment(), nullptr);
}

TEST_F(SkeletonAnimationTest, HugeStepsAndVanishingLoopsEndInBoundedTime) {
    // A loop of a denormal length, events on it, and steps of absurd sizes.
    files.writeJson(withReplaced(R"("loop1": {"duration": 0.5,)", R"("loop1": {"duration": 1e-40,)"));
    SkeletonAnimation* s = make();
    ASSERT_NE(s, nullptr);
    // 1e-40 is below the smallest normal float and is treated as a length of 0, so nothing has to
    // divide by it or count its loops.
    EXPECT_EQ(s->getSkeletonData().findAnimation("loop1")->getDuration(), 0.0f);
    int shots = 0;
    s->addEventListener("shoot", [&](SkeletonTrackEntry*, const SkeletonEvent&) { ++shots; });
    s->setAnimation(0, "loop1", true);
    s->setAnimation(1, "spin", true);
    step(3);
    // Taking off one duration at a time would not come to an end with such times. 3e38 is just
    // below the largest float, and the remainder of an infinite time is NaN, so each needs to be
    // handled before it reaches the bones.
    s->update(1e30f);
    s->update(3e38f);
    s->update(INFINITY);
    step(3);
    EXPECT_EQ(shots, 1); // an instant fires its events once
    EXPECT_EQ(currentName(s), "loop1");
    EXPECT_TRUE(std::isfinite(s->findBone("arm")->getWorldX()));
}

// ---- listeners that change the skeleton --------------------------------------------------

TEST_F(SkeletonAnimationTest, ListenersMaySetAndClearAnimationsReentrantly) {
    SkeletonAnimation* s = make();
    record(s);
    // The end of "once2" sets "once1"; the completion of "once1" clears the track.
    SkeletonTrackEntry* first = s->setAnimation(0, "once2", false);
    first->setEndListener([s](SkeletonTrackEntry*) {
        SkeletonTrackEntry* e = s->setAnimation(0, "once1", false);
        // Runs inside the frame that finishes "once1". The clearing and the natural end fall
        // together, and the log must still hold a single end for it.
        e->setCompleteListener([s](SkeletonTrackEntry*) { s->clearTrack(0); });
    });
    // "once2" lasts 0.5 s. Its end listener fills the track again, so the track is not empty when
    // the frame is over.
    step(15);
    EXPECT_EQ(currentName(s), "once1");
    step(30);
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"start:once2", "complete:once2", "end:once2", "start:once1",
                                             "event:hit", "complete:once1", "end:once1"}));
    // A start listener that always sets a new animation cannot hang the frame.
    int starts = 0;
    // Each start sets another animation whose start calls this again. Only the limit on listener
    // calls per update breaks the circle.
    s->setStartListener([&](SkeletonTrackEntry*) {
        ++starts;
        s->setAnimation(0, "loop1", true);
    });
    // Takes away the end listener from record; otherwise each replaced "loop1" would add a line to
    // the log.
    s->setEndListener(nullptr);
    s->setAnimation(0, "loop1", true);
    step();
    EXPECT_GT(starts, 100);
    EXPECT_LE(starts, static_cast<int>(SkeletonAnimation::kMaxListenerCallsPerUpdate));
    s->setStartListener(nullptr);
    // Reaching the limit does no lasting harm: with the listener gone, the node plays on as usual.
    step(3);
    EXPECT_EQ(currentName(s), "loop1");
}

TEST_F(SkeletonAnimationTest, AListenerMayRemoveTheNodeAndItsOwnListener) {
    const std::size_t before = scene->getChildrenCount();
    SkeletonAnimation* s = make();
    int calls = 0;
    int id = 0;
    // The listener takes id by reference, because its value is known only after addEventListener
    // has returned.
    id = s->addEventListener("hit", [&](SkeletonTrackEntry*, const SkeletonEvent&) {
        ++calls;
        s->removeEventListener(id);
        s->removeFromParent(); // the scene held the only reference
    });
    s->setAnimation(0, "once1", false);
    step(20);
    // Gives up references still waiting in the pool, so that the node can really be destroyed. The
    // steps that follow would reach a dead node if an update or a listener still pointed to it; s
    // must not be used from here on.
    AutoreleasePool::getInstance().clear();
    step(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), before);
}

TEST_F(SkeletonAnimationTest, ListenerWorkQueuedToTheMainThreadRunsNextFrame) {
    SkeletonAnimation* s = make();
    bool turned = false;
    s->addEventListener("hit", [&](SkeletonTrackEntry*, const SkeletonEvent&) {
        // The inner function runs after this listener has returned, so it takes a copy of the node
        // pointer and refers to a flag that lives as long as the test.
        director->getScheduler()->performFunctionInMainThread([&, s] {
            s->setAnimation(0, "loop1", true);
            turned = true;
        });
    });
    s->setAnimation(0, "once1", false);
    // The event comes in frame 15. What the listener queues there waits for the next frame, so
    // "once1" is still current at the end of this one.
    step(15);
    EXPECT_FALSE(turned);
    EXPECT_EQ(currentName(s), "once1");
    step();
    EXPECT_TRUE(turned);
    EXPECT_EQ(currentName(s), "loop1");
}

// ---- as a node ----------------------------------------------------------------------------

TEST_F(SkeletonAnimationTest, PausesWithTheNodeAndRunsActions) {
    SkeletonAnimation* s = make();
    s->setAnimation(0, "rise", false);
    step(3);
    const double t = s->getCurrent(0)->getTrackTime();
    s->pause();
    step(10);
    // Compared exactly: a paused node adds no time at all, not even a tiny amount.
    EXPECT_EQ(s->getCurrent(0)->getTrackTime(), t);
    s->resume();
    step();
    EXPECT_GT(s->getCurrent(0)->getTrackTime(), t);
    // Removed with cleanup and added again, it updates again.
    s->retain();
    s->removeFromParent();
    scene->addChild(s);
    s->release();
    // The entry survives the removal with its time, and the next step continues it. A node that
    // did not schedule its update again on entering would stay at this value.
    const double t2 = s->getCurrent(0)->getTrackTime();
    step();
    EXPECT_GT(s->getCurrent(0)->getTrackTime(), t2);
    // A node off the stage does not advance.
    RefPtr<SkeletonAnimation> off(SkeletonAnimation::createWithJsonFile(files.json(), files.atlas()));
    off->setAnimation(0, "rise", false);
    step(5);
    EXPECT_EQ(off->getCurrent(0)->getTrackTime(), 0.0);
    // Actions move it like any node.
    s->runAction(MoveBy::create(1.0f, Vec2(30.0f, 0.0f)));
    // The action lasts 1 s, so 30 frames bring the full 30 units.
    step(30);
    EXPECT_NEAR(s->getPositionX(), 30.0f, 1e-3);
}
