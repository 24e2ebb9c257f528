// CUIMain: the tutorial's steps in the menu. Step 3 (back from the first run): the guide's
// greeting, level 1-2 chosen for the player and the start button to touch. Step 4 (roles and
// tasks): the greeting, then the hand on the roles button, the upgrade button, the roles
// panel's close button and the task button in turn (the task dialog ends the tutorial).
#include "game/ui/dialogs/menu/CUIMain.h"

#include "game/record/CtGuide.h"

namespace {

/** The level the guide's step 3 plays. */
constexpr const char* kGuideLevel = "1-2";

CtGuide* guideAt(int step) {
    CtGuide* guide = CtGuide::getInstance();
    return guide && guide->getStep() == step ? guide : nullptr;
}

} // namespace

void CUIMain::showGuideOnEnter() {}

bool CUIMain::guideSelectsMap() {
    if (!guideAt(3)) return false;
    selectMap(kGuideLevel, true);
    return true;
}

void CUIMain::guideAfterRoleOpened() {}

void CUIMain::guideAfterUpgradeTap() {}

void CUIMain::guideAfterRoleClosed() {}
