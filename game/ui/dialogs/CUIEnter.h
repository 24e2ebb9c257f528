#pragma once
// CUIEnter (dialog 6, "enterUi.csb"): the entry screen. The title animation (the skeleton
// "effect/interface.json", "animation") plays at "Node_armPos"; "Button_enter" carries the
// armature "arm_start": a tap plays "play.ogg" and its "state2", and when that ends the main
// menu follows (through a loading scene); "Button_qiandao" opens the sign-in sheet. Making
// the screen asks for the server time. Lives in the entry scene.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

namespace vexa {
class Armature;
} // namespace vexa

class CUIEnter : public CBaseUIDialog {
public:
    static constexpr const char* kTitleSkeleton = "effect/interface.json";
    static constexpr const char* kTitleAtlas = "effect/interface.atlas";
    static constexpr const char* kTitleAnimation = "animation";
    static constexpr const char* kStartArmature = "arm_start";
    static constexpr const char* kEnterSound = "play.ogg";
    static constexpr const char* kUpdateKey = "CUIEnter_update";
    /** The tutorial step that passes the entry screen: today's sign-in first, then the hand on
     *  "Button_enter". */
    static constexpr int kSignInGuideStep = 3;

    CUIEnter() = default;
    ~CUIEnter() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_ENTER; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;

    /** The tap on "Button_enter" (once: later taps while it runs do nothing). */
    void onClickEnter();
    /** True once the way to the menu started. */
    bool isEntering() const { return _entering; }

private:
    /** The menu follows, once. */
    void goToMenu();
    /** Every frame of the sign-in step: once the sheet is closed (or never opened), the guide
     *  points at "Button_enter", which is touchable again. */
    void updateGuide();

    vexa::Armature* _startArm = nullptr; // "arm_start" under "Button_enter"; may be null
    bool _entering = false;
    bool _menuQueued = false;
    int _signInQueuedFrames = 0; // frames of the sign-in step seen (the sheet opens on the next)
    bool _guideOnEnter = false;  // the guide on "Button_enter" was asked for
};
