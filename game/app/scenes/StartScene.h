#pragma once
// StartScene (tag 201): the main menu. Its init makes the menu dialog (CUIMain, "uiMain.csb")
// and holds it until the scene enters the stage, which shows it; on stage the menu music
// "login.ogg" loops and the Back key asks whether to leave. Leaving stops the music. Reached
// through a loading scene (createScene).

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace vexa {
class EventListenerKeyboard;
} // namespace vexa

class CBaseUIDialog;

class StartScene : public vexa::Scene {
public:
    static constexpr const char* kMusic = "login.ogg";

    /** A loading scene that builds a new start scene (the way to the menu). */
    static vexa::Scene* createScene();
    /** A start scene, autoreleased; null when its init fails. */
    static StartScene* create();
    ~StartScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

protected:
    StartScene();

private:
    vexa::RefPtr<CBaseUIDialog> _mainDialog;                // made in init, until shown
    vexa::RefPtr<vexa::EventListenerKeyboard> _keyListener; // while on stage
};
