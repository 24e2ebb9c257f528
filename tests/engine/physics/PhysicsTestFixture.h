/*
 * Gives every test a fresh director, scene, world and root, and advances them one main-loop pass
 * at a time. A test hangs bodies under the root with the placing helpers, runs some frames, then
 * reads the bodies or the recorded contacts. Contact callbacks reach one listener, which stores a
 * copy of each and then calls the hook a test may have set. The helpers that place nodes and run
 * frames need the set-up to have finished, because they use the root and the director.
 */
#pragma once
// A running scene with a physics world (gravity (0, -520) like the game's) driven by the real
// director, a contact listener that records every callback, and small helpers to place bodies.

#include "engine/action/Action.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsContactPreSolve.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/StepMove.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physicstest {

using vexa::Vec2;

using testsupport::StepMove;

/** A game object stand-in: the user data of a body; counts its own death. */
class Owner : public vexa::Ref {
public:
    static Owner* make(int* deaths) { return new Owner(deaths); }
    ~Owner() override {
        if (_deaths) ++*_deaths;
    }

private:
    explicit Owner(int* deaths) : _deaths(deaths) {}
    // Borrowed, so the counter must outlive the object; null turns the counting off.
    int* _deaths;
};

// A copy of one callback, kept by value so that it can be read after the contact is gone. The tags
// stand in the order the contact gave its shapes, which a test should not rely on.
struct Seen {
    vexa::PhysicsContact::EventCode code;
    int tagA;
    int tagB;
    Vec2 normal;
    bool removal;
    unsigned long long frame;
};

class PhysicsFixture : public ::testing::Test {
protected:
    using Code = vexa::PhysicsContact::EventCode;

    void SetUp() override {
        director = vexa::Director::getInstance();
        scene = vexa::Scene::createWithPhysics();
        ASSERT_NE(scene, nullptr);
        world = scene->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        world->setGravity(Vec2(0.0f, -520.0f));
        root = vexa::Node::create();
        scene->addChild(root);
        director->runWithScene(scene);
        director->mainLoop(); // the scene enters
        listener = vexa::EventListenerPhysicsContact::create();
        listener->onContactBegin = [this](vexa::PhysicsContact& c) {
            record(c);
            // The contact is recorded before the hook answers, so one that the hook turns down is
            // still in the list. Without a hook it is accepted.
            return onBegin ? onBegin(c) : true;
        };
        listener->onContactPreSolve = [this](vexa::PhysicsContact& c, vexa::PhysicsContactPreSolve&) {
            if (recordPreSolve) record(c);
            return true;
        };
        listener->onContactSeparate = [this](vexa::PhysicsContact& c) {
            record(c);
            if (onSeparate) onSeparate(c);
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, root);
    }

    // Every pointer set up above is stale after this. A test that calls TearDown and SetUp again
    // gets new ones, but the recorded contacts and the hooks stay until it clears them itself.
    void TearDown() override { vexa::Director::destroyInstance(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            director->mainLoop();
    }

    /** A node at pos under parent (the world root by default) carrying body. */
    vexa::Node* place(vexa::PhysicsBody* body, const Vec2& pos, vexa::Node* parent = nullptr) {
        vexa::Node* n = vexa::Node::create();
        // Position and body are set first, so the node already has both when it joins its parent.
        n->setPosition(pos);
        n->setPhysicsBody(body);
        (parent ? parent : root)->addChild(n);
        return n;
    }

    static vexa::PhysicsBody* staticBox(float w, float h, int tag = 0) {
        vexa::PhysicsBody* b = vexa::PhysicsBody::createBox(vexa::Size(w, h));
        b->setDynamic(false);
        b->getFirstShape()->setTag(tag);
        return b;
    }
    static vexa::PhysicsBody* fallingBox(float w, float h, int tag = 0) {
        vexa::PhysicsBody* b = vexa::PhysicsBody::createBox(vexa::Size(w, h));
        // Still dynamic, but it cannot tip over when it lands.
        b->setRotationEnable(false);
        b->getFirstShape()->setTag(tag);
        return b;
    }

    // A negative tag matches anything, and a tag may be on either side: asking for tag 1 counts
    // both (1, 5) and (5, 1).
    int count(Code code, int tagA = -1, int tagB = -1) const {
        int n = 0;
        for (const Seen& s : seen)
            if (s.code == code && (tagA < 0 || s.tagA == tagA || s.tagB == tagA) &&
                (tagB < 0 || s.tagA == tagB || s.tagB == tagB))
                ++n;
        return n;
    }

    vexa::Director* director = nullptr;
    vexa::Scene* scene = nullptr;
    vexa::PhysicsWorld* world = nullptr;
    vexa::Node* root = nullptr; // the world root: the listener's node
    vexa::EventListenerPhysicsContact* listener = nullptr;
    std::function<bool(vexa::PhysicsContact&)> onBegin;
    std::function<void(vexa::PhysicsContact&)> onSeparate;
    bool recordPreSolve = false;
    std::vector<Seen> seen;

private:
    void record(vexa::PhysicsContact& c) {
        seen.push_back({c.getEventCode(), c.getShapeA()->getTag(), c.getShapeB()->getTag(),
                        c.getContactData()->normal, c.isRemoval(), director->getTotalFrames()});
    }
};

} // namespace physicstest
