/*
 * Turns the record store's award list and sign-in count into a grid of cells, and takes the day's
 * sign-in. refreshQiandoInfo rebuilds the display from the store rather than patching it, and runs
 * from init, on entering and on the sign-in event. onQiandao asks the store for the claim and
 * shows a hint that the refresh filled beforehand. guideSignIn chooses the button the tutorial
 * points at, and pointGuideAt moves or opens the pointer. Deferred callbacks check _alive before
 * they touch the sheet.
 */
#include "game/ui/dialogs/daily/CUIQiandao.h"

#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/ui/DialogWidgets.h"
#include "game/ui/dialogs/CUIGuide.h"

#include "engine/action/ActionAppearance.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/Sequence.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kColumns = 4;

// Empty fields are kept and there is at least one part, even for an empty string, so callers may
// read f[0] unchecked. "item:512:3" gives "item", "512" and "3".
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const std::string::size_type at = s.find(sep, start);
        parts.push_back(s.substr(start, at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// strtol stops at the first character that does not belong to the number, so "12a" gives 12 and
// text without a leading number gives 0.
int number(const std::string& s) {
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

/** The picture of an amount by bounds: the first row whose upper bound (exclusive) it is
 *  below, else the last picture. */
struct AMOUNT_IMAGE {
    int below;
    const char* image;
};

// The rows must stay in rising order, since the first match wins: 99 takes gold_1, 100 takes
// gold_2, and 500 or more takes the last row, whose 0 is never compared.
constexpr AMOUNT_IMAGE kGoldImages[] = {{100, "ui/res/gold_1.png"}, {200, "ui/res/gold_2.png"},
                                        {300, "ui/res/gold_3.png"}, {400, "ui/res/gold_4.png"},
                                        {500, "ui/res/gold_5.png"}, {0, "ui/res/gold_6.png"}};
constexpr AMOUNT_IMAGE kPowerImages[] = {{5, "ui/res/energy_1.png"},  {7, "ui/res/energy_2.png"},
                                         {9, "ui/res/energy_3.png"},  {11, "ui/res/energy_4.png"},
                                         {13, "ui/res/energy_5.png"}, {0, "ui/res/energy_6.png"}};
constexpr AMOUNT_IMAGE kGemImages[] = {
    {5, "ui/res/jewel_1.png"}, {10, "ui/res/jewel_2.png"}, {0, "ui/res/jewel_3.png"}};

// The loop stops before row N - 1, so the last picture catches whatever the bounds leave over. N
// comes from the array itself, so the tables may differ in length.
template <std::size_t N>
const char* byAmount(const AMOUNT_IMAGE (&rows)[N], int amount) {
    for (std::size_t i = 0; i + 1 < N; ++i)
        if (amount < rows[i].below) return rows[i].image;
    return rows[N - 1].image;
}

struct ITEM_IMAGE {
    int item;
    const char* image;
};
constexpr ITEM_IMAGE kItemImages[] = {{256, "ui/res/item7.png"},
                                      {512, "ui/res/item8.png"},
                                      {1024, "ui/res/item9.png"},
                                      {2048, "ui/res/item10.png"}};

/** The image keeps its layout width and takes the picture's aspect ratio. */
void setAwardPicture(vexa::Node* node, const std::string& image) {
    auto* view = dynamic_cast<vexa::ui::ImageView*>(node);
    if (!view || image.empty()) return;
    // Read before loadTexture, which may resize the view to the new picture.
    const float width = view->getContentSize().width;
    if (!view->loadTexture(image)) return;
    const vexa::Size picture = view->getVirtualRendererSize();
    // With the automatic size off, the size set below holds: a 100 by 50 picture in a view 80 wide
    // becomes 80 by 40.
    view->ignoreContentAdaptWithSize(false);
    if (picture.width > 0 && width > 0)
        view->setContentSize(vexa::Size(width, width * picture.height / picture.width));
}

vexa::Node* seek(vexa::Node* root, const char* name) {
    return root ? vexa::ui::Helper::seekNodeByName(root, name) : nullptr;
}

} // namespace

std::string CUIQiandao::awardImage(const std::string& entry) {
    const std::vector<std::string> f = split(entry, ':');
    const std::string& kind = f[0];
    if (kind == "goldCoin") return byAmount(kGoldImages, awardAmount(entry));
    if (kind == "power") return byAmount(kPowerImages, awardAmount(entry));
    if (kind == "gem") return byAmount(kGemImages, awardAmount(entry));
    // An item is matched by its exact id, not by a bound. An unlisted id falls through to the
    // empty string, on which setAwardPicture leaves the picture alone.
    if (kind == "item" && f.size() >= 2)
        for (const ITEM_IMAGE& row : kItemImages)
            if (row.item == number(f[1])) return row.image;
    return "";
}

int CUIQiandao::awardAmount(const std::string& entry) {
    const std::vector<std::string> f = split(entry, ':');
    // The item id takes up the second field, so an item's amount is in the third: "item:512:3"
    // gives 3, "gem:5" gives 5 and "item:512" gives 0.
    if (f[0] == "item") return f.size() >= 3 ? number(f[2]) : 0;
    return f.size() >= 2 ? number(f[1]) : 0;
}

std::string CUIQiandao::countText(const std::string& pattern, int count) {
    std::string out;
    const std::string value = std::to_string(count);
    for (std::string::size_type i = 0; i < pattern.size(); ++i) {
        // compare clips at the end of the pattern, so a lone trailing % is copied as it is. The
        // inserted number goes straight to out and is not searched again.
        if (pattern.compare(i, 2, "%d") == 0) {
            out += value;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Defined here, where CUIGuide is a complete type, because _guide's RefPtr has to release one; the
// header only declares that class.
CUIQiandao::CUIQiandao() = default;
CUIQiandao::~CUIQiandao() = default;

bool CUIQiandao::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    for (const char* smoke : {"smoke_1_9", "smoke_2_10"})
        if (vexa::Node* n = getNodeChildRecursive(smoke)) n->setLocalZOrder(-100);
    dialogwidgets::setShown(getNodeChildRecursive("Panel_getHint"), false);
    dialogwidgets::setShown(getNodeChildRecursive("Panel_helpWord"), false);
    if (vexa::ui::Widget* close = getWidget("Button_close"))
        close->addClickEventListener([this](vexa::Ref*) {
            playSound(kButtonSound);
            onClose();
        });
    bindButton("Button_help", [this] {
        vexa::Node* help = getNodeChildRecursive("Panel_helpWord");
        dialogwidgets::setShown(help, help && !help->isVisible());
    });
    if (vexa::ui::Widget* help = getWidget("Panel_helpWord"))
        help->addClickEventListener([help](vexa::Ref*) { help->setVisible(false); });
    if (vexa::ui::Widget* signIn = getWidget("Button_qiandao"))
        signIn->addClickEventListener([this](vexa::Ref*) {
            playSound(kButtonSound);
            onQiandao();
        });
    _list = dynamic_cast<vexa::ui::ScrollView*>(getNodeChildRecursive("ScrollView_qiandaoAward"));
    // The cell model stays in the tree, out of sight (the tree owns it).
    _cellModel = dynamic_cast<vexa::ui::Widget*>(getNodeChildRecursive("Panel_award"));
    if (_cellModel) _cellModel->setVisible(false);
    // The pattern has to be saved before the first refreshQiandoInfo, which overwrites this text
    // with the finished count and would lose the "%d".
    if (vexa::Node* count = getNodeChildRecursive("Text_qdcs")) {
        if (auto* text = dynamic_cast<vexa::ui::Text*>(count)) _countPattern = text->getString();
    }
    refreshQiandoInfo();
    return true;
}

void CUIQiandao::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    // The record may have changed between init and entering, and the sheet was not yet listening
    // for events in that gap.
    refreshQiandoInfo();
    CtGuide* guide = CtGuide::getInstance();
    if (!guide || guide->getStep() != kGuideStep) return;
    vexa::Director* director = vexa::Director::peekInstance();
    if (!director) return;
    std::weak_ptr<int> alive = _alive;
    // Deferred, so by the time it runs the sheet may be gone, which makes alive expire, or hidden,
    // which isShown catches. alive is tested first because this may no longer be valid.
    director->getScheduler()->performFunctionInMainThread([this, alive] {
        if (!alive.expired() && isShown()) guideSignIn();
    });
}

void CUIQiandao::uiOnExit() {
    dropUserEventLse();
    if (_guide && _guide->isShown()) _guide->hide();
    _guide = nullptr;
    CBaseUIDialog::uiOnExit();
}

bool CUIQiandao::onUserEvent(USER_EVENTDATA e) {
    if (e.getEventCodeInt() != UEV_GAME_SIGNIN_REFRESHED) return false;
    refreshQiandoInfo();
    // A sign-in taken later (it waited for the server time) moves the guide on too.
    if (_guide && _guide->isShown()) guideSignIn();
    return false;
}

CUIGuide* CUIQiandao::getGuide() const {
    return _guide && _guide->isShown() ? _guide.get() : nullptr;
}

void CUIQiandao::guideSignIn() {
    CtGuide* guide = CtGuide::getInstance();
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!guide || guide->getStep() != kGuideStep || !record) return;
    vexa::ui::Widget* close = getWidget("Button_close");
    vexa::ui::Widget* signIn = getWidget("Button_qiandao");
    // The player is held on the sheet only while there is a sign-in to take: once it was taken,
    // or a claim gave nothing (no server time), the way out is open.
    const bool waits = !record->isYetAttendance() && !_claimFailed && signIn && signIn->isVisible();
    // The close button is locked here and freed by a later call, so this method has to run again
    // after a change in the sign-in's state: onQiandao and onUserEvent both see to that.
    if (close) close->setTouchEnabled(!waits);
    pointGuideAt(waits ? static_cast<vexa::Node*>(signIn) : close);
}

void CUIQiandao::pointGuideAt(vexa::Node* button) {
    if (!button) return;
    if (_guide && _guide->isShown()) {
        // A guide already on screen is moved to the new button instead of a second one being
        // opened.
        _guide->setCanTouchBut(button);
        return;
    }
    CtGuide* guide = CtGuide::getInstance();
    if (!guide) return;
    // The callback may have to wait: target keeps the button from being freed until then, and
    // isRunning tells whether it is still on stage.
    vexa::RefPtr<vexa::Node> target(button);
    std::weak_ptr<int> alive = _alive;
    guide->showGuideWhenFree([this, alive, target] {
        if (alive.expired() || !isShown() || !target->isRunning()) return;
        _guide = CUIGuide::open(0, target.get(), nullptr);
    });
}

void CUIQiandao::onClose() {
    // Small step 2 is set only on this path, when the sheet is closed with the guide up; uiOnExit
    // just hides the guide. The check comes before hide(), since uiOnExit clears _guide.
    if (_guide && _guide->isShown()) {
        _guide->hide();
        if (CtGuide* guide = CtGuide::getInstance()) guide->setSmallStep(2);
    }
    _guide = nullptr;
    hide();
}

void CUIQiandao::onQiandao() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    const int given = record->attendance();
    // Only 1 counts as given. The hint already holds the right award, since refreshQiandoInfo
    // wrote the current cell's into it and that cell stays the same once taken.
    if (given == 1) {
        if (vexa::Node* hint = getNodeChildRecursive("Panel_getHint")) {
            // Ends an earlier run of the sequence, whose Hide would otherwise cut the new one
            // short.
            hint->stopAllActions();
            playSound("popup.ogg");
            hint->setOpacity(255);
            hint->setVisible(true);
            hint->runAction(vexa::Sequence::create({
                vexa::DelayTime::create(1.5f),
                vexa::FadeOut::create(0.5f),
                vexa::CallFunc::create([hint] { hint->setOpacity(255); }),
                vexa::Hide::create(),
            }));
        }
    } else {
        // Nothing in the class clears this again, so after one failed claim guideSignIn no longer
        // locks the close button.
        _claimFailed = true;
    }
    CtGuide* guide = CtGuide::getInstance();
    if (guide && guide->getStep() == kGuideStep) guideSignIn();
}

int CUIQiandao::getCellCount() const {
    return _list ? static_cast<int>(_list->getInnerContainer()->getChildrenCount()) : 0;
}

vexa::ui::Widget* CUIQiandao::getCell(int i) const {
    // Cells count from 1 while the children count from 0, so a zero or negative i is turned away
    // before the indexing.
    if (!_list || i < 1 || i > getCellCount()) return nullptr;
    return dynamic_cast<vexa::ui::Widget*>(_list->getInnerContainer()->getChildren()[i - 1]);
}

void CUIQiandao::refreshQiandoInfo() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // A missing record store is treated as an empty month: no cells, no sign-in button and a count
    // of 0.
    const std::vector<std::string> awards =
        record ? record->getAttendanceInfoVec() : std::vector<std::string>();
    const int count = record ? record->getAttendanceTime() : 0;
    const bool taken = record && record->isYetAttendance();
    const int n = static_cast<int>(awards.size());
    // The cell today's sign-in takes, or the one it took; none when the list does not reach it.
    const int current = taken ? count : count + 1;
    // With 4 taken and today's open the cell is 5; after the claim the count is 5 and the cell
    // still 5. With 30 of 30 taken and today's open it would be 31, so it becomes 0.
    _currentCell = current >= 1 && current <= n ? current : 0;

    if (_list && _cellModel) {
        _list->getInnerContainer()->removeAllChildren();
        const vexa::Size cell = _cellModel->getContentSize();
        // Rounds up: 30 entries give 33 / 4 = 8 rows.
        const int rows = (n + kColumns - 1) / kColumns;
        // At least as high as the view, so that a few rows start at its top.
        const float innerHeight = std::max(rows * cell.height, _list->getContentSize().height);
        _list->setInnerContainerSize(vexa::Size(_list->getContentSize().width, innerHeight));
        for (int i = 1; i <= n; ++i) {
            vexa::ui::Widget* w = _cellModel->clone();
            if (!w) continue;
            const int column = (i - 1) % kColumns;
            // Rows count from 1 and columns from 0: cell 5 is in row 8 / 4 = 2, column 0. Heights
            // run upward, so a row is measured down from innerHeight; with cells 100 high in 800,
            // row 2 lands at y 600.
            const int row = (i + kColumns - 1) / kColumns;
            w->setVisible(true); // the model waits out of sight in the layout
            w->setPosition(vexa::Vec2(column * cell.width, innerHeight - row * cell.height));
            const std::string& entry = awards[static_cast<std::size_t>(i - 1)];
            dialogwidgets::setImage(seek(w, "Image_bg"), i == _currentCell ? kCurrentCellImage : kCellImage);
            setAwardPicture(seek(w, "Image_award"), awardImage(entry));
            dialogwidgets::setShown(seek(w, "Image_geted"), i <= count);
            dialogwidgets::setText(seek(w, "Text_num"), "x" + std::to_string(awardAmount(entry)));
            _list->getInnerContainer()->addChild(w);
        }
        // A single row would make the divisor below 0.
        if (_currentCell > 0 && rows > 1) {
            // The current cell's row in view: 0 % is the top, 100 % the bottom.
            const int row = (_currentCell + kColumns - 1) / kColumns;
            // Cell 10 of 30 is in row 3 of 8, so the jump goes to 100 * 2 / 7, about 28.6 percent.
            _list->jumpToPercentVertical(100.0f * static_cast<float>(row - 1) / static_cast<float>(rows - 1));
        }
    }
    if (_currentCell > 0) {
        const std::string& entry = awards[static_cast<std::size_t>(_currentCell - 1)];
        if (vexa::Node* hint = getNodeChildRecursive("Panel_getHint")) {
            setAwardPicture(seek(hint, "Image_getItem"), awardImage(entry));
            dialogwidgets::setText(seek(hint, "Text_num_getItem"), "x" + std::to_string(awardAmount(entry)));
        }
    }
    // Hidden once today's sign-in is taken, and also when the list has no cell for it; guideSignIn
    // reads this visibility to decide where to point.
    dialogwidgets::setShown(getNodeChildRecursive("Button_qiandao"), !taken && _currentCell > 0);
    // Without a server time the month's sheet is not known yet.
    dialogwidgets::setShown(getNodeChildRecursive("Text_noSheet"), n == 0);
    dialogwidgets::setText(getNodeChildRecursive("Text_qdcs"), countText(_countPattern, count));
}
