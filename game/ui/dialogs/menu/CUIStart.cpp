/*
 * Fills a scrolling list with one row per level and starts a level from its row. The level table
 * is flattened into tuples, sorted, and a template row is cloned for each tuple; names and paths
 * go into two parallel vectors that share the row's index. A row's button carries only that index,
 * and startRow looks the path up and tests the file again before it changes the scene.
 */
#include "game/ui/dialogs/menu/CUIStart.h"

#include "game/app/CSceneMgr.h"
#include "game/app/scenes/GameLoadingScene.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/RecordValueText.h"

#include "engine/io/FileUtils.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <tuple>

bool CUIStart::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    bindButton("Button_close", [this] { hide(); });
    auto* list = dynamic_cast<vexa::ui::ListView*>(getNodeChildRecursive("ListView_levels"));
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    // A missing list, record or template row still counts as success: the dialog opens with its
    // close button and no levels.
    if (!list || !record) return true;
    vexa::ui::Widget* model = list->getItem(0);
    if (!model) return true;
    // The template is itself an item of the list, so it is handed over before the list is emptied;
    // model is not to be used after that.
    list->setItemModel(model);
    list->removeAllItems();

    // (chapter, level number, name, file) of every level, in order.
    std::vector<std::tuple<int, int, std::string, std::string>> levels;
    for (const vexa::Value& entry : record->getLevelTable()) {
        if (entry.getType() != vexa::Value::Type::MAP) continue;
        const vexa::ValueMap& chapter = entry.asValueMap();
        const int c = vexa::valueForKey(chapter, "bLevelNumber").asInt();
        for (const auto& [key, value] : vexa::valueForKey(chapter, "maps").asValueMap())
            if (value.getType() == vexa::Value::Type::MAP)
                levels.emplace_back(c, recordIntOfText(key),
                                    vexa::valueForKey(value.asValueMap(), "levelName").asString(),
                                    vexa::valueForKey(value.asValueMap(), "mapPath").asString());
    }
    // Tuples compare member by member: chapter first, then the number as an integer, so level 2
    // comes before level 10, which text keys would reverse.
    std::sort(levels.begin(), levels.end());
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    for (const auto& [chapter, number, name, path] : levels) {
        (void)chapter;
        (void)number;
        vexa::ui::Widget* row = list->pushBackDefaultItem();
        if (!row) break;
        // Read before the push, so it is the position that both vectors are about to fill.
        const std::size_t index = _rowLevels.size();
        _rowLevels.push_back(name);
        _rowPaths.push_back(path);
        if (auto* text =
                dynamic_cast<vexa::ui::Text*>(vexa::ui::Helper::seekNodeByName(row, "Text_levelName")))
            text->setString(name);
        const bool ships = !path.empty() && files && files->isFileExist(path);
        auto* button = dynamic_cast<vexa::ui::Widget*>(vexa::ui::Helper::seekNodeByName(row, "button_start"));
        if (!button) continue;
        button->setEnabled(ships);
        if (!ships) row->setOpacity(150);
        button->addClickEventListener([this, index](vexa::Ref*) {
            playSound(kButtonSound);
            startRow(index);
        });
    }
    list->jumpToTop();
    return true;
}

void CUIStart::startRow(std::size_t index) {
    if (index >= _rowPaths.size()) return;
    const std::string& path = _rowPaths[index];
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    if (path.empty() || !files || !files->isFileExist(path)) return;
    if (CSceneMgr* scenes = CSceneMgr::getInstance()) scenes->runScene(GameLoadingScene::createScene(path));
}
