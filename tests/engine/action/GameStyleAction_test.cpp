// The game writes its own actions on the engine's base classes: an open-ended one on Action
// (step, isDone, stop) and timed ones on ActionInterval (startWithTarget, update). These
// stand-ins are written the same way, with clone and reverse giving null, and run inside
// the engine's easings and sequences.

#include "ActionFixture.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionMove.h"
#include "engine/action/Sequence.h"
#include "engine/action/Speed.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

using namespace vexa;

namespace {

/** Flies to another node at a fixed speed, re-reading the destination every frame. */
class FlyToNode : public Action {
public:
    static FlyToNode* create(float speed, Node* destination) {
        auto* a = new (std::nothrow) FlyToNode();
        if (!a) return nullptr;
        a->_speed = speed;
        a->_destination = destination;
        a->autorelease();
        return a;
    }
    void step(float dt) override {
        if (!_target || !_destination) return;
        const Vec2 d =
            _destination->convertToWorldSpace(Vec2::ZERO) - _target->convertToWorldSpace(Vec2::ZERO);
        const Vec2 s = d.getNormalized() * (_speed * dt);
        if (s.lengthSquared() >= d.lengthSquared()) {
            _target->setPosition(_target->getPosition() + d);
            _arrived = true;
        } else {
            _target->setPosition(_target->getPosition() + s);
        }
    }
    bool isDone() const override { return _arrived || !_target; }
    void stop() override {
        _target = nullptr;
        Action::stop();
    }
    FlyToNode* clone() const override { return nullptr; }
    FlyToNode* reverse() const override { return nullptr; }

private:
    Node* _destination = nullptr; // not retained
    float _speed = 0.0f;          // points per second
    bool _arrived = false;
};

/** Changes the local z-order by delta over the duration; others' changes stay as an offset. */
class ZOrderBy : public ActionInterval {
public:
    static ZOrderBy* create(float duration, int delta) {
        auto* a = new (std::nothrow) ZOrderBy();
        if (!a) return nullptr;
        a->initWithDuration(duration);
        a->_delta = delta;
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _start = _last = target->getLocalZOrder();
    }
    void update(float t) override {
        _start += _target->getLocalZOrder() - _last;
        const int z = static_cast<int>(static_cast<float>(_start) + static_cast<float>(_delta) * t);
        _target->setLocalZOrder(z);
        _last = z;
    }
    ZOrderBy* clone() const override { return nullptr; }
    ZOrderBy* reverse() const override { return nullptr; }

private:
    int _delta = 0, _start = 0, _last = 0;
};

/** Counts a number up in the node's name (a label's text in the game). */
class RollNumber : public ActionInterval {
public:
    static RollNumber* create(int from, int to, float duration) {
        auto* a = new (std::nothrow) RollNumber();
        if (!a) return nullptr;
        a->initWithDuration(duration);
        a->_from = from;
        a->_to = to;
        a->autorelease();
        return a;
    }
    void update(float t) override {
        const int shown = _from + static_cast<int>(std::floor(static_cast<float>(_to - _from) * t));
        char text[16];
        std::snprintf(text, sizeof text, "%d", shown);
        _target->setName(text);
    }

private:
    int _from = 0, _to = 0;
};

} // namespace

TEST_F(ActionFixture, OpenEndedGameActionChasesAMovingNodeAndStacksWithMoves) {
    Node* player = addNode();
    player->setPosition(300.0f, 0.0f);
    player->runAction(MoveBy::create(1.0f, Vec2(0, 30.0f))); // the destination moves on
    node->setPosition(0.0f, 0.0f);
    node->runAction(FlyToNode::create(1300.0f, player))->setTag(911);
    node->runAction(MoveBy::create(0.1f, Vec2(0, -20.0f))); // another writer on the coin
    const int end = runUntilIdle(node);
    EXPECT_GT(end, 6);
    EXPECT_LT(end, 12);
    EXPECT_NEAR(node->getPositionX(), player->getPositionX(), 1e-3);
    EXPECT_NEAR(node->getPositionY(), player->getPositionY(), 1e-3);
    EXPECT_EQ(node->getActionByTag(911), nullptr);

    // Already there: arrives in the first step. Out-running it: it keeps going.
    const int still = runUntilIdle(player);
    Node* there = addNode();
    there->setPosition(player->getPosition());
    there->runAction(FlyToNode::create(10.0f, player));
    EXPECT_EQ(runUntilIdle(there) - still, 1);
    Node* slow = addNode();
    slow->runAction(FlyToNode::create(10.0f, player));
    player->runAction(MoveBy::create(2.0f, Vec2(0, 2000.0f)));
    step(60);
    EXPECT_EQ(slow->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, TimedGameActionRunsUnderEasingAndSequenceWithoutBeingCopied) {
    struct Case {
        int delta;
        int nudge; // someone else raises the z-order half way
        int expected;
    };
    const Case cases[] = {{5, 0, 105}, {-3, 0, 97}, {5, 10, 115}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta * 100 + c.nudge);
        Node* n = addNode();
        n->setLocalZOrder(100);
        ZOrderBy* z = ZOrderBy::create(1.0f, c.delta);
        n->runAction(Sequence::create({DelayTime::create(0.5f), EaseSineOut::create(z)}));
        step(15);
        EXPECT_EQ(n->getLocalZOrder(), 100);
        step(15);
        if (c.nudge) n->setLocalZOrder(n->getLocalZOrder() + c.nudge);
        step(15);
        EXPECT_EQ(n->getLocalZOrder(), c.expected);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
    // Linear, −3 over 1 s: −2.5 at t = 0.5 truncates toward zero.
    Node* n = addNode();
    n->runAction(ZOrderBy::create(1.0f, -3));
    step(15);
    EXPECT_EQ(n->getLocalZOrder(), -1) << "-1.5 becomes -1";
    step(9);
    EXPECT_EQ(n->getLocalZOrder(), -2) << "-2.4 becomes -2";
}

TEST_F(ActionFixture, RollingNumberShowsItsTargetOnTheLastStep) {
    node->runAction(EaseSineOut::create(RollNumber::create(0, 98765, 1.4f)));
    step(41);
    EXPECT_NE(node->getName(), "98765");
    step();
    EXPECT_EQ(node->getName(), "98765");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}
