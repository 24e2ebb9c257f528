#pragma once
// CUISystem: the dialog system, a singleton. It keeps one UI root node in the current scene
// (z-order 1500, drawn by the scene's interface camera "uiCamera", flag 32, depth 1, above the
// world's cameras), makes dialogs by their number from the dialog table (DialogTypes) and shows
// and closes them. Every scene hands itself over with changeScene when it is set up, which
// empties the UI root: the old scene's dialogs leave with it. Main thread only.

#include "game/app/CSingleton.h"

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

class CBaseUIDialog;

class CUISystem : public CSingleton<CUISystem> {
public:
    /** Name of the interface camera added to every scene. */
    static constexpr const char* kUiCameraName = "uiCamera";

    CUISystem() = default;
    ~CUISystem() override;

    /** Remembers scene, moves the UI root into it (z-order 1500) after init(): the dialogs of
     *  the previous scene are gone. The scene is kept referenced until the next change, so
     *  the system never holds a dead one. */
    void changeScene(vexa::Scene* scene);
    /** Makes the UI root on first use and empties it; gives the current scene an interface
     *  camera unless it has one. */
    void init();
    /** A new dialog of that number, initialised with its layout, autoreleased; null for a
     *  number outside the table, a type not built yet, or a failed init. */
    CBaseUIDialog* getDlg(int type);
    /** getDlg, then showDialog(dialog); null (nothing shown) when there is no dialog. */
    CBaseUIDialog* showDialog(int type);
    /** Shows the dialog under the UI root; returns it (null for null). */
    CBaseUIDialog* showDialog(CBaseUIDialog* dialog);
    /** Hides the dialog. */
    void closeDialog(CBaseUIDialog* dialog);
    /** True when a child of the UI root carries that number as its tag. */
    bool isDialogOpen(int type) const;

    /** The UI root (null before the first init). */
    vexa::Node* getUIRoot() const { return _uiRoot.get(); }
    /** The scene handed over last, or null. */
    vexa::Scene* getCurScene() const { return _scene.get(); }

private:
    vexa::RefPtr<vexa::Scene> _scene; // the current scene, until the next changeScene
    vexa::RefPtr<vexa::Node> _uiRoot; // in the current scene while one is set
};
