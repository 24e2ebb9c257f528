// Putting bodies where their nodes are: the incremental sync looks only at what moved, and puts
// every body where the full sync (incremental sync off) puts it.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/physics/PhysicsShapeBox.h"

#include "PhysicsTestFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

using namespace physicstest;
using vexa::Node;
using vexa::PhysicsBody;
using vexa::Size;

namespace {

class SyncTest : public PhysicsFixture {
protected:
    /** Fails for every body of the world that is not where its node puts it. */
    void expectBodiesAtTheirNodes(const char* when) {
        for (PhysicsBody* b : world->getBodies()) {
            if (b->isSimulated() || b->getFollowAncestor()) continue;
            Node* n = b->getNode();
            Vec2 at = n->convertToWorldSpace(n->getAnchorPointInPoints()) + b->getPositionOffset();
            Vec2 p = b->getPosition();
            ASSERT_NEAR(p.x, at.x, 2e-3f) << when << " " << n->getName();
            ASSERT_NEAR(p.y, at.y, 2e-3f) << when << " " << n->getName();
            vexa::Mat4 w = n->getNodeToWorldTransform();
            float angle = -std::atan2(w.m[1], w.m[0]) * 180.0f / 3.14159265f;
            float diff = std::remainder(b->getRotation() - angle, 360.0f);
            ASSERT_NEAR(diff, 0.0f, 1e-3f) << when << " " << n->getName();
        }
    }

    /** Fails when a node's count of bodies below it is not what is in the world below it. */
    void expectCountsBelow(Node* n, const std::vector<PhysicsBody*>& inWorld) {
        unsigned int expected = 0;
        countIn(n, inWorld, &expected);
        ASSERT_EQ(n->getPhysicsBodiesBelow(), expected) << n->getName();
        for (Node* c : n->getChildren())
            expectCountsBelow(c, inWorld);
    }

private:
    static void countIn(Node* n, const std::vector<PhysicsBody*>& inWorld, unsigned int* out) {
        if (n->getPhysicsBody() && std::count(inWorld.begin(), inWorld.end(), n->getPhysicsBody())) ++*out;
        for (Node* c : n->getChildren())
            countIn(c, inWorld, out);
    }
};

TEST_F(SyncTest, AScrollingRootCostsOnlyWhatMovesOnItsOwn) {
    // A section's worth of pedals on the scrolling root, two walkers resting on pedals, an actor
    // moved by code, a platform carried by a moving node, and a body beside the root.
    for (int i = 0; i < 60; ++i)
        place(staticBox(100, 20, 100 + i), Vec2(40.0f * (i % 15), 60.0f * i));
    place(fallingBox(20, 20, 1), Vec2(0, 21));
    place(fallingBox(20, 20, 2), Vec2(40, 81));
    PhysicsBody* actorBody = PhysicsBody::createBox(Size(30, 60));
    actorBody->setGravityEnable(false);
    Node* actor = place(actorBody, Vec2(300, 400));
    Node* carrier = Node::create();
    root->addChild(carrier);
    carrier->runAction(StepMove::create(Vec2(1.5f, 0)));
    place(staticBox(80, 20, 3), Vec2(2000, 0), carrier);
    Node* hud = Node::create();
    scene->addChild(hud);
    place(staticBox(50, 50, 4), Vec2(600, 1000), hud);
    frames(15);

    const std::size_t all = world->getBodies().size();
    for (bool incremental : {true, false}) {
        world->setIncrementalSync(incremental);
        frames(1); // the first sync after the switch looks at everything
        for (int f = 0; f < 30; ++f) {
            root->setPosition(root->getPosition() + Vec2(0.5f, -6.25f));
            actor->setPosition(actor->getPosition() + Vec2(3, 10));
            frames(1);
            const auto& stats = world->getLastSyncStats();
            EXPECT_TRUE(stats.originShifted);
            // Walkers, the actor, the carried platform and the body beside the root (the
            // origin moved under it); none of the 60 pedals.
            EXPECT_EQ(stats.bodiesLooked, incremental ? 5u : all);
            expectBodiesAtTheirNodes(incremental ? "incremental" : "full");
        }
    }
    EXPECT_EQ(count(Code::SEPARATE, 1), 0); // the walkers stayed on their pedals
    EXPECT_EQ(count(Code::SEPARATE, 2), 0);

    // Without the scroll: the walkers, settling, and the carried platform.
    world->setIncrementalSync(true);
    frames(2);
    EXPECT_EQ(world->getLastSyncStats().bodiesLooked, 3u);
}

// What the scene graph does to bodies in a frame, drawn from a seeded random engine: the same
// script runs with the incremental sync on and off, and both must put every body in the same
// place and report the same contacts.
struct ScriptRun {
    std::vector<std::map<std::string, Vec2>> positions; // per frame, by node name
    std::vector<bool> shifted;                          // per frame: the origin moved
    std::vector<Seen> contacts;
};

class SyncScriptTest : public SyncTest {
protected:
    ScriptRun run(bool incremental) {
        TearDown();
        SetUp();
        seen.clear();
        world->setIncrementalSync(incremental);
        vexa::Random rnd(20240607);
        std::vector<Node*> groups;
        std::vector<Node*> pedals;
        int serial = 0;
        auto addPedal = [&](Node* parent) {
            PhysicsBody* b = staticBox(rnd.randomInt(40, 120), 16, 100 + serial);
            Node* n = place(b, Vec2(rnd.randomInt(-200, 200), rnd.randomInt(-100, 300)), parent);
            n->setName("pedal" + std::to_string(serial++));
            pedals.push_back(n);
        };
        for (int g = 0; g < 5; ++g) {
            Node* group = Node::create();
            group->setName("group" + std::to_string(g));
            group->setPosition(Vec2(150.0f * g, 120.0f * g));
            root->addChild(group);
            groups.push_back(group);
            for (int i = 0; i < 5; ++i)
                addPedal(group);
        }
        // Walkers that fall onto a wide floor, a pinned board and an actor.
        PhysicsBody* floorBody = staticBox(3000, 20, 1);
        place(floorBody, Vec2(300, -300))->setName("floor");
        for (int i = 0; i < 4; ++i)
            place(fallingBox(20, 20, 10 + i), Vec2(100.0f + 150 * i, -270))
                ->setName("walker" + std::to_string(i));
        Node* armature = Node::create();
        armature->setName("armature");
        root->addChild(armature);
        Node* bone = Node::create();
        bone->setName("bone");
        armature->addChild(bone);
        PhysicsBody* board = staticBox(40, 10, 20);
        board->setFollowAncestor(armature);
        bone->setPhysicsBody(board);
        PhysicsBody* actorBody = PhysicsBody::createBox(Size(30, 60));
        actorBody->setGravityEnable(false);
        actorBody->getFirstShape()->setTag(21);
        Node* actor = place(actorBody, Vec2(300, 0));
        actor->setName("actor");
        // A lift that carries a walker now and then, and stops.
        Node* lift = place(staticBox(120, 20, 23), Vec2(-400, 0));
        lift->setName("lift");
        place(fallingBox(20, 20, 24), Vec2(-400, 21))->setName("rider");
        Node* beside = Node::create();
        beside->setName("beside");
        scene->addChild(beside);
        place(staticBox(50, 50, 22), Vec2(600, 200), beside)->setName("besideBody");

        ScriptRun out;
        auto pick = [&rnd](std::vector<Node*>& v) {
            return v[static_cast<std::size_t>(rnd.randomInt(0, int(v.size()) - 1))];
        };
        for (int frame = 0; frame < 240; ++frame) {
            root->setPosition(root->getPosition() + Vec2(0.25f, -4.0f));         // the view scrolls
            if (frame % 50 == 49) root->setRotation(root->getRotation() + 0.5f); // and shakes
            actor->setPosition(actor->getPosition() + Vec2(2, 4));
            if ((frame / 20) % 2 == 1) lift->setPosition(lift->getPosition() + Vec2(1.5f, 0.5f));
            const int what = rnd.randomInt(0, 14);
            Node* p = pick(pedals);
            Node* g = pick(groups);
            switch (what) {
            case 0:
                g->setPosition(g->getPosition() + Vec2(rnd.randomInt(-5, 5), rnd.randomInt(-5, 5)));
                break;
            case 1:
                g->setRotation(g->getRotation() + rnd.randomInt(-20, 20));
                break;
            case 2:
                g->setScale(0.8f + 0.1f * rnd.randomInt(0, 4));
                break;
            case 3:
                p->setPosition(p->getPosition() + Vec2(rnd.randomInt(-30, 30), 0));
                break;
            case 4: { // to another group
                p->retain();
                p->removeFromParent();
                g->addChild(p);
                p->release();
                break;
            }
            case 5:
                p->getPhysicsBody()->setEnabled(!p->getPhysicsBody()->isEnabled());
                break;
            case 6: { // static, an actor (dynamic without gravity), and back
                PhysicsBody* b = p->getPhysicsBody();
                if (b->isDynamic()) {
                    b->setDynamic(false);
                } else {
                    b->setGravityEnable(false);
                    b->setDynamic(true);
                }
                break;
            }
            case 7:
                p->getPhysicsBody()->setPositionOffset(Vec2(rnd.randomInt(-10, 10), 0));
                break;
            case 8:
                addPedal(g);
                break;
            case 9:
                if (pedals.size() > 10) {
                    p->removeFromParent();
                    pedals.erase(std::find(pedals.begin(), pedals.end(), p));
                }
                break;
            case 10: // a group and one of its pedals in the same frame
                g->setPosition(g->getPosition() + Vec2(3, -2));
                if (!g->getChildren().empty()) g->getChildren().front()->setRotation(rnd.randomInt(0, 90));
                break;
            case 11: { // moved, taken out and put back in one frame
                p->setPosition(p->getPosition() + Vec2(7, 7));
                Node* parent = p->getParent();
                p->retain();
                p->removeFromParent();
                parent->addChild(p);
                p->release();
                p->setPosition(p->getPosition() + Vec2(-3, 1));
                break;
            }
            case 12:
                p->setContentSize(Size(rnd.randomInt(0, 30), 10));
                p->setAnchorPoint(Vec2(0.5f, 0.5f));
                break;
            case 14: // moved, then turned in the same frame (inside the root, and beside it)
                g->setPosition(g->getPosition() + Vec2(2, 2));
                g->setRotation(g->getRotation() + 5);
                beside->setPosition(beside->getPosition() + Vec2(-2, 1));
                beside->setRotation(beside->getRotation() + 3);
                break;
            case 13:
                armature->setPosition(armature->getPosition() + Vec2(4, 0));
                bone->setPosition(bone->getPosition() + Vec2(0, 3));
                beside->setPosition(beside->getPosition() + Vec2(0, 1));
                break;
            }
            frames(1);
            if (incremental) {
                expectBodiesAtTheirNodes(("frame " + std::to_string(frame)).c_str());
                expectCountsBelow(scene, world->getBodies());
                if (::testing::Test::HasFatalFailure()) return out;
            }
            std::map<std::string, Vec2> at;
            for (PhysicsBody* b : world->getBodies())
                at[b->getNode()->getName()] = b->getPosition();
            out.positions.push_back(std::move(at));
            out.shifted.push_back(world->getLastSyncStats().originShifted);
        }
        out.contacts = seen;
        return out;
    }
};

TEST_F(SyncScriptTest, IncrementalAndFullSyncPutEveryBodyInTheSamePlace) {
    ScriptRun full = run(false);
    ScriptRun incremental = run(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(full.positions.size(), incremental.positions.size());
    for (std::size_t f = 0; f < full.positions.size(); ++f) {
        ASSERT_EQ(full.positions[f].size(), incremental.positions[f].size()) << "frame " << f;
        for (const auto& [name, at] : full.positions[f]) {
            auto it = incremental.positions[f].find(name);
            ASSERT_NE(it, incremental.positions[f].end()) << name;
            ASSERT_NEAR(it->second.x, at.x, 2e-3f) << "frame " << f << " " << name;
            ASSERT_NEAR(it->second.y, at.y, 2e-3f) << "frame " << f << " " << name;
        }
    }
    EXPECT_EQ(full.shifted, incremental.shifted); // the vote decides alike
    // The same contacts in the same frames (within a frame Chipmunk's order of pairs follows its
    // spatial index, which bodies left in place do not rebuild).
    auto key = [](const std::vector<Seen>& v) {
        std::vector<std::tuple<unsigned long long, int, int, int>> out;
        for (const Seen& s : v)
            out.emplace_back(s.frame, int(s.code), std::min(s.tagA, s.tagB), std::max(s.tagA, s.tagB));
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(key(full.contacts), key(incremental.contacts));
    EXPECT_GT(full.contacts.size(), 10u); // the script does make contacts
}

TEST_F(SyncTest, TheOriginMovesWithMostBodiesAsInTheFullSync) {
    // The root scrolls; some of its bodies also move on their own (each its own way), and
    // some bodies lie beside it. The origin follows the scroll only when more than half of
    // the bodies moved by it alone, whichever sync runs.
    struct Case {
        const char* name;
        int stillOnRoot, movingOnRoot, beside;
        bool shifts;
    };
    const Case cases[] = {
        {"most bodies scroll", 6, 1, 2, true},
        {"most bodies lie beside the root", 2, 0, 4, false},
        {"most scrolling bodies also move on their own", 2, 4, 1, false},
        {"just over half scroll alone", 4, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool incremental : {false, true}) {
            TearDown();
            SetUp();
            world->setIncrementalSync(incremental);
            std::vector<Node*> movers;
            for (int i = 0; i < c.stillOnRoot; ++i)
                place(staticBox(20, 20, i), Vec2(50.0f * i, 0));
            for (int i = 0; i < c.movingOnRoot; ++i)
                movers.push_back(place(staticBox(20, 20, 20 + i), Vec2(50.0f * i, 100)));
            Node* beside = Node::create();
            scene->addChild(beside);
            for (int i = 0; i < c.beside; ++i)
                place(staticBox(20, 20, 40 + i), Vec2(50.0f * i, 200), beside);
            frames(2);
            for (int f = 0; f < 3; ++f) {
                root->setPosition(root->getPosition() + Vec2(0, -5));
                for (std::size_t i = 0; i < movers.size(); ++i)
                    movers[i]->setPosition(movers[i]->getPosition() + Vec2(3.0f * (i + 1), 0));
                frames(1);
                EXPECT_EQ(world->getLastSyncStats().originShifted, c.shifts) << incremental;
                expectBodiesAtTheirNodes(c.name);
            }
        }
    }
}

TEST_F(SyncTest, AMovedNodeThatLeavesAndDiesBeforeTheStepIsForgotten) {
    // The world's list of moved nodes must not keep a node that left: it may be gone at the step.
    Node* group = Node::create();
    root->addChild(group);
    place(staticBox(20, 20, 1), Vec2(0, 0), group);
    Node* keeper = place(staticBox(20, 20, 2), Vec2(100, 0));
    frames(1);
    group->setPosition(Vec2(5, 5));
    group->removeFromParent(); // released: it dies with the frame's pool
    vexa::AutoreleasePool::getInstance().clear();
    keeper->setPosition(Vec2(110, 0));
    frames(1);
    EXPECT_NEAR(keeper->getPhysicsBody()->getPosition().x, 110.0f, 1e-4f);
    EXPECT_EQ(world->getBodies().size(), 1u);
    EXPECT_EQ(scene->getPhysicsBodiesBelow(), 1u);
}

} // namespace
