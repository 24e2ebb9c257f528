/*
 * Shows the player which resource a refused action lacked, with one of three panels visible at a
 * time. showLack filters the result, opens the dialog through CUISystem and then picks the panel.
 * lGold, lGem and lPower all end in showOnly, which walks kPanels, so a panel missing from that
 * list would be neither switched nor given a working close button.
 */
#include "game/ui/dialogs/CUILackRes.h"

#include "game/ui/CUISystem.h"

#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"

#include <cstring>

namespace {

constexpr const char* kPanels[] = {CUILackRes::kGemPanel, CUILackRes::kGoldPanel, CUILackRes::kPowerPanel};

} // namespace

CUILackRes* CUILackRes::showLack(PURCHASE_RESULT lack) {
    if (lack != PURCHASE_LACK_GOLD && lack != PURCHASE_LACK_GEM && lack != PURCHASE_LACK_POWER)
        return nullptr;
    playSound("wrong.ogg");
    CUISystem* ui = CUISystem::getInstance();
    auto* dialog = dynamic_cast<CUILackRes*>(ui ? ui->showDialog(DT_LACK_RES) : nullptr);
    if (!dialog) return nullptr;
    if (lack == PURCHASE_LACK_GOLD)
        dialog->lGold();
    else if (lack == PURCHASE_LACK_GEM)
        dialog->lGem();
    else
        dialog->lPower();
    return dialog;
}

bool CUILackRes::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    // The three panels each have a close button of the same name.
    for (const char* name : kPanels) {
        vexa::Node* panel = getNodeChildRecursive(name);
        vexa::ui::Widget* close = panel ? vexa::ui::Helper::seekWidgetByName(panel, "Button_close") : nullptr;
        if (!close) continue;
        close->addClickEventListener([this](vexa::Ref*) {
            playSound(kButtonSound);
            hide();
        });
    }
    // Puts the panels into a one-visible state before showLack or another caller chooses.
    lGem();
    return true;
}

void CUILackRes::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    playSound("popup.ogg");
}

void CUILackRes::lGold() {
    showOnly(kGoldPanel);
}

void CUILackRes::lGem() {
    showOnly(kGemPanel);
}

void CUILackRes::lPower() {
    showOnly(kPowerPanel);
}

void CUILackRes::showOnly(const char* shown) {
    // Names are compared by text: for kGoldPanel the gem and power panels are hidden and the gold
    // one shown. A panel absent from the layout is skipped, yet _shown still takes its name.
    for (const char* name : kPanels)
        if (vexa::Node* panel = getNodeChildRecursive(name)) panel->setVisible(std::strcmp(name, shown) == 0);
    _shown = shown;
}
