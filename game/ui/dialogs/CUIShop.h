#pragma once
// CUIShop (dialog 10, "uiShop.csb"): sells start items for gold or gems, and gold and power for
// gems. Every offer is a row of kShopOffers (its "Button_buy_*" button, price, what it gives,
// its report); a purchase compares the price with what the player has before anything is
// charged, so a refused one changes nothing and shows the lack-of-resource dialog. Three tabs
// (kShopTabs) show one list each, the active tab drawn dimmed. The stock of each item and the
// player's gold, gems and power are shown and refreshed on event 1019. The main menu embeds the
// shop as its panel 5 and picks its tab with event 1034. Listens to UEC_GAME while shown.

#include "game/app/IForUserLse.h"
#include "game/record/PURCHASE_RESULT.h"
#include "game/ui/CBaseUIDialog.h"
#include "game/ui/DialogTypes.h"

#include <string>

namespace vexa::ui {
class Widget;
}

/** One offer of the shop. */
struct SHOP_OFFER {
    const char* button; // the row's buy button
    bool payGems;       // the price is in gems, else in gold
    int price;
    int itemType; // a GAME_ITEM_TYPE given once, or 0
    int gold;     // gold given
    int power;    // power given (may go past the maximum)
    int gemUse;   // the GEM_USE kind reported with tj_useGem for a gem price, 0 for gold
};

/** One tab: its number (the data of event 1034), its button and its list. */
struct SHOP_TAB {
    int tab;
    const char* button;
    const char* list;
};

/** An item row: the item and the row panel holding its stock label "Text_itemNum". */
struct SHOP_ITEM_ROW {
    int itemType;
    const char* panel;
};

class CUIShop : public CBaseUIDialog, public IForUserLse {
public:
    enum TAB : int { TAB_ITEM = 0, TAB_GOLD = 1, TAB_POWER = 3 };

    static const SHOP_OFFER kShopOffers[16];
    static const SHOP_TAB kShopTabs[3];
    static const SHOP_ITEM_ROW kItemRows[5];

    /** The purchase rule, without the dialog: when the player has the price, it is taken,
     *  the offer given, gems spent reported (tj_useGem) and event 1019 posted: PURCHASE_DONE.
     *  Otherwise nothing changes: PURCHASE_LACK_GOLD or PURCHASE_LACK_GEM. */
    static PURCHASE_RESULT purchase(const SHOP_OFFER& offer);
    /** The offer of a buy button, or null. */
    static const SHOP_OFFER* findOffer(const std::string& button);
    /** The offer of one piece of an item (the start-item panel sells at the same prices), or
     *  null. */
    static const SHOP_OFFER* findItemOffer(int itemType);

    CUIShop() = default;
    ~CUIShop() override = default;

    // CBaseUIDialog
    int getDlgType() const override { return DT_SHOP; }
    bool init(const std::string& fileName) override;
    void uiOnEnter() override;
    void uiOnExit() override;

    // IForUserLse
    /** 1034 shows the tab of its data; 1019 refreshes the stock and the player's amounts. */
    bool onUserEvent(USER_EVENTDATA e) override;

    /** A tab button was tapped: nothing when it is the active tab; else only its list shows,
     *  the old tab is drawn bright again and the new one dimmed. */
    void onCButtonClick(vexa::ui::Widget* tab);
    /** The same by tab number (TAB); an unknown number changes nothing. */
    void showTab(int tab);
    /** The active tab's number. */
    int getCurrentTab() const;
    /** The item rows' "Text_itemNum" (stock, "%u") and the player's gold, gems and power. */
    void refreshItemNum();

private:
    /** A buy button: "buy.ogg" after a purchase, else the lack-of-resource dialog. */
    void onBuy(const SHOP_OFFER& offer);

    vexa::ui::Widget* _activeTab = nullptr; // a tab button of the tree (not owned), null before init
};
