#pragma once
// A running scene with one running node for the action tests. Frames are stepped with the
// real director (fixed 1/30 s), so the frame on which something happens is the frame the
// game sees. frame() is the number of frames stepped since the node was added.

#include "engine/action/Action.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

/** An interval action that records every t it is given (and the starts and stops). */
class ProbeAction : public vexa::ActionInterval {
public:
    static ProbeAction* create(float duration) {
        auto* p = new (std::nothrow) ProbeAction();
        if (!p) return nullptr;
        p->initWithDuration(duration);
        p->autorelease();
        return p;
    }
    void startWithTarget(vexa::Node* target) override {
        ActionInterval::startWithTarget(target);
        ++starts;
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    void update(float t) override { ts.push_back(t); }
    // Like two of the game's own actions: it can be neither copied nor reversed.
    ProbeAction* clone() const override { return nullptr; }
    ProbeAction* reverse() const override { return nullptr; }

    std::vector<float> ts;
    int starts = 0;
    int stops = 0;
};

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director = vexa::Director::getInstance();
        scene = vexa::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(); // the scene enters at step 5 of this frame
        ASSERT_TRUE(scene->isRunning());
        node = addNode();
    }
    void TearDown() override { vexa::Director::destroyInstance(); }

    /** A new running node under the scene (kept alive by the scene). */
    vexa::Node* addNode() {
        vexa::Node* n = vexa::Node::create();
        scene->addChild(n);
        return n;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            director->mainLoop();
            ++_frame;
        }
    }
    /** Steps until the node has no action left (at most limit frames); the frame it ended on. */
    int runUntilIdle(vexa::Node* n, int limit = 1000) {
        for (int i = 0; i < limit && n->getNumberOfRunningActions() > 0; ++i)
            step();
        return n->getNumberOfRunningActions() == 0 ? _frame : -1;
    }
    int frame() const { return _frame; }
    /** A probe kept alive until the test ends, so it can be looked at after it finished. */
    ProbeAction* probe(float duration) {
        ProbeAction* p = ProbeAction::create(duration);
        _kept.emplace_back(p);
        return p;
    }

    vexa::Director* director = nullptr;
    vexa::Scene* scene = nullptr;
    vexa::Node* node = nullptr;

private:
    int _frame = 0;
    std::vector<vexa::RefPtr<vexa::Action>> _kept;
};
