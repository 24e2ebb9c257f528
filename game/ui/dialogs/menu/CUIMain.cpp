// CUIMain: set-up, the panel stack, the bus events and the bars around the panels.
#include "game/ui/dialogs/menu/CUIMain.h"

#include "game/app/CEventMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/app/tasks/CTaskMgr.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/CUISystem.h"
#include "game/ui/dialogs/CUIShop.h"
#include "game/ui/dialogs/daily/CUIMXJ.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/base/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cstdio>

namespace {

/** Local z-orders of the bars over the panels. */
constexpr int kBottomBarZ = 3000;
constexpr int kResourceBarZ = 300;
/** The embedded dialogs lie under the bottom bar. */
constexpr int kEmbeddedZ = 1500;
/** Design units between the bottom bar and an embedded dialog's content. */
constexpr float kEmbeddedMargin = 6.0f;

// Takes either kind of text widget. A null node or one of another class fails both casts and is
// ignored, so callers can pass a lookup's result unchecked.
void setLabel(vexa::Node* node, const std::string& text) {
    if (auto* bm = dynamic_cast<vexa::ui::TextBMFont*>(node))
        bm->setString(text);
    else if (auto* t = dynamic_cast<vexa::ui::Text*>(node))
        t->setString(text);
}

void setImage(vexa::Node* node, const char* file) {
    if (auto* image = dynamic_cast<vexa::ui::ImageView*>(node)) image->loadTexture(file);
}

} // namespace

// clang-format off
const CUIMain::MENU_PANEL CUIMain::kMenuPanels[6] = {
    // panel          widget            embedded  bottom  tabs   start button's picture     active tab
    {SGT_JUQING,    "Panel_juqing",   0,        true,   true,  "ui/res/maint/star.png",   SGT_JUQING},
    {SGT_WUJIN_TAB, "Panel_wujinTab", 0,        true,   true,  "ui/res/ts/go.png",        SGT_WUJIN_TAB},
    {SGT_ROLE,      "Panel_role",     0,        false,  false, nullptr,                   0},
    {SGT_WUJIN,     "Panel_wujin",    0,        true,   false, "ui/res/maint/star.png",   0},
    {SGT_SHOP,      nullptr,          DT_SHOP,  true,   false, nullptr,                   0},
    {SGT_TASK,      nullptr,          DT_TASK,  true,   false, nullptr,                   0},
};
// clang-format on

const CUIMain::MENU_PANEL* CUIMain::findMenuPanel(int type) {
    for (const MENU_PANEL& p : kMenuPanels)
        if (p.type == type) return &p;
    // SGT_NONE has no row and ends here too; openGDia refuses such a number, while refreshGDIa
    // takes it as nothing to show.
    return nullptr;
}

// The members are released only after this body has run, so both dialog pointers still hold here.
CUIMain::~CUIMain() {
    // The embedded dialogs may still hang under the root: they go with it, without a word.
    for (CBaseUIDialog* d : {_shop.get(), _task.get()})
        if (d && d->getRootNode()) d->getRootNode()->removeFromParent();
}

// A direct child wins over a deeper node of the same name. Null in gives null out, which lets
// lookups be nested without a check between them.
vexa::Node* CUIMain::seek(vexa::Node* parent, const std::string& name) {
    if (!parent) return nullptr;
    if (vexa::Node* direct = parent->getChildByName(name)) return direct;
    return vexa::ui::Helper::seekNodeByName(parent, name);
}

// Also null when the node exists but is not a widget.
vexa::ui::Widget* CUIMain::seekWidget(vexa::Node* parent, const std::string& name) {
    return dynamic_cast<vexa::ui::Widget*>(seek(parent, name));
}

// The order matters: the tree must exist before nodes are looked up, and the embedded dialogs, the
// bottom bar and the start button must be set before the first panel opens, because refreshGDIa
// works on all of them.
bool CUIMain::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    // The bars and the settings lie beside "Panel_root" (over the embedded dialogs, on the
    // screen's edges): they take its scale before the layout places them.
    const vexa::Size visible = vexa::Director::getInstance()->getVisibleSize();
    // The smaller ratio keeps the 648 x 1080 design inside the screen: 1296 x 1080 gives min(2, 1)
    // = 1, so the extra width is left over rather than the height being cut.
    const float scale = std::min(visible.width / 648.0f, visible.height / 1080.0f);
    for (const char* name : {"Panel_bottom", "Panel_setRoot"})
        if (vexa::Node* n = getRootNode()->getChildByName(name)) n->setScale(scale);
    fitToScreen();
    CUISystem* ui = CUISystem::getInstance();
    if (ui) {
        // Either dialog may come back null; the code that opens, shows or hides them checks for
        // that.
        _shop.reset(ui->getDlg(DT_SHOP));
        _task.reset(ui->getDlg(DT_TASK));
    }
    // The layout's timeline stays on the root: "open" now, "animation_set" with the settings.
    if (vexa::ui::LayoutReader* reader = vexa::ui::LayoutReader::getInstance())
        if (vexa::ui::Timeline* timeline = reader->createTimeline(fileName)) {
            timeline->setTag(kTimelineTag);
            getRootNode()->runAction(timeline);
            if (timeline->hasAnimation("open")) timeline->play("open", false);
        }

    _bottom = getNodeChildRecursive("Panel_bottom");
    if (_bottom) _bottom->setLocalZOrder(kBottomBarZ);
    bindButton("Button_role", [this] { onClickRole(); });
    // The start button has its own sounds.
    if ((_startButton = getWidget("Button_start")))
        _startButton->addClickEventListener([this](vexa::Ref*) { onClickStart(); });
    bindButton("Button_mxj", [this] { onClickMXJ(); });
    bindButton("Button_task", [this] { onClickTask(); });
    bindButton("Button_shop", [this] { onClickShop(); });
    for (const char* name : {"img_coinBG", "img_gemBG"})
        if (vexa::Node* bar = getNodeChildRecursive(name)) bar->setLocalZOrder(kResourceBarZ);
    bindButton("Button_addCoin", [this] { onClickAddCoin(); });

    init_main();
    init_set();
    init_role();
    init_selectItem();
    refreshResInfo();
    // Starts the stack with the story panel, so it holds one entry before the menu is first shown.
    openGDia(SGT_JUQING);
    return true;
}

// Each lookup may fail, and the part that belongs to it is then skipped. The lottery starts in its
// plain look; refreshAlert changes it when a free draw is waiting.
void CUIMain::init_main() {
    if (vexa::Node* lottery = getWidget("Panel_lottery")) {
        if (auto* arm = dynamic_cast<vexa::Armature*>(seek(lottery, "ArmatureNode_lottery")))
            if (arm->getAnimation()) arm->getAnimation()->play("state_1");
        bindButton("Panel_lottery", [] {
            if (CUISystem* ui = CUISystem::getInstance()) ui->showDialog(DT_LOTTERY);
        });
    }
    if (vexa::Node* more = getNodeChildRecursive("Button_moreGame")) more->setVisible(false);
    struct Tab {
        const char* name;
        int panel;
    };
    for (const Tab& tab : {Tab{"Image_jqms", SGT_JUQING}, Tab{"Image_wujin", SGT_WUJIN_TAB}})
        if (vexa::ui::Widget* w = getWidget(tab.name)) {
            w->setTouchEnabled(true);
            // The listener outlives this loop, so it captures a copy of the number and not the
            // loop's tab.
            const int panel = tab.panel;
            w->addClickEventListener([this, panel](vexa::Ref*) {
                playSound(kButtonSound);
                if (getCurGType() != panel) openGDia(panel);
            });
        }
    bindButton("Button_addPower", [this] { onClickPower(); });
    init_main_juqing();
    init_mian_wujin();
    initLevels();
}

// The listener is dropped in uiOnExit, so changes made while the menu was away were not heard. The
// bars and marks are therefore read afresh each time it enters.
void CUIMain::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    refreshResInfo();
    refreshTaskAbout();
    refreshAlert();
    showGuideOnEnter();
    autoSelectMap();
}

void CUIMain::uiOnExit() {
    dropUserEventLse();
    CBaseUIDialog::uiOnExit();
}

// Sends a UEC_GAME event, which the menu's own onUserEvent hears as well. The shop, gold and power
// buttons use this, so they take the same path as a request from another screen. Without a bus the
// call does nothing.
void CUIMain::post(int code, const vexa::Value& data) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code), data));
}

// Returns true for the requests to select a level or show the endless tab, the roles or the shop.
// Notices return false, and so does the request to close the tasks, which the task dialog handles
// as well.
bool CUIMain::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventClass() != UEC_GAME) return false;
    const vexa::Value& data = e.getEventData();
    switch (e.getEventCodeInt()) {
    case UEV_GAME_DIALOG_HIDDEN:
        // The cast checks nothing: the sender has to have stored the pointer as a CBaseUIDialog.
        if (data.isPointer()) onDialogHidden(static_cast<CBaseUIDialog*>(data.asPointer()));
        return false;
    case UEV_GAME_RECORD_CHANGED:
        refreshResInfo();
        // Only the panel on top is refreshed. The others need no update now, since refreshGDIa
        // fills the roles and endless panels again whenever they come back to the top.
        if (getCurGType() == SGT_ROLE) refreshRoleInfo(_role);
        if (getCurGType() == SGT_WUJIN) refreshSItemInfo();
        return false;
    case UEV_GAME_TASK_CHANGED:
        refreshTaskAbout();
        return false;
    case UEV_GAME_SELECT_LEVEL:
        // The level is selected first, so the story panel already has its choice when it comes up.
        selectMap(data.asString(), true);
        if (getCurGType() != SGT_JUQING) openGDia(SGT_JUQING);
        return true;
    case UEV_GAME_SHOW_ENDLESS_TAB:
        if (getCurGType() != SGT_WUJIN_TAB) openGDia(SGT_WUJIN_TAB);
        return true;
    case UEV_GAME_OPEN_ROLES:
        openRolePanel(1);
        return true;
    case UEV_GAME_CLOSE_TASKS:
        // The task dialog hides itself on this too; hiding it here keeps the stack right
        // whichever hears it first.
        if (_task && _task->isShown()) _task->hide();
        return false;
    case UEV_GAME_RESOURCE_BUTTON:
        if (getCurGType() != SGT_SHOP && _shop) {
            openGDia(SGT_SHOP);
            // The shop starts listening only now, after this event: it is told here.
            if (auto* shop = dynamic_cast<CUIShop*>(_shop.get())) shop->showTab(data.asInt());
        }
        return true;
    case UEV_GAME_FREE_LOTTERY:
        refreshAlert();
        return false;
    case UEV_GAME_NEW_DAY:
        refreshAlert();
        refreshTaskAbout();
        return false;
    default:
        return false;
    }
}

// Compares the pointer, not the type, for the shop and task dialogs, so only the embedded ones can
// pop a panel. A closed lottery may have used the free draw, hence the new look at the alerts.
void CUIMain::onDialogHidden(CBaseUIDialog* dialog) {
    if (!dialog) return;
    if (dialog == _shop.get())
        closeGBDia(SGT_SHOP);
    else if (dialog == _task.get())
        closeGBDia(SGT_TASK);
    else if (dialog->getDlgType() == DT_LOTTERY)
        refreshAlert();
}

// ---- the panel stack --------------------------------------------------------------------------

void CUIMain::openGDia(int panel) {
    if (!findMenuPanel(panel)) return;
    if (getCurGType() == panel) {
        refreshGDIa(panel);
        return;
    }
    // The top is one of the two tabs when this pops, so the stack cannot be empty. Switching from
    // [1] to the endless tab gives [2], not [1, 2], and tab changes do not pile up.
    const int top = getCurGType();
    if ((top == SGT_JUQING && panel == SGT_WUJIN_TAB) || (top == SGT_WUJIN_TAB && panel == SGT_JUQING))
        _panels.pop_back();
    // Keeps each panel in the stack at most once: opening 4 on [1, 4, 5] gives [1, 5, 4].
    _panels.erase(std::remove(_panels.begin(), _panels.end(), panel), _panels.end());
    _panels.push_back(panel);
    refreshGDIa(panel);
}

void CUIMain::closeGBDia(int panel) {
    // This check lets late notices through without harm: a dialog hidden because another panel
    // opened is no longer on top, so its notice must not pop that new panel.
    if (_panels.empty() || _panels.back() != panel) return;
    _panels.pop_back();
    // Closing 5 on [1, 5] brings the story panel back. If the stack ran empty, the number is 0 and
    // refreshGDIa hides all panels.
    refreshGDIa(getCurGType());
}

void CUIMain::showEmbedded(CBaseUIDialog* dialog) {
    // refreshGDIa also runs for a panel that is already open; a dialog on screen is then left
    // alone and neither shown nor fitted again.
    if (!dialog || dialog->isShown() || !getRootNode()) return;
    dialog->show(getRootNode());
    if (vexa::Node* root = dialog->getRootNode()) root->setLocalZOrder(kEmbeddedZ);
    // Comes after show(), because the bar's edge is converted into the dialog's coordinates and
    // the dialog has to hang in the menu's tree for that.
    fitAboveBottomBar(dialog);
}

void CUIMain::hideEmbedded(CBaseUIDialog* dialog) {
    if (dialog && dialog->isShown()) dialog->hide();
}

void CUIMain::fitAboveBottomBar(CBaseUIDialog* dialog) {
    // The dialog is made for the whole screen; here the bottom bar lies over its lower edge.
    // Its content ("Panel_root") shrinks into the space between the bar and the screen's top;
    // the dim behind it still covers everything. Sizes, not bounding boxes: an opening
    // animation may be scaling the content's children right now. The embedded dialogs are the
    // menu's own and shown nowhere else, and a content that fits already stays as it is.
    vexa::Node* content =
        dialog && dialog->getRootNode() ? dialog->getRootNode()->getChildByName("Panel_root") : nullptr;
    vexa::Node* parent = content ? content->getParent() : nullptr;
    vexa::Node* barBg = seek(_bottom, "Image_bottomBg");
    // Without a visible bottom bar there is nothing to make room for.
    if (!parent || !barBg || !_bottom || !_bottom->isVisible()) return;
    float low = 0.0f, high = 0.0f;
    bool any = false;
    for (vexa::Node* child : content->getChildren()) {
        if (!child->isVisible()) continue;
        // The position is that of the anchor point: at y 300 with anchor 0.5 and height 200, the
        // child runs from 200 to 400.
        const float y0 = child->getPosition().y - child->getAnchorPoint().y * child->getContentSize().height;
        const float y1 = y0 + child->getContentSize().height;
        // The first visible child sets both limits; starting from 0 would stretch the range down
        // to 0 when the children lie higher.
        low = any ? std::min(low, y0) : y0;
        high = any ? std::max(high, y1) : y1;
        any = true;
    }
    // An empty range has nothing to fit, and its height would be a zero divisor below.
    if (!any || high <= low) return;
    const vexa::Size visible = vexa::Director::getInstance()->getVisibleSize();
    const vexa::Vec2 origin = vexa::Director::getInstance()->getVisibleOrigin();
    const vexa::Rect bar = barBg->getBoundingBox();
    // The bar and the dialog's content sit under differently scaled parents, so the edge goes
    // through world space to be comparable with the content's position.
    const float barTop =
        parent->convertToNodeSpace(_bottom->convertToWorldSpace(vexa::Vec2(0.0f, bar.getMaxY()))).y +
        kEmbeddedMargin;
    const float top = parent->convertToNodeSpace(vexa::Vec2(0.0f, origin.y + visible.height)).y;
    const float s0 = content->getScale();
    const float ay = content->getAnchorPointInPoints().y;
    const vexa::Vec2 pos = content->getPosition();
    // A child coordinate y lies at pos.y + (y - ay) * scale in the parent, as scaling works around
    // the anchor point. The new position further down is this formula solved for pos.y.
    const float bottomNow = pos.y + (low - ay) * s0;
    // Leaves content alone that already clears the bar, and also when the bar reaches the top and
    // no height is left.
    if (bottomNow >= barTop || top <= barTop) return;
    // Only ever shrinks. With children from 40 to 1040, scale 1, barTop 206 and top 1080, the
    // scale becomes 874 / 1000 = 0.874. The middle is 643, so with ay 540 the content moves to y
    // 643 and its children run from 206 to 1080.
    const float s = s0 * std::min(1.0f, (top - barTop) / ((high - low) * s0));
    const float middle = (top + barTop) / 2.0f;
    content->setScale(s);
    content->setPosition(vexa::Vec2(pos.x, middle - ((low + high) / 2.0f - ay) * s));
}

// Makes the screen match a panel number without touching the stack, so openGDia and closeGBDia
// change the stack before they call it. For a number without a row it hides the panels and
// embedded dialogs and leaves the bars as they were.
void CUIMain::refreshGDIa(int panel) {
    const MENU_PANEL* shown = findMenuPanel(panel);
    for (const MENU_PANEL& p : kMenuPanels)
        if (p.widget)
            if (vexa::Node* w = getNodeChildRecursive(p.widget))
                w->setVisible(shown && shown->type == p.type);
    // The embedded dialogs leave first: hiding one tells this menu, which then finds it is not
    // on top any more and changes nothing.
    if (!shown || shown->embeddedDialog != DT_SHOP) hideEmbedded(_shop.get());
    if (!shown || shown->embeddedDialog != DT_TASK) hideEmbedded(_task.get());
    if (!shown) return;
    // Set before the embedded dialogs are shown: fitAboveBottomBar does nothing while the bar is
    // hidden, so coming from the roles panel the dialog would otherwise keep its full size under
    // the bar.
    if (_bottom) _bottom->setVisible(shown->bottomBar);
    if (shown->embeddedDialog == DT_SHOP) showEmbedded(_shop.get());
    if (shown->embeddedDialog == DT_TASK) showEmbedded(_task.get());
    if (vexa::Node* tabs = getNodeChildRecursive("Panel_tabs")) tabs->setVisible(shown->tabs);
    if (shown->startLook && _startButton) setImage(seek(_startButton, "star_4"), shown->startLook);
    // The settings button is the way back from the endless panel.
    if (vexa::Node* set = getNodeChildRecursive("Button_set")) {
        // Exactly one of the three pictures is meant to show: the back arrow on the endless panel,
        // elsewhere the open or close picture according to _setOpen.
        const bool back = panel == SGT_WUJIN;
        if (vexa::Node* n = seek(set, "Image_back")) n->setVisible(back);
        if (vexa::Node* n = seek(set, "Image_open")) n->setVisible(!back && !_setOpen);
        if (vexa::Node* n = seek(set, "Image_close")) n->setVisible(!back && _setOpen);
    }
    struct Tab {
        const char* name;
        int panel;
    };
    for (const Tab& tab : {Tab{"Image_jqms", SGT_JUQING}, Tab{"Image_wujin", SGT_WUJIN_TAB}}) {
        auto* w = dynamic_cast<vexa::ui::ImageView*>(getNodeChildRecursive(tab.name));
        if (!w) continue;
        // Panels with activeTab 0 match neither tab, so both are drawn inactive; those panels hide
        // the tabs anyway.
        const bool active = shown->activeTab == tab.panel;
        w->loadTexture(active ? "ui/res/maint/button_5.png" : "ui/res/maint/button_4.png");
        if (vexa::Node* big = seek(w, "Image_zida")) big->setVisible(active);
        if (vexa::Node* small = seek(w, "Image_zixiao")) small->setVisible(!active);
    }
    // These panels show record data that may have changed while they were covered, so they are
    // filled again on each refresh.
    switch (panel) {
    case SGT_ROLE:
        refreshRoleInfo(_role);
        break;
    case SGT_WUJIN:
        refreshEndlessInfo();
        refreshSItemInfo();
        break;
    default:
        break;
    }
}

// ---- bars ------------------------------------------------------------------------------------

void CUIMain::refreshResInfo() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    // Negative amounts are raised to 0 before the cast, since -1 as an unsigned int would read
    // 4,294,967,295.
    auto amount = [](int n) { return NumCommaStr(static_cast<unsigned int>(std::max(0, n))); };
    setLabel(getNodeChildRecursive("coinNum"), amount(record->getGoldNum()));
    setLabel(getNodeChildRecursive("gemNum"), amount(record->getGemNum()));
    // Two ints of up to 11 characters, the slash and the end mark need 24 at most.
    char power[32];
    std::snprintf(power, sizeof power, "%d/%d", record->getPower(), record->getMaxPower());
    setLabel(getNodeChildRecursive("powerNum"), power);
}

void CUIMain::refreshAlert() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    if (vexa::Node* mark = seek(getNodeChildRecursive("Button_mxj"), "Image_gth"))
        mark->setVisible(record->canGetMXJDayAward());
    // This one value decides both the "free" mark and the armature's look, so the two cannot
    // disagree.
    const bool freeDraw = record->getLotteryLTime() > 0;
    if (vexa::Node* free = seek(getNodeChildRecursive("Panel_lottery"), "Image_free"))
        free->setVisible(freeDraw);
    auto* arm = dynamic_cast<vexa::Armature*>(getNodeChildRecursive("ArmatureNode_lottery"));
    vexa::ArmatureAnimation* anim = arm ? arm->getAnimation() : nullptr;
    if (!anim) return;
    const char* look = freeDraw ? "state_2" : "state_1";
    // The look is started only when it changes; otherwise each record of a free draw or new day
    // would restart the running animation.
    if (anim->getCurrentMovementID() != look) anim->play(look, -1, 1);
}

void CUIMain::refreshTaskAbout() {
    const CTaskMgr* tasks = CTaskMgr::_singleton;
    // Without a task manager the dot is switched off rather than left as it was.
    if (vexa::Node* dot = seek(getNodeChildRecursive("Button_task"), "Image_task_redDot"))
        dot->setVisible(tasks && tasks->getCanAwardTaskNum() > 0);
}

void CUIMain::onClickRole() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // Opens on the role the player has chosen, or on role 1 without a record.
    openRolePanel(record ? record->getSelectPlayer() : 1);
    guideAfterRoleOpened();
}

void CUIMain::openRolePanel(int role) {
    // Stored before the panel opens, because refreshGDIa reads _role. Numbers out of range go to
    // the nearest role, so 0 shows role 1. If the panel is already on top, openGDia still
    // refreshes it and the new role appears.
    _role = std::clamp(role, 1, CGameRecordDataMgr::kRoleNum);
    openGDia(SGT_ROLE);
}

void CUIMain::onClickTask() {
    // The task dialog is not always there to show: then there is no panel to open.
    if (!_task) return;
    openGDia(SGT_TASK);
}

// This button and the gold and power buttons differ only in the tab they send; the
// UEV_GAME_RESOURCE_BUTTON case opens the shop and passes the tab on.
void CUIMain::onClickShop() {
    post(UEV_GAME_RESOURCE_BUTTON, vexa::Value(static_cast<int>(CUIShop::TAB_ITEM)));
}

void CUIMain::onClickAddCoin() {
    post(UEV_GAME_RESOURCE_BUTTON, vexa::Value(static_cast<int>(CUIShop::TAB_GOLD)));
}

void CUIMain::onClickPower() {
    post(UEV_GAME_RESOURCE_BUTTON, vexa::Value(static_cast<int>(CUIShop::TAB_POWER)));
}

void CUIMain::onClickMXJ() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    CUISystem* ui = CUISystem::getInstance();
    // Without the privilege dialog there is nothing to show the award in: it keeps waiting.
    CBaseUIDialog* dialog = ui ? ui->getDlg(DT_MXJ) : nullptr;
    if (!record || !dialog) return;
    // The award is taken here, not just asked about, so this must stay below the check for the
    // dialog.
    const bool collected = record->getMXJDayAward();
    // The mark goes at once, without waiting for the next refreshAlert.
    if (collected)
        if (vexa::Node* mark = seek(getNodeChildRecursive("Button_mxj"), "Image_gth"))
            mark->setVisible(false);
    ui->showDialog(dialog);
    // The gift just collected pops up; otherwise the privilege is described.
    if (auto* mxj = dynamic_cast<CUIMXJ*>(dialog)) {
        if (collected)
            mxj->showGetAward();
        else
            mxj->showMXJ();
    }
}

void CUIMain::onClickShareWX() {
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) record->share();
}

void CUIMain::onClickShareWB() {
    if (CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance()) record->share();
}
