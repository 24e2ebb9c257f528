#pragma once
// CSceneMgr: the scene flow over the director, a singleton with no state of its own but the
// dialog stage. runScene makes a scene the running one (the first, or a replacement at the
// director's next switch); startGame runs the logo scene. A dialog stage (`hopla --dialog`)
// shows one dialog over the scene the game shows it over and holds that scene: the game's own
// scene changes are refused while it is up, so the dialog stays to be looked at.

#include "game/app/CSingleton.h"
#include "game/record/PURCHASE_RESULT.h"

#include "engine/base/Rect.h"

#include <string>

namespace vexa {
class Scene;
} // namespace vexa

class CSceneMgr : public CSingleton<CSceneMgr> {
public:
    /** Tags of the scenes (what getCurSceneType reports). */
    static constexpr int kGameSceneTag = 101;
    static constexpr int kStartSceneTag = 201;
    static constexpr int kLoadingSceneTag = 301;
    static constexpr int kLogoSceneTag = 401;

    /** What follows the logo once the data is initialised. */
    enum LAUNCH_RUN : int {
        LAUNCH_ENTRY = 0,   // the entry screen (the game's own flow)
        LAUNCH_ENDLESS = 1, // an endless run (`hopla --endless`)
    };

    CSceneMgr() = default;
    ~CSceneMgr() override = default;

    /** Chooses what runAfterLaunch starts. */
    void setLaunchRun(LAUNCH_RUN run) { _launchRun = run; }
    LAUNCH_RUN getLaunchRun() const { return _launchRun; }
    /** Called by the logo when the data is ready: the entry scene, or what setLaunchRun asked
     *  for (once; later calls run the entry scene). An endless run that lacks power leads to
     *  the main menu with the lack-of-power dialog. */
    void runAfterLaunch();
    /** Starts an endless run as the main menu's endless tab does: with the power it costs, "0-0"
     *  is remembered as the menu's choice and a loading scene for "wujinMapPath" runs. Without
     *  that power nothing happens and PURCHASE_LACK_POWER comes back (the caller shows the
     *  lack-of-resource dialog); PURCHASE_REFUSED when the configuration names no endless map. */
    PURCHASE_RESULT startEndlessRun();

    /** Replaces the running scene with scene, or runs it first when there is none. A null
     *  scene (one that failed to build) is not passed on: the running scene stays. Refused
     *  while a dialog stage holds its scene. */
    void runScene(vexa::Scene* scene);
    /** Runs a new logo scene. */
    void startGame();
    /** Starts the level file path as the main menu does, without the logo and the menus: the
     *  one-time data initialisation (CResMgr), then the level's GameLoadingScene. */
    void startLevel(const std::string& path);
    /** The running scene, or null. */
    vexa::Scene* getCurScene() const;
    /** The running scene's tag, -1 without one. 101 means a game is on stage. */
    int getCurSceneType() const;
    /** The visible rectangle: the director's visible origin and size. */
    vexa::Rect getGameVisRect() const;

    /** Shows dialog type over a new scene of the kind the game shows it over (its stage in the
     *  dialog table) and holds that scene; the data is initialised first unless the stage is
     *  the logo scene, whose dialog does it. The dialog is shown on the scene's first frame on
     *  stage, unless the scene showed one of that type itself. False, with one line in error,
     *  for a number outside the table, a type not built yet, or a scene that cannot be built. */
    bool startDialogStage(int type, std::string* error = nullptr);
    /** True while a dialog stage holds its scene. */
    bool isDialogStage() const { return _stageType != 0; }
    /** True when a dialog stage holds a scene other than scene: such a scene is built by the
     *  game's flow but never runs, so it must not take the dialogs either. */
    bool isHeldFrom(const vexa::Scene* scene) const { return isDialogStage() && scene != _stageScene; }

private:
    LAUNCH_RUN _launchRun = LAUNCH_ENTRY;
    int _stageType = 0;                       // the dialog a stage shows, 0 without a stage
    const vexa::Scene* _stageScene = nullptr; // the scene it holds (compared only, never used)
};
