/*
 * Plays the comic and turns its first end, by a player event or by a tap, into a single step
 * forward. init creates the player only at guide step 1, and uiOnEnter starts it. onComicOver sets
 * _over, drops the player and calls goNextStep, which hides the dialog and queues the tutorial
 * level's loading.
 */
#include "game/ui/dialogs/CUIVideo.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/GameEnterScene.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/record/CtGuide.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/Widget.h"

bool CUIVideo::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    if (vexa::ui::Widget* panel = getWidget("Panel_video")) {
        panel->setTouchEnabled(true);
        panel->addClickEventListener([this](vexa::Ref*) { onComicOver(); });
    }
    CtGuide* guide = CtGuide::getInstance();
    // At any other step the dialog still opens, with the tap panel but no player; a tap then just
    // hides it, since goNextStep checks the step again.
    if (!guide || guide->getStep() != 1) return true;
    vexa::ui::VideoPlayer* player = vexa::ui::VideoPlayer::create();
    if (!player) return true;
    const vexa::Size visible = vexa::Director::getInstance()->getVisibleSize();
    player->setFileName(kVideoFile);
    player->setFullScreenEnabled(true);
    player->setKeepAspectRatioEnabled(true);
    player->setContentSize(visible);
    player->setAnchorPoint(vexa::Vec2(0.5f, 0.5f));
    player->setPosition(vexa::Vec2(visible.width / 2, visible.height / 2));
    // The player reports inside its own update; the dialog is alive while its root is on stage.
    player->addEventListener([this](vexa::Ref*, vexa::ui::VideoPlayer::EventType e) {
        if (e != vexa::ui::VideoPlayer::EventType::PLAYING) onComicOver();
    });
    getRootNode()->addChild(player, kPlayerZOrder);
    player->setCameraMask(getRootNode()->getCameraMask(), true);
    _player.reset(player);
    if (vexa::Node* skip = getNodeChildRecursive("Panel_skip")) skip->setLocalZOrder(kPlayerZOrder + 1);
    return true;
}

void CUIVideo::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    // Once the comic is over, entering again must not restart it.
    if (!_player || _over) return;
    playOpenAnimation();
    _player->play();
}

void CUIVideo::onComicOver() {
    if (_over) return;
    // Set before stop(), which may make the player report again; a nested call then returns at the
    // check above.
    _over = true;
    if (_player) {
        // Moving the player into a local keeps it alive through stop() and its removal from the
        // root, until this block ends.
        vexa::RefPtr<vexa::ui::VideoPlayer> player = std::move(_player);
        player->stop();
        player->removeFromParent();
    }
    goNextStep();
}

void CUIVideo::goNextStep() {
    // Kept alive until this returns: hiding takes the root off the stage, which lets go of it.
    vexa::RefPtr<CUIVideo> self(this);
    hide();
    CtGuide* guide = CtGuide::getInstance();
    if (!guide || guide->getStep() != 1) return;
    // Advanced before the load is queued, so a second call finds step 2 and does not queue
    // another.
    guide->setStep(2);
    // The function captures nothing, so it does not matter whether the dialog still exists when it
    // runs.
    vexa::Director::getInstance()->getScheduler()->performFunctionInMainThread([] {
        if (CSceneMgr* scenes = CSceneMgr::getInstance())
            scenes->runScene(GameLoadingScene::createScene(GameEnterScene::kTutorialLevel));
    });
}
