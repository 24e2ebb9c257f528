/*
 * Switches a single layout between a description over a dimmed screen and a short award hint, with
 * _awardMode recording which one is on. init wires the buttons, fills in the amounts and ends in
 * the description, so a caller that wants the hint calls showGetAward afterwards. Each of the two
 * show methods undoes what the other changed, which lets them be called in either order.
 */
#include "game/ui/dialogs/daily/CUIMXJ.h"

#include "game/ui/CUISystem.h"
#include "game/ui/DialogWidgets.h"

#include "engine/action/ActionAppearance.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/base/Configuration.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"

#include <string>

bool CUIMXJ::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    bindButton("Button_close", [this] { hide(); });
    bindButton("Button_goLottery", [this] {
        // The reference holds the dialog, and with it the button that runs this lambda, until the
        // lottery has been asked for; hide() may drop the last other one.
        vexa::RefPtr<CUIMXJ> self(this);
        hide();
        if (CUISystem* ui = CUISystem::getInstance()) ui->showDialog(DT_LOTTERY);
    });
    // The award's amounts as the configuration gives them.
    const vexa::Value award = vexa::Configuration::getInstance()->getValue("mxjDayAward");
    const vexa::ValueMap amounts =
        award.getType() == vexa::Value::Type::MAP ? award.asValueMap() : vexa::ValueMap();
    for (const auto& [key, text] :
         {std::pair{"gold", "Text_gold"}, {"power", "Text_power"}, {"gem", "Text_gem"}})
        dialogwidgets::setText(getNodeChildRecursive(text),
                               "x" + std::to_string(vexa::valueForKey(amounts, key).asInt()));
    showMXJ();
    return true;
}

void CUIMXJ::showMXJ() {
    _awardMode = false;
    dialogwidgets::setShown(getNodeChildRecursive("img_mxj"), true);
    vexa::Node* hint = getNodeChildRecursive("Panel_getHint");
    // The hint's sequence ends by hiding the whole dialog, so it must not run on into the
    // description.
    if (hint) hint->stopAllActions();
    dialogwidgets::setShown(hint, false);
    if (auto* dim = dynamic_cast<vexa::ui::Layout*>(getNodeChildRecursive("Panel_llll"))) {
        dim->setTouchEnabled(true);
        dim->setBackGroundColorType(vexa::ui::Layout::BackGroundColorType::SOLID);
    }
}

void CUIMXJ::showGetAward() {
    _awardMode = true;
    if (auto* dim = dynamic_cast<vexa::ui::Layout*>(getNodeChildRecursive("Panel_llll"))) {
        dim->setTouchEnabled(false);
        dim->setBackGroundColorType(vexa::ui::Layout::BackGroundColorType::NONE);
    }
    dialogwidgets::setShown(getNodeChildRecursive("img_mxj"), false);
    vexa::Node* hint = getNodeChildRecursive("Panel_getHint");
    if (!hint) return;
    hint->stopAllActions();
    // A fade cut short by a second call would leave the hint partly transparent.
    hint->setOpacity(255);
    hint->setVisible(true);
    hint->runAction(vexa::Sequence::create({
        vexa::DelayTime::create(1.5f),
        vexa::FadeOut::create(0.5f),
        vexa::CallFunc::create([hint] { hint->setOpacity(255); }),
        vexa::Hide::create(),
        // Nothing is left to see or touch: the dialog goes too, rather than linger unseen.
        vexa::CallFunc::create([this] {
            if (isShown()) hide();
        }),
    }));
}
