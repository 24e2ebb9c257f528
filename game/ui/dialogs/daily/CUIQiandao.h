#pragma once
// CUIQiandao (dialog 9, "uiQiandao.csb"): the month's sign-in sheet. One cell per entry of the
// month's award list (cloned from "Panel_award", four to a row), the taken ones marked; the
// current cell (the one today's sign-in takes, or took) is lit and its award waits in the
// got-award pop-up "Panel_getHint". "Button_qiandao" takes today's sign-in through the record
// store's rules. During the tutorial's step 3 the sheet points the guide at the sign-in button,
// then at "Button_close". Shown over the entry screen (or the menu); lives while shown.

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
class ScrollView;
class Widget;
} // namespace ui
} // namespace vexa

class CUIQiandao : public CBaseUIDialog, public IForUserLse {
public:
    /** The nodes the dialog looks up in its layout. */
    static constexpr const char* kLayoutNames[] = {"Panel_root",
                                                   "smoke_1_9",
                                                   "smoke_2_10",
                                                   "Panel_getHint",
                                                   "Image_getItem",
                                                   "Text_num_getItem",
                                                   "Button_close",
                                                   "Button_help",
                                                   "Panel_helpWord",
                                                   "Button_qiandao",
                                                   "ScrollView_qiandaoAward",
                                                   "Panel_award",
                                                   "Image_bg",
                                                   "Image_award",
                                                   "Image_geted",
                                                   "Text_num",
                                                   "Text_qdcs"};
    static constexpr const char* kCellImage = "ui/res/qd/qdtb1.png";
    static constexpr const char* kCurrentCellImage = "ui/res/qd/qdtb2.png";
    /** The guide step the sheet takes part in. */
    static constexpr int kGuideStep = 3;

    /** The picture of one award of the list ("goldCoin:N", "power:N", "gem:N", "item:T:N"); ""
     *  for an unknown kind or item. */
    static std::string awardImage(const std::string& entry);
    /** The amount of an award entry (the last field; 0 when it is not a number). */
    static int awardAmount(const std::string& entry);
    /** The layout's sign-in count text with every "%d" replaced by count (nothing else in it
     *  is read as a pattern). */
    static std::string countText(const std::string& pattern, int count);

    CUIQiandao();
    ~CUIQiandao() override;

    // CBaseUIDialog
    int getDlgType() const override { return DT_QIANDAO; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;

    // IForUserLse
    /** 1022 (a sign-in was taken): refreshQiandoInfo. */
    bool onUserEvent(USER_EVENTDATA e) override;

    /** "Button_qiandao": today's sign-in; the pop-up shows its award when it was given. */
    void onQiandao();
    /** Rebuilds the cells, the current cell, the pop-up's award and the buttons. */
    void refreshQiandoInfo();

    // ---- questions ------------------------------------------------------------------------
    /** The cells, in order (children of the scroll view's inner container). */
    int getCellCount() const;
    vexa::ui::Widget* getCell(int i) const; // i from 1; null outside
    /** The lit cell, counted from 1; 0 when none is (the month's list does not reach it). */
    int getCurrentCell() const { return _currentCell; }
    /** The guide the sheet opened, while it is shown; else null. */
    CUIGuide* getGuide() const;

private:
    /** With the tutorial at its sign-in step: the guide on the sign-in button while today's
     *  sign-in waits, else on "Button_close", which is then touchable. */
    void guideSignIn();
    void pointGuideAt(vexa::Node* button);
    void onClose();

    vexa::ui::ScrollView* _list = nullptr;  // "ScrollView_qiandaoAward", may be null
    vexa::ui::Widget* _cellModel = nullptr; // "Panel_award", hidden in the tree; may be null
    vexa::RefPtr<CUIGuide> _guide;          // the guide the sheet opened, or null
    std::string _countPattern;              // "Text_qdcs"'s own text
    int _currentCell = 0;
    bool _claimFailed = false; // a claim during the guide gave nothing
    /** Lives as long as the sheet; the queued guide holds it weakly. */
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
