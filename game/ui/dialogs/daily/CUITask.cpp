/*
 * Shows two lists of tasks behind two tabs and finishes the tutorial. fillList clones a row per
 * task, tags it with the task's id and lets the task fill it in; both lists stay filled, and a tab
 * change only switches what is visible. A claimed reward arrives as an event, which onUserEvent
 * answers with a hint. When the dialog is entered at the awaited tutorial step, it marks the
 * tutorial finished at once, and _guiding then carries the remaining pointers from startGuide to
 * the close button.
 */
#include "game/ui/dialogs/daily/CUITask.h"

#include "game/app/CEventMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/app/tasks/CTaskMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/DialogWidgets.h"
#include "game/ui/dialogs/CUIGuide.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"

namespace {

/** The tasks that give a role, whose claim leads to the roles panel. */
bool givesRole(int taskId) {
    return taskId == 1 || taskId == 3;
}

vexa::Node* seek(vexa::Node* root, const char* name) {
    return root ? vexa::ui::Helper::seekNodeByName(root, name) : nullptr;
}

void post(int code) {
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(code)));
}

// Ties a tab's type to its picture and its list, so init and refreshS can treat the tabs alike.
struct TAB {
    int type;
    const char* tab;
    const char* list;
};
constexpr TAB kTabs[] = {{CUITask::STYPE_DAY, "Image_dayTask", "ListView_dayTask"},
                         {CUITask::STYPE_GROW, "Image_growUpTask", "ListView_tasks"}};

} // namespace

CUITask::CUITask() = default;
CUITask::~CUITask() = default;

bool CUITask::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    bindButton("Button_task_close", [this] { onClose(); });
    for (const TAB& t : kTabs) {
        const int type = t.type;
        if (vexa::ui::Widget* tab = getWidget(t.tab)) {
            tab->setTouchEnabled(true);
            tab->addClickEventListener([this, type](vexa::Ref*) {
                playSound(kButtonSound);
                openType(type);
            });
        }
    }
    for (const char* name : {"Panel_getTaskAwardHint", "Panel_getRoleHint"}) {
        vexa::Node* hint = getNodeChildRecursive(name);
        dialogwidgets::setShown(hint, false);
        // Both hints name their button "Button_close", so the search starts from the hint and not
        // from the dialog. A missing hint gives no button, so the listener never holds a null
        // hint.
        if (auto* close = dynamic_cast<vexa::ui::Widget*>(seek(hint, "Button_close")))
            close->addClickEventListener([hint](vexa::Ref*) {
                playSound(kButtonSound);
                hint->setVisible(false);
            });
    }
    if (auto* goRole = dynamic_cast<vexa::ui::Widget*>(
            seek(getNodeChildRecursive("Panel_getRoleHint"), "Button_goRole")))
        goRole->addClickEventListener([this](vexa::Ref*) {
            playSound(kButtonSound);
            dialogwidgets::setShown(getNodeChildRecursive("Panel_getRoleHint"), false);
            // onUserEvent answers this event by hiding the dialog, so the lambda uses nothing of
            // the dialog after it.
            post(UEV_GAME_CLOSE_TASKS);
            post(UEV_GAME_OPEN_ROLES);
        });
    _growList = dynamic_cast<vexa::ui::ListView*>(getNodeChildRecursive("ListView_tasks"));
    _dayList = dynamic_cast<vexa::ui::ListView*>(getNodeChildRecursive("ListView_dayTask"));
    // The row model stays in the tree, out of sight (the tree owns it).
    _rowModel = dynamic_cast<vexa::ui::Widget*>(getNodeChildRecursive("Panel_task"));
    if (_rowModel) _rowModel->setVisible(false);
    refreshS();
    // Comes after refreshS, which judged the daily list before it was filled; this fills it and
    // settles the no-tasks text again.
    refreshTask();
    return true;
}

void CUITask::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    refreshTask();
    CtGuide* guide = CtGuide::getInstance();
    if (!guide || guide->getStep() != kGuideStep || guide->getSmallStep() != kGuideSmallStep) return;
    // Opening the task list finishes the tutorial; the last pointers still show the way out.
    if (CUIGuide* shown = guide->getShownGuide()) shown->hide();
    // Set before a pointer shows, so that entering the dialog again fails the test above and does
    // not start the pointers a second time.
    guide->setStep(CtGuide::kFinishedStep);
    // With the step already moved on, this flag is what tells onUserEvent that the pointers still
    // run.
    _guiding = true;
    openType(STYPE_DAY);
    if (vexa::Director* director = vexa::Director::peekInstance()) {
        std::weak_ptr<int> alive = _alive;
        director->getScheduler()->performFunctionInMainThread([this, alive] {
            if (!alive.expired() && isShown()) startGuide();
        });
    }
}

void CUITask::uiOnExit() {
    dropUserEventLse();
    if (_guide && _guide->isShown()) _guide->hide();
    _guide = nullptr;
    _guiding = false;
    CBaseUIDialog::uiOnExit();
}

bool CUITask::onUserEvent(USER_EVENTDATA e) {
    switch (e.getEventCodeInt()) {
    case UEV_GAME_CLOSE_TASKS:
        if (isShown()) hide();
        return false;
    case UEV_GAME_TASK_CLAIMED: {
        playSound("popup.ogg");
        // Task 3 brings up the role hint, task 14 the plain one.
        const int id = e.getEventData().asInt();
        dialogwidgets::setShown(
            getNodeChildRecursive(givesRole(id) ? "Panel_getRoleHint" : "Panel_getTaskAwardHint"), true);
        if (_guiding) pointGuideAt(getNodeChildRecursive("Button_task_close"));
        return false;
    }
    default:
        return false;
    }
}

CUIGuide* CUITask::getGuide() const {
    return _guide && _guide->isShown() ? _guide.get() : nullptr;
}

vexa::ui::Widget* CUITask::findTaskRow(int taskId) const {
    // The tag is the task id set by fillList. The daily list is searched first, so its row wins if
    // an id is in both.
    for (vexa::ui::ListView* list : {_dayList, _growList}) {
        if (!list) continue;
        for (vexa::ui::Widget* row : list->getItems())
            if (row->getTag() == taskId) return row;
    }
    return nullptr;
}

void CUITask::fillList(vexa::ui::ListView* list, bool grow) {
    if (!list) return;
    // Cleared before the checks below, so a missing manager or model leaves an empty list rather
    // than old rows.
    list->removeAllItems();
    CTaskMgr* tasks = CTaskMgr::getInstance();
    if (!tasks || !_rowModel) return;
    for (const vexa::RefPtr<CTask>& task : grow ? tasks->getGrowTask() : tasks->getDayTask()) {
        vexa::ui::Widget* row = _rowModel->clone();
        if (!row) continue;
        row->setTag(task->getId());
        // The model was hidden in init, and a clone takes that over.
        row->setVisible(true);
        list->pushBackCustomItem(row);
        task->refreshUi(row);
    }
}

void CUITask::refreshTask() {
    fillList(_growList, true);
    fillList(_dayList, false);
    // The daily tasks are made once a server time is known.
    const bool noDayTasks = !_dayList || _dayList->getItems().empty();
    // The text belongs to the daily tab alone, so both the list and the tab count. refreshS
    // repeats this because a tab change does not come through here.
    dialogwidgets::setShown(getNodeChildRecursive("Text_noDayTask"), noDayTasks && _type == STYPE_DAY);
}

void CUITask::refreshS() {
    for (const TAB& t : kTabs) {
        const bool active = t.type == _type;
        vexa::Node* tab = getNodeChildRecursive(t.tab);
        // The tab pictures are the main menu's; the layout's own picture stays without them.
        const char* image = active ? kActiveTabImage : kTabImage;
        if (vexa::FileUtils::getInstance()->isFileExist(image)) dialogwidgets::setImage(tab, image);
        dialogwidgets::setShown(seek(tab, "Image_zida"), active);
        dialogwidgets::setShown(seek(tab, "Image_zixiao"), !active);
        dialogwidgets::setShown(getNodeChildRecursive(t.list), active);
    }
    const bool noDayTasks = !_dayList || _dayList->getItems().empty();
    dialogwidgets::setShown(getNodeChildRecursive("Text_noDayTask"), noDayTasks && _type == STYPE_DAY);
}

void CUITask::openType(int tab) {
    // Keeps _type to one of the two values in kTabs, so that refreshS lights exactly one tab.
    if (tab != STYPE_DAY && tab != STYPE_GROW) return;
    if (tab == _type) return;
    _type = tab;
    refreshS();
}

void CUITask::startGuide() {
    // The claim button is shown only while the task can be claimed (its upgrade was made and a
    // server time built the daily tasks): the guide points at it then, else straight at the
    // way out, never at a hidden button.
    vexa::ui::Widget* row = findTaskRow(kGuideTask);
    vexa::Node* draw = seek(row, "Button_draw");
    // A task that is not listed gives a null row, from which seek returns null, so the guide goes
    // to the close button.
    if (draw && draw->isVisible()) {
        // The row may lie outside the visible part of the list, and the guide needs its button in
        // view.
        if (_dayList)
            _dayList->jumpToItem(_dayList->getIndex(row), vexa::Vec2::ANCHOR_MIDDLE,
                                 vexa::Vec2::ANCHOR_MIDDLE);
        pointGuideAt(draw);
    } else {
        pointGuideAt(getNodeChildRecursive("Button_task_close"));
    }
}

void CUITask::pointGuideAt(vexa::Node* button) {
    if (!button) return;
    if (_guide && _guide->isShown()) {
        _guide->setCanTouchBut(button);
        return;
    }
    CtGuide* guide = CtGuide::getInstance();
    if (!guide) return;
    // target keeps the button alive while the guide waits its turn. refreshTask can remove the row
    // in the meantime, and isRunning then turns the callback away.
    vexa::RefPtr<vexa::Node> target(button);
    std::weak_ptr<int> alive = _alive;
    guide->showGuideWhenFree([this, alive, target] {
        if (alive.expired() || !isShown() || !target->isRunning()) return;
        _guide = CUIGuide::open(0, target.get(), nullptr);
    });
}

void CUITask::onClose() {
    // No tutorial step is set here, since uiOnEnter already finished it; only the pointer is left
    // to take down.
    if (_guide && _guide->isShown()) _guide->hide();
    _guide = nullptr;
    _guiding = false;
    hide();
}
