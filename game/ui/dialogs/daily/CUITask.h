#pragma once
// CUITask (dialog 11, "uiTask.csb"): the task list. Two tabs, the daily tasks (the first one
// shown) and the grow tasks, each a list of rows cloned from "Panel_task" and filled by the task
// itself (its texts, awards, progress and the claim and "go" buttons). A claimed reward pops
// up a hint; the two role tasks' hint leads to the roles. During the tutorial's roles-and-tasks
// step the guide points at the daily upgrade task's claim button (when it can be claimed) and
// then at "Button_task_close", and the tutorial ends. The main menu keeps one embedded.

#include "game/app/IForUserLse.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include "engine/base/Ref.h"

#include <memory>
#include <string>

class CUIGuide;

namespace vexa {
class Node;
namespace ui {
class ListView;
class Widget;
} // namespace ui
} // namespace vexa

class CUITask : public CBaseUIDialog, public IForUserLse {
public:
    /** The tabs. */
    enum STYPE : int { STYPE_DAY = 0, STYPE_GROW = 1 };

    /** The nodes the dialog looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Panel_root",        "Button_task_close",
                                                   "ListView_tasks",    "ListView_dayTask",
                                                   "Panel_task",        "Image_dayTask",
                                                   "Image_growUpTask",  "Image_zida",
                                                   "Image_zixiao",      "Panel_getTaskAwardHint",
                                                   "Panel_getRoleHint", "Button_close",
                                                   "Button_goRole",     "Text_taskName",
                                                   "Text_taskDesc",     "Image_taskIcon",
                                                   "Image_award",       "Text_awardNum",
                                                   "Image_award_2",     "Text_awardNum_2",
                                                   "Button_draw",       "Button_go",
                                                   "Image_received",    "Text_jindu"};
    static constexpr const char* kActiveTabImage = "ui/res/maint/button_5.png";
    static constexpr const char* kTabImage = "ui/res/maint/button_4.png";
    /** The task whose claim the tutorial shows (the daily role upgrade). */
    static constexpr int kGuideTask = 14;
    /** The tutorial step and small step the dialog ends. */
    static constexpr int kGuideStep = 4;
    static constexpr int kGuideSmallStep = 5;

    CUITask();
    ~CUITask() override;

    // CBaseUIDialog
    int getDlgType() const override { return DT_TASK; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;

    // IForUserLse
    /** 1033 hides the dialog; 1039 (a reward claimed, the task id) pops up its hint. */
    bool onUserEvent(USER_EVENTDATA e) override;

    /** Fills both lists anew from the task manager. */
    void refreshTask();
    /** Shows the current tab: its tab picture lit, only its list. */
    void refreshS();
    /** Switches to tab unless it is the current one. */
    void openType(int tab);

    // ---- questions ------------------------------------------------------------------------
    int getCurrentType() const { return _type; }
    /** The row of a task id in either list, or null. */
    vexa::ui::Widget* findTaskRow(int taskId) const;
    /** The guide the dialog opened, while it is shown; else null. */
    CUIGuide* getGuide() const;

private:
    void fillList(vexa::ui::ListView* list, bool grow);
    void startGuide();
    void pointGuideAt(vexa::Node* button);
    void onClose();

    vexa::ui::ListView* _growList = nullptr; // "ListView_tasks", may be null
    vexa::ui::ListView* _dayList = nullptr;  // "ListView_dayTask", may be null
    vexa::ui::Widget* _rowModel = nullptr;   // "Panel_task", hidden in the tree; may be null
    vexa::RefPtr<CUIGuide> _guide;           // the guide the dialog opened, or null
    int _type = STYPE_DAY;
    bool _guiding = false; // the tutorial's last pointers run
    /** Lives as long as the dialog; queued work holds it weakly. */
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
