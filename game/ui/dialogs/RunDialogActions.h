#pragma once
// RunDialogActions: what the pause and result dialogs do to the run they sit on: restart its
// level (after checking that the player can pay the run), go back to the main menu, and refuse
// for lack of a resource. The run is the world manager's front world in the game scene.

class CGameWorld;

namespace rundialog {

/** The run on stage (the world manager's front world), or null. */
CGameWorld* currentWorld();
/** True when the player holds the whole power a new run of the current world costs (1 for a
 *  story level, 2 for the endless world; the world's start takes it). */
bool canPayRun();
/** Restarts the level when the player can pay its run; otherwise refuses for lack of power.
 *  False when refused (or there is no game scene to restart). */
bool restartLevel();
/** The main menu (through its loading scene). */
void goToStartScene();
/** "wrong.ogg" and the lack-of-resource dialog for what is missing (power, gems). */
void refuseForLackOfPower();
void refuseForLackOfGems();

} // namespace rundialog
