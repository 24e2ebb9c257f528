/*
 * Connects the Back key to the exit dialog for scenes that hold the returned listener themselves
 * and pass it back for removal.
 */
#include "game/app/scenes/SceneBackKey.h"

#include "game/app/CEventMgr.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/CUISystem.h"
#include "game/ui/DialogTypes.h"

#include "engine/base/EventListenerKeyboard.h"

void onSceneBackKeyReleased(vexa::EventKeyboard::KeyCode key) {
    if (key != vexa::EventKeyboard::KeyCode::KEY_BACK) return;
    CUISystem* ui = CUISystem::getInstance();
    // Repeated presses neither stack dialogs nor replay the click.
    if (!ui || ui->isDialogOpen(DT_EXIT_GAME)) return;
    CBaseUIDialog::playSound(CBaseUIDialog::kButtonSound);
    ui->showDialog(DT_EXIT_GAME);
}

vexa::EventListenerKeyboard* addSceneBackKeyListener(vexa::Node* scene) {
    vexa::EventListenerKeyboard* l = vexa::EventListenerKeyboard::create();
    CEventMgr* bus = CEventMgr::getInstance();
    // Checked before registering, so a null result means nothing was added to the event manager.
    if (!l || !bus || !scene) return nullptr;
    l->onKeyReleased = [](vexa::EventKeyboard::KeyCode key, vexa::Event*) { onSceneBackKeyReleased(key); };
    bus->addEventListenerWithSceneGraphPriority(l, scene);
    return l;
}

void removeSceneBackKeyListener(vexa::EventListenerKeyboard* listener) {
    if (!listener) return;
    // Without an event manager there is nothing to remove the listener from.
    if (CEventMgr* bus = CEventMgr::_singleton) bus->removeEventListener(listener);
}
