// The whole tutorial from a fresh record, with and without a server time, played by a finger
// that taps what the screen offers: the intro comic (skipped), the tutorial level (its run made
// to end at the first metre: the climbing itself has tests of its own), the win dialog's guided
// button, the entry screen and its sign-in sheet, the menu's guided steps through the second
// level, the roles and the task list. It must reach the menu with the tutorial finished and
// never stand still on a screen.
#include "tests/game/ui/dialogs/RunDialogFixture.h"

#include "game/app/scenes/GameEnterScene.h"
#include "game/app/scenes/StartScene.h"
#include "game/ui/dialogs/CUIGuide.h"

#include "support/LoopbackServer.h"

#include "engine/base/Configuration.h"
#include "engine/io/WallClock.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace uitest;
using testsupport::LoopbackServer;

namespace {

class TutorialEndToEndTest : public RunDialogFixture {
protected:
    /** One frame of the player: taps whatever the screen asks for. */
    void act() {
        CUISystem* ui = CUISystem::getInstance();
        CtGuide* guide = CtGuide::getInstance();
        if (CGameWorld* w = world(); w && w != _wonWorld && w->getGameState() == EGS_PLAYING) {
            _wonWorld = w;
            useConditions({condition("win", {{"height", vexa::Value(1)}})});
        }
        if (CUIGuide* g = guide->getShownGuide()) {
            vexa::Node* button = g->getCanTouchBut();
            if (button && !g->isTapAnywhere()) {
                if (button->isRunning()) tap(button);
            } else {
                tap(g->getNodeChildRecursive("Panel_di"));
            }
            return;
        }
        if (ui->isDialogOpen(DT_VIDEO)) {
            tap(find("Panel_video"));
            return;
        }
        if (ui->isDialogOpen(DT_QIANDAO)) {
            vexa::Node* sheet = ui->getUIRoot()->getChildByTag(DT_QIANDAO);
            vexa::Node* signIn = vexa::ui::Helper::seekNodeByName(sheet, "Button_qiandao");
            tap(signIn && signIn->isVisible() ? signIn
                                              : vexa::ui::Helper::seekNodeByName(sheet, "Button_close"));
            return;
        }
        if (ui->isDialogOpen(DT_LACK_RES)) {
            tap(find("Button_close"));
            return;
        }
    }
    /** Plays until the tutorial is finished and the menu stands with nothing over it, or the
     *  frame limit; returns the frames taken (-1 at the limit). */
    int playTutorial(int limit) {
        for (int frame = 0; frame < limit; ++frame) {
            CtGuide* guide = CtGuide::getInstance();
            steps.insert(guide->getStep());
            if (guide->getStep() >= CtGuide::kFinishedStep && running<StartScene>() &&
                !guide->getShownGuide() && !isOpen(DT_TASK) && !isOpen(DT_GUIDE))
                return frame;
            act();
            step();
        }
        return -1;
    }

    std::set<int> steps;
    CGameWorld* _wonWorld = nullptr;
};

TEST_F(TutorialEndToEndTest, AFreshRecordPlaysTheTutorialToTheMenuWithAndWithoutAServerTime) {
    for (const bool withServer : {true, false}) {
        SCOPED_TRACE(withServer ? "with a server time" : "without a server time");
        if (!withServer) {
            TearDown();
            SetUp();
        }
        std::unique_ptr<LoopbackServer> server;
        if (withServer) {
            server = std::make_unique<LoopbackServer>([](int fd, const std::atomic<bool>&) {
                LoopbackServer::sendAll(
                    fd, LoopbackServer::reply(200, std::to_string(vexa::WallClock::nowSeconds())));
            });
            useTimeServer(server->url());
        }
        CGameRecordDataMgr* r = record();
        r->setTimeRequestConnectTimeout(0.25);
        r->changeGuideStep(1); // a fresh install
        steps.clear();
        _wonWorld = nullptr;
        CSceneMgr::getInstance()->runScene(GameEnterScene::create());
        const int frames = playTutorial(30 * 240);
        EXPECT_GE(frames, 0) << "stuck at step " << CtGuide::getInstance()->getStep() << ", small step "
                             << CtGuide::getInstance()->getSmallStep();
        EXPECT_EQ(steps, (std::set<int>{1, 2, 3, 4, 5})) << "every step is passed";
        EXPECT_GE(CtGuide::getInstance()->getStep(), CtGuide::kFinishedStep);
        EXPECT_EQ(r->getAttendanceTime(), withServer ? 1 : 0) << "the sign-in of the tutorial";
    }
}

} // namespace
