/*
 * Exercises a chute block made of two sensor boxes: when the player is offered a ride and let go,
 * where the ride's values come from, and where the boxes lie once the chute is turned. The chute
 * sends event 2010 to ask a rider in, and event 2011 once an accepted rider has left its last box.
 * The helpers place a chute, then drive a rider across it frame by frame and note where events
 * arrive. Configuration is shared through the CBlockConData singleton, so it is set before the
 * chute that should use it is placed.
 */
#include "game/map/terrain/CBlock_slideway.h"

#include "game/app/CBlockConData.h"
#include "game/map/CBlockGroup.h"
#include "tests/game/map/terrain/TerrainFixture.h"

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

using namespace terraintest;

namespace {

// The chute of the fixture centred on (324, 500): piece 1 spans x 154-214, y 440-560; piece 2
// (turned) x 264-384, y 330-390.
class SlidewayTest : public TerrainFixture {
protected:
    // A null result is only recorded here, because a fatal gtest assertion needs a function
    // returning void. Callers therefore assert on the pointer before using it.
    CBlock_slideway* placeChute(const std::string& keyword = "slideway", const std::string& params = "") {
        auto* s = place<CBlock_slideway>({chuteNode(Vec2(324, 500), keyword, params)});
        EXPECT_NE(s, nullptr);
        return s;
    }
    /** The events a rider gets going right along y = 420 from x = 100 (touching piece 1 from
     *  x 125, both from 235 to 244, piece 2 alone up to 414), one line per event: the x where it
     *  came and the code. */
    std::vector<std::pair<int, int>> rideAcross(CBlock_slideway* chute, bool accept, GAME_OBJECT_TYPE type,
                                                int* mostContacts) {
        // The height 420 lies between the top of piece 2 at 390 and the bottom of piece 1 at 440,
        // so one straight ride touches both. Only 2010 can be accepted; 2011 gets false either
        // way.
        Rider* r = ride(
            {100, 420}, {5, 0}, 0,
            [accept](const USER_EVENTDATA& e) { return accept && e.getEventCodeInt() == 2010; }, type);
        std::vector<std::pair<int, int>> seen;
        *mostContacts = 0;
        // 72 frames of 5 carry the rider from 100 to 460, well past the last touch at 414, so the
        // check for isInside below runs after the contacts have ended.
        for (int frame = 0; frame < 72; ++frame) {
            // Remembering the count before the step pairs each new event with the x of the frame
            // that brought it.
            const std::size_t before = r->events.size();
            step();
            for (std::size_t i = before; i < r->events.size(); ++i) {
                seen.emplace_back(static_cast<int>(r->getRenderNode()->getPositionX()),
                                  r->events[i].getEventCodeInt());
                EXPECT_EQ(r->events[i].getEventData().asPointer(), static_cast<void*>(chute));
            }
            *mostContacts = std::max(*mostContacts, chute->getContactCount(r));
        }
        EXPECT_FALSE(chute->isInside(r));
        dismiss(r);
        return seen;
    }
};

} // namespace

TEST_F(SlidewayTest, APlayerEntersOnceAndLeavesOnceHoweverManyPiecesItTouches) {
    CBlock_slideway* chute = placeChute();
    ASSERT_NE(chute, nullptr);
    int most = 0;
    // Accepted at 125, the rider has one contact; piece 2 raises that to two near 235 without a
    // second event. Letting go of piece 1 leaves one, so 2011 waits until piece 2 ends near 415.
    // The tolerance of 5 is one frame of travel.
    auto seen = rideAcross(chute, true, OT_PLAYER, &most);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, 2010);
    EXPECT_NEAR(seen[0].first, 125, 5); // first touch of piece 1
    EXPECT_EQ(seen[1].second, 2011);
    EXPECT_NEAR(seen[1].first, 415, 5); // piece 2 let go
    EXPECT_EQ(most, 2);
    EXPECT_EQ(preSolves, 0) << "the chute never collides";

    // Refused: not inside, so the next piece asks again and nothing ends.
    seen = rideAcross(chute, false, OT_PLAYER, &most);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, 2010);
    EXPECT_EQ(seen[1].second, 2010);
    EXPECT_NEAR(seen[1].first, 235, 5);
    // A refused touch is not counted as a contact, even while the rider overlaps both pieces.
    EXPECT_EQ(most, 0);

    // Anything but the player is not told.
    EXPECT_TRUE(rideAcross(chute, true, OT_MONSTER, &most).empty());
}

TEST_F(SlidewayTest, ItsRideComesFromTheLayoutTheConfigurationOrItsDefaultsAndTurnsBackForSlideway2) {
    const ValueMap config{{"blockSlideWayConfig", Value(ValueMap{{"slideWayRotateSpeed", Value(180.0f)},
                                                                 {"slideWayOutSprintSpeed", Value(900.0f)},
                                                                 {"slideWayOutSprintTime", Value(0.6f)}})}};
    // Each value falls back by itself: in the third case the layout gives 90 and 0.25, while the
    // speed of 900 still comes from the configuration.
    struct Case {
        const char* what;
        bool configured;
        const char* keyword;
        const char* params;
        const char* groupParams; // null: not in a group
        float rotate, speed, time;
        bool reversed;
    } cases[] = {
        {"no values anywhere: the defaults", false, "slideway", "", nullptr, 145, 500, 0.5f, false},
        {"the configuration's", true, "slideway", "", nullptr, 180, 900, 0.6f, false},
        {"the layout's", true, "slideway", "p-slideWayRotateSpeed:90,slideWayOutSprintTime:0.25", nullptr, 90,
         900, 0.25f, false},
        {"slideway2 turns the other way", true, "slideway2", "", nullptr, -180, 900, 0.6f, true},
        {"and keeps doing so in a group", true, "slideway2", "p-slideWayRotateSpeed:90",
         "p-slideWayRotateSpeed:200", -200, 900, 0.6f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBlockConData::getInstance()->initWithValueMap(c.configured ? config : ValueMap{});
        useWorld(false);
        CBlock_slideway* chute = nullptr;
        // In a group, the group's value beats the chute's own: 200 replaces 90, and slideway2 then
        // negates it to -200. The chute is built by the group, so it has to be fetched from the
        // inside blocks.
        if (c.groupParams) {
            vexa::Node* group = blockNode("blockContainer", c.groupParams);
            group->addChild(chuteNode(Vec2(324, 500), c.keyword, c.params));
            auto* g = place<CBlockGroup>({group});
            ASSERT_NE(g, nullptr);
            ASSERT_EQ(g->getInsideBlocks().size(), 1u);
            chute = dynamic_cast<CBlock_slideway*>(g->getInsideBlocks()[0]);
        } else {
            chute = placeChute(c.keyword, c.params);
        }
        ASSERT_NE(chute, nullptr);
        EXPECT_FLOAT_EQ(chute->getRotateSpeed(), c.rotate);
        EXPECT_FLOAT_EQ(chute->getOutSprintSpeed(), c.speed);
        EXPECT_FLOAT_EQ(chute->getOutSprintTime(), c.time);
        EXPECT_EQ(chute->isReversed(), c.reversed);
    }
}

// A clockwise quarter turn takes piece 1 from the left of the centre to above it, spanning x
// 264-384 and y 610-670. Piece 2 goes from below to the left, and its own 90 degrees plus the
// chute's make it upright again, y 440-560.
TEST_F(SlidewayTest, ThePiecesLieWhereTheyAreDrawnAlsoInATurnedChute) {
    vexa::Node* n = chuteNode(Vec2(324, 500));
    n->setRotation(90.0f); // a quarter turn clockwise: piece 1 comes to lie 140 above the centre
    auto* chute = place<CBlock_slideway>({n});
    ASSERT_NE(chute, nullptr);
    EXPECT_EQ(chute->getPhyBody()->getShapes().size(), 2u);
    step();
    vexa::PhysicsWorld* physics = scene->getPhysicsWorld();
    // Returns the tag of every shape near the point, so comparing with a one-element list also
    // shows that no other shape lies there.
    auto tagsAt = [physics](float x, float y) {
        std::vector<int> tags;
        for (vexa::PhysicsShape* s : physics->getShapesInRect(vexa::Rect(x - 1, y - 1, 2, 2)))
            tags.push_back(s->getTag());
        return tags;
    };
    EXPECT_EQ(tagsAt(324, 640), std::vector<int>{CBlock_slideway::kFirstPieceTag});
    EXPECT_EQ(tagsAt(324 + 50, 640), std::vector<int>{CBlock_slideway::kFirstPieceTag}) << "lying across";
    EXPECT_TRUE(tagsAt(324, 640 + 50).empty());
    EXPECT_TRUE(tagsAt(464, 500).empty()) << "where a second turn would put it";
    // Piece 2, turned by itself and by the chute, stands upright 140 to the left.
    EXPECT_EQ(tagsAt(184, 500 + 50), std::vector<int>{0});
    EXPECT_EQ(chute->getPhyBody()->getShapes()[0]->getTag(), CBlock_slideway::kFirstPieceTag);
}

// The name must match in full and in case, so a second digit or a trailing space rules it out.
// That leaves ten usable names, phySize0 to phySize9.
TEST(SlidewayPieces, OnlyPhySizeAndOneDigitNameAPiece) {
    for (const char* yes : {"phySize0", "phySize1", "phySize9"})
        EXPECT_TRUE(CBlock_slideway::isChutePieceName(yes)) << yes;
    for (const char* no : {"phySize", "phySize10", "phySizeA", "PhySize1", "xphySize1", "phySize1 "})
        EXPECT_FALSE(CBlock_slideway::isChutePieceName(no)) << no;
}
