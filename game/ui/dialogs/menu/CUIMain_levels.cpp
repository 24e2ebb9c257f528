// CUIMain: the story level pages (one page a chapter, its levels in a scrolling list), the level
// selection and the start button.
#include "game/ui/dialogs/menu/CUIMain.h"

#include "game/app/CSceneMgr.h"
#include "game/app/GameHelpers.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/RecordValueText.h"
#include "game/ui/dialogs/CUILackRes.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Configuration.h"
#include "engine/io/FileUtils.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cstdio>

namespace {

// Builds the story level list from the record's level table and turns a choice in it into a
// running scene. initLevels fills _levels, where the other functions look a level up by name or
// widget, so it must run before a selection can succeed. Taps and autoSelectMap both end in
// selectMap, which stores the name in the record and in _selectedLevel. onClickStart picks the
// story or endless way by the current panel, plays the button's animation, and then the start
// functions check power again before a map path goes to GameLoadingScene.
constexpr const char* kStartSound = "start_2.ogg";
/** Seconds of the scroll to a selected level. */
constexpr float kScrollTime = 0.3f;
/** The chapter from which the endless mode is open. */
constexpr int kEndlessChapter = 2;

std::string pageName(int chapter) {
    return "Panel_bl" + std::to_string(chapter);
}

// Must match the node name in the layout, as pageName must: chapter 2 is looked up as Panel_bl2
// and, inside it, ScrollView_bLevel_2.
std::string listName(int chapter) {
    return "ScrollView_bLevel_" + std::to_string(chapter);
}

} // namespace

void CUIMain::init_main_juqing() {
    _pages = dynamic_cast<vexa::ui::PageView*>(getNodeChildRecursive("PageView_levels"));
    bindButton("Button_left", [this] { onClickChangePage(-1); });
    bindButton("Button_right", [this] { onClickChangePage(1); });
}

void CUIMain::onClickChangePage(int dir) {
    // With no pages the upper bound below would be -1, under the lower bound 0, which std::clamp
    // does not allow.
    if (!_pages || _pages->getPageCount() == 0) return;
    // The page count is cast to long before 1 is taken off, so the sum stays signed. On the first
    // of 5 pages, -1 gives -1 and is held at 0; on the last, 4 + 1 is held at 4.
    const long next =
        std::clamp(_pages->getCurrentPageIndex() + dir, 0L, static_cast<long>(_pages->getPageCount()) - 1);
    _pages->scrollToPage(next);
}

// Can be called again to refresh: it builds a new list from the record and swaps it in at the end,
// while the widgets stay those of the layout. Pointers into the old _levels are invalid
// afterwards, which is why the selection is kept as a name.
void CUIMain::initLevels() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    const bool firstTime = _levels.empty();
    std::vector<MENU_LEVEL> levels;
    for (const vexa::Value& entry : record->getLevelTable()) {
        if (entry.getType() != vexa::Value::Type::MAP) continue;
        const vexa::ValueMap& chapter = entry.asValueMap();
        const int c = vexa::valueForKey(chapter, "bLevelNumber").asInt();
        vexa::Node* page = getNodeChildRecursive(pageName(c));
        vexa::Node* list = seek(page, listName(c));
        const bool open = record->isBLevelOpen(c);
        if (vexa::Node* lock = seek(page, "Panel_lock")) {
            lock->setVisible(!open);
            char need[32];
            std::snprintf(need, sizeof need, "%d", vexa::valueForKey(chapter, "needStarNum").asInt());
            if (auto* text = dynamic_cast<vexa::ui::Text*>(seek(lock, "Text_needStarNum")))
                text->setString(need);
        }
        for (const auto& [key, value] : vexa::valueForKey(chapter, "maps").asValueMap()) {
            if (value.getType() != vexa::Value::Type::MAP) continue;
            const vexa::ValueMap& map = value.asValueMap();
            MENU_LEVEL level;
            level.name = vexa::valueForKey(map, "levelName").asString();
            level.mapPath = vexa::valueForKey(map, "mapPath").asString();
            level.chapter = c;
            level.number = recordIntOfText(key);
            level.awardLevel = vexa::valueForKey(map, "awardLevel").asBool();
            level.ships = !level.mapPath.empty() && files && files->isFileExist(level.mapPath);
            level.widget = seekWidget(list, "Panel_level_" + std::to_string(level.number));
            // The name is the key for findLevel and for the record's stars and open state, so an
            // entry without one is left out.
            if (level.name.empty()) continue;
            levels.push_back(level);
        }
        // The list holds the levels of the chapters read so far, so those of other chapters are
        // skipped here; open belongs to chapter c alone.
        for (MENU_LEVEL& level : levels) {
            if (level.chapter != c || !level.widget) continue;
            level.widget->setVisible(open);
            const int stars = record->getLevelStarNum(level.name);
            refreshStrNum(stars, level.widget);
            const bool levelOpen = record->isOpenLevel(level.name);
            // The same rule as isLevelPlayable, using the stars and open state already read. An
            // award level with 1 star or more is used up, so its background is hidden although the
            // level is open. Change both places together.
            const bool playable = levelOpen && level.ships && !(level.awardLevel && stars > 0);
            if (vexa::Node* bg = seek(level.widget, "img_bg")) bg->setVisible(playable);
            if (vexa::Node* lockIcon = seek(level.widget, "Image_lockIcon")) lockIcon->setVisible(!levelOpen);
            // An open level whose file is not there yet says so instead of starting nothing.
            if (vexa::Node* soon = seek(level.widget, "Text_soon"))
                soon->setVisible(levelOpen && !level.ships);
            if (vexa::Node* award = seek(level.widget, "Image_awardLevel"))
                award->setVisible(level.awardLevel);
        }
    }
    // Orders by chapter, then by number as an integer, so level 10 of a chapter follows level 2
    // instead of preceding it as text would.
    std::sort(levels.begin(), levels.end(), [](const MENU_LEVEL& a, const MENU_LEVEL& b) {
        return a.chapter != b.chapter ? a.chapter < b.chapter : a.number < b.number;
    });
    _levels = std::move(levels);
    // Handlers are added just in the pass that found _levels empty. They capture the widget and
    // not the MENU_LEVEL, because a later refresh replaces the vector and its entries.
    if (firstTime)
        for (const MENU_LEVEL& level : _levels) {
            if (!level.widget) continue;
            level.widget->setTouchEnabled(true);
            vexa::ui::Widget* widget = level.widget;
            widget->addClickEventListener([this, widget](vexa::Ref*) { selectMap(widget); });
        }
    // The second part of getNewestLevel is the chapter reached: at 1 the lock shows, from 2 on it
    // is hidden. onClickStart makes the same test before it opens the endless panel.
    if (vexa::Node* endlessLock = seek(getNodeChildRecursive("Panel_wujinTab"), "Panel_lock"))
        endlessLock->setVisible(record->getNewestLevel().second < kEndlessChapter);
    // The selection mark went with a widget that is gone, or stays where it was.
    if (const MENU_LEVEL* selected = findLevel(_selectedLevel)) markSelected(*selected);
}

void CUIMain::refreshStrNum(int stars, vexa::Node* levelWidget) {
    for (int k = 1; k <= 3; ++k)
        if (vexa::Node* star = seek(levelWidget, "star_" + std::to_string(k))) star->setVisible(stars >= k);
}

// The result points into _levels, so use it at once and do not keep it past the next initLevels.
// An unknown or empty name gives null, as nameless levels are not listed.
const CUIMain::MENU_LEVEL* CUIMain::findLevel(const std::string& name) const {
    for (const MENU_LEVEL& level : _levels)
        if (level.name == name) return &level;
    return nullptr;
}

bool CUIMain::isLevelPlayable(const MENU_LEVEL& level) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record || !level.ships || !record->isOpenLevel(level.name)) return false;
    return !(level.awardLevel && record->getLevelStarNum(level.name) > 0);
}

// The name is stored even if the level has no widget or the armature fails to load, so starting
// the level does not depend on the mark. One armature is made at first need and then moved from
// widget to widget.
void CUIMain::markSelected(const MENU_LEVEL& level) {
    _selectedLevel = level.name;
    if (!level.widget) return;
    if (!_choiceMark) {
        vexa::ArmatureDataManager* arms = vexa::ArmatureDataManager::getInstance();
        if (arms && arms->addArmatureFileInfo(kChoiceArmatureFile))
            if (vexa::Armature* mark = vexa::Armature::create(kChoiceArmature)) {
                mark->setName(kChoiceArmature);
                mark->setCameraMask(kUiCameraFlag, true);
                _choiceMark.reset(mark);
            }
    }
    if (!_choiceMark) return;
    // A node has one parent at a time, so the mark leaves its old widget before it joins the new
    // one. When it already sits on this widget, position and parent are left alone.
    if (_choiceMark->getParent() != level.widget) {
        _choiceMark->removeFromParent();
        const vexa::Size size = level.widget->getContentSize();
        _choiceMark->setPosition(vexa::Vec2(size.width / 2, size.height / 2));
        level.widget->addChild(_choiceMark.get(), 10);
    }
    // A mark already playing state1 is not restarted, so a refresh causes no jump in the
    // animation.
    if (vexa::ArmatureAnimation* anim = _choiceMark->getAnimation())
        if (anim->getCurrentMovementID() != "state1") anim->play("state1");
}

// Scrolling comes before the open check, so a locked level can be brought into view without being
// selected. Record and mark change together at the end. The used-up award rule is not tested here;
// the tap handler and autoSelectMap's search do that before they call.
void CUIMain::selectMap(const std::string& levelName, bool scroll) {
    const MENU_LEVEL* level = findLevel(levelName);
    if (!level || !level->widget) return;
    if (scroll) {
        if (_pages)
            if (auto* page =
                    dynamic_cast<vexa::ui::Widget*>(getNodeChildRecursive(pageName(level->chapter)))) {
                const long index = _pages->getIndex(page);
                if (index >= 0 && index != _pages->getCurrentPageIndex()) _pages->scrollToPage(index);
            }
        vexa::Node* page = getNodeChildRecursive(pageName(level->chapter));
        if (auto* list = dynamic_cast<vexa::ui::ScrollView*>(seek(page, listName(level->chapter)))) {
            // The list is scrolled so that the level stands in the middle of the view.
            const float inner = list->getInnerContainerSize().height;
            const float view = list->getContentSize().height;
            if (inner > view) {
                // The anchor moves the position to the widget's middle: anchor 0 adds half the
                // height, 0.5 adds nothing, 1 takes half off.
                const float centre =
                    level->widget->getPosition().y +
                    level->widget->getContentSize().height * (0.5f - level->widget->getAnchorPoint().y);
                // Positions count up from the bottom, the percentage down from the top. With inner
                // 1000, view 400 and centre 700, (1000 - 700 - 200) / 600 gives about 16.7
                // percent. A centre of 900 gives a negative value, held at 0, so a level near an
                // end is not centred. The test above keeps the divisor over zero.
                const float percent = (inner - centre - view / 2) / (inner - view) * 100.0f;
                list->scrollToPercentVertical(std::clamp(percent, 0.0f, 100.0f), kScrollTime);
            }
        }
    }
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record || !record->isOpenLevel(level->name) || !level->ships) return;
    record->changeSelectMapName(level->name);
    markSelected(*level);
}

void CUIMain::selectMap(vexa::Node* levelWidget) {
    for (const MENU_LEVEL& level : _levels)
        if (level.widget == levelWidget) {
            // Taps on levels that cannot be played do nothing.
            if (!isLevelPlayable(level)) return;
            playSound(kButtonSound);
            selectMap(level.name, false);
            return;
        }
}

// The guide's level comes first, then the choice kept in the record, and the search for the
// furthest level runs just when that choice is empty or the endless one.
void CUIMain::autoSelectMap() {
    if (guideSelectsMap()) return;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    const std::string choice = record->getSelectMapName();
    if (!choice.empty() && choice != kEndlessChoice) {
        selectMap(choice, true);
        return;
    }
    // The furthest level that can be played: open, not past the newest, not a starred award
    // level.
    const int newestChapter = record->getNewestLevel().second;
    const MENU_LEVEL* best = nullptr;
    for (const MENU_LEVEL& level : _levels)
        if (level.chapter <= newestChapter && isLevelPlayable(level))
            if (!best || level.chapter > best->chapter ||
                (level.chapter == best->chapter && level.number > best->number))
                best = &level;
    if (choice == kEndlessChoice) {
        // Back from an endless run: the endless tab, with the story pages ready beside it.
        if (best) {
            selectMap(best->name, true);
            // selectMap has just written the story level's name into the record, so the endless
            // choice is put back after it.
            record->changeSelectMapName(kEndlessChoice);
        }
        openGDia(SGT_WUJIN_TAB);
        return;
    }
    if (best) selectMap(best->name, true);
}

// ---- the start button ----------------------------------------------------------------------

void CUIMain::playButtonArm(vexa::ui::Widget* button, const char* movement, std::function<void()> then) {
    auto* arm = dynamic_cast<vexa::Armature*>(seek(button, "ArmatureNode_button"));
    vexa::ArmatureAnimation* anim = arm ? arm->getAnimation() : nullptr;
    // When there is no armature or the movement does not start, the action runs at once, so the
    // button still works without its animation. Callers must therefore be ready for it to run
    // before this function returns.
    if (!anim || !anim->play(movement, -1, 0)) {
        if (then) then();
        return;
    }
    const std::string name = movement;
    anim->setMovementEventCallFunc([name, then = std::move(then)](vexa::Armature* a,
                                                                  vexa::MovementEventType type,
                                                                  const std::string& id) {
        if (type != vexa::MovementEventType::COMPLETE || id != name) return;
        // The call-back is replaced below: what it runs is kept for this call.
        const std::function<void()> done = then;
        a->getAnimation()->setMovementEventCallFunc(nullptr);
        a->getAnimation()->play("state1");
        if (done) done();
    });
}

void CUIMain::onClickStart() {
    if (_starting) return;
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    switch (getCurGType()) {
    case SGT_JUQING:
        if (record->getPower() <= 0) {
            CUILackRes::showLack(PURCHASE_LACK_POWER);
            return;
        }
        if (!findLevel(_selectedLevel)) return;
        playSound(kStartSound);
        // Set before playButtonArm, which may run its action immediately; set afterwards, it would
        // stay true and block later taps. The action clears it before starting, so a start that is
        // refused leaves the button usable.
        _starting = true;
        playButtonArm(_startButton, "state2", [this] {
            _starting = false;
            startStoryLevel();
        });
        return;
    case SGT_WUJIN_TAB:
        playSound(kButtonSound);
        if (record->getNewestLevel().second >= kEndlessChapter) openGDia(SGT_WUJIN);
        return;
    case SGT_WUJIN:
        // An endless run needs 2 power where a story level needs 1, so a player with 1 is turned
        // away here. startEndlessRun asks again for 2 after the animation.
        if (record->getPower() <= 1) {
            CUILackRes::showLack(PURCHASE_LACK_POWER);
            return;
        }
        playSound(kStartSound);
        _starting = true;
        playButtonArm(_startButton, "state2", [this] {
            _starting = false;
            startEndlessRun();
        });
        return;
    default:
        return;
    }
}

void CUIMain::startStoryLevel() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    const MENU_LEVEL* level = findLevel(_selectedLevel);
    if (!record || !level) return;
    // Power may have gone while the button played.
    if (const PURCHASE_RESULT power = record->checkRunPower(1); power != PURCHASE_DONE) {
        CUILackRes::showLack(power);
        return;
    }
    // An award level that has stars already is not played a second time, even if it is still the
    // selected one.
    if (record->isAwardLevel(level->mapPath) && record->getLevelStarNum(level->name) > 0) return;
    if (!record->isOpenLevel(level->name) || !level->ships) return;
    if (CSceneMgr* scenes = CSceneMgr::getInstance())
        scenes->runScene(GameLoadingScene::createScene(level->mapPath));
}

void CUIMain::startEndlessRun() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    if (const PURCHASE_RESULT power = record->checkRunPower(2); power != PURCHASE_DONE) {
        CUILackRes::showLack(power);
        return;
    }
    // Stored before the scene changes, so that autoSelectMap opens the endless tab when the menu
    // comes back.
    record->changeSelectMapName(kEndlessChoice);
    const vexa::Configuration* config = vexa::Configuration::getInstance();
    const std::string path = config ? config->getValue("wujinMapPath").asString() : std::string();
    if (path.empty()) return;
    if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(GameLoadingScene::createScene(path));
}
