// The dialogs the flow walks through in their first forms: the entry screen's play button (the
// menu and the HUD have tests of their own).
#include "game/ui/DialogFixture.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/GameEnterScene.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/app/scenes/GameScene.h"
#include "game/app/scenes/LoadingScene.h"
#include "game/app/scenes/StartScene.h"
#include "game/record/CtGuide.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"
#include "game/ui/dialogs/CUIEnter.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventTouch.h"
#include "engine/base/Touch.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Helper.h"

#include <algorithm>

using uitest::DialogFixture;

class FlowDialogsTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        prepareGameData();
        CtGuide::getInstance()->setStep(CtGuide::kFinishedStep);
    }
    /** The node named name in the UI root's tree. */
    vexa::Node* find(const std::string& name) {
        return vexa::ui::Helper::seekNodeByName(CUISystem::getInstance()->getUIRoot(), name);
    }
    template <class T>
    int stepUntil(int limit) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (running<T>()) return i;
        }
        return -1;
    }
};

TEST_F(FlowDialogsTest, TheEntryScreenPlaysItsTitleAndItsPlayButtonLeadsToTheMenuOnce) {
    CSceneMgr::getInstance()->runScene(GameEnterScene::create());
    step(3);
    ASSERT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_ENTER));
    // The notice opens over the entry screen (and the sign-in sheet after it, once there is a
    // sign-in to take): they go first.
    ASSERT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_NOTICE));
    for (int type : {DT_NOTICE, DT_QIANDAO}) {
        if (vexa::Node* dialog = CUISystem::getInstance()->getUIRoot()->getChildByTag(type)) {
            tap(vexa::ui::Helper::seekNodeByName(dialog, "Button_close"));
            step();
        }
    }
    ASSERT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_QIANDAO));
    vexa::Node* armPos = find("Node_armPos");
    ASSERT_TRUE(armPos && armPos->getChildrenCount() == 1) << "the title skeleton sits at Node_armPos";
    auto* title = dynamic_cast<vexa::SkeletonAnimation*>(armPos->getChildren()[0]);
    ASSERT_TRUE(title);
    auto* arm = dynamic_cast<vexa::Armature*>(find("arm_start"));
    ASSERT_TRUE(arm);
    EXPECT_EQ(arm->getAnimation()->getCurrentMovementID(), "state1");
    takePlayedSounds();
    tap(find("Button_enter"));
    EXPECT_EQ(arm->getAnimation()->getCurrentMovementID(), "state2");
    tap(find("Button_enter"));
    EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"play.ogg"}) << "a second tap does nothing";
    EXPECT_TRUE(running<GameEnterScene>()) << "the menu waits for the press animation";
    EXPECT_GT(stepUntil<LoadingScene>(30), 0);
    EXPECT_GT(stepUntil<StartScene>(40), 0);
}
