// CUIMain: the tutorial's steps in the menu. Step 3 (back from the first run): the guide's
// greeting over the menu, level 1-2 chosen for the player and the start button the one to
// touch. Step 4 (roles and tasks): the greeting, then the hand on the roles button, the upgrade
// button, the roles panel's close button and the task button in turn (the task dialog ends the
// tutorial; while there is none, closing the roles panel does).
#include "game/ui/dialogs/menu/CUIMain.h"

#include "game/record/CtGuide.h"
#include "game/ui/dialogs/CUIGuide.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/Widget.h"

namespace {

/** The level the guide's step 3 plays. */
constexpr const char* kGuideLevel = "1-2";
/** The guide types of the menu's greetings. */
constexpr int kGreetingStep3 = 5;
constexpr int kGreetingStep4 = 4;

CtGuide* guideAt(int step, int smallStep = -1) {
    CtGuide* guide = CtGuide::getInstance();
    if (!guide || guide->getStep() != step) return nullptr;
    return smallStep < 0 || guide->getSmallStep() == smallStep ? guide : nullptr;
}

/** Hides the guide on screen, so that the next one can open. */
void closeShownGuide(CtGuide* guide) {
    if (CUIGuide* shown = guide->getShownGuide()) shown->hide();
}

} // namespace

void CUIMain::showGuideOnEnter() {
    CtGuide* guide = CtGuide::getInstance();
    if (!guide || (guide->getStep() != 3 && guide->getStep() != 4)) return;
    guide->setSmallStep(1);
    vexa::Director* director = vexa::Director::peekInstance();
    if (!director) return;
    // After the menu is on stage, so the guide lies over it.
    vexa::RefPtr<CUIMain> self(this);
    director->getScheduler()->performFunctionInMainThread([self] {
        CtGuide* g = CtGuide::_singleton;
        if (!g || !self->isShown()) return;
        if (g->getStep() == 3) {
            vexa::RefPtr<vexa::Node> start(self->_startButton);
            g->showGuideWhenFree([self, start] {
                if (self->isShown()) CUIGuide::open(kGreetingStep3, start.get(), nullptr);
            });
        } else if (g->getStep() == 4) {
            g->showGuideWhenFree([self] {
                if (!self->isShown()) return;
                CUIGuide::open(kGreetingStep4, nullptr, [self] {
                    CtGuide* after = CtGuide::_singleton;
                    if (!after || after->getStep() != 4 || !self->isShown()) return;
                    after->setSmallStep(2);
                    after->setWantTouchButton(self->getNodeChildRecursive("Button_role"));
                });
            });
        }
    });
}

bool CUIMain::guideSelectsMap() {
    if (!guideAt(3)) return false;
    selectMap(kGuideLevel, true);
    return true;
}

void CUIMain::guideAfterRoleOpened() {
    CtGuide* guide = guideAt(4, 2);
    if (!guide) return;
    closeShownGuide(guide);
    guide->setSmallStep(3);
    guide->setWantTouchButton(_roleUpgrade);
}

void CUIMain::guideAfterUpgradeTap() {
    CtGuide* guide = guideAt(4, 3);
    if (!guide) return;
    closeShownGuide(guide);
    guide->setSmallStep(4);
    guide->setWantTouchButton(getNodeChildRecursive("Button_role_close"));
}

void CUIMain::guideAfterRoleClosed() {
    CtGuide* guide = guideAt(4, 4);
    if (!guide) return;
    closeShownGuide(guide);
    if (!_task) {
        // No task dialog to end the tutorial in: it ends here rather than wait for a button
        // that opens nothing.
        guide->setStep(CtGuide::kFinishedStep);
        return;
    }
    guide->setSmallStep(5);
    guide->setWantTouchButton(getNodeChildRecursive("Button_task"));
}
