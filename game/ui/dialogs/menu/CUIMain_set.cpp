// CUIMain: the settings panel. Music and effects switches (stored in the record, applied to the
// engine at once), the desktop window's fullscreen switch, the keys, sharing, and three short
// texts (help, about, feedback). The settings button is the way back on the endless panel.
#include "game/ui/dialogs/menu/CUIMain.h"

#include "game/app/CHostWindow.h"
#include "game/record/CGameRecordDataMgr.h"

#include "engine/action/ActionMove.h"
#include "engine/audio/EffectEngine.h"
#include "engine/audio/MusicEngine.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"

namespace {

// Used when the settings panel opens and closes; the switches inside it use the common button
// sound.
constexpr const char* kSettingSound = "setting.ogg";
/** The info panel's texts, one a button. */
struct INFO_BUTTON {
    const char* button;
    const char* text;
};
// init_set binds the buttons from this table and showInfo goes through it to hide the other texts.
// A new info text therefore needs just a row here and its nodes in the layout.
constexpr INFO_BUTTON kInfoButtons[] = {
    {"Button_help", "Text_help"},
    {"Button_about", "Text_about"},
    {"Button_feedback", "Text_feedback"},
};

} // namespace

void CUIMain::init_set() {
    if (vexa::ui::Widget* set = getWidget("Button_set"))
        set->addClickEventListener([this](vexa::Ref*) { onClickSet(); });
    // The panels start hidden whatever state the layout was saved in.
    for (const char* name : {"Panel_set", "Image_setbg", "Panel_info"})
        if (vexa::Node* n = getNodeChildRecursive(name)) n->setVisible(false);
    // A tap beside the open panel closes it.
    if (vexa::ui::Widget* dim = getWidget("Image_setbg"))
        dim->addClickEventListener([this](vexa::Ref*) {
            if (_setOpen) onClickSet();
        });
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    _musicBox = dynamic_cast<vexa::ui::CheckBox*>(getNodeChildRecursive("CheckBox_musicVolume"));
    _effectsBox = dynamic_cast<vexa::ui::CheckBox*>(getNodeChildRecursive("CheckBox_EffectsVolume"));
    _fullscreenBox = dynamic_cast<vexa::ui::CheckBox*>(getNodeChildRecursive("CheckBox_fullscreen"));
    if (_musicBox) {
        // The record holds a volume, but the switch knows just on and off: anything other than 0
        // shows as on. Without a record the box shows off.
        _musicBox->setSelected(record && record->getRMusicVolume() != 0.0f);
        _musicBox->addEventListener(
            [this](vexa::Ref*, vexa::ui::CheckBox::EventType) { onVolumeBox(_musicBox, true); });
    }
    if (_effectsBox) {
        _effectsBox->setSelected(record && record->getREffectVolume() != 0.0f);
        _effectsBox->addEventListener(
            [this](vexa::Ref*, vexa::ui::CheckBox::EventType) { onVolumeBox(_effectsBox, false); });
    }
    if (_fullscreenBox) {
        _fullscreenBox->setSelected(CHostWindow::isFullscreen());
        _fullscreenBox->addEventListener(
            [this](vexa::Ref*, vexa::ui::CheckBox::EventType) { onFullscreenBox(_fullscreenBox); });
    }
    // Done after the boxes have their states, since placeDot reads them. Nothing slides while the
    // dialog is being set up.
    for (vexa::ui::CheckBox* box : {_musicBox, _effectsBox, _fullscreenBox})
        if (box) placeDot(box, false);
    bindButton("Button_shareWX", [this] { onClickShareWX(); });
    bindButton("Button_shareWB", [this] { onClickShareWB(); });
    for (const INFO_BUTTON& info : kInfoButtons) {
        const char* text = info.text;
        bindButton(info.button, [this, text] { showInfo(text); });
    }
    bindButton("Panel_info", [this] {
        if (vexa::Node* n = getNodeChildRecursive("Panel_info")) n->setVisible(false);
    });
}

// Toggles the settings panel, except on the endless panel, where the same button goes back and
// leaves _setOpen untouched.
void CUIMain::onClickSet() {
    if (getCurGType() == SGT_WUJIN) {
        playSound(kButtonSound);
        closeGBDia(SGT_WUJIN);
        return;
    }
    playSound(kSettingSound);
    _setOpen = !_setOpen;
    if (vexa::Node* set = getNodeChildRecursive("Button_set")) {
        if (vexa::Node* n = seek(set, "Image_open")) n->setVisible(!_setOpen);
        if (vexa::Node* n = seek(set, "Image_close")) n->setVisible(_setOpen);
    }
    for (const char* name : {"Panel_set", "Image_setbg"})
        if (vexa::Node* n = getNodeChildRecursive(name)) n->setVisible(_setOpen);
    if (!_setOpen) {
        // The info panel is separate from Panel_set, so it has to be hidden too, or it would stay
        // on screen after the settings close.
        if (vexa::Node* n = getNodeChildRecursive("Panel_info")) n->setVisible(false);
        storeVolumes();
        return;
    }
    // F11 may have changed the window since the panel was last open.
    if (_fullscreenBox) {
        _fullscreenBox->setSelected(CHostWindow::isFullscreen());
        placeDot(_fullscreenBox, false);
    }
    // Reached on opening only, as closing has returned above. A layout without the timeline or the
    // animation simply shows the panel at once.
    if (auto* timeline = dynamic_cast<vexa::ui::Timeline*>(getRootNode()->getActionByTag(kTimelineTag)))
        if (timeline->hasAnimation(kSetAnimation)) timeline->play(kSetAnimation, false);
}

// Called after the box has changed, so isSelected is already the new choice. The engine and the
// record are updated separately and may hold different values.
void CUIMain::onVolumeBox(vexa::ui::CheckBox* box, bool music) {
    if (!box) return;
    playSound(kButtonSound);
    const bool on = box->isSelected();
    // The global sound switch silences the engine but not the stored choice. With the box on and
    // __isSoundOpen false, the engine gets 0 while the record keeps 1, so the player's setting
    // isn't lost.
    const float applied = on && CGameRecordDataMgr::__isSoundOpen ? 1.0f : 0.0f;
    if (music) {
        if (vexa::MusicEngine* engine = vexa::MusicEngine::getInstance())
            engine->setBackgroundMusicVolume(applied);
    } else if (vexa::EffectEngine* engine = vexa::EffectEngine::getInstance()) {
        engine->setEffectsVolume(applied);
    }
    placeDot(box, true);
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) {
        if (music)
            record->changeRMusicVolume(on ? 1.0f : 0.0f);
        else
            record->changeREffectVolume(on ? 1.0f : 0.0f);
    }
}

void CUIMain::onFullscreenBox(vexa::ui::CheckBox* box) {
    if (!box) return;
    playSound(kButtonSound);
    CHostWindow::setFullscreen(box->isSelected());
    placeDot(box, true);
}

// Puts the dot of a switch at the end that matches its box, at once or with a slide. Only x
// changes; the height comes from the layout.
void CUIMain::placeDot(vexa::ui::CheckBox* box, bool moving) {
    vexa::Node* dot = seek(box, "Image_dot");
    if (!dot) return;
    // A slide still running would go on adding its distance after the dot has been set, and leave
    // it past the end.
    dot->stopAllActions();
    const bool on = box->isSelected();
    const float y = dot->getPosition().y;
    if (!moving) {
        dot->setPosition(vexa::Vec2(on ? kDotOn : kDotOff, y));
        return;
    }
    // The dot starts at the other end and slides over.
    dot->setPosition(vexa::Vec2(on ? kDotOff : kDotOn, y));
    // The distance is signed. If on were at 40 and off at 10, switching on starts at 10 and moves
    // by +30, switching off starts at 40 and moves by -30. Starting from a fixed end keeps quick
    // taps from adding up.
    const float by = on ? kDotOn - kDotOff : kDotOff - kDotOn;
    dot->runAction(vexa::MoveBy::create(kDotMoveTime, vexa::Vec2(by, 0.0f)));
}

// Writes both switches to the record when the panel closes. A missing box leaves its stored volume
// as it is.
void CUIMain::storeVolumes() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    if (_musicBox) record->changeRMusicVolume(_musicBox->isSelected() ? 1.0f : 0.0f);
    if (_effectsBox) record->changeREffectVolume(_effectsBox->isSelected() ? 1.0f : 0.0f);
}

// Shows one text and hides the others of the table. The names are compared by content, so the
// caller's pointer needn't be the one in the table.
void CUIMain::showInfo(const char* infoText) {
    vexa::Node* panel = getNodeChildRecursive("Panel_info");
    if (!panel) return;
    panel->setVisible(true);
    for (const INFO_BUTTON& info : kInfoButtons)
        if (vexa::Node* text = seek(panel, info.text)) text->setVisible(std::string(info.text) == infoText);
}
