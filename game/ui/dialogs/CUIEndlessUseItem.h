#pragma once
// CUIEndlessUseItem (dialog 18, "uiEndlessUseItem.csb"): the offer a lost endless run gets
// before its result, to go on with an item: the revive (mode 1, item 512, "Image_jieli" and
// "Text_word_jieli") or the closing sprint (mode 0, item 2048, "Image_endSprint" and
// "Text_word_endSprint"). A countdown of five seconds runs in "Text_time" while it is shown;
// when it runs out the offer is declined and the endless result follows. "Button_yes" takes
// the revive, "Button_no" declines it, which starts the closing sprint instead when that item
// is chosen and in stock.

#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include <string>

class CUIEndlessUseItem : public CBaseUIDialog {
public:
    enum TYPE : int {
        TYPE_END_SPRINT = 0, // the closing sprint offer
        TYPE_RESURGENCE = 1, // the revive offer
    };
    /** Seconds the offer stays open. */
    static constexpr float kCountdown = 5.0f;
    /** Key of the countdown's per-frame callback on the root. */
    static constexpr const char* kUpdateKey = "CUIEndlessUseItem_update";
    /** The nodes it looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Panel_root",      "Button_yes",         "Button_no",
                                                   "Text_time",       "Image_jieli",        "Text_word_jieli",
                                                   "Image_endSprint", "Text_word_endSprint"};

    CUIEndlessUseItem() = default;
    ~CUIEndlessUseItem() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_ENDLESS_USE_ITEM; }
    bool init(const std::string& fileName) override;
    /** Starts the countdown from five seconds. */
    void uiOnEnter() override;
    /** Stops the countdown. */
    void uiOnExit() override;

    /** Sets the mode and shows its picture and words (and hides the other mode's). */
    void changeType(TYPE mode);
    TYPE getType() const { return _type; }
    /** Seconds left on the countdown. */
    float getTimeLeft() const { return _timeLeft; }

    /** Shown alone (`hopla --dialog 18`): the revive offer, as the HUD opens it. */
    void onDialogStage() override { changeType(TYPE_RESURGENCE); }

    void onYes();
    void onNo();

private:
    /** The countdown's frame: the seconds left, and the result when they are up. */
    void countDown(float dt);
    /** Hides the offer and shows the endless result. */
    void showResult();

    TYPE _type = TYPE_END_SPRINT;
    float _timeLeft = kCountdown; // seconds
};
