// CUIMain: the start items of the endless panel. A row shows an item's stock; with none, its
// button buys one piece at the shop's price, else it chooses the item for the next run or puts
// it back (the choice is the record's, held for the session).
#include "game/ui/dialogs/menu/CUIMain.h"

#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/dialogs/CUILackRes.h"
#include "game/ui/dialogs/CUIShop.h"

#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <cstdio>

namespace {

// Ties the five start-item rows to the record's stock and the shop's offers. init_selectItem wires
// each button once and writes the prices, which are not touched again; refreshSItemInfo redraws
// what changes, namely stock, button look, word and chosen mark. A tap goes to onStartItem, which
// buys or switches the choice in the record and then redraws. No row state is kept here, so the
// record decides what a row shows.
constexpr const char* kBuySound = "buy.ogg";

// Gives null for a null list, so a missing list view leads to null rows rather than a search from
// nothing.
vexa::Node* itemRow(vexa::Node* list, const char* panel) {
    return list ? vexa::ui::Helper::seekNodeByName(list, panel) : nullptr;
}

} // namespace

// clang-format off
const CUIMain::START_ITEM CUIMain::kStartItems[5] = {
    {GIT_TIMEFREEZE,   "Panel_item_sjdj"},
    {GIT_RESURGENCE,   "Panel_item_smjl"},
    {GIT_SMALL_SPRINT, "Panel_item_jscc"},
    {GIT_END_SPRINT,   "Panel_item_endcc"},
    {GIT_SUPER_SPRINT, "Panel_item_kccc"},
};
// clang-format on

void CUIMain::init_selectItem() {
    vexa::Node* list = seek(getNodeChildRecursive("Panel_selectItem"), "ListView_selectItems");
    for (const START_ITEM& item : kStartItems) {
        vexa::Node* row = itemRow(list, item.panel);
        if (vexa::ui::Widget* button = seekWidget(row, "Button_item")) {
            // The handler captures the type by value, so a tap needs neither the loop's item nor
            // the row.
            const int type = item.itemType;
            button->addClickEventListener([this, type](vexa::Ref*) { onStartItem(type); });
        }
        // The price of one piece, as the shop sells it.
        const SHOP_OFFER* offer = CUIShop::findItemOffer(item.itemType);
        // Without an offer the row keeps the text and icon of its layout, and onStartItem buys
        // nothing for it.
        if (auto* price = dynamic_cast<vexa::ui::Text*>(seek(row, "Text_price")); price && offer)
            price->setString(std::to_string(offer->price));
        if (auto* icon = dynamic_cast<vexa::ui::ImageView*>(seek(row, "Image_priceIcon")); icon && offer)
            icon->loadTexture(offer->payGems ? "ui/res/maint/diamond.png" : "ui/res/maint/coin.png");
    }
}

// Has to run after anything that changes stock or choice, since the rows do not follow the record
// by themselves.
void CUIMain::refreshSItemInfo() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    vexa::Node* list = seek(getNodeChildRecursive("Panel_selectItem"), "ListView_selectItems");
    if (!record || !list) return;
    for (const START_ITEM& item : kStartItems) {
        vexa::Node* row = itemRow(list, item.panel);
        const int stock = record->getItemNum(item.itemType);
        char num[32];
        std::snprintf(num, sizeof num, "%u", static_cast<unsigned int>(stock));
        if (auto* text = dynamic_cast<vexa::ui::Text*>(seek(row, "Text_itemNum"))) text->setString(num);
        // Stock comes first: an item still selected in the record but down to 0 pieces shows as
        // one to buy, with its price and no mark. With 3 pieces it shows the chosen or unchosen
        // look, and the price is hidden.
        const bool chosen = stock > 0 && record->isSelectItem(item.itemType);
        const char* look = stock <= 0 ? "ui/res/maint/button.png"
                           : chosen   ? "ui/res/maint/button_2.png"
                                      : "ui/res/selectItem/button_6.png";
        const char* word = stock <= 0 ? "ui/res/shop/buy.png"
                           : chosen   ? "ui/res/selectItem/sword_shiyong.png"
                                      : "ui/res/selectItem/sword_jinyong.png";
        vexa::ui::Widget* button = seekWidget(row, "Button_item");
        if (auto* b = dynamic_cast<vexa::ui::Button*>(button)) b->loadTextureNormal(look);
        if (auto* image = dynamic_cast<vexa::ui::ImageView*>(seek(button, "Image_word")))
            image->loadTexture(word);
        // The price shows while there is none to choose.
        for (const char* n : {"Text_price", "Image_priceIcon"})
            if (vexa::Node* node = seek(row, n)) node->setVisible(stock <= 0);
        if (vexa::Node* mark = seek(row, "Image_chosen")) mark->setVisible(chosen);
    }
}

void CUIMain::onStartItem(int itemType) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    // The stock is read again at the tap, so the action follows the record and not the look last
    // drawn. Buying does not switch the choice here: with 0 pieces the first tap buys, and a later
    // one chooses.
    if (record->getItemNum(itemType) <= 0) {
        const SHOP_OFFER* offer = CUIShop::findItemOffer(itemType);
        if (!offer) return;
        const PURCHASE_RESULT result = CUIShop::purchase(*offer);
        if (result == PURCHASE_DONE)
            playSound(kBuySound);
        else
            CUILackRes::showLack(result);
    } else {
        playSound(kButtonSound);
        record->switchSelectItem(itemType);
    }
    // Runs after a refused purchase too, which leaves the row agreeing with the record whatever
    // the result was.
    refreshSItemInfo();
}
