/*
 * Builds the level picker from the layout's level panels and turns a press on start into a
 * GameLoadingScene for the chosen map file. init first fills _levels with the levels whose map
 * file exists and only then selects one, because selectMap accepts nothing that is not in that
 * list. _selected carries the choice from selectMap to onClickStart. The resource labels are read
 * from the record store in init, on entering and on the record-changed event, whose listener is
 * set up in uiOnEnter and dropped in uiOnExit.
 */
#include "game/ui/dialogs/CUIMain.h"

#include "game/app/CSceneMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/dialogs/CUILackRes.h"

#include "engine/io/FileUtils.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"

#include <cstdio>

namespace {

// A null node fails both casts, so callers may pass a failed lookup straight in and a layout
// without that label is simply left as it is.
void setLabel(vexa::Node* node, const std::string& text) {
    if (auto* bm = dynamic_cast<vexa::ui::TextBMFont*>(node))
        bm->setString(text);
    else if (auto* t = dynamic_cast<vexa::ui::Text*>(node))
        t->setString(text);
}

} // namespace

std::string CUIMain::levelPath(const std::string& levelName) {
    return "map/level_" + levelName + ".gmap";
}

bool CUIMain::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    for (int slot = 1; slot <= kLevelSlots; ++slot) {
        const std::string name = "1-" + std::to_string(slot);
        vexa::Node* panel = getNodeChildRecursive("Panel_level_" + std::to_string(slot));
        if (!panel) continue;
        // Without a FileUtils instance a level counts as not shipping, so it is drawn locked
        // rather than offered.
        const bool ships = files && files->isFileExist(levelPath(name));
        vexa::Node* label = vexa::ui::Helper::seekNodeByName(panel, "Text_levelName");
        if (vexa::Node* lock = vexa::ui::Helper::seekNodeByName(panel, "Image_lock"))
            lock->setVisible(!ships);
        if (label) label->setVisible(ships);
        if (!ships) {
            // A level that does not ship yet shows locked and takes no taps.
            if (auto* tile = dynamic_cast<vexa::ui::Widget*>(panel)) tile->setTouchEnabled(false);
            panel->setOpacity(170);
            continue;
        }
        // The slot is stored beside the name because positions in _levels do not match slots once
        // a level is skipped: if only "1-2" is absent, "1-3" sits at index 1 but its panel is
        // still number 3.
        _levels.emplace_back(slot, name);
        setLabel(label, name);
        // The name is captured by value, since the loop's own string is gone long before a tap
        // arrives.
        if (auto* button = dynamic_cast<vexa::ui::Widget*>(panel))
            button->addClickEventListener([this, name](vexa::Ref*) {
                playSound(kButtonSound);
                selectMap(name);
            });
    }
    bindButton("Button_start", [this] { onClickStart(); });
    std::string wanted = "1-1";
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) wanted = record->getNewestLevelName();
    selectMap(wanted);
    // selectMap leaves _selected empty when the wanted level is not listed, for example when the
    // newest level lies outside this chapter, so the first listed level takes its place.
    if (_selected.empty() && !_levels.empty()) selectMap(_levels.front().second);
    refreshResInfo();
    return true;
}

void CUIMain::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    refreshResInfo();
}

void CUIMain::uiOnExit() {
    dropUserEventLse();
    CBaseUIDialog::uiOnExit();
}

bool CUIMain::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() == UEC_GAME && e.getEventCodeInt() == UEV_GAME_RECORD_CHANGED) {
        refreshResInfo();
        return true;
    }
    return false;
}

void CUIMain::refreshResInfo() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    setLabel(getNodeChildRecursive("coinNum"), NumCommaStr(static_cast<unsigned int>(record->getGoldNum())));
    setLabel(getNodeChildRecursive("gemNum"), NumCommaStr(static_cast<unsigned int>(record->getGemNum())));
    char power[32];
    std::snprintf(power, sizeof power, "%d/%d", record->getPower(), record->getMaxPower());
    setLabel(getNodeChildRecursive("powerNum"), power);
}

void CUIMain::selectMap(const std::string& levelName) {
    int slot = 0;
    for (const auto& [s, name] : _levels)
        if (name == levelName) slot = s;
    // Slots start at 1, so 0 means the name was not found; returning here keeps the earlier
    // selection and its mark.
    if (slot == 0) return;
    _selected = levelName;
    for (const auto& [s, name] : _levels) {
        vexa::Node* panel = getNodeChildRecursive("Panel_level_" + std::to_string(s));
        if (vexa::Node* mark = panel ? vexa::ui::Helper::seekNodeByName(panel, "Image_selected") : nullptr)
            mark->setVisible(s == slot);
    }
}

void CUIMain::onClickStart() {
    if (_selected.empty()) return;
    // A story run costs 1 power; without it the run does not start and the player is told.
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // A missing record store counts as PURCHASE_DONE, so the run then starts without a power
    // check.
    if (const PURCHASE_RESULT power = record ? record->checkRunPower(1) : PURCHASE_DONE;
        power != PURCHASE_DONE) {
        CUILackRes::showLack(power);
        return;
    }
    if (CSceneMgr* scenes = CSceneMgr::getInstance())
        scenes->runScene(GameLoadingScene::createScene(levelPath(_selected)));
}
