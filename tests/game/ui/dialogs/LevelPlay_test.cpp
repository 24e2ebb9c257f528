// Level 1-1 played to its end as a person plays it, through the input the game reads: the tilt
// steers the player towards the next ledge above, a tap on the screen jumps in the air when a
// fall would miss it. The run climbs from the countdown; steered off the ledges on the way it is
// lost, the lose dialog's revive carries it on (a monster's or an item box's first-meeting hint
// is closed by a tap), and it reaches the height that wins and the win dialog.
#include "tests/game/ui/dialogs/RunDialogFixture.h"

#include "game/map/CBaseMapBlock.h"
#include "game/map/CBlockGroup.h"
#include "game/map/CMapLayer.h"
#include "game/map/CMapSection.h"
#include "game/ui/dialogs/CUIGuide.h"

#include "engine/base/EventAcceleration.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/scene/Node.h"
#include "engine/physics/PhysicsBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace uitest;

namespace {

class LevelPlayTest : public RunDialogFixture {
protected:
    void SetUp() override {
        RunDialogFixture::SetUp();
        director->setAccelerometerEnabled(true); // as the host does
        runLevel();
    }
    void tilt(double x) {
        vexa::EventAcceleration e(vexa::Acceleration{x, 0.0, 0.0, 0.0});
        director->getEventDispatcher()->dispatchEvent(&e);
    }
    void tapScreen() {
        vexa::Touch* finger = vexa::Touch::create(0, vexa::Vec2(324, 300));
        finger->retain();
        vexa::EventTouch down(vexa::EventTouch::EventCode::BEGAN, {finger});
        director->getEventDispatcher()->dispatchEvent(&down);
        vexa::EventTouch up(vexa::EventTouch::EventCode::ENDED, {finger});
        director->getEventDispatcher()->dispatchEvent(&up);
        finger->release();
    }
    /** The ledges of layer 1, their centres in the world root's space. */
    std::vector<vexa::Vec2> ledges() const {
        std::vector<vexa::Vec2> out;
        vexa::Node* root = world()->getRootNode();
        auto add = [&](CBaseMapBlock* b) {
            if (b && b->getBlockType() == MBT_PEDAL && b->getRenderNode())
                out.push_back(
                    root->convertToNodeSpace(b->getRenderNode()->convertToWorldSpaceAR(vexa::Vec2::ZERO)));
        };
        for (CMapSection* s : world()->getMapLayer(1)->getSections()) {
            // Sections out of view are off the stage (and out of the physics).
            if (!s->getRenderNode() || !s->getRenderNode()->getParent()) continue;
            for (CGameWorldObject* o : s->getObjects()) {
                if (auto* group = dynamic_cast<CBlockGroup*>(o))
                    for (CBaseMapBlock* b : group->getInsideBlocks())
                        add(b);
                add(dynamic_cast<CBaseMapBlock*>(o));
            }
        }
        return out;
    }
    /** One frame of a player who aims at the lowest ledge above the one it bounced from. */
    void playFrame() {
        const vexa::Vec2 p = player()->getRenderNode()->getPosition();
        const PLAYER_STATE state = player()->getPlayerStateType();
        if (state == PS_JUMP && lastState != PS_JUMP) {
            // Bouncing at the same height again: the ledge aimed at is not reached this way;
            // aim at one beside it.
            stuck = std::fabs(p.y - bounceY) < 40.0f ? stuck + 1 : 0;
            bounceY = p.y;
        }
        lastState = state;
        const vexa::Vec2* target = nullptr;
        std::vector<vexa::Vec2> all = ledges();
        for (const vexa::Vec2& l : all) {
            if (l.y <= bounceY + 60.0f || l.y > bounceY + 420.0f) continue;
            if (stuck >= 2 && std::fabs(l.x - p.x) < 100.0f) continue;
            if (!target || l.y < target->y) target = &l;
        }
        if (!target) return;
        tilt(std::clamp((target->x - p.x) / 120.0f, -0.35f, 0.35f));
        // Falling short of the ledge, or falling beside it: one jump in the air.
        if (state == PS_DROP && p.y < target->y + 10.0f && !tapped) {
            tapScreen();
            tapped = true;
        }
        if (state == PS_JUMP) tapped = false;
    }

    float bounceY = 0.0f;
    PLAYER_STATE lastState = PS_INIT;
    bool tapped = false;
    int stuck = 0;
};

} // namespace

TEST_F(LevelPlayTest, ALevelClimbedLedgeByLedgeIsWonAndAFallOnTheWayIsRevived) {
    auto play = [&](const std::function<bool()>& until, int limit) {
        for (int i = 0; i < limit && !until(); ++i) {
            // The first item box's hint pauses the run until a tap closes it.
            if (CtGuide::getInstance()->getShownGuide()) tap(find("Panel_di"));
            playFrame();
            step();
        }
    };
    auto height = [&] { return player()->getRenderNode()->getPositionY(); };
    play([&] { return height() > 2000.0f; }, 30 * 60);
    ASSERT_GT(height(), 2000.0f) << "the ledges carry the player up";

    // Steered off the ledges the player falls out of the view and the run is lost.
    for (int i = 0; i < 30 * 10 && world()->getGameState() == EGS_PLAYING; ++i) {
        tilt(-0.6);
        step();
    }
    ASSERT_EQ(world()->getGameState(), EGS_LOST);
    ASSERT_TRUE(isOpen(DT_LOST));
    record()->addGem(2);
    tap(find("Button_resurgence"));
    step();
    ASSERT_EQ(world()->getGameState(), EGS_PLAYING) << "revived";
    bounceY = height();

    // On to the top: a first meeting with a monster shows its hint, which a tap closes; a
    // monster that hurts may cost another revive.
    for (int frames = 0; frames < 30 * 100 && world()->getGameState() != EGS_WON; ++frames) {
        if (CtGuide::getInstance()->getShownGuide()) {
            tap(find("Panel_di"));
        } else if (world()->getGameState() == EGS_LOST && isOpen(DT_LOST)) {
            record()->addGem(player()->getResurgenceNeedGem());
            tap(find("Button_resurgence"));
            bounceY = height();
        } else if (world()->getGameState() == EGS_LOST) {
            break;
        }
        playFrame();
        step();
    }
    EXPECT_EQ(world()->getGameState(), EGS_WON) << "height " << height();
    EXPECT_TRUE(isOpen(DT_WIN));
    EXPECT_LT(world()->getThisGameUseTime(), 120.0f);
    EXPECT_GE(world()->getReviveCount(), 1);
}
