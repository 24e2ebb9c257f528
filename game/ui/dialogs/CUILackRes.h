#pragma once
// CUILackRes (dialog 13, "uiLackRes.csb"): tells the player which resource a purchase, a revive
// or a run start lacked. One panel a resource ("Panel_lackGem", "Panel_lackGold",
// "Panel_lackPower"); lGem, lGold and lPower show one and hide the others (the gem panel until
// one is called). It plays "popup.ogg" when it appears; each panel's "Button_close" hides it.
// Callers that were refused use showLack, which also plays "wrong.ogg".

#include "game/record/PURCHASE_RESULT.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include <string>

class CUILackRes : public CBaseUIDialog {
public:
    static constexpr const char* kGemPanel = "Panel_lackGem";
    static constexpr const char* kGoldPanel = "Panel_lackGold";
    static constexpr const char* kPowerPanel = "Panel_lackPower";

    /** A refusal for lack of a resource: "wrong.ogg" and this dialog over the current scene's
     *  UI with that resource's panel. Null (nothing shown, no sound) for any other result or
     *  when the dialog cannot be made. */
    static CUILackRes* showLack(PURCHASE_RESULT lack);

    CUILackRes() = default;
    ~CUILackRes() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_LACK_RES; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;

    void lGold();
    void lGem();
    void lPower();
    /** The name of the panel shown. */
    const std::string& getShownPanel() const { return _shown; }

private:
    void showOnly(const char* panel);

    std::string _shown;
};
