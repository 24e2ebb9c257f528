#pragma once
// GameEnterScene (tag 401): the entry screen. By the tutorial's step it shows the intro video
// (step 1, dialog 20, which starts the tutorial level when it ends; should the dialog not show,
// the video counts as seen and step 1 goes on as step 2), starts the tutorial level (step 2, on
// the next frame, no dialog) or shows the entry dialog (dialog 6). On stage the menu music "login.ogg" loops
// and the Back key asks whether to leave.

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace vexa {
class EventListenerKeyboard;
} // namespace vexa

class GameEnterScene : public vexa::Scene {
public:
    static constexpr const char* kTutorialLevel = "map/level_1-1.gmap";
    static constexpr const char* kMusic = "login.ogg";

    /** An entry scene, autoreleased; null when its init fails. */
    static GameEnterScene* create();
    ~GameEnterScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

protected:
    GameEnterScene();

private:
    /** Queues the tutorial level for the next frame. */
    void startTutorialLevel();

    vexa::RefPtr<vexa::EventListenerKeyboard> _keyListener; // while on stage
};
