// Bodies and their nodes: where a body is put, which bodies move their nodes, and the body's
// own settings (gravity, velocity, mass, offsets, pinning to an ancestor).
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsShapePolygon.h"

#include "PhysicsTestFixture.h"

#include <cmath>

using namespace physicstest;
using vexa::Node;
using vexa::PhysicsBody;
using vexa::Size;

namespace {

class BodyTest : public PhysicsFixture {
protected:
    /** The starting floor: an edge segment at y = 0 of the node, thickness 8. */
    Node* floorAt(float y, Node* parent = nullptr) {
        PhysicsBody* b =
            PhysicsBody::createEdgeSegment(Vec2(-3000, 0), Vec2(3000, 0), vexa::PhysicsMaterial(0, 0, 1), 8);
        b->setDynamic(false);
        return place(b, Vec2(0, y), parent);
    }
};

TEST_F(BodyTest, DynamicBoxFallsOntoAStaticEdgeAndComesToRest) {
    floorAt(100);
    Node* box = place(fallingBox(40, 40, 1), Vec2(0, 300));
    frames(120);
    // Resting: the edge's top (100 + 4) plus half the box.
    EXPECT_NEAR(box->getPositionY(), 124.0f, 1.0f);
    float y = box->getPositionY();
    frames(30);
    EXPECT_NEAR(box->getPositionY(), y, 0.05f);
    EXPECT_NEAR(box->getPhysicsBody()->getVelocity().y, 0.0f, 1.0f);
    EXPECT_EQ(count(Code::BEGIN), 1);
    EXPECT_EQ(count(Code::SEPARATE), 0);
}

TEST_F(BodyTest, SameInputsGiveTheSameMotion) {
    auto run = [this]() {
        // A fresh director and world each time: the same history from the start.
        TearDown();
        SetUp();
        floorAt(0);
        std::vector<Node*> boxes;
        for (int i = 0; i < 5; ++i) {
            PhysicsBody* b = PhysicsBody::createBox(Size(30, 30), vexa::PhysicsMaterial(1, 0.3f, 0.6f));
            boxes.push_back(place(b, Vec2(i * 17.0f, 60.0f + i * 45.0f)));
            b->getNode()->setRotation(i * 7.0f);
        }
        frames(90);
        std::vector<float> out;
        for (Node* n : boxes) {
            out.push_back(n->getPositionX());
            out.push_back(n->getPositionY());
            out.push_back(n->getRotation());
        }
        return out;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << i;
}

TEST_F(BodyTest, StaticBodyFollowsItsNodeThroughMovingAncestors) {
    struct Case {
        const char* name;
        Vec2 parentPos;
        float parentRotation;
        float parentScaleX;
        Vec2 nodePos;
        float nodeRotation;
        Vec2 anchor;
        Vec2 expectedPos;
        float expectedRotation; // degrees clockwise
    };
    const Case cases[] = {
        {"plain", {100, 50}, 0, 1, {10, 20}, 0, {0, 0}, {110, 70}, 0},
        {"rotated parent", {100, 50}, 90, 1, {10, 0}, 30, {0, 0}, {100, 40}, 120},
        {"mirrored parent", {100, 50}, 0, -1, {10, 0}, 0, {0, 0}, {90, 50}, 0},
        {"anchored node", {0, 0}, 0, 1, {10, 10}, 0, {0.5f, 0.5f}, {10, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->removeAllChildren();
        Node* parent = Node::create();
        parent->setPosition(c.parentPos);
        parent->setRotation(c.parentRotation);
        parent->setScaleX(c.parentScaleX);
        root->addChild(parent);
        PhysicsBody* b = staticBox(10, 10);
        Node* n = place(b, c.nodePos, parent);
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(c.anchor);
        n->setRotation(c.nodeRotation);
        frames(1);
        EXPECT_NEAR(b->getPosition().x, c.expectedPos.x, 1e-3f);
        EXPECT_NEAR(b->getPosition().y, c.expectedPos.y, 1e-3f);
        EXPECT_NEAR(b->getRotation(), c.expectedRotation, 1e-3f);
    }

    // The world root scrolls every frame; the body goes with it, offsets added in world space.
    root->removeAllChildren();
    PhysicsBody* b = staticBox(10, 10);
    b->setPositionOffset(Vec2(0, 5));
    b->setRotationOffset(10);
    Node* n = place(b, Vec2(50, 50));
    for (int i = 1; i <= 5; ++i) {
        root->setPosition(Vec2(0, -7.0f * i));
        frames(1);
        EXPECT_NEAR(b->getPosition().y, 55.0f - 7.0f * i, 1e-4f);
        EXPECT_NEAR(b->getRotation(), 10.0f, 1e-4f); // clockwise, on top of the node's
    }
    // A hidden node keeps its body working.
    n->setVisible(false);
    place(fallingBox(10, 10, 4), n->getPosition() + Vec2(0, 10));
    frames(2);
    EXPECT_EQ(count(Code::BEGIN, 4), 1);
}

TEST_F(BodyTest, SimulatedBodyWritesBackThroughItsParentAndPicksUpCodeMoves) {
    // A falling body under a moved and rotated parent ends on the floor in world space.
    floorAt(0);
    Node* parent = Node::create();
    parent->setPosition(Vec2(200, 100));
    parent->setRotation(90);
    root->addChild(parent);
    PhysicsBody* walker = fallingBox(20, 20, 1);
    Node* n = place(walker, Vec2(0, 0), parent);
    frames(60);
    Vec2 w = n->convertToWorldSpace(n->getAnchorPointInPoints());
    EXPECT_NEAR(w.y, 14.0f, 1.0f);
    EXPECT_NEAR(w.x, 200.0f, 0.5f);
    EXPECT_NEAR(walker->getPosition().x, w.x, 1e-3f);
    EXPECT_NEAR(walker->getPosition().y, w.y, 1e-3f);

    // A walker whose x is moved by code every frame while gravity holds it on the floor.
    n->schedule([n](float dt) { n->setPosition(n->getPosition() + Vec2(0, 30.0f * dt)); }, "walk");
    frames(30);
    w = n->convertToWorldSpace(n->getAnchorPointInPoints());
    EXPECT_NEAR(w.x, 230.0f, 0.5f); // the parent's +y is the world's +x
    EXPECT_NEAR(w.y, 14.0f, 1.0f);
}

TEST_F(BodyTest, ScrollingRootCarriesRestingWalkersAndMovingPlatformsAlong) {
    // Walkers stand on pedals while the view scrolls up and sideways every frame and a carrier
    // moves its platform across: nothing falls off, nothing separates.
    std::vector<Node*> walkers;
    for (int i = 0; i < 4; ++i) {
        place(staticBox(100, 20, 2), Vec2(150.0f * i, 100.0f * i));
        walkers.push_back(place(fallingBox(20, 20, 1), Vec2(150.0f * i, 100.0f * i + 21)));
    }
    PhysicsBody* carried = staticBox(100, 20, 3);
    Node* carrier = place(carried, Vec2(0, -200));
    carrier->runAction(StepMove::create(Vec2(2, 0)));
    Node* rider = place(fallingBox(20, 20, 4), Vec2(0, -179));
    frames(15);
    ASSERT_EQ(count(Code::BEGIN), 5);
    for (int f = 0; f < 60; ++f) {
        root->setPosition(root->getPosition() + Vec2(1.5f, -7.25f));
        frames(1);
        Vec2 expected = carrier->convertToWorldSpace(Vec2::ZERO);
        ASSERT_NEAR(carried->getPosition().x, expected.x, 1e-3f);
        ASSERT_NEAR(carried->getPosition().y, expected.y, 1e-3f);
    }
    EXPECT_EQ(count(Code::SEPARATE), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(walkers[i]->getPositionY(), 100.0f * i + 20.0f, 0.5f);
        EXPECT_NEAR(walkers[i]->getPositionX(), 150.0f * i, 0.5f);
    }
    // The rider is carried by friction, not left behind (the platform moved 150).
    EXPECT_NEAR(rider->getPositionY(), -180.0f, 0.5f);
    EXPECT_NEAR(rider->getPositionX(), carrier->getPositionX(), 25.0f); // it slips while friction picks it up
}

TEST_F(BodyTest, RidersKeepTheirPlaceOnPlatformsThatMoveWithThem) {
    // A walker rests on a pedal while the world's root scrolls. Whatever moves the two
    // together (nothing, the root, a moving node holding both) must not slide the walker; a
    // platform that moves under it by itself carries it.
    enum class Where { BESIDE_ROOT, UNDER_ROOT_FEW, INSIDE_MOVER, CARRIED };
    struct Case {
        const char* name;
        Where where;
    };
    const Case cases[] = {
        {"both beside the scrolling root, which holds most bodies", Where::BESIDE_ROOT},
        {"both under the scrolling root, which holds the fewer bodies", Where::UNDER_ROOT_FEW},
        {"both inside a node that an action moves", Where::INSIDE_MOVER},
        {"the pedal on a child of a moving node, the walker beside it", Where::CARRIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->removeAllChildren();
        root->setPosition(Vec2::ZERO);
        std::vector<Node*> others;
        Node* home = root; // where the pedal and the walker live
        if (c.where == Where::BESIDE_ROOT) {
            Node* beside = Node::create();
            scene->addChild(beside);
            others.push_back(beside);
            home = beside;
        }
        Node* mover = nullptr;
        if (c.where == Where::INSIDE_MOVER || c.where == Where::CARRIED) {
            mover = Node::create();
            root->addChild(mover);
            mover->runAction(StepMove::create(Vec2(2, 0)));
        }
        // The other bodies of the world, on the root or beside it.
        for (int i = 0; i < 6; ++i) {
            Node* n = place(staticBox(20, 20, 10 + i), Vec2(1000.0f + 50 * i, 0));
            if (c.where == Where::UNDER_ROOT_FEW) {
                n->retain();
                n->removeFromParent();
                scene->addChild(n);
                n->release();
                others.push_back(n);
            }
        }
        Node* pedalParent = c.where == Where::INSIDE_MOVER ? mover : home;
        if (c.where == Where::CARRIED) {
            pedalParent = Node::create();
            mover->addChild(pedalParent);
        }
        Node* pedal = place(staticBox(200, 20, 2), Vec2(0, 0), pedalParent);
        Node* walker =
            place(fallingBox(20, 20, 1), Vec2(0, 21), c.where == Where::INSIDE_MOVER ? mover : home);
        frames(15);
        for (int f = 0; f < 60; ++f) {
            root->setPosition(root->getPosition() + Vec2(3.0f, -7.0f));
            frames(1);
        }
        Vec2 onPedal =
            pedal->convertToNodeSpace(walker->convertToWorldSpace(walker->getAnchorPointInPoints()));
        EXPECT_NEAR(onPedal.y, 20.0f, 0.5f);
        // Carried: the pedal moved 150 under it, friction takes it along after a short slip.
        EXPECT_NEAR(onPedal.x, 0.0f, c.where == Where::CARRIED ? 25.0f : 0.5f);
        for (Node* n : others)
            n->removeFromParent();
    }
}

TEST_F(BodyTest, GravityOffBodyKeepsItsVelocityWithoutMovingUntilGravityReturns) {
    PhysicsBody* b = fallingBox(20, 20, 1);
    b->setGravityEnable(false);
    Node* n = place(b, Vec2(0, 500));
    b->setVelocity(Vec2(90, 0));
    frames(10);
    EXPECT_EQ(n->getPosition(), Vec2(0, 500));
    EXPECT_EQ(b->getVelocity(), Vec2(90, 0));
    EXPECT_FALSE(b->isSimulated());
    b->setGravityEnable(true);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 90.0f, 4.0f);
    EXPECT_LT(n->getPositionY(), 450.0f);
    // Turning gravity off again freezes it where it is; the player's start-state exit.
    b->setGravityEnable(false);
    b->resetForces();
    b->setMoment(0);
    b->setVelocity(Vec2::ZERO);
    b->setAngularVelocity(0);
    Vec2 p = n->getPosition();
    frames(10);
    EXPECT_EQ(n->getPosition(), p);
}

TEST_F(BodyTest, ZeroMassAndMomentStillSimulate) {
    floorAt(0);
    // The player's outline has a zero material; the player stands on the start floor.
    const Vec2 outline[4] = {{30, 0}, {25, 90}, {-25, 90}, {-30, 0}};
    PhysicsBody* player = PhysicsBody::createPolygon(outline, 4, vexa::PhysicsMaterial(0, 0, 0));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getMass(), 0.0f);
    player->setRotationEnable(true);
    player->setMoment(0);
    Node* n = place(player, Vec2(0, 60));
    frames(90);
    EXPECT_TRUE(std::isfinite(n->getPositionY()));
    EXPECT_NEAR(n->getPositionY(), 4.0f, 1.5f); // the outline's bottom on the floor's top
    player->setMass(0);
    frames(5);
    EXPECT_TRUE(std::isfinite(n->getPositionY()));

    // Mass comes from density x area of the solid shapes; a mass set by hand wins.
    PhysicsBody* box = PhysicsBody::createBox(Size(10, 20), vexa::PhysicsMaterial(2, 0, 0));
    EXPECT_NEAR(box->getMass(), 400.0f, 1e-3f);
    auto* sensor = vexa::PhysicsShapeBox::create(Size(400, 650));
    sensor->setSensor(true);
    box->addShape(sensor);
    EXPECT_NEAR(box->getMass(), 400.0f, 1e-3f);
    box->setMass(50000);
    EXPECT_EQ(box->getMass(), 50000.0f);
    EXPECT_GT(box->getMoment(), 0.0f);
}

TEST_F(BodyTest, BodyPinnedToAnArmatureIgnoresTheBoneButFollowsTheArmature) {
    Node* armature = Node::create();
    armature->setPosition(Vec2(100, 100));
    root->addChild(armature);
    Node* bone = Node::create();
    bone->setPosition(Vec2(10, 0));
    armature->addChild(bone);
    PhysicsBody* board = staticBox(40, 10);
    board->setFollowAncestor(armature);
    bone->setPhysicsBody(board); // placed at the bone when it joins
    frames(1);
    EXPECT_NEAR(board->getPosition().x, 110.0f, 1e-4f);

    bone->setPosition(Vec2(30, 5)); // the animation moves the bone
    frames(1);
    EXPECT_NEAR(board->getPosition().x, 110.0f, 1e-4f);
    EXPECT_NEAR(board->getPosition().y, 100.0f, 1e-4f);

    armature->setPosition(Vec2(150, 100)); // the armature itself moves
    root->setPosition(Vec2(0, -20));       // and the world scrolls
    frames(1);
    EXPECT_NEAR(board->getPosition().x, 160.0f, 1e-4f);
    EXPECT_NEAR(board->getPosition().y, 80.0f, 1e-4f);

    // The owner adds the bone's motion itself through the offset.
    board->setPositionOffset(Vec2(20, 5));
    frames(1);
    EXPECT_NEAR(board->getPosition().x, 180.0f, 1e-4f);
    EXPECT_NEAR(board->getPosition().y, 85.0f, 1e-4f);

    // Leaving and joining again keeps the placement taken the first time.
    bone->retain();
    bone->removeFromParent();
    bone->setPosition(Vec2(-50, -50));
    armature->addChild(bone);
    bone->release();
    frames(1);
    EXPECT_NEAR(board->getPosition().x, 180.0f, 1e-4f);

    // Not pinned: the body follows the bone.
    board->setFollowAncestor(nullptr);
    frames(1);
    EXPECT_NEAR(board->getPosition().x, 150.0f - 50.0f + 20.0f, 1e-4f);
}

TEST_F(BodyTest, DisabledBodiesAndShapesOffTheBodyTakeNoPart) {
    PhysicsBody* b = staticBox(20, 20, 1);
    Node* n = place(b, Vec2(0, 0));
    EXPECT_EQ(b->getWorld(), world);
    ASSERT_EQ(world->getBodies().size(), 1u);
    b->setEnabled(false);
    EXPECT_TRUE(world->getBodies().empty());
    EXPECT_EQ(b->getWorld(), world);
    b->setEnabled(true);
    n->removeFromParent();
    EXPECT_EQ(b->getWorld(), nullptr);
    EXPECT_TRUE(world->getBodies().empty());

    // Bad shapes are refused.
    EXPECT_EQ(vexa::PhysicsShapeBox::create(Size(0, 10)), nullptr);
    EXPECT_EQ(vexa::PhysicsShapeBox::create(Size(NAN, 10)), nullptr);
    const Vec2 two[2] = {{0, 0}, {1, 1}};
    EXPECT_EQ(vexa::PhysicsShapePolygon::create(two, 2), nullptr);
    EXPECT_EQ(vexa::PhysicsShapePolygon::create(nullptr, 4), nullptr);
    EXPECT_EQ(vexa::PhysicsShapeEdgeSegment::create(Vec2(0, 0), Vec2(1, 0),
                                                    vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, -1),
              nullptr);
    // A shape belongs to one body.
    PhysicsBody* other = PhysicsBody::create();
    EXPECT_EQ(other->addShape(b->getFirstShape()), nullptr);
    EXPECT_EQ(other->addShape(nullptr), nullptr);
}

} // namespace

namespace {

// Twice the signed area of an outline (positive counter-clockwise).
float twiceArea(const std::vector<Vec2>& v) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < v.size(); ++i)
        sum += v[i].x * v[(i + 1) % v.size()].y - v[i].y * v[(i + 1) % v.size()].x;
    return sum;
}

// True when every turn of the outline is to the left (convex and counter-clockwise).
bool convexCounterClockwise(const std::vector<Vec2>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Vec2 a = v[(i + 1) % v.size()] - v[i];
        const Vec2 b = v[(i + 2) % v.size()] - v[(i + 1) % v.size()];
        if (a.x * b.y - a.y * b.x < -1e-3f) return false;
    }
    return true;
}

TEST_F(BodyTest, AConcaveOutlineBecomesConvexPiecesThatCoverItAndNotItsHull) {
    // An L of area 100 x 40 + 40 x 60 = 6400; its hull would also cover the notch at (70, 70).
    const std::vector<Vec2> ell = {{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}};
    std::vector<Vec2> reversed(ell.rbegin(), ell.rend());
    std::vector<Vec2> closedAndRepeated = ell;
    closedAndRepeated.insert(closedAndRepeated.begin() + 2, ell[2]);
    closedAndRepeated.push_back(ell.front());
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
        std::size_t pieces;
        float area;
    } cases[] = {
        {"a convex outline is one piece", {{0, 0}, {60, 0}, {60, 20}, {0, 20}}, 1, 1200},
        {"a concave outline", ell, 2, 6400},
        {"the same the other way round", reversed, 2, 6400},
        {"with a repeated point and the first point again at the end", closedAndRepeated, 2, 6400},
    };
    for (const Case& c : cases) {
        const auto pieces =
            vexa::PhysicsShapePolygon::splitConvex(c.outline.data(), static_cast<int>(c.outline.size()));
        ASSERT_EQ(pieces.size(), c.pieces) << c.what;
        float area = 0.0f;
        for (const auto& p : pieces) {
            EXPECT_TRUE(convexCounterClockwise(p)) << c.what;
            area += twiceArea(p) / 2.0f;
        }
        EXPECT_NEAR(area, c.area, 1.0f) << c.what;
    }

    // On a body: the notch is empty, both arms are solid, every piece keeps material and offset.
    PhysicsBody* b = PhysicsBody::create();
    b->setDynamic(false);
    const auto shapes = vexa::PhysicsShapePolygon::createConvexPieces(
        ell.data(), static_cast<int>(ell.size()), vexa::PhysicsMaterial(0, 0, 1), Vec2(-50, -50));
    ASSERT_EQ(shapes.size(), 2u);
    for (vexa::PhysicsShapePolygon* s : shapes) {
        EXPECT_EQ(s->getOffset(), Vec2(-50, -50));
        EXPECT_EQ(s->getFriction(), 1.0f);
        b->addShape(s);
    }
    place(b, Vec2(300, 300));
    frames(1);
    auto hits = [this](const Vec2& at) {
        return world->getShapesInRect(vexa::Rect(at.x - 1, at.y - 1, 2, 2)).size();
    };
    EXPECT_EQ(hits(Vec2(300 + 20, 300 + 20)), 0u) << "the notch (70, 70) of the L";
    EXPECT_GE(hits(Vec2(250 + 90, 250 + 20)), 1u) << "the foot of the L";
    EXPECT_GE(hits(Vec2(250 + 20, 250 + 90)), 1u) << "the top of the L";

    // Input a polygon refuses gives no piece.
    const Vec2 line[3] = {{0, 0}, {10, 10}, {20, 20}};
    const Vec2 bad[3] = {{0, 0}, {NAN, 10}, {20, 0}};
    EXPECT_TRUE(vexa::PhysicsShapePolygon::splitConvex(line, 3).empty());
    EXPECT_TRUE(vexa::PhysicsShapePolygon::splitConvex(bad, 3).empty());
    EXPECT_TRUE(vexa::PhysicsShapePolygon::createConvexPieces(nullptr, 4).empty());
}

} // namespace
