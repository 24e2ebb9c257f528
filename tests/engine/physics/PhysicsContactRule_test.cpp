// The contact rule over every pair of the game's body owners: which pairs get callbacks and
// which collide, on one layer, on two layers and while the player changes layers. Each pair
// meets in its own cell of one world: owner X on a static body, owner Y on a box that falls
// onto it; a pair collides when the box stays on X.
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"

#include "PhysicsTestFixture.h"

#include <map>
#include <string>

using namespace physicstest;
using vexa::Node;
using vexa::PhysicsBody;
using vexa::PhysicsContact;
using vexa::PhysicsShape;

namespace {

// Checks one contact rule from three sides. A table of owner rows feeds both expected(), which
// computes the outcome from masks and groups alone, and makeShape(), which puts the same masks on
// real shapes. The matrix test builds a cell for each ordered pair and layer arrangement, steps
// the world once for all of them, then compares what happened with expected(). A second test pins
// expected() to hand-written outcomes without a world, so a mistake in it can't hide behind the
// matrix. The last changes masks and groups on live bodies.
constexpr unsigned int ALL = PhysicsShape::ALL_BITS;

enum class Kind { BOX, EDGE, CIRCLE };
// Where a row's group number comes from: LAYER gives 1 or 2, NONE gives 0, and PLAYER acts as
// LAYER except during a layer change, when it gives -1.
enum class GroupOf { LAYER, NONE, PLAYER };

struct OwnerRow {
    // Also the lookup key of the oracle test, which compares whole strings: renaming a row means
    // renaming it in the pairs there too.
    const char* name;
    unsigned int category, collision, contactTest;
    bool sensor;
    GroupOf group;
    Kind kind;
};

// The bodies of the game (category / collision / contact test).
const OwnerRow kOwners[] = {
    {"player", 2, ALL, 5, false, GroupOf::PLAYER, Kind::BOX},
    {"block (coin, cloud, slideway, item...)", 1, 0, 2, false, GroupOf::LAYER, Kind::BOX},
    {"floor", 1, ALL, 2, false, GroupOf::NONE, Kind::EDGE},
    {"once pedal / thorn", 1, ALL, 2, false, GroupOf::LAYER, Kind::BOX},
    {"shake board", 1, 6, 6, false, GroupOf::LAYER, Kind::BOX},
    {"spring", 1, ALL & ~4u, 2, false, GroupOf::LAYER, Kind::BOX},
    {"pedal top", 1, 6, 6, false, GroupOf::LAYER, Kind::BOX},
    {"pedal edge", 1, 0, 4, false, GroupOf::LAYER, Kind::BOX},
    {"rock / boss bullet", 1, 0, 2, false, GroupOf::LAYER, Kind::BOX},
    {"rock trigger, current layer", 1, 0, 6, false, GroupOf::LAYER, Kind::BOX},
    {"rock trigger, other layer", 1, 0, 4, false, GroupOf::LAYER, Kind::BOX},
    {"walker / bomb body", 4, ALL, 11, false, GroupOf::LAYER, Kind::BOX},
    {"bomb / cabrite sensor", 4, 0, 2, true, GroupOf::LAYER, Kind::BOX},
    {"cabrite / fly", 4, 11, 11, false, GroupOf::LAYER, Kind::BOX},
    {"glow-worm", 4, 0, 2, false, GroupOf::LAYER, Kind::BOX},
    {"boss", 4, 8, 10, false, GroupOf::LAYER, Kind::BOX},
    {"all-purpose circle", 8, 4, 6, false, GroupOf::PLAYER, Kind::CIRCLE},
};
// Taken from the table, so a new row joins the matrix by itself: 17 rows make 3 * 17 * 17 = 867
// cells.
constexpr int kOwnerCount = static_cast<int>(sizeof(kOwners) / sizeof(kOwners[0]));

enum class Layers { SAME, DIFFERENT, PLAYER_CHANGING };

// The order of the checks matters. NONE comes first, so the floor keeps 0 even as the second owner
// of a DIFFERENT pair. While the player changes layers, PLAYER rows get -1 on either side, so two
// of them still share a group, while a LAYER row stays at 1 and no longer matches them.
int groupFor(const OwnerRow& o, Layers layers, bool second) {
    if (o.group == GroupOf::NONE) return 0; // the starting floor never gets a layer
    if (layers == Layers::PLAYER_CHANGING && o.group == GroupOf::PLAYER) return -1;
    if (layers == Layers::DIFFERENT && second) return 2;
    return 1;
}

struct Outcome {
    bool callbacks;
    bool collide;
};

// The rule as the game states it, for the whole matrix.
Outcome expected(const OwnerRow& x, int gx, const OwnerRow& y, int gy) {
    // Group 0 matches every group; otherwise the two must be equal. So 1 with 2 and -1 with 1 are
    // cut off whatever the masks say, while -1 with -1 goes on to the masks.
    if (gx != 0 && gy != 0 && gx != gy) return {false, false};
    // Both sides must ask for it. Player and walker: 2 & 11 = 2 and 5 & 4 = 4, so callbacks come.
    // Walker and spring: 4 & 2 = 0, so none do.
    bool callbacks = (x.category & y.contactTest) && (x.contactTest & y.category);
    // Independent of the callbacks: cabrite and floor collide (4 & ALL, 1 & 11 = 1) though 4 & 2 =
    // 0 keeps them silent. One zero mask or one sensor is enough to let the pair pass through.
    bool collide = !x.sensor && !y.sensor && (x.category & y.collision) && (y.category & x.collision);
    return {callbacks, collide};
}

PhysicsShape* makeShape(const OwnerRow& o) {
    PhysicsShape* s = nullptr;
    // A new Kind needs its case here, since s is used right after the switch, and its half height
    // in the placement sums of the matrix test.
    switch (o.kind) {
    case Kind::BOX:
        s = vexa::PhysicsShapeBox::create(vexa::Size(60, 10));
        break;
    case Kind::EDGE:
        s = vexa::PhysicsShapeEdgeSegment::create(Vec2(-30, 0), Vec2(30, 0),
                                                  vexa::PHYSICSSHAPE_MATERIAL_DEFAULT, 8);
        break;
    case Kind::CIRCLE:
        s = vexa::PhysicsShapeCircle::create(10);
        break;
    }
    s->setCategoryBitmask(o.category);
    s->setCollisionBitmask(o.collision);
    s->setContactTestBitmask(o.contactTest);
    s->setSensor(o.sensor);
    return s;
}

class ContactRuleTest : public PhysicsFixture {};

TEST_F(ContactRuleTest, EveryPairOfOwnersFollowsTheRuleOnEveryLayerArrangement) {
    struct Cell {
        int x, y;
        Layers layers;
        Node* faller;
        float startY;
    };
    std::vector<Cell> cells;
    std::map<int, int> begins; // cell -> begin callbacks
    onBegin = [&begins](PhysicsContact& c) {
        // Tags 2i and 2i + 1 both halve to i, so the cell is found whichever of its shapes is A:
        // 14 and 15 both give cell 7.
        ++begins[c.getShapeA()->getTag() / 2];
        return true;
    };
    int index = 0;
    for (Layers layers : {Layers::SAME, Layers::DIFFERENT, Layers::PLAYER_CHANGING}) {
        for (int x = 0; x < kOwnerCount; ++x) {
            for (int y = 0; y < kOwnerCount; ++y, ++index) {
                // Forty cells to a row; index 85 lands in column 5, row 2, at (750, 400). The
                // spacing keeps 60-wide shapes and a fall of about 58 inside their own cell.
                Vec2 at(static_cast<float>(index % 40) * 150.0f, static_cast<float>(index / 40) * 200.0f);
                PhysicsBody* fixed = PhysicsBody::create();
                fixed->setDynamic(false);
                PhysicsShape* sx = fixed->addShape(makeShape(kOwners[x]));
                sx->setTag(index * 2);
                fixed->setGroup(groupFor(kOwners[x], layers, false));
                place(fixed, at);
                PhysicsBody* falling = PhysicsBody::create();
                // Without rotation a box can't tip off the circle, which would look like a missing
                // collision.
                falling->setRotationEnable(false);
                PhysicsShape* sy = falling->addShape(makeShape(kOwners[y]));
                sy->setTag(index * 2 + 1);
                falling->setGroup(groupFor(kOwners[y], layers, true));
                // Resting on X, overlapping it by one unit.
                float top =
                    kOwners[x].kind == Kind::CIRCLE ? 10.0f : (kOwners[x].kind == Kind::EDGE ? 4.0f : 5.0f);
                float half =
                    kOwners[y].kind == Kind::CIRCLE ? 10.0f : (kOwners[y].kind == Kind::EDGE ? 4.0f : 5.0f);
                // A box over a circle starts 10 + 5 - 1 = 14 above it. Starting in overlap means
                // even pairs that pass through do touch.
                Node* n = place(falling, at + Vec2(0, top + half - 1.0f));
                cells.push_back({x, y, layers, n, n->getPositionY()});
            }
        }
    }
    frames(15);

    int checked = 0;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const Cell& c = cells[i];
        const OwnerRow& x = kOwners[c.x];
        const OwnerRow& y = kOwners[c.y];
        // The side flags must match those used when building the cell, or the wrong groups are
        // compared.
        Outcome want = expected(x, groupFor(x, c.layers, false), y, groupFor(y, c.layers, true));
        bool gotCallbacks = begins[i] > 0;
        bool gotCollision = c.startY - c.faller->getPositionY() < 10.0f; // free fall drops ~58
        SCOPED_TRACE(std::string(x.name) + " / " + y.name + " layers " +
                     std::to_string(static_cast<int>(c.layers)));
        EXPECT_EQ(gotCallbacks, want.callbacks);
        EXPECT_EQ(gotCollision, want.collide);
        if (want.callbacks) {
            // One touch gives one begin, whether the box rests on X or drops out of it.
            EXPECT_EQ(begins[i], 1);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 3 * kOwnerCount * kOwnerCount);
}

TEST(ContactRuleOracle, NotablePairsOfTheGame) {
    // The cases the game relies on, written out, so that the matrix above is anchored.
    auto row = [](const char* name) -> const OwnerRow& {
        for (const OwnerRow& o : kOwners)
            if (std::string(o.name) == name) return o;
        // An unknown name fails the test; the first row is returned only because a reference is
        // needed.
        ADD_FAILURE() << name;
        return kOwners[0];
    };
    struct Pair {
        const char* x;
        int gx;
        const char* y;
        int gy;
        bool callbacks, collide;
    };
    const Pair pairs[] = {
        {"player", 1, "pedal top", 1, true, true},
        {"player", 1, "pedal edge", 1, false, false}, // edges notice monsters only
        {"walker / bomb body", 1, "pedal edge", 1, true, false},
        {"walker / bomb body", 1, "pedal top", 1, true, true},
        {"player", 1, "block (coin, cloud, slideway, item...)", 1, true, false},
        {"player", 1, "walker / bomb body", 1, true, true}, // the monster's begin refuses it
        {"all-purpose circle", 1, "walker / bomb body", 1, true, true},
        {"all-purpose circle", 1, "pedal top", 1, false, false},
        {"all-purpose circle", 1, "boss", 1, true, true},
        {"player", 1, "boss", 1, true, false},
        {"walker / bomb body", 1, "spring", 1, false, false}, // monsters pass springs
        {"player", 1, "spring", 1, true, true},
        {"cabrite / fly", 1, "floor", 0, false, true}, // collides without callbacks
        {"player", 2, "floor", 0, true, true},         // the floor has no layer
        {"player", -1, "floor", 0, true, true},
        {"player", -1, "pedal top", 1, false, false}, // changing layers
        {"player", 1, "pedal top", 2, false, false},  // another layer
        {"bomb / cabrite sensor", 1, "player", 1, true, false},
        {"glow-worm", 1, "player", 1, true, false},
        {"rock trigger, current layer", 1, "walker / bomb body", 1, true, false},
        {"rock trigger, other layer", 1, "player", 1, false, false},
        {"block (coin, cloud, slideway, item...)", 1, "pedal top", 1, false, false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.x) + " / " + p.y);
        Outcome o = expected(row(p.x), p.gx, row(p.y), p.gy);
        EXPECT_EQ(o.callbacks, p.callbacks);
        EXPECT_EQ(o.collide, p.collide);
    }
}

TEST_F(ContactRuleTest, MaskAndGroupChangesApplyToTheNextTouch) {
    // The rock trigger widens its contact-test mask when its layer becomes current.
    PhysicsBody* trigger = staticBox(100, 100, 3);
    trigger->setCategoryBitmask(1);
    trigger->setCollisionBitmask(0);
    // The player's category 2 isn't in 4, so this first overlap must stay silent.
    trigger->setContactTestBitmask(4);
    trigger->setGroup(1);
    place(trigger, Vec2(0, 0));
    PhysicsBody* player = fallingBox(20, 20, 1);
    player->setGravityEnable(false);
    player->setCategoryBitmask(2);
    player->setContactTestBitmask(5);
    player->setGroup(1);
    Node* playerNode = place(player, Vec2(0, 0));
    frames(2);
    EXPECT_EQ(count(Code::BEGIN), 0);
    // Clear of the trigger, whose half width plus the player's is 60. The mask is widened while
    // they are apart, so the return counts as a new touch.
    playerNode->setPositionX(300);
    frames(2);
    trigger->setContactTestBitmask(6);
    playerNode->setPositionX(0);
    frames(2);
    EXPECT_EQ(count(Code::BEGIN), 1);

    // A layer change: group -1 keeps the current contact but meets nothing new.
    player->setGroup(-1);
    frames(2);
    EXPECT_EQ(count(Code::SEPARATE), 0);
    playerNode->setPositionX(300);
    frames(1);
    EXPECT_EQ(count(Code::SEPARATE), 1);
    // Back in overlap, but -1 against 1 is filtered, so the count stays at 1.
    playerNode->setPositionX(0);
    frames(2);
    EXPECT_EQ(count(Code::BEGIN), 1);
    player->setGroup(1);
    // With the group restored, the player leaves and returns to make a fresh touch, which brings
    // the second begin.
    playerNode->setPositionX(300);
    frames(1);
    playerNode->setPositionX(0);
    frames(1);
    EXPECT_EQ(count(Code::BEGIN), 2);
}

} // namespace
