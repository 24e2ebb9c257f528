// The shop and the lack-of-resource dialog over a plain scene, tapped as a player would: every
// offer at exactly its price and one short of it, the tabs and event 1034, the stock labels,
// closing, and the lack-of-resource dialog for each resource.
#include "game/ui/dialogs/CUIShop.h"

#include "game/ui/DialogFixture.h"

#include "game/app/CEventMgr.h"
#include "game/app/CSceneMgr.h"
#include "game/app/UserEventCodes.h"
#include "game/app/scenes/StartScene.h"
#include "game/player/items/GAME_ITEM_TYPE.h"
#include "game/record/CGameRecordDataMgr.h"
#include "game/record/CtGuide.h"
#include "game/record/RecordKeys.h"
#include "game/ui/CUISystem.h"
#include "game/ui/dialogs/CUILackRes.h"

#include "engine/ui/Helper.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using uitest::DialogFixture;

namespace {

// Drives the shop and the lack dialog over a plain scene: a test puts exact amounts into the
// record, taps a button or calls the purchase directly, and compares the record, the sounds and
// the visible panels with what it expects. The free helpers find the lack dialog by its tag under
// the UI root and tell its state from panel visibility, since that one dialog holds a panel for
// each resource. A listener counts record changes, so the counter is reset and the sounds are
// drained just before the step being measured.
class ShopTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        prepareGameData();
        CtGuide::getInstance()->setStep(CtGuide::kFinishedStep);
        runPlainScene();
        record = CGameRecordDataMgr::getInstance();
        // UEC_GAME carries other codes too, such as the tab event, so the code is compared before
        // counting.
        CEventMgr::getInstance()->registerEventLse(UEC_GAME, [this](USER_EVENTDATA e) {
            if (e.getEventCodeInt() == UEV_GAME_RECORD_CHANGED) ++recordChanges;
            return false;
        });
    }
    // A dialog of another class comes back as null, which the callers assert on. The step gives
    // the new dialog a frame before anything is tapped.
    CUIShop* openShop() {
        auto* shop = dynamic_cast<CUIShop*>(CUISystem::getInstance()->showDialog(DT_SHOP));
        step();
        return shop;
    }
    // Writes the stored values directly, so the amounts hold whatever the record contained before.
    void setGoods(int gold, int gems, int power) {
        record->setIntegerForKey(recordkey::GOLD.key, gold);
        record->setIntegerForKey(recordkey::GEM.key, gems);
        record->setIntegerForKey(recordkey::POWER.key, power);
        record->init(); // the power recovery flag from the stored power
    }
    std::string text(vexa::Node* root, const char* name) {
        auto* t = dynamic_cast<vexa::ui::Text*>(vexa::ui::Helper::seekWidgetByName(root, name));
        return t ? t->getString() : "<none>";
    }
    CGameRecordDataMgr* record = nullptr;
    int recordChanges = 0;
};

/** The panels of the lack-of-resource dialog that are shown. */
std::vector<std::string> shownPanels(vexa::Node* uiRoot) {
    // Each open lack dialog adds its visible panels, so a second one left open by mistake shows up
    // as an extra entry. Within one dialog the order is gem, gold, power.
    std::vector<std::string> shown;
    for (vexa::Node* child : uiRoot->getChildren()) {
        if (child->getTag() != DT_LACK_RES) continue;
        for (const char* panel : {CUILackRes::kGemPanel, CUILackRes::kGoldPanel, CUILackRes::kPowerPanel})
            if (vexa::Node* p = vexa::ui::Helper::seekNodeByName(child, panel); p && p->isVisible())
                shown.push_back(panel);
    }
    return shown;
}

/** Scrolls the list holding button's row so the row is in view, as a player would. */
void bringIntoView(vexa::Node* button) {
    // The button's direct parent is taken as the row, because the list's index is asked for that
    // widget; the climb then stops at the nearest ListView. A null button, or one outside a list,
    // scrolls nothing.
    auto* row = dynamic_cast<vexa::ui::Widget*>(button ? button->getParent() : nullptr);
    for (vexa::Node* n = row; n; n = n->getParent())
        if (auto* list = dynamic_cast<vexa::ui::ListView*>(n)) {
            list->jumpToItem(list->getIndex(row), vexa::Vec2::ANCHOR_MIDDLE, vexa::Vec2::ANCHOR_MIDDLE);
            return;
        }
}

/** The panel of that name in the lack-of-resource dialog, or null. */
vexa::Node* lackPanel(vexa::Node* uiRoot, const std::string& name) {
    // Only the first dialog with the tag is searched, and a hidden panel is returned as well.
    // Callers that need a visible one ask shownPanels() first.
    for (vexa::Node* child : uiRoot->getChildren())
        if (child->getTag() == DT_LACK_RES) return vexa::ui::Helper::seekNodeByName(child, name);
    return nullptr;
}

} // namespace

TEST_F(ShopTest, EveryOfferIsBoughtAtExactlyItsPriceAndRefusedOneShort) {
    CUIShop* shop = openShop();
    ASSERT_NE(shop, nullptr);
    vexa::Node* uiRoot = CUISystem::getInstance()->getUIRoot();
    // The offers come from the shop's own table, so one added there is tested without a change
    // here.
    for (const SHOP_OFFER& offer : CUIShop::kShopOffers) {
        SCOPED_TRACE(offer.button);
        // Only the currency the offer asks for is funded, the other stays at 0. For 1650 gold at 6
        // gems this gives gold 0 and gems 6: refused with 5 gems, and with 6 the record ends at
        // 1650 gold and 0 gems.
        const int gold = offer.payGems ? 0 : offer.price;
        const int gems = offer.payGems ? offer.price : 0;
        const int item = offer.itemType;
        // An item type of 0 marks an offer that is no item, so there is no stock to compare.
        const int stock = item ? record->getItemNum(item) : 0;

        // One short: nothing changes, "wrong.ogg", the dialog names the missing resource.
        setGoods(offer.payGems ? gold : gold - 1, offer.payGems ? gems - 1 : gems, 5);
        // The button's list has to be the visible one for the tap. An item type decides first,
        // then a gold amount, and what remains is power.
        shop->showTab(offer.itemType ? CUIShop::TAB_ITEM
                      : offer.gold   ? CUIShop::TAB_GOLD
                                     : CUIShop::TAB_POWER);
        bringIntoView(shop->getNodeChildRecursive(offer.button));
        takePlayedSounds();
        recordChanges = 0;
        tap(shop->getNodeChildRecursive(offer.button));
        // The order matters: the click, then the refusal, then the dialog popping up.
        EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"button.ogg", "wrong.ogg", "popup.ogg"}));
        EXPECT_EQ(shownPanels(uiRoot),
                  std::vector<std::string>{offer.payGems ? CUILackRes::kGemPanel : CUILackRes::kGoldPanel});
        EXPECT_EQ(record->getGoldNum(), offer.payGems ? gold : gold - 1);
        EXPECT_EQ(record->getGemNum(), offer.payGems ? gems - 1 : gems);
        EXPECT_EQ(record->getPower(), 5);
        if (item) {
            EXPECT_EQ(record->getItemNum(item), stock);
        }
        EXPECT_EQ(recordChanges, 0);
        // The lack dialog is closed with its own button.
        const std::vector<std::string> panels = shownPanels(uiRoot);
        // An assertion that ends the test, because front() on an empty vector is undefined.
        ASSERT_EQ(panels.size(), 1u);
        // Each panel has a button named Button_close, so the search starts at the shown panel;
        // from the dialog's root it could meet the one in a hidden panel.
        vexa::Node* shown = lackPanel(uiRoot, panels.front());
        tap(vexa::ui::Helper::seekNodeByName(shown, "Button_close"));
        step();
        EXPECT_TRUE(shownPanels(uiRoot).empty()) << "closed";
        EXPECT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_SHOP));

        // Exactly the price: it is taken, the offer given, "buy.ogg", event 1019.
        setGoods(gold, gems, 5);
        takePlayedSounds();
        recordChanges = 0;
        tap(shop->getNodeChildRecursive(offer.button));
        EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"button.ogg", "buy.ogg"}));
        // Holds for both currencies: the price took the whole balance, so any gold left is what
        // the offer gave.
        EXPECT_EQ(record->getGoldNum(), offer.gold);
        EXPECT_EQ(record->getGemNum(), 0);
        EXPECT_EQ(record->getPower(), 5 + offer.power) << "bought power is not bounded";
        if (item) {
            EXPECT_EQ(record->getItemNum(item), stock + 1);
        }
        EXPECT_EQ(recordChanges, 1);
    }
}

TEST_F(ShopTest, PowerBoughtAtNineStopsRecoveryAndTheStockAndAmountsFollowTheRecord) {
    CUIShop* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // 6 gems pay for exactly one power offer, so the second try finds 0 gems and is refused. At 9
    // power recovery still runs; 9 + 10 = 19 ends it.
    setGoods(1234, 6, 9);
    EXPECT_TRUE(record->isPowerRecovering());
    EXPECT_EQ(CUIShop::purchase(*CUIShop::findOffer("Button_buy_power10")), PURCHASE_DONE);
    EXPECT_EQ(record->getPower(), 19);
    EXPECT_FALSE(record->isPowerRecovering());
    EXPECT_EQ(CUIShop::purchase(*CUIShop::findOffer("Button_buy_power10")), PURCHASE_LACK_GEM);
    record->addGem(6);
    EXPECT_EQ(CUIShop::purchase(*CUIShop::findOffer("Button_buy_gold1250")), PURCHASE_DONE);
    EXPECT_EQ(record->getGemNum(), 0) << "1650 gold for exactly 6 gems";
    EXPECT_EQ(record->getGoldNum(), 1234 + 1650);

    vexa::Node* root = shop->getRootNode();
    // 1234 + 1650 = 2884, shown with a thousands separator.
    EXPECT_EQ(text(root, "Text_gold"), "2,884") << "refreshed on 1019";
    EXPECT_EQ(text(root, "Text_gem"), "0");
    EXPECT_EQ(text(root, "Text_power"), "19");
    // The stock is changed directly here and not by a purchase, so the test sends the change event
    // itself before it reads the labels.
    record->addItem(GIT_SUPER_SPRINT, 3);
    CEventMgr::getInstance()->dispatchUserEventImm(
        USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_RECORD_CHANGED)));
    // The rows use the same label name, so each search starts at the row's own panel.
    for (const SHOP_ITEM_ROW& row : CUIShop::kItemRows)
        EXPECT_EQ(text(shop->getNodeChildRecursive(row.panel), "Text_itemNum"),
                  row.itemType == GIT_SUPER_SPRINT ? "3" : "0")
            << row.panel;
}

TEST_F(ShopTest, TabsShowOneListAndTheActiveTabIsDimmed) {
    CUIShop* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Two letters for each tab, in table order: L or - for a list shown or hidden, b or D for a
    // button bright or dimmed. "LD-b-b" means the first list is shown with its button dimmed,
    // while the other two are hidden and bright.
    auto state = [shop] {
        std::string s;
        for (const SHOP_TAB& t : CUIShop::kShopTabs) {
            s += shop->getNodeChildRecursive(t.list)->isVisible() ? "L" : "-";
            s += shop->getWidget(t.button)->isBright() ? "b" : "D";
        }
        return s;
    };
    EXPECT_EQ(state(), "LD-b-b") << "the items first";
    takePlayedSounds();
    tap(shop->getNodeChildRecursive("Button_power"));
    EXPECT_EQ(state(), "-b-bLD");
    EXPECT_EQ(shop->getCurrentTab(), CUIShop::TAB_POWER);
    tap(shop->getNodeChildRecursive("Button_power")); // the active tab: nothing changes
    EXPECT_EQ(state(), "-b-bLD");
    // Two taps, two clicks: the active tab still makes its sound although nothing switches.
    EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"button.ogg", "button.ogg"}));

    // The main menu's resource buttons pick the tab: 0 items, 1 gold, 3 power.
    struct Case {
        int data;
        const char* state;
    } cases[] = {{1, "-bLD-b"}, {0, "LD-b-b"}, {3, "-b-bLD"}, {2, "-b-bLD"}, {-1, "-b-bLD"}};
    // The cases build on each other in the same shop. 3 selects power, and the 2 and -1 after it
    // name no tab, so the power tab has to stay.
    for (const Case& c : cases) {
        CEventMgr::getInstance()->dispatchUserEventImm(
            USER_EVENTDATA(UEC_GAME, vexa::Value(UEV_GAME_RESOURCE_BUTTON), vexa::Value(c.data)));
        EXPECT_EQ(state(), c.state) << "tab " << c.data;
    }
}

TEST_F(ShopTest, TheCloseButtonHidesTheShop) {
    CUIShop* shop = openShop();
    ASSERT_NE(shop, nullptr);
    tap(shop->getNodeChildRecursive("Button_shop_close"));
    step();
    EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_SHOP));
}

TEST_F(ShopTest, TheLackDialogNamesEachResourceAndOnlyThose) {
    vexa::Node* uiRoot = CUISystem::getInstance()->getUIRoot();
    struct Case {
        PURCHASE_RESULT lack;
        const char* panel;
    } cases[] = {{PURCHASE_LACK_GOLD, CUILackRes::kGoldPanel},
                 {PURCHASE_LACK_GEM, CUILackRes::kGemPanel},
                 {PURCHASE_LACK_POWER, CUILackRes::kPowerPanel}};
    for (const Case& c : cases) {
        takePlayedSounds();
        CUILackRes* dialog = CUILackRes::showLack(c.lack);
        ASSERT_NE(dialog, nullptr);
        step();
        // What the dialog reports and what is really visible are compared separately, so a wrong
        // report cannot pass for a right panel.
        EXPECT_EQ(dialog->getShownPanel(), c.panel);
        EXPECT_EQ(shownPanels(uiRoot), std::vector<std::string>{c.panel});
        EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"wrong.ogg", "popup.ogg"}));
        tap(dialog->getNodeChildRecursive(c.panel)->getChildByName("Button_close"));
        step();
        EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_LACK_RES));
        EXPECT_EQ(takePlayedSounds(), std::vector<std::string>{"button.ogg"});
    }
    // These two results name no resource, so there must be no dialog, no sound and a null return.
    for (PURCHASE_RESULT other : {PURCHASE_DONE, PURCHASE_REFUSED}) {
        EXPECT_EQ(CUILackRes::showLack(other), nullptr);
        EXPECT_TRUE(takePlayedSounds().empty());
        EXPECT_FALSE(CUISystem::getInstance()->isDialogOpen(DT_LACK_RES));
    }
    // Shown by number alone (as `hopla --dialog 13` does), it names gems.
    auto* plain = dynamic_cast<CUILackRes*>(CUISystem::getInstance()->showDialog(DT_LACK_RES));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getShownPanel(), CUILackRes::kGemPanel);
}

TEST_F(ShopTest, ARunOrARoleRefusedForLackOfResourcesNamesIt) {
    setGoods(100, 0, 1);
    vexa::Node* uiRoot = CUISystem::getInstance()->getUIRoot();
    // The record is asked while this array is being built, so setGoods() has to come before it. 1
    // power is one short of the 2 asked for.
    struct Case {
        const char* name;
        PURCHASE_RESULT result;
        const char* panel;
    } cases[] = {
        {"an endless run with 1 power", record->checkRunPower(2), CUILackRes::kPowerPanel},
        {"a role upgrade with 100 gold", record->upgradeRole(1), CUILackRes::kGoldPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUILackRes* dialog = CUILackRes::showLack(c.result);
        ASSERT_NE(dialog, nullptr);
        step();
        EXPECT_EQ(shownPanels(uiRoot), std::vector<std::string>{c.panel});
        // Hidden before the next round, or shownPanels() could list the panels of two dialogs.
        dialog->hide();
        step();
    }
    // Neither refusal took anything.
    EXPECT_EQ(record->getPower(), 1);
    EXPECT_EQ(record->getGoldNum(), 100);
}

TEST_F(ShopTest, TheMenuWillNotStartARunWithoutPower) {
    CSceneMgr::getInstance()->runScene(StartScene::create());
    step(2);
    ASSERT_TRUE(CUISystem::getInstance()->isDialogOpen(DT_MAIN));
    // Gold and gems are plentiful, so power is the one thing missing at the tap.
    setGoods(500, 8, 0);
    vexa::Node* uiRoot = CUISystem::getInstance()->getUIRoot();
    takePlayedSounds();
    tap(vexa::ui::Helper::seekNodeByName(uiRoot, "Button_start"));
    // Several frames, so that a scene change would have shown by now.
    step(5);
    EXPECT_TRUE(running<StartScene>()) << "no run starts";
    EXPECT_EQ(shownPanels(uiRoot), std::vector<std::string>{CUILackRes::kPowerPanel});
    // Unlike the shop's buttons, the start button adds no "button.ogg" here.
    EXPECT_EQ(takePlayedSounds(), (std::vector<std::string>{"wrong.ogg", "popup.ogg"}));
}
