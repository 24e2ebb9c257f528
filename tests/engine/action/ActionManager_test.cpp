#include "engine/action/ActionManager.h"

#include "ActionFixture.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/Speed.h"

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace vexa;

namespace {

struct EndFrameCase {
    const char* name;
    std::function<Action*()> make;
    int endFrame; // the frame on which the manager drops the action
};

} // namespace

TEST_F(ActionFixture, DurationsEndOnTheirFrameWithTheFixedStep) {
    const EndFrameCase cases[] = {
        {"move 1 s", [] { return MoveBy::create(1.0f, Vec2(10, 0)); }, 30},
        {"move 2 s", [] { return MoveBy::create(2.0f, Vec2(10, 0)); }, 60},
        {"delay 0.5 s", [] { return DelayTime::create(0.5f); }, 15},
        {"zero duration", [] { return MoveBy::create(0.0f, Vec2(10, 0)); }, 1},
        {"instant", [] { return CallFunc::create([] {}); }, 1},
        {"sequence 1 s + 1 s",
         [] {
             return Sequence::create({DelayTime::create(1.0f), MoveBy::create(1.0f, Vec2(1, 0))});
         },
         60},
        {"spawn 1 s | 2 s",
         [] {
             return Spawn::create({DelayTime::create(1.0f), MoveBy::create(2.0f, Vec2(1, 0))});
         },
         60},
        {"repeat 4 x 0.5 s", [] { return Repeat::create(DelayTime::create(0.5f), 4); }, 60},
        {"speed 2 over 2 s", [] { return Speed::create(DelayTime::create(2.0f), 2.0f); }, 30},
        {"speed 0.5 over 1 s", [] { return Speed::create(DelayTime::create(1.0f), 0.5f); }, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        const int start = frame();
        n->runAction(c.make());
        EXPECT_EQ(runUntilIdle(n) - start, c.endFrame);
    }
}

TEST_F(ActionFixture, IntervalUpdateGetsExactlyOneOnItsLastStep) {
    struct Case {
        const char* name;
        float duration;
        std::size_t steps;
    };
    const Case cases[] = {{"1 s", 1.0f, 30}, {"2 s", 2.0f, 60}, {"0.7 s", 0.7f, 21}, {"0 s", 0.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        ProbeAction* p = probe(c.duration);
        n->runAction(p);
        runUntilIdle(n);
        ASSERT_EQ(p->ts.size(), c.steps);
        EXPECT_EQ(p->ts.back(), 1.0f);
        for (std::size_t i = 1; i < p->ts.size(); ++i)
            EXPECT_LT(p->ts[i - 1], p->ts[i]);
        EXPECT_GT(p->ts.front(), 0.0f) << "the first step consumes its dt";
        EXPECT_EQ(p->stops, 1);
    }
}

TEST_F(ActionFixture, MoveLandsExactlyOnItsEndOnFrameThirty) {
    node->setPosition(10.0f, 20.0f);
    node->runAction(MoveBy::create(1.0f, Vec2(100.0f, 50.0f)));
    step(29);
    EXPECT_LT(node->getPositionX(), 110.0f);
    step();
    EXPECT_EQ(node->getPosition(), Vec2(110.0f, 70.0f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// An action stops itself (or is replaced) from inside its own call-back: nothing after the
// call-back runs, the action is never stepped again, and it lives until its step returns.
TEST_F(ActionFixture, ActionStoppedFromItsOwnCallbackIsNotSteppedAgain) {
    struct Case {
        const char* name;
        std::function<void(Node*, Action*)> stopIt;
    };
    const Case cases[] = {
        {"stopActionByTag", [](Node* n, Action*) { n->stopActionByTag(7); }},
        {"stopAction", [](Node* n, Action* self) { n->stopAction(self); }},
        {"stopAllActions", [](Node* n, Action*) { n->stopAllActions(); }},
        {"node leaves and dies", [](Node* n, Action*) { n->removeFromParent(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        bool after = false;
        int calls = 0;
        Action* self = nullptr;
        ProbeAction* tail = probe(1.0f);
        auto* seq = Sequence::create({MoveBy::create(0.1f, Vec2(0, 30)), CallFunc::create([&] {
                                          ++calls;
                                          c.stopIt(n, self);
                                      }),
                                      CallFunc::create([&] { after = true; }), tail});
        // Inside a speed inside a repeat, as the game nests them: every level must return.
        self = Speed::create(RepeatForever::create(seq), 1.0f);
        self->setTag(7);
        n->runAction(self);
        step(10);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(after);
        EXPECT_TRUE(tail->ts.empty());
        EXPECT_EQ(director->getActionManager()->getActionByTag(7, n), nullptr);
        step(); // the pool drains: a removed node is gone now
    }
}

TEST_F(ActionFixture, CallbackReplacesItsOwnTaggedActionLikeACarrierLeg) {
    // Each leg's call-back stops tag 5001 (its own action) and starts the next leg under the
    // same tag; what follows the call-back in the old leg must not run.
    int legs = 0;
    std::function<void()> startLeg = [&] {
        const int leg = ++legs;
        node->stopActionByTag(5001);
        const float dx = (leg % 2) ? 60.0f : -60.0f;
        auto* action = Speed::create(
            Sequence::create({MoveBy::create(0.5f, Vec2(dx, 0)), CallFunc::create([&] {
                                  if (legs < 4) startLeg();
                              }),
                              CallFunc::create([leg] { EXPECT_EQ(leg, 4) << "ran past its own restart"; })}),
            1.0f);
        action->setTag(5001);
        node->runAction(action);
        // Found at once, also while the manager steps (the new leg waits for the next frame).
        EXPECT_EQ(node->getActionByTag(5001), action);
    };
    startLeg();
    step(15);
    EXPECT_EQ(legs, 2);
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(15);
    EXPECT_EQ(legs, 3);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    step(15);
    EXPECT_EQ(legs, 4);
    EXPECT_EQ(node->getPositionX(), 60.0f);
    step(15);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, ActionsPauseAndResumeWithTheirNode) {
    node->runAction(MoveBy::create(1.0f, Vec2(30.0f, 0)));
    step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    node->pause();
    step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    node->resume();
    step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);

    // A node that leaves the stage keeps its actions paused; they go on when it enters again.
    node->retain();
    node->removeFromParentAndCleanup(false);
    step(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node);
    node->release();
    step(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);

    // Actions run on a node that is not on the stage yet start when it enters.
    Node* later = Node::create();
    later->retain();
    later->runAction(MoveBy::create(1.0f, Vec2(0, 30.0f)));
    step(5);
    EXPECT_FLOAT_EQ(later->getPositionY(), 0.0f);
    scene->addChild(later);
    later->release();
    step(30);
    EXPECT_FLOAT_EQ(later->getPositionY(), 30.0f);
}

TEST_F(ActionFixture, TagsLookupStopAndCounts) {
    ActionManager* am = director->getActionManager();
    const std::size_t before = am->getNumberOfRunningActions();
    Action* a = node->runAction(DelayTime::create(5.0f));
    a->setTag(911);
    Action* b = node->runAction(DelayTime::create(5.0f));
    b->setTag(911);
    Action* c = node->runAction(DelayTime::create(5.0f));
    c->setTag(12);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(am->getNumberOfRunningActions(), before + 3);
    EXPECT_EQ(node->getActionByTag(911), a);
    node->stopActionByTag(911); // the first one only
    EXPECT_EQ(node->getActionByTag(911), b);
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    node->stopAllActionsByTag(911);
    EXPECT_EQ(node->getActionByTag(911), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(am->getNumberOfRunningActions(), before);
}

TEST_F(ActionFixture, ActionsRunFromACallbackStartNextFrameAndCanBeStoppedBeforeThat) {
    Node* other = addNode();
    Action* started = nullptr;
    node->runAction(CallFunc::create([&] {
        started = other->runAction(MoveBy::create(1.0f, Vec2(30.0f, 0)));
        started->setTag(3);
        EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
        Action* doomed = other->runAction(MoveBy::create(1.0f, Vec2(0, 30.0f)));
        other->stopAction(doomed); // still waiting to be added
    }));
    step();
    EXPECT_EQ(other->getPositionX(), 0.0f) << "started during the step: first step next frame";
    EXPECT_EQ(other->getActionByTag(3), started);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
    step(30);
    EXPECT_FLOAT_EQ(other->getPositionX(), 30.0f);
    EXPECT_EQ(other->getPositionY(), 0.0f);
}

namespace {

/** Runs an action on each of some other nodes when it is stopped. */
class StopStartsOthers : public DelayTime {
public:
    static StopStartsOthers* create(std::vector<Node*> others) {
        auto* a = new (std::nothrow) StopStartsOthers();
        if (!a) return nullptr;
        a->initWithDuration(10.0f);
        a->_others = std::move(others);
        a->autorelease();
        return a;
    }
    void stop() override {
        for (Node* n : _others)
            n->runAction(DelayTime::create(1.0f));
        _others.clear();
        DelayTime::stop();
    }

private:
    std::vector<Node*> _others; // not retained; alive under the scene
};

} // namespace

TEST_F(ActionFixture, RemovalThatRunsGameCodeIsSafe) {
    // Removing an action runs game code: its stop, and the release of what it captured. The
    // only reference to "captured" sits in a call-back, so dropping the call-back destroys the
    // node, whose destructor removes its own actions while the manager is still busy removing
    // the first one; a stop that runs actions on many other nodes grows the manager's tables
    // meanwhile. Variants: removal from one target, removal of all, finishing during a step.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Node* holder = addNode();
        Node* captured = Node::create();
        captured->runAction(DelayTime::create(10.0f)); // paused: the node is not on the stage
        RefPtr<Node> keep(captured);
        holder->runAction(Sequence::create(
            {DelayTime::create(variant == 2 ? 0.1f : 10.0f), CallFunc::create([keep] { (void)keep; })}));
        std::vector<Node*> others;
        for (int i = 0; i < 64; ++i)
            others.push_back(addNode());
        holder->runAction(StopStartsOthers::create(others));
        keep.reset();
        step(); // the pool gives up its reference; only the call-back holds the node now
        if (variant == 0) holder->stopAllActions();
        if (variant == 1) director->getActionManager()->removeAllActions();
        if (variant == 2) {
            step(3);
            holder->stopAllActions();
        }
        for (Node* n : others)
            EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        step();
    }
}
