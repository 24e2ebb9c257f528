// The climb model of the content checker: the arcs of role 1 (jump 280 at 700, double jump 220
// at 650, tilt speed 300, fall from 200 px/s adding 1500 px/s^2), ledge by ledge.

#include "tools/contentcheck/ClimbModel.h"

#include <gtest/gtest.h>

using contentcheck::ClimbFigures;
using contentcheck::ClimbLedge;
using contentcheck::ClimbModel;

namespace {

ClimbFigures role1(bool twoJump = true) {
    ClimbFigures f;
    f.jumpHeight = 280;
    f.jumpSpeed = 700;
    f.twoJumpHeight = 220;
    f.twoJumpSpeed = 650;
    f.xSpeed = 300;
    f.downStartSpeed = -200;
    f.downAddSpeed = -1500;
    f.twoJump = twoJump;
    return f;
}

ClimbLedge ledge(float centre, float top, int layer = 1, int door = 0, const char* name = "") {
    ClimbLedge l;
    l.left = centre - 90;
    l.right = centre + 90;
    l.top = top;
    l.layer = layer;
    l.doorStep = door;
    l.name = name;
    return l;
}

} // namespace

TEST(ClimbModel, TheArcReachesWhatTheJumpsClimbAndTheTiltCrosses) {
    const ClimbModel model(role1());
    // The eased rise of 280 px at 700 px/s with its 0.1 s hover tops out after about 0.3 s.
    EXPECT_NEAR(model.riseTime(), 0.295f, 0.01f);
    EXPECT_NEAR(model.fallTime(300.0f), 0.511f, 0.01f);
    // A landing after the longest fall sinks by up to one frame of it (about 46 px).
    EXPECT_GT(model.landingSink(), 30.0f);
    EXPECT_LT(model.landingSink(), 60.0f);
    const float climb = model.fullRise() - model.landingSink() - ClimbModel::kClearance;
    const struct {
        float dx, dy;
        bool reached;
    } cases[] = {
        {0, 200, true},          // straight up, one jump
        {0, climb - 1, true},    // the most both jumps climb
        {0, climb + 1, false},   // one pixel more
        {400, 200, true},        // across the screen on the way up
        {600, climb - 1, false}, // high and far: no time left to cross
        {300, -400, true},       // down onto a ledge below
    };
    const ClimbLedge from = ledge(100, 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(model.reaches(from, ledge(100 + c.dx, 1000 + c.dy)), c.reached);
    }
    // Without the double jump only the first jump climbs.
    const ClimbModel single(role1(false));
    EXPECT_TRUE(single.reaches(from, ledge(100, 1200)));
    EXPECT_FALSE(single.reaches(from, ledge(100, 1300)));
}

TEST(ClimbModel, TheClimbNamesTheFirstLedgeTooHighAndFollowsLayerDoors) {
    const ClimbModel model(role1());
    const ClimbLedge start = ledge(324, 5);
    std::vector<ClimbLedge> ledges = {ledge(324, 200), ledge(160, 400), ledge(480, 600),
                                      ledge(324, 1200, 1, 0, "too high"), ledge(324, 1400)};
    ClimbModel::Result r = model.climb(start, ledges, 1500);
    ASSERT_FALSE(r.climbable);
    ASSERT_TRUE(r.blocked && r.highest);
    EXPECT_EQ(r.blocked->name, "too high");
    EXPECT_EQ(r.highest->top, 600);
    // The same climb with the missing step in place.
    ledges.push_back(ledge(324, 900));
    EXPECT_TRUE(model.climb(start, ledges, 1500).climbable);

    // A door on layer 1 leads onto layer 2, whose ledges go on where layer 1's stop.
    std::vector<ClimbLedge> layered = {ledge(324, 200), ledge(324, 400, 1, 1, "door"), ledge(324, 450, 2),
                                       ledge(324, 650, 2)};
    EXPECT_TRUE(model.climb(start, layered, 900).climbable);
    layered[1].doorStep = 0; // a door switched off: layer 2 cannot be entered
    r = model.climb(start, layered, 900);
    EXPECT_FALSE(r.climbable);
    EXPECT_FALSE(r.blocked.has_value() && r.blocked->layer == 1);
}
