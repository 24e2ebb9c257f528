#include "engine/base/Director.h"

#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/base/View.h"
#include "engine/scene/Camera.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace vexa;
using testsupport::EngineFixture;

namespace {

// A scene that records when it enters and exits, by frame.
class ProbeScene : public Scene {
public:
    static ProbeScene* make(std::vector<std::string>* log, const std::string& name) {
        auto* s = new ProbeScene();
        s->init();
        s->_log = log;
        s->_name = name;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back("enter " + _name + " @" + std::to_string(Director::getInstance()->getTotalFrames()));
    }
    void onExit() override {
        _log->push_back("exit " + _name + " @" + std::to_string(Director::getInstance()->getTotalFrames()));
        Scene::onExit();
    }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

} // namespace

class DirectorTest : public EngineFixture {
protected:
    std::vector<std::string> log; // outlives the body: scenes log their exit at teardown
};

TEST_F(DirectorTest, ReplaceSceneFromUpdateSwitchesAtStepFiveOfTheSameFrame) {
    std::vector<int> stepsSeen;
    director->setStepObserver([&stepsSeen](int s, bool before) {
        if (before) stepsSeen.push_back(s);
    });
    Node* driver = Node::create();
    scene->addChild(driver);
    bool asked = false;
    driver->schedule(
        [&](float) {
            if (asked) return;
            asked = true;
            stepsSeen.clear();
            director->replaceScene(ProbeScene::make(&log, "next"));
        },
        "drive");
    step();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "enter next @" + std::to_string(director->getTotalFrames() - 1));
    // The switch happened inside this frame, after the scheduler (3) and actions (4).
    EXPECT_EQ(stepsSeen, (std::vector<int>{4, 5, 6, 7, 8, 9}));
}

TEST_F(DirectorTest, ReplaceSceneAfterStepFiveSwitchesBeforeThePoolDrains) {
    ProbeScene* next = nullptr;
    bool asked = false;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&](EventCustom*) {
        if (asked) return;
        asked = true;
        next = ProbeScene::make(&log, "late");
        // Only the autorelease pool holds the new scene: the switch must retain it before
        // the drain at the end of this frame.
        director->replaceScene(next);
    });
    unsigned long long frame = director->getTotalFrames();
    step();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "enter late @" + std::to_string(frame));
    EXPECT_EQ(director->getRunningScene(), next);
}

TEST_F(DirectorTest, FunctionQueuedFromAnotherThreadRunsAtStepTwoOfTheNextFrame) {
    int runStep = 0;
    int currentStep = 0;
    director->setStepObserver([&currentStep](int s, bool before) {
        if (before) currentStep = s;
    });
    std::thread worker([this, &runStep, &currentStep] {
        director->getScheduler()->performFunctionInMainThread(
            [&runStep, &currentStep] { runStep = currentStep; });
    });
    worker.join();
    EXPECT_EQ(runStep, 0) << "nothing runs outside a frame";
    step();
    EXPECT_EQ(runStep, 2);
    // A function queued while the queue runs waits for the following frame.
    int nested = 0;
    director->getScheduler()->performFunctionInMainThread(
        [this, &nested] { director->getScheduler()->performFunctionInMainThread([&nested] { ++nested; }); });
    step();
    EXPECT_EQ(nested, 0);
    step();
    EXPECT_EQ(nested, 1);
}

TEST_F(DirectorTest, FixedWidthPolicyFollowsTheFrameAndFiresProjectionChanged) {
    int fired = 0;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_PROJECTION_CHANGED,
                                                           [&fired](EventCustom*) { ++fired; });
    director->getView()->setFrameSize(1080, 2340); // a tall phone
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 648);
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 2340.0f * 648 / 1080);
    EXPECT_EQ(director->getWinSize(), director->getVisibleSize());
    EXPECT_NEAR(director->getZEye(), director->getWinSize().height / 2 / std::tan(3.14159265f / 6), 0.01);
    // The default camera was reset to the new window before the listeners ran.
    Camera* cam = scene->getDefaultCamera();
    EXPECT_NEAR(cam->getPositionZ(), director->getZEye(), 0.01);
    EXPECT_NEAR(cam->getPositionY(), director->getWinSize().height / 2, 0.01);
    director->getView()->setFrameSize(1080, 2340);
    EXPECT_EQ(fired, 1) << "no change, no event";
    // A camera's own projection is no projection change of the director.
    ASSERT_TRUE(cam->initPerspective(60, 0.5f, 505, 2000));
    EXPECT_EQ(fired, 1);
    director->getView()->setDesignResolutionSize(720, 1280, View::ResolutionPolicy::FIXED_WIDTH);
    EXPECT_EQ(fired, 2);
    EXPECT_FLOAT_EQ(director->getWinSize().width, 720);
}

TEST_F(DirectorTest, StopAnimationFreezesFramesAndPauseFreezesSchedules) {
    int calls = 0;
    Node* n = Node::create();
    scene->addChild(n);
    n->schedule([&calls](float) { ++calls; }, "c");
    director->stopAnimation();
    unsigned long long frames = director->getTotalFrames();
    step(5);
    EXPECT_EQ(director->getTotalFrames(), frames);
    EXPECT_EQ(calls, 0);
    director->startAnimation();
    director->pause();
    step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(director->getTotalFrames(), frames + 2);
    director->resume();
    step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 1.0f / 30);
}

namespace {

// An object made autoreleased and kept alive only by the enter hook of a node in the scene
// it belongs to (as a dialog shown from a scene's init is).
class HookedObject : public Ref {
public:
    explicit HookedObject(bool* alive) : _alive(alive) { *_alive = true; }
    ~HookedObject() override { *_alive = false; }

private:
    bool* _alive;
};

Scene* sceneWithHookedObject(bool* alive) {
    Scene* s = Scene::create();
    auto* object = new HookedObject(alive);
    object->autorelease();
    Node* root = Node::create();
    root->setOnEnterCallback([object] { object->retain(); });
    root->setOnExitCallback([object] { object->release(); });
    s->addChild(root);
    return s;
}

} // namespace

TEST_F(DirectorTest, ObjectsKeptByAnEnterHookOutliveTheDrainOfTheSwitchFrame) {
    // Requested from an update (switch at step 5) and from after-draw (switch at step 9):
    // either way the new scene enters before the pool drains.
    bool alive5 = false, alive9 = false;
    Node* driver = Node::create();
    scene->addChild(driver);
    driver->scheduleOnce([this, &alive5](float) { director->replaceScene(sceneWithHookedObject(&alive5)); },
                         0.0f, "build");
    step();
    EXPECT_TRUE(alive5);
    bool asked = false;
    director->getEventDispatcher()->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&](EventCustom*) {
        if (asked) return;
        asked = true;
        director->replaceScene(sceneWithHookedObject(&alive9));
    });
    step();
    EXPECT_TRUE(alive9);
    EXPECT_FALSE(alive5) << "the first scene left the stage and its exit hook let go";
}
