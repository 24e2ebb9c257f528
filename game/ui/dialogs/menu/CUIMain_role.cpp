// CUIMain: the roles panel. Browse the seven roles, see each one's bonuses and item times at its
// level, unlock it by its offers (gold, gems or a grow task), upgrade it with gold, choose the
// role to play and its skin. Every rule that spends is the record's (upgradeRole,
// unlockRoleByPrice): the panel shows, asks and animates.
#include "game/ui/dialogs/menu/CUIMain.h"

#include "game/app/CEventMgr.h"
#include "game/app/CPlayerConData.h"
#include "game/app/GameHelpers.h"
#include "game/app/PLAYER_CONFIGDATA.h"
#include "game/app/UserEventCodes.h"
#include "game/app/tasks/CTaskMgr.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/dialogs/CUILackRes.h"

#include "engine/action/ActionAppearance.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

/** Unlock types of the role table's offers. */
enum ROLE_OFFER_TYPE : int {
    // With this type showOffer hides the button, so a role can have one offer, or none.
    OFFER_NONE = 0,
    OFFER_TASK = 1,
    OFFER_GOLD = 2,
    OFFER_GEM = 3,
};

constexpr const char* kUpgradeSound = "upgrade.ogg";
constexpr const char* kCoinImage = "ui/res/maint/coin.png";
constexpr const char* kGemImage = "ui/res/maint/diamond.png";
/** A swipe over the role of at least this (design units) shows the next or previous one. */
constexpr float kSwipeLength = 60.0f;

/** The grow task whose award is the role, and the chapters whose levels win it, for the roles
 *  unlocked by a task. */
struct ROLE_TASK {
    int role;
    int taskId;
    // Chapter numbers as MENU_LEVEL::chapter gives them. onRoleUnlockByTask looks through the
    // levels of these chapters for one to send the player to.
    std::set<int> chapters;
};
// A role whose first offer is a task needs a row here, because onRoleUnlockByTask does nothing for
// a role it can't find. Role 3, for example, waits on task 3 and sends the player to the levels of
// chapters 1 and 2.
const ROLE_TASK kRoleTasks[] = {
    {2, 1, {1}},
    {3, 3, {1, 2}},
};

// Gives null while the config singleton doesn't exist, so callers test the result before they read
// prices, texts or paths from it.
const PLAYER_CONFIGDATA* roleConfig(int role) {
    const CPlayerConData* roles = CPlayerConData::_singleton;
    return roles ? roles->getPlayerCon(role) : nullptr;
}

// Tries the bitmap font label first, then the plain text, so callers needn't know which kind the
// layout uses. A null node, or a node of another kind, is left alone.
void setText(vexa::Node* node, const std::string& text) {
    if (auto* bm = dynamic_cast<vexa::ui::TextBMFont*>(node))
        bm->setString(text);
    else if (auto* t = dynamic_cast<vexa::ui::Text*>(node))
        t->setString(text);
}

void setShown(vexa::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

/** Loads a picture into an image view at a fixed size. */
void setIcon(vexa::Node* node, const char* file, float w, float h) {
    auto* image = dynamic_cast<vexa::ui::ImageView*>(node);
    if (!image) return;
    image->loadTexture(file);
    // Must be off before the size is set, so that the icon keeps the given size and not the
    // picture's own. Coin and gem pictures then fit the same place on the button.
    image->ignoreContentAdaptWithSize(false);
    image->setContentSize(vexa::Size(w, h));
}

/** Characters of UTF-8 text (code points). */
std::size_t textLength(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). A three-byte
    // Chinese character adds one, not three, so the font size limits in refreshRoleInfo work on
    // characters and not on bytes.
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Rounds to a whole percent: 0.155 gives "+16%" or "+15%" depending on how the float falls, and
// 0.2 gives "+20%".
std::string percentText(float factor) {
    char text[32];
    std::snprintf(text, sizeof text, "+%ld%%", std::lround(factor * 100.0f));
    return text;
}

// Null nodes and nodes that aren't armatures are skipped, so a layout without the effect still
// works.
void playArm(vexa::Node* node, const char* movement) {
    auto* arm = dynamic_cast<vexa::Armature*>(node);
    if (arm && arm->getAnimation()) arm->getAnimation()->play(movement);
}

} // namespace

// clang-format off
const CUIMain::ROLE_ITEM_TIME CUIMain::kRoleItemTimes[4] = {
    {"LoadingBar_jbzh", "Text_jbzh", "ArmatureNode_jbzh",
     &PLAYER_CONFIGDATA::item_coinBaseTime,      &PLAYER_CONFIGDATA::item_coinAdditionTime},
    {"LoadingBar_ct",   "Text_ct",   "ArmatureNode_ct",
     &PLAYER_CONFIGDATA::item_magnetBaseTime,    &PLAYER_CONFIGDATA::item_magnetAdditionTime},
    {"LoadingBar_fx",   "Text_fx",   "ArmatureNode_fx",
     &PLAYER_CONFIGDATA::item_flyshoeBaseTime,   &PLAYER_CONFIGDATA::item_flyshoeAdditionTime},
    {"LoadingBar_wny",  "Text_wny",  "ArmatureNode_wny",
     &PLAYER_CONFIGDATA::item_wannengyiBaseTime, &PLAYER_CONFIGDATA::item_wannengyiAdditionTime},
};
// clang-format on

void CUIMain::init_role() {
    // Without the panel nothing is bound, and _roleChoice, _roleUpgrade and _roleSkeletonParent
    // are not set here. The other methods of the panel therefore test what they find before using
    // it.
    vexa::Node* panel = getNodeChildRecursive("Panel_role");
    if (!panel) return;
    bindButton("Button_role_close", [this] { onRoleClose(); });
    // Roles are numbered from 1, so going back from role 1 wraps to the last one. The role on show
    // is read from _role at the tap, not when the button is bound.
    bindButton("Button_pre",
               [this] { refreshRoleInfo(_role == 1 ? CGameRecordDataMgr::kRoleNum : _role - 1); });
    // The remainder wraps the last role to the first: with seven roles, 3 % 7 + 1 is 4 and 7 % 7 +
    // 1 is 1. Role 0 can't come out of this.
    bindButton("Button_next", [this] { refreshRoleInfo(_role % CGameRecordDataMgr::kRoleNum + 1); });
    bindButton("Button_skin", [this] { onRoleSkin(); });
    // The two offer buttons have their own sounds.
    if ((_roleChoice = seekWidget(panel, "Button_role_choice")))
        _roleChoice->addClickEventListener([this](vexa::Ref*) { onRoleChoice(); });
    if ((_roleUpgrade = seekWidget(panel, "Button_role_upgrade")))
        _roleUpgrade->addClickEventListener([this](vexa::Ref*) { onRoleUpgrade(); });
    for (vexa::ui::Widget* button : {_roleChoice, _roleUpgrade})
        playArm(seek(button, "ArmatureNode_button"), "state1");
    playArm(seek(panel, "ArmatureNode_juese"), "state1");
    // Hidden until refreshRoleInfo knows whether the role on show is the chosen one.
    if (vexa::Node* mark = seek(panel, "Image_juesexz")) mark->setVisible(false);
    // A swipe across the role shows the next or the previous one.
    if (vexa::ui::Widget* touch = seekWidget(panel, "Panel_forTouchRole")) {
        touch->setTouchEnabled(true);
        touch->addTouchEventListener([this, touch](vexa::Ref*, vexa::ui::Widget::TouchEventType type) {
            // The whole swipe is judged once, when the finger lifts. Moves in between and
            // cancelled touches change nothing.
            if (type != vexa::ui::Widget::TouchEventType::ENDED) return;
            const float dx = touch->getTouchEndPosition().x - touch->getTouchBeganPosition().x;
            // A swipe to the left (negative dx) shows the next role, one to the right the
            // previous. With the limit of 60, a dx of -75 goes forward and a dx of 40 does
            // nothing. Since dx is fixed, one swipe can't trigger both lines.
            if (dx <= -kSwipeLength) refreshRoleInfo(_role % CGameRecordDataMgr::kRoleNum + 1);
            if (dx >= kSwipeLength) refreshRoleInfo(_role == 1 ? CGameRecordDataMgr::kRoleNum : _role - 1);
        });
    }
    _roleSkeletonParent = seek(panel, "Image_roledi");
}

// Replaces the preview with the skeleton of the given role. It leaves _role alone and records what
// is really on show in _skeletonRole, which refreshRoleInfo compares to decide whether a new
// skeleton is needed.
void CUIMain::showRoleSkeleton(int role) {
    const PLAYER_CONFIGDATA* config = roleConfig(role);
    if (_roleSkeleton) {
        // The old skeleton leaves the scene before the member lets go of it; otherwise the parent
        // would still show it beside the new one.
        _roleSkeleton->removeFromParent();
        _roleSkeleton.reset();
    }
    // Cleared ahead of the early returns. If the config, the parent or the skeleton is missing,
    // _roleSkeleton stays empty and the next refreshRoleInfo tries to load again.
    _skeletonRole = 0;
    if (!config || !_roleSkeletonParent) return;
    vexa::SkeletonAnimation* skeleton = vexa::SkeletonAnimation::createWithJsonFile(
        config->armatureSpineJsonPath, config->armatureSpineAtlasPath, 1.0f);
    if (!skeleton) return;
    _roleSkeleton.reset(skeleton);
    _skeletonRole = role;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // The skin the player wears in the world: "default" for a skeleton of one skin, else the
    // chosen one (the first when the record names one the skeleton lacks).
    if (skeleton->getSkinCount() < 2)
        skeleton->setSkin("default");
    else if (!record || !skeleton->setSkin(record->getRoleSkinName(role)))
        skeleton->setSkin("skin_1");
    // The opening pose plays once, then "Duration" is queued on the same track 0 and loops, so the
    // preview doesn't freeze after its first movement.
    skeleton->setAnimation(0, "state_1", false);
    skeleton->addAnimation(0, "Duration", true);
    skeleton->setScale(1.7f);
    const vexa::Size base = _roleSkeletonParent->getContentSize();
    // Placed relative to the size of the base picture: centred across, and a little above the
    // middle in height.
    skeleton->setPosition(vexa::Vec2(base.width / 2, base.height * 0.55f));
    // The flag is set on the skeleton and its children, so that the UI camera draws them along
    // with the panel.
    skeleton->setCameraMask(kUiCameraFlag, true);
    _roleSkeletonParent->addChild(skeleton, 1);
}

// Redraws the whole panel from the record and the config. It runs after paging, choosing,
// upgrading and unlocking, so the record must be changed before the call. If the panel, record or
// config is missing it returns before _role changes, and the panel keeps the role it had.
void CUIMain::refreshRoleInfo(int role) {
    vexa::Node* panel = getNodeChildRecursive("Panel_role");
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    const PLAYER_CONFIGDATA* config = roleConfig(role);
    if (!panel || !record || !config) return;
    // The panel may open on another role than the preview shows (openRolePanel sets _role).
    const bool otherRole = role != _skeletonRole || !_roleSkeleton;
    _role = role;
    const int level = record->getRoleLv(role);
    // Bonuses grow by one step for each level above the first. A locked role at level 0 would give
    // -1, so the floor of 0 makes it show the values of level 1.
    const float steps = static_cast<float>(std::max(level - 1, 0));

    if (auto* name = dynamic_cast<vexa::ui::ImageView*>(seek(panel, "Image_roleName")))
        name->loadTexture("ui/res/maint/role_" + std::to_string(role) + ".png");
    // Skipped when the same role is redrawn, so an upgrade or a choice doesn't restart the
    // preview's animation.
    if (otherRole) showRoleSkeleton(role);
    setShown(seek(panel, "Button_skin"), _roleSkeleton && _roleSkeleton->getSkinCount() >= 2);
    setShown(seek(panel, "Image_juesexz"), record->getSelectPlayer() == role);

    setText(seek(panel, "Text_roleDesc"), config->desc);
    if (auto* skill = dynamic_cast<vexa::ui::Text*>(seek(panel, "Text_additionSkillDesc"))) {
        skill->setString(config->additionSkillDesc);
        // Longer texts get a smaller font: 20 characters still show at size 20, 21 drop to 16.
        skill->setFontSize(textLength(config->additionSkillDesc) > 20 ? 16.0f : 20.0f);
    }
    setText(seek(panel, "Text_bxjc"),
            percentText(config->baseManifestationFactor + steps * config->ManifestationFactorAddition));
    setText(seek(panel, "Text_jbjc"),
            percentText(config->baseManifestationFactor + steps * config->CoinFactorAddition));
    setText(seek(panel, "BitmapFontLabel_lvNum"), std::to_string(level));

    for (const ROLE_ITEM_TIME& item : kRoleItemTimes) {
        const float base = config->*item.base;
        const float addition = config->*item.addition;
        const float value = base + steps * addition;
        // The value at the top level is the full length of the bar. With a base of 10, an addition
        // of 1 and a top level of 10, full is 19; level 3 then gives 12, so the text reads "12.0"
        // and the bar stands at about 63 percent.
        const float full = base + static_cast<float>(kMaxRoleLevel - 1) * addition;
        // The test on full avoids a division by zero for an item without times, whose bar stays
        // empty. The clamp keeps odd table values within the bar.
        if (auto* bar = dynamic_cast<vexa::ui::LoadingBar*>(seek(panel, item.bar)))
            bar->setPercent(full > 0.0f ? std::clamp(value / full * 100.0f, 0.0f, 100.0f) : 0.0f);
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
        setText(seek(panel, item.text), text);
    }

    vexa::Node* choiceArm = seek(_roleChoice, "ArmatureNode_button");
    vexa::Node* upgradeArm = seek(_roleUpgrade, "ArmatureNode_button");
    if (level >= 1) {
        setShown(seek(panel, "Panel_unlockInfo"), false);
        // No upgrade past the top level, nor past the end of the price list.
        const int price = record->getRoleUpgradePrice(role);
        // Both tests are needed: the price list may end before the top level, and then there is no
        // price to show or charge.
        const bool canRise = level < kMaxRoleLevel && price > 0;
        setShown(_roleUpgrade, canRise);
        if (canRise) {
            setShown(seek(_roleUpgrade, "img_upgrade"), true);
            setShown(seek(_roleUpgrade, "img_goum"), false);
            setIcon(seek(_roleUpgrade, "Image_coin"), kCoinImage, 30.0f, 30.0f);
            vexa::Node* label = seek(_roleUpgrade, "BitmapFontLabel_coinNum");
            setText(label, std::to_string(price));
            // Sets the scale again, because showOffer may have shrunk this same label for a long
            // price while a locked role was on show.
            if (label) label->setScale(0.8f);
            setShown(upgradeArm, true);
        }
        // Tied to the level and not to canRise, so a role held back by a missing price isn't
        // marked as being at the top level.
        setShown(seek(panel, "Image_maxLevel"), level >= kMaxRoleLevel);
        if (_roleChoice) {
            _roleChoice->setVisible(true);
            setShown(seek(_roleChoice, "img_xuanz"), true);
            // These parts belong to the locked view. The button is shared by both views, so
            // whatever showOffer turned on has to be hidden here.
            for (const char* n : {"img_jiesuo", "img_goum", "Image_gem", "BitmapFontLabel_coinNum"})
                setShown(seek(_roleChoice, n), false);
            const bool chosen = record->getSelectPlayer() == role;
            if (auto* word = dynamic_cast<vexa::ui::ImageView*>(seek(_roleChoice, "img_xuanz")))
                word->loadTexture(chosen ? "ui/res/ts/choice.png" : "ui/res/maint/choice.png");
            if (auto* button = dynamic_cast<vexa::ui::Button*>(_roleChoice))
                button->loadTextureNormal(chosen ? "ui/res/ts/button_9.png" : "ui/res/maint/button.png");
            // The chosen role can't be chosen again. showOffer enables the button once more when
            // the player pages to a locked role.
            _roleChoice->setEnabled(!chosen);
            setShown(choiceArm, !chosen);
        }
        return;
    }
    // From here on the role is locked. The two buttons now carry offers instead of choice and
    // upgrade.
    setShown(seek(panel, "Image_maxLevel"), false);
    setShown(seek(panel, "Panel_unlockInfo"), true);
    if (auto* info = dynamic_cast<vexa::ui::Text*>(seek(panel, "Text_unlockInfo"))) {
        info->setString(config->unlockInfoStr);
        info->setFontSize(textLength(config->unlockInfoStr) < 10 ? 24.0f : 22.0f);
    }
    // The first offer goes on the choice button and the second on the upgrade button. onRoleChoice
    // and onRoleUpgrade rely on this pairing when they pass offer 1 or 2 to onRoleUnlockByPrice.
    showOffer(_roleChoice, config->unlockType, config->buyPrice, false);
    showOffer(_roleUpgrade, config->unlockType2, config->buyPrice2, true);
}

// Dresses one of the two shared buttons as an offer for a locked role. A type it doesn't know
// hides the button. Every part the owned view may have changed is set again, because the same
// widgets serve both views.
void CUIMain::showOffer(vexa::ui::Widget* button, int unlockType, int price, bool onUpgradeButton) {
    if (!button) return;
    // The task offer is the first offer's only.
    const bool shown =
        unlockType == OFFER_GOLD || unlockType == OFFER_GEM || (unlockType == OFFER_TASK && !onUpgradeButton);
    button->setVisible(shown);
    if (!shown) return;
    // The owned view may have disabled the choice button and given it the picture of a chosen
    // role, so state and picture are both put back.
    button->setEnabled(true);
    button->setBright(true);
    if (auto* b = dynamic_cast<vexa::ui::Button*>(button)) b->loadTextureNormal("ui/res/maint/button.png");
    setShown(seek(button, "ArmatureNode_button"), true);
    vexa::Node* label = seek(button, "BitmapFontLabel_coinNum");
    // The two buttons name their price icon differently in the layout, though either one can show
    // a coin or a gem.
    const char* iconName = onUpgradeButton ? "Image_coin" : "Image_gem";
    vexa::Node* icon = seek(button, iconName);
    if (onUpgradeButton) {
        setShown(seek(button, "img_upgrade"), false);
    } else {
        setShown(seek(button, "img_xuanz"), false);
        setShown(seek(button, "img_jiesuo"), unlockType == OFFER_TASK);
    }
    // A task has no price, so the icon, the number and the buy word are hidden and the unlock word
    // shown above stands alone.
    if (unlockType == OFFER_TASK) {
        setShown(seek(button, "img_goum"), false);
        setShown(icon, false);
        setShown(label, false);
        return;
    }
    setShown(seek(button, "img_goum"), true);
    setShown(icon, true);
    setShown(label, true);
    if (unlockType == OFFER_GOLD)
        setIcon(icon, kCoinImage, 30.0f, 30.0f);
    else
        setIcon(icon, kGemImage, 35.0f, 29.0f);
    setText(label, std::to_string(price));
    if (label) {
        // Longer prices shrink to fit. On the choice button 99 shows at 1.0, 100 at 0.8 and 1000
        // at 0.6; the upgrade button uses 0.8, 0.6 and 0.5 for the same steps.
        const float scale = onUpgradeButton ? (price < 100    ? 0.8f
                                               : price < 1000 ? 0.6f
                                                              : 0.5f)
                                            : (price < 100    ? 1.0f
                                               : price < 1000 ? 0.8f
                                                              : 0.6f);
        label->setScale(scale);
    }
}

// One button with two meanings: for an owned role it makes that role the one to play, for a locked
// role it takes up the first offer.
void CUIMain::onRoleChoice() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    const PLAYER_CONFIGDATA* config = roleConfig(_role);
    if (!record || !config) return;
    if (record->getRoleLv(_role) >= 1) {
        playSound(kButtonSound);
        // The record changes first, because refreshRoleInfo asks it who is chosen when it sets the
        // mark and disables the button.
        record->changeSelectPlayer(_role);
        popRoleMark();
        refreshRoleInfo(_role);
        return;
    }
    switch (config->unlockType) {
    case OFFER_TASK:
        onRoleUnlockByTask();
        break;
    case OFFER_GOLD:
    case OFFER_GEM:
        onRoleUnlockByPrice(1);
        break;
    default:
        break;
    }
}

// The counterpart of onRoleChoice: it upgrades an owned role, and for a locked one it takes up the
// second offer if that is gold or gems.
void CUIMain::onRoleUpgrade() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    const PLAYER_CONFIGDATA* config = roleConfig(_role);
    if (!record || !config) return;
    const int level = record->getRoleLv(_role);
    if (level < 1) {
        if (config->unlockType2 == OFFER_GOLD || config->unlockType2 == OFFER_GEM) onRoleUnlockByPrice(2);
        return;
    }
    // Called before the purchase, so a tap that ends in a lack message reaches the guide too. A
    // tap on a locked role returns earlier and doesn't.
    guideAfterUpgradeTap();
    // The record's rule charges only when the level rose (never at the top level).
    const PURCHASE_RESULT result = record->upgradeRole(_role);
    // Nothing has been animated or redrawn yet, so a refused upgrade leaves the panel as it was.
    if (result != PURCHASE_DONE) {
        CUILackRes::showLack(result);
        return;
    }
    playSound(kUpgradeSound);
    if (auto* arm = dynamic_cast<vexa::Armature*>(seek(_roleUpgrade, "ArmatureNode_button")))
        if (arm->getAnimation() && arm->getAnimation()->getCurrentMovementID() != "state4")
            playButtonArm(_roleUpgrade, "state4", nullptr);
    // The level is read again after the purchase: reaching the top level plays a different burst
    // from an ordinary upgrade.
    playRoleArm(record->getRoleLv(_role) >= kMaxRoleLevel ? "state4" : "state3");
    vexa::Node* panel = getNodeChildRecursive("Panel_role");
    for (const ROLE_ITEM_TIME& item : kRoleItemTimes)
        playArm(seek(panel, item.armature), "state7");
    // Both are needed after spending: the first renews the resource display, the second the level,
    // bonuses and next price.
    refreshResInfo();
    refreshRoleInfo(_role);
}

// The offer is 1 for the choice button and 2 for the upgrade button. The funds are checked here so
// that a lack is reported before the animation starts; the purchase itself happens in the callback
// given to the animation.
void CUIMain::onRoleUnlockByPrice(int offer) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    const PLAYER_CONFIGDATA* config = roleConfig(_role);
    if (!record || !config) return;
    const int type = offer == 1 ? config->unlockType : config->unlockType2;
    const int price = offer == 1 ? config->buyPrice : config->buyPrice2;
    if (type == OFFER_GOLD && record->getGoldNum() < price) {
        CUILackRes::showLack(PURCHASE_LACK_GOLD);
        return;
    }
    if (type == OFFER_GEM && record->getGemNum() < price) {
        CUILackRes::showLack(PURCHASE_LACK_GEM);
        return;
    }
    vexa::ui::Widget* button = offer == 1 ? _roleChoice : _roleUpgrade;
    // A second tap while the unlock plays does nothing.
    auto* arm = dynamic_cast<vexa::Armature*>(seek(button, "ArmatureNode_button"));
    if (arm && arm->getAnimation() && arm->getAnimation()->getCurrentMovementID() == "state3") return;
    // Kept by value because the player may page to another role before the callback runs. The role
    // that was tapped is bought, while the refresh at the end draws the role then on show.
    const int role = _role;
    playButtonArm(button, "state3", [this, role, offer] {
        CGameRecordDataMgr* r = CGameRecordDataMgr::getInstance();
        // The price is asked again: what was spent meanwhile decides.
        if (!r || r->unlockRoleByPrice(role, offer) != PURCHASE_DONE) return;
        playRoleArm("state2");
        refreshResInfo();
        refreshRoleInfo(_role);
    });
}

// Leads the player toward the role's task: to the task dialog when the task is done, otherwise to
// a level that still counts for it. The role isn't unlocked here.
void CUIMain::onRoleUnlockByTask() {
    const ROLE_TASK* entry = nullptr;
    for (const ROLE_TASK& t : kRoleTasks)
        if (t.role == _role) entry = &t;
    if (!entry) return;
    playSound(kButtonSound);
    if (const CTaskMgr* tasks = CTaskMgr::_singleton)
        for (const vexa::RefPtr<CTask>& task : tasks->getTaskVec())
            if (task && task->getId() == entry->taskId && task->check()) {
                // The task is done: its reward waits in the task dialog.
                onClickTask();
                return;
            }
    // Otherwise the first level of the role's chapters that still lacks stars.
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // Finds the lowest level by chapter, then by number, whatever the order of _levels. The factor
    // 10000 puts the chapter first: chapter 1 level 15 gives 10015, chapter 2 level 1 gives 20001.
    // This holds while level numbers stay below 10000.
    const MENU_LEVEL* target = nullptr;
    for (const MENU_LEVEL& level : _levels)
        if (entry->chapters.count(level.chapter) && record && record->getLevelStarNum(level.name) < 3)
            if (!target || level.chapter * 10000 + level.number < target->chapter * 10000 + target->number)
                target = &level;
    // Every level of these chapters has its three stars, or there is no record to ask, so there is
    // nowhere to send the player.
    if (!target) return;
    // A copy of the name, so the event doesn't depend on the entry in _levels that target points
    // to.
    const std::string name = target->name;
    post(UEV_GAME_CLOSE_TASKS);
    post(UEV_GAME_SELECT_LEVEL, vexa::Value(name));
}

// Steps to the next skin and wraps at the end. With skin_1, skin_2 and skin_3, a tap on skin_3
// goes back to skin_1. It reads the skins from the preview, so one must be loaded.
void CUIMain::onRoleSkin() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record || !_roleSkeleton || _roleSkeleton->getSkinCount() < 2) return;
    std::vector<std::string> skins = _roleSkeleton->getSkinNames();
    // "default" isn't offered as a choice when a skeleton has several skins.
    skins.erase(std::remove(skins.begin(), skins.end(), std::string("default")), skins.end());
    if (skins.empty()) return;
    const std::string current = _roleSkeleton->getSkinName();
    auto at = std::find(skins.begin(), skins.end(), current);
    // A current skin that isn't in the list, such as "default", also leads to the first one.
    const std::string next =
        at == skins.end() || std::next(at) == skins.end() ? skins.front() : *std::next(at);
    // Stored in the record as well as put on the preview, because showRoleSkeleton reads the skin
    // from there the next time it builds this role.
    record->changeRoleSkinName(_role, next);
    _roleSkeleton->setSkin(next);
    _roleSkeleton->setAnimation(0, "state_1", false);
    _roleSkeleton->addAnimation(0, "Duration", true);
}

void CUIMain::onRoleClose() {
    // The guide is told before the panel is closed.
    guideAfterRoleClosed();
    closeGBDia(SGT_ROLE);
}

// Lets the chosen mark drop onto the role: it shrinks from 1.58 to 1 while fading in, then bounces
// to 1.26 and back. The whole movement takes 0.36 seconds.
void CUIMain::popRoleMark() {
    vexa::Node* mark = seek(getNodeChildRecursive("Panel_role"), "Image_juesexz");
    if (!mark) return;
    // A second choice may come while the last pop still runs. Stopping it keeps two sets of scale
    // and fade actions from pulling at the same mark.
    mark->stopAllActions();
    mark->setScale(1.58f);
    mark->setOpacity(0);
    mark->setVisible(true);
    mark->runAction(vexa::Sequence::create(
        {vexa::Spawn::create({vexa::ScaleTo::create(0.24f, 1.0f), vexa::FadeTo::create(0.24f, 255)}),
         vexa::ScaleTo::create(0.06f, 1.26f), vexa::ScaleTo::create(0.06f, 1.0f)}));
}

// Plays a one-time burst around the role and then returns to "state1", the idle movement started
// in init_role.
void CUIMain::playRoleArm(const char* movement) {
    auto* arm =
        dynamic_cast<vexa::Armature*>(seek(getNodeChildRecursive("Panel_role"), "ArmatureNode_juese"));
    vexa::ArmatureAnimation* anim = arm ? arm->getAnimation() : nullptr;
    if (!anim) return;
    arm->setVisible(true);
    if (!anim->play(movement, -1, 0)) return;
    // The callback outlives this call, so it keeps its own copy of the name instead of the
    // caller's pointer.
    const std::string name = movement;
    // Back to the idle glow when the burst is over.
    anim->setMovementEventCallFunc(
        [name](vexa::Armature* a, vexa::MovementEventType type, const std::string& id) {
            if (type != vexa::MovementEventType::COMPLETE || id != name) return;
            // The callback is removed before the idle movement starts, so it handles one burst and
            // isn't left in place for later movements.
            a->getAnimation()->setMovementEventCallFunc(nullptr);
            a->getAnimation()->play("state1");
        });
}
