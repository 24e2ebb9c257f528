/*
 * Sells the rows of a fixed offer table and keeps the tab lists and stock labels in step with the
 * player's record. A buy button leads to onBuy and from there to the static purchase, which
 * charges, gives and posts the record-changed event; that event comes back through onUserEvent and
 * refreshes the numbers, so the buying path does not touch the labels itself. Tab changes, whether
 * by tap, by event or from init, all end in onCButtonClick, which alone moves _activeTab to a new
 * tab.
 */
#include "game/ui/dialogs/CUIShop.h"

#include "game/app/CEventMgr.h"
#include "game/app/CGameStatis.h"
#include "game/app/GameHelpers.h"
#include "game/app/UserEventCodes.h"
#include "game/app/UserEventLse.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/ui/dialogs/CUILackRes.h"

#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <string>

// clang-format off
const SHOP_OFFER CUIShop::kShopOffers[16] = {
    // button                  gems?  price  item               gold   power  report
    {"Button_buy_sjdj",        false, 600,   GIT_TIMEFREEZE,    0,     0,     0},
    {"Button_buy_smjl",        true,  2,     GIT_RESURGENCE,    0,     0,     GEM_USE_START_ITEM},
    {"Button_buy_kccc",        false, 600,   GIT_SMALL_SPRINT,  0,     0,     0},
    {"Button_buy_jscc",        true,  2,     GIT_END_SPRINT,    0,     0,     GEM_USE_START_ITEM},
    {"Button_buy_kccjcc",      true,  2,     GIT_SUPER_SPRINT,  0,     0,     GEM_USE_START_ITEM},
    {"Button_buy_gold500",     true,  2,     0,                 500,   0,     GEM_USE_GOLD},
    {"Button_buy_gold1250",    true,  6,     0,                 1650,  0,     GEM_USE_GOLD},
    {"Button_buy_gold5000",    true,  20,    0,                 5650,  0,     GEM_USE_GOLD},
    {"Button_buy_gold12500",   true,  50,    0,                 14500, 0,     GEM_USE_GOLD},
    {"Button_buy_gold25000",   true,  100,   0,                 30000, 0,     GEM_USE_GOLD},
    {"Button_buy_gold50000",   true,  200,   0,                 65000, 0,     GEM_USE_GOLD},
    {"Button_buy_power10",     true,  6,     0,                 0,     10,    GEM_USE_POWER},
    {"Button_buy_power20",     true,  12,    0,                 0,     22,    GEM_USE_POWER},
    {"Button_buy_power50",     true,  30,    0,                 0,     58,    GEM_USE_POWER},
    {"Button_buy_power100",    true,  60,    0,                 0,     122,   GEM_USE_POWER},
    {"Button_buy_power200",    true,  120,   0,                 0,     255,   GEM_USE_POWER},
};

// The tab numbers have a gap (0, 1, 3), so a tab must be found by comparing its number and not by
// using the number as an index: 3 would lie past the end of this table.
const SHOP_TAB CUIShop::kShopTabs[3] = {
    {TAB_ITEM,  "Button_item",     "ListView_item"},
    {TAB_GOLD,  "Button_goldCoin", "ListView_goldCoin"},
    {TAB_POWER, "Button_power",    "ListView_power"},
};

// These are the same five item types the first five offers sell, so each purchase of an item has a
// stock label to update.
const SHOP_ITEM_ROW CUIShop::kItemRows[5] = {
    {GIT_TIMEFREEZE,   "Panel_item_sjdj"},
    {GIT_RESURGENCE,   "Panel_item_smjl"},
    {GIT_SMALL_SPRINT, "Panel_item_kccc"},
    {GIT_END_SPRINT,   "Panel_item_jscc"},
    {GIT_SUPER_SPRINT, "Panel_item_kccjcc"},
};
// clang-format on

PURCHASE_RESULT CUIShop::purchase(const SHOP_OFFER& offer) {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return PURCHASE_REFUSED;
    // The balance is compared before anything is taken, and both refusals return from inside this
    // block, so the giving below is reached only once the price is paid. Having exactly the price
    // is enough: 600 gold buys a 600 gold offer and leaves 0.
    if (offer.payGems) {
        if (record->getGemNum() < offer.price) return PURCHASE_LACK_GEM;
        record->subGem(offer.price);
        CGameStatis::tj_useGem(offer.gemUse, offer.price);
    } else {
        if (record->getGoldNum() < offer.price) return PURCHASE_LACK_GOLD;
        record->subGold(offer.price);
    }
    // Zero in a column means that part is not given. The amounts come from the table and not from
    // the button's name: "Button_buy_gold1250" takes 6 gems and gives 1650 gold.
    if (offer.itemType != 0) record->addItem(offer.itemType, 1);
    if (offer.gold != 0) record->addGold(offer.gold);
    if (offer.power != 0) record->addPower(offer.power);
    // Posted after every change to the record, so listeners that read it back see the price taken
    // and the goods added together.
    if (CEventMgr* bus = CEventMgr::getInstance())
        bus->dispatchUserEventImm(USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_RECORD_CHANGED)));
    return PURCHASE_DONE;
}

const SHOP_OFFER* CUIShop::findOffer(const std::string& button) {
    for (const SHOP_OFFER& o : kShopOffers)
        if (button == o.button) return &o;
    return nullptr;
}

// Gold and power offers carry item type 0, so 0 is refused explicitly; otherwise it would match
// the first gold row.
const SHOP_OFFER* CUIShop::findItemOffer(int itemType) {
    for (const SHOP_OFFER& o : kShopOffers)
        if (o.itemType == itemType && itemType != 0) return &o;
    return nullptr;
}

bool CUIShop::init(const std::string& fileName) {
    if (!CBaseUIDialog::init(fileName)) return false;
    fitToScreen();
    playOpenAnimation();
    for (const SHOP_TAB& tab : kShopTabs) {
        // A button absent from the layout stays null here, and onCButtonClick ignores a null tab.
        vexa::ui::Widget* button = getWidget(tab.button);
        bindButton(tab.button, [this, button] { onCButtonClick(button); });
    }
    // The offer is captured by reference, which holds because kShopOffers is static and outlives
    // the dialog. Capturing a copied loop variable this way would dangle.
    for (const SHOP_OFFER& offer : kShopOffers)
        bindButton(offer.button, [this, &offer] { onBuy(offer); });
    bindButton("Button_shop_close", [this] { hide(); });
    // The items' tab first, the others' lists out of sight.
    _activeTab = nullptr;
    // _activeTab has to be null at this point: onCButtonClick returns early for the tab that is
    // already active and would then leave the lists' visibility as the layout has it.
    showTab(TAB_ITEM);
    refreshItemNum();
    return true;
}

void CUIShop::uiOnEnter() {
    CBaseUIDialog::uiOnEnter();
    initUserEventLse();
    if (UserEventLse* l = getUserEventLse()) l->addNoticeOEC(UEC_GAME);
    refreshItemNum();
}

void CUIShop::uiOnExit() {
    dropUserEventLse();
    CBaseUIDialog::uiOnExit();
}

bool CUIShop::onUserEvent(USER_EVENTDATA e) {
    switch (e.getEventCodeInt()) {
    case UEV_GAME_RESOURCE_BUTTON:
        // The event's data is a tab number, not an index; showTab ignores one that no tab has.
        showTab(e.getEventData().asInt());
        return true;
    case UEV_GAME_RECORD_CHANGED:
        refreshItemNum();
        return true;
    default:
        return false;
    }
}

void CUIShop::onCButtonClick(vexa::ui::Widget* tab) {
    if (!tab || tab == _activeTab) return;
    const SHOP_TAB* chosen = nullptr;
    for (const SHOP_TAB& t : kShopTabs)
        if (getWidget(t.button) == tab) chosen = &t;
    // A widget that is no tab button changes nothing, so the lists and _activeTab stay consistent.
    if (!chosen) return;
    for (const SHOP_TAB& t : kShopTabs)
        if (vexa::Node* list = getNodeChildRecursive(t.list)) list->setVisible(t.tab == chosen->tab);
    // The old tab is restored before _activeTab is overwritten, as it is the only record of which
    // button was dimmed. On the first call from init there is none.
    if (_activeTab) _activeTab->setBright(true);
    tab->setBright(false);
    _activeTab = tab;
}

void CUIShop::showTab(int tab) {
    for (const SHOP_TAB& t : kShopTabs)
        if (t.tab == tab) onCButtonClick(getWidget(t.button));
}

// Compares widgets rather than storing a number, so _activeTab stays the single source of the
// state. Before init has chosen a tab the answer is TAB_ITEM.
int CUIShop::getCurrentTab() const {
    for (const SHOP_TAB& t : kShopTabs)
        if (_activeTab && getWidget(t.button) == _activeTab) return t.tab;
    return TAB_ITEM;
}

void CUIShop::refreshItemNum() {
    CGameRecordDataMgr* record = CGameRecordDataMgr::getInstance();
    if (!record) return;
    for (const SHOP_ITEM_ROW& row : kItemRows) {
        vexa::Node* panel = getNodeChildRecursive(row.panel);
        auto* text = dynamic_cast<vexa::ui::Text*>(vexa::ui::Helper::seekWidgetByName(panel, "Text_itemNum"));
        if (text)
            text->setString(std::to_string(static_cast<unsigned int>(record->getItemNum(row.itemType))));
    }
    const struct {
        const char* name;
        int amount;
    } amounts[] = {{"Text_gold", record->getGoldNum()},
                   {"Text_gem", record->getGemNum()},
                   {"Text_power", record->getPower()}};
    // A negative amount is shown as 0; cast to unsigned as it is, -1 would appear as a number
    // above four billion.
    for (const auto& a : amounts)
        if (auto* text = dynamic_cast<vexa::ui::Text*>(getWidget(a.name)))
            text->setString(NumCommaStr(static_cast<unsigned int>(a.amount < 0 ? 0 : a.amount)));
}

// No refresh is needed after a purchase, because purchase has already posted the event that
// onUserEvent answers with refreshItemNum.
void CUIShop::onBuy(const SHOP_OFFER& offer) {
    const PURCHASE_RESULT result = purchase(offer);
    if (result == PURCHASE_DONE)
        playSound("buy.ogg");
    else
        CUILackRes::showLack(result);
}
