// CUIMain: the endless panel's ranking, ten rows cloned from the list's first row.
#include "game/ui/dialogs/menu/CUIMain.h"

#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/dialogs/menu/CEndlessRankList.h"

#include "engine/io/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

#include <cstdio>

namespace {

// A null node, or one that isn't an image view, is skipped, so a row may lack one of its pictures.
void load(vexa::Node* node, const std::string& file) {
    if (auto* image = dynamic_cast<vexa::ui::ImageView*>(node)) image->loadTexture(file);
}

} // namespace

// Has to run before refreshEndlessInfo, which can add rows only when the list has a model. A list
// without a first row is left without one here.
void CUIMain::init_mian_wujin() {
    auto* list =
        dynamic_cast<vexa::ui::ListView*>(seek(getNodeChildRecursive("Panel_wujin"), "ListView_wujin"));
    if (!list) return;
    // The layout's one row is the model of the others.
    if (vexa::ui::Widget* model = list->getItem(0)) list->setItemModel(model);
}

// Fills the ranking from the rival file, the player's best score and the stored portraits. It can
// be called again at will: rows from an earlier call are reused and overwritten.
void CUIMain::refreshEndlessInfo() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    auto* list =
        dynamic_cast<vexa::ui::ListView*>(seek(getNodeChildRecursive("Panel_wujin"), "ListView_wujin"));
    vexa::FileUtils* files = vexa::FileUtils::getInstance();
    if (!record || !list || !files) return;
    const int best = record->getHigestScoreOfEndless();
    const std::vector<ENDLESS_RANK_ROW> rows = CEndlessRankList::buildRows(
        files->getValueMapFromFile(CGameRecordDataMgr::kRankFile), best, record->getRivalPortraits());
    // Adds just the missing rows: with one row in the list and ten to show, nine are cloned. The
    // break matters, because a failed push wouldn't make the list longer and the loop would not
    // end.
    while (list->getItems().size() < rows.size() && list->getItemModel())
        if (!list->pushBackDefaultItem()) break;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ENDLESS_RANK_ROW& row = rows[i];
        vexa::ui::Widget* item = list->getItem(static_cast<long>(i));
        // Fewer items than rows are possible when cloning stopped early; the rows that exist are
        // still filled.
        if (!item) break;
        if (auto* shelf = dynamic_cast<vexa::ui::Layout*>(item)) shelf->setBackGroundImage(row.shelf);
        load(seek(item, "Image_rank"), row.rankImage);
        if (auto* no = dynamic_cast<vexa::ui::TextBMFont*>(seek(item, "BitmapFontLabel_rankNo"))) {
            // The number is set even when it is hidden, so a reused row doesn't keep an old rank.
            no->setString(std::to_string(row.rank));
            no->setVisible(row.showsRankNo);
        }
        if (vexa::Node* title = seek(item, "Image_rankTitleName")) {
            // Visibility is set both ways because rows are reused. The picture is loaded only for
            // a row with a title, so no empty path reaches the loader.
            title->setVisible(!row.title.empty());
            if (!row.title.empty()) load(title, row.title);
        }
        char score[32];
        std::snprintf(score, sizeof score, "%d", row.score);
        if (auto* text = dynamic_cast<vexa::ui::Text*>(seek(item, "Text_score"))) text->setString(score);
        load(seek(item, "Image_userbg"), row.frame);
        // A portrait the content lacks shows the default one.
        load(seek(item, "Image_useimg"),
             files->isFileExist(row.portrait) ? row.portrait : CEndlessRankList::kDefaultRivalPortrait);
        if (vexa::Node* you = seek(item, "Text_you")) you->setVisible(row.isPlayer);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d", best);
    // These labels are looked up from the whole dialog, not within a row, and both show the same
    // best score that went into the ranking.
    for (const char* name : {"Text_best", "Text_tabBest"})
        if (auto* t = dynamic_cast<vexa::ui::Text*>(getNodeChildRecursive(name))) t->setString(text);
}
