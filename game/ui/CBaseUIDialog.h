#pragma once
// CBaseUIDialog: the base of every dialog. A dialog owns the node tree of one layout file; it
// is made autoreleased by CUISystem::getDlg, kept alive by its root's enter hook while the root
// is on stage and let go when the root leaves (the scene changes, or hide()). Subclasses call
// init first and then look up their widgets; they register bus listeners in uiOnEnter and drop
// them in uiOnExit. The helpers below carry the conventions every dialog shares: the
// full-screen layout, the opening animation and buttons that click with "button.ogg".

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace vexa::ui {
class Timeline;
class Widget;
} // namespace vexa::ui

class CBaseUIDialog : public vexa::Ref {
public:
    /** The camera flag of the interface camera ("uiCamera", the engine's fifth user flag). */
    static constexpr unsigned int kUiCameraFlag = 32;
    /** Local z-order of the UI root in a scene and of a dialog's root under its parent. */
    static constexpr int kDialogZOrder = 1500;
    /** Tag of the layout timeline action run on a dialog's root. */
    static constexpr int kTimelineTag = 911;
    /** The click of every button. */
    static constexpr const char* kButtonSound = "button.ogg";

    ~CBaseUIDialog() override;

    /** The dialog's number in the dialog table; -1 for the base. */
    virtual int getDlgType() const { return -1; }
    /** Adds the root (tagged with getDlgType()) to parent at z-order 1500, or to the current
     *  scene when parent is null; posts event 1017 with the dialog. Nothing without a root or
     *  a parent, or while the root already has a parent. */
    virtual void show(vexa::Node* parent = nullptr);
    /** Posts event 1018 with the dialog, then takes the root out of its parent. */
    virtual void hide();
    /** Loads the layout fileName, whose text after its first "." must be "csb": false when it
     *  is not, or the file does not load. Binds the root's enter and exit hooks to uiOnEnter
     *  and uiOnExit and gives the whole tree the interface camera's mask. */
    virtual bool init(const std::string& fileName);
    /** The root entered the stage: the dialog takes a reference on itself. Overrides call
     *  this first. */
    virtual void uiOnEnter();
    /** The root left the stage: the dialog drops that reference (at the end of the frame, so
     *  that the exit hook that calls this never runs inside a destroyed dialog). Overrides call
     *  this last. */
    virtual void uiOnExit();

    /** The dialog was shown by itself over its stage's scene (`hopla --dialog`), with no
     *  caller to tell it what to show: a dialog that needs its caller's data takes a
     *  representative one here. Nothing in the base. */
    virtual void onDialogStage() {}

    /** The descendant of the root named name, depth first through the whole tree; null when
     *  there is none. */
    vexa::Node* getNodeChildRecursive(const std::string& name) const;
    /** The widget of that name, or null (no such node, or not a widget). */
    vexa::ui::Widget* getWidget(const std::string& name) const;
    /** The root of the layout (null before init). */
    vexa::Node* getRootNode() const { return _rootNode.get(); }
    /** The layout file init loaded. */
    const std::string& getLayoutFile() const { return _layoutFile; }
    /** True while the root is on stage (shown in a running scene). */
    bool isShown() const { return _entered; }

    /** Plays a sound effect once at full gain (no loop, pitch 1, centred). */
    static void playSound(const char* file);

protected:
    CBaseUIDialog() = default;

    /** Full-screen convention: the root takes the visible size and is laid out again, then
     *  "Panel_root" is scaled by min(visible width / 648, visible height / 1080). */
    void fitToScreen();
    /** Opening animation: the layout's timeline runs on the root under tag 911 and plays
     *  "open" once; the action stops on its last frame. False when the layout has no "open". */
    bool playOpenAnimation();
    /** The button (any widget) named name clicks with "button.ogg", then runs onClick; returns
     *  it, or null when the layout lacks it. */
    vexa::ui::Widget* bindButton(const std::string& name, std::function<void()> onClick);

private:
    vexa::RefPtr<vexa::Node> _rootNode; // the loaded layout, null before init
    std::string _layoutFile;
    bool _entered = false; // holds the enter hook's reference
};
