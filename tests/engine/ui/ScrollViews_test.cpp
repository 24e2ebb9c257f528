// List, scroll and page views: items and their places, jumps and timed scrolls to items and
// percentages, touch drags (which cancel the press of a button they start on), inertia that
// stops, springing back, page turns and their call-back, and a vertical list inside a page view.
#include "engine/ui/ListView.h"

#include "engine/ui/UiFixture.h"

#include "engine/base/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vexa;
using namespace vexa::ui;

namespace {

Layout* row(float w, float h, const std::string& name) {
    Layout* r = Layout::create();
    r->setContentSize(Size(w, h));
    r->setName(name);
    return r;
}

} // namespace

class ScrollViewsTest : public uitest::UiFixture {
protected:
    // A vertical list of 300 x 400 at (100, 100) with ten rows of 100 and a margin of 10:
    // content 1090 high, so the inner container lies between -690 (top shown) and 0.
    ListView* makeList() {
        ListView* list = ListView::create();
        list->setContentSize(Size(300, 400));
        list->setPosition(100, 100);
        list->setItemsMargin(10);
        for (int i = 0; i < 10; ++i)
            list->pushBackCustomItem(row(280, 100, "row" + std::to_string(i)));
        scene->addChild(list);
        step();
        return list;
    }
    /** Where item i's top edge is on screen. */
    static float itemTop(ListView* list, long i) {
        Widget* item = list->getItem(i);
        return item->convertToWorldSpace(Vec2(0, item->getContentSize().height)).y;
    }
};

TEST_F(ScrollViewsTest, ItemsLineUpFromTheTopWithTheirMargin) {
    ListView* list = makeList();
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 1090));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -690) << "the first item shows at the top";
    EXPECT_FLOAT_EQ(itemTop(list, 0), 500);
    EXPECT_FLOAT_EQ(itemTop(list, 1), 390);
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionX(), 10) << "centred across the list";

    list->insertCustomItem(row(280, 50, "first"), 0);
    EXPECT_EQ(list->getItem(0)->getName(), "first");
    EXPECT_EQ(list->getIndex(list->getItem(1)), 1);
    EXPECT_FLOAT_EQ(itemTop(list, 1), 440);
    list->removeItem(0);
    list->removeLastItem();
    EXPECT_EQ(list->getItemCount(), 9u);
    EXPECT_EQ(list->getInnerContainerSize().height, 980);
    list->getItem(3)->removeFromParent(); // behind the list's back
    EXPECT_EQ(list->getItems().size(), 8u);
    list->removeAllItems();
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 400)) << "at least the view";
    EXPECT_EQ(list->getItem(0), nullptr);
}

TEST_F(ScrollViewsTest, HorizontalListsRunLeftToRight) {
    ListView* list = ListView::create();
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setContentSize(Size(300, 100));
    list->setItemsMargin(20);
    list->setGravity(ListView::Gravity::BOTTOM);
    for (int i = 0; i < 4; ++i)
        list->pushBackCustomItem(row(100, 40, "cell" + std::to_string(i)));
    scene->addChild(list);
    EXPECT_EQ(list->getInnerContainerSize(), Size(460, 100));
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionX(), 0);
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionX(), 120);
    EXPECT_FLOAT_EQ(list->getItem(3)->getPositionY(), 0) << "gravity: the bottom";
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0) << "the first item shows at the left";
    list->jumpToPercentHorizontal(100);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -160);
    list->jumpToItem(2, Vec2(0, 0), Vec2(0, 0));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -160)
        << "item 2's left edge as far left as the end allows";
    drag(Vec2(250, 50), Vec2(150, 50), 5); // a vertical list would not move; this one does
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -160);
    list->jumpToLeft();
    list->setInertiaScrollEnabled(false);
    drag(Vec2(250, 50), Vec2(150, 50), 5);
    EXPECT_NEAR(list->getInnerContainerPosition().x, -100, 0.01f);
}

TEST_F(ScrollViewsTest, JumpsAndScrollsLandOnPercentagesAndItems) {
    ListView* list = makeList();
    struct Case {
        float percent, y;
    } cases[] = {{0, -690}, {50, -345}, {100, 0}, {250, 0}, {-20, -690}, {NAN, -690}};
    for (const Case& c : cases) {
        list->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, c.y) << c.percent << " %";
    }
    list->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 50);

    // A timed scroll ends on its frame, exactly there.
    std::vector<ScrollView::EventType> events;
    list->addEventListener([&](Ref*, ScrollView::EventType e) { events.push_back(e); });
    list->scrollToPercentVertical(100, 1.0f, true);
    step(29);
    EXPECT_TRUE(list->isAutoScrolling());
    EXPECT_LT(list->getInnerContainerPosition().y, 0);
    step(1);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), ScrollView::EventType::AUTOSCROLL_ENDED);
    EXPECT_EQ(std::count(events.begin(), events.end(), ScrollView::EventType::SCROLL_TO_BOTTOM), 1);

    // Item 5 centred in the view: its centre at the view's middle (300 on screen).
    list->jumpToItem(5, Vec2::ANCHOR_MIDDLE, Vec2::ANCHOR_MIDDLE);
    const Widget* item = list->getItem(5);
    EXPECT_FLOAT_EQ(item->convertToWorldSpace(Vec2(140, 50)).y, 300);
    // The first item cannot come further down than the top: clamped.
    list->scrollToItem(0, Vec2::ANCHOR_MIDDLE, Vec2::ANCHOR_MIDDLE, 0.5f);
    step(15);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -690);
    // Item 9's bottom at the view's bottom.
    list->jumpToItem(9, Vec2(0, 0), Vec2(0, 0));
    EXPECT_FLOAT_EQ(itemTop(list, 9) - 100, 100);
}

TEST_F(ScrollViewsTest, AScrollViewShowsAChildOnRequestAndClipsItsContent) {
    ScrollView* sv = ScrollView::create();
    sv->setContentSize(Size(200, 200));
    sv->setInnerContainerSize(Size(200, 1000));
    Layout* cell = row(50, 50, "cell");
    cell->setPosition(20, 100); // near the bottom of the content
    sv->addChild(cell);
    scene->addChild(sv);
    EXPECT_EQ(sv->getChildByName("cell"), cell) << "children live in the inner container";
    EXPECT_EQ(cell->getParent(), sv->getInnerContainer());
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -800);
    sv->jumpChildIntoView(cell);
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -100) << "its bottom at the view's bottom";
    sv->jumpToTop();
    sv->scrollChildIntoView(cell, 0.5f);
    step(15);
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -100);
    sv->jumpChildIntoView(cell); // already in view: nothing moves
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -100);
    EXPECT_TRUE(sv->isClippingEnabled());
    // A smaller inner size than the view is grown to the view.
    sv->setInnerContainerSize(Size(10, 10));
    EXPECT_EQ(sv->getInnerContainerSize(), Size(200, 200));
}

TEST_F(ScrollViewsTest, DraggingScrollsAndCancelsTheButtonItStartedOn) {
    ListView* list = makeList();
    auto* button = Button::create("ui/res/img/btn_green_normal.png");
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(200, 80));
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    list->insertCustomItem(button, 0);
    step();
    const Vec2 onButton = button->convertToWorldSpace(Vec2(100, 40));
    tap(onButton);
    EXPECT_EQ(clicks, 1) << "a tap on a button in a list clicks";

    // A small wobble stays a tap.
    touchDown(onButton);
    step();
    touchMove(onButton + Vec2(0, 6));
    step();
    touchUp(onButton + Vec2(0, 6));
    EXPECT_EQ(clicks, 2);

    // A drag of 150 up, started on the button: the list follows the finger, no click.
    const float before = list->getInnerContainerPosition().y;
    list->setInertiaScrollEnabled(false);
    drag(onButton, onButton + Vec2(0, 150), 10);
    EXPECT_EQ(clicks, 2);
    EXPECT_NEAR(list->getInnerContainerPosition().y, before + 150, 0.01f);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ScrollViewsTest, InertiaCarriesOnAndStops) {
    ListView* list = makeList();
    std::vector<ScrollView::EventType> events;
    list->addEventListener([&](Ref*, ScrollView::EventType e) { events.push_back(e); });
    // A quick flick of 120 up in three frames, on the list's empty margin.
    drag(Vec2(105, 300), Vec2(105, 420), 3);
    const float released = list->getInnerContainerPosition().y;
    EXPECT_NEAR(released, -690 + 120, 0.01f);
    EXPECT_TRUE(list->isScrolling());
    step(1);
    EXPECT_GT(list->getInnerContainerPosition().y, released) << "it coasts on";
    float last = list->getInnerContainerPosition().y;
    int frames = 1;
    while (list->isScrolling() && frames < 300) {
        step();
        ++frames;
        EXPECT_GE(list->getInnerContainerPosition().y, last) << "always onwards, never back";
        last = list->getInnerContainerPosition().y;
    }
    EXPECT_FALSE(list->isScrolling()) << "stopped after " << frames << " frames";
    EXPECT_LT(frames, 120);
    EXPECT_LE(last, 0.0f);
    const float rest = last;
    step(30);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, rest);
    EXPECT_EQ(events.back(), ScrollView::EventType::SCROLLING_ENDED);
    EXPECT_EQ(std::count(events.begin(), events.end(), ScrollView::EventType::SCROLLING_BEGAN), 1);
}

TEST_F(ScrollViewsTest, ASlowDragHasNoInertiaAndAnOverdragSpringsBack) {
    ListView* list = makeList();
    // Drag, then hold still for a few frames before letting go.
    touchDown(Vec2(105, 300));
    step();
    for (int i = 1; i <= 5; ++i) {
        touchMove(Vec2(105, 300 + 20.0f * i));
        step();
    }
    step(5);
    touchUp(Vec2(105, 400));
    EXPECT_FALSE(list->isScrolling());
    EXPECT_NEAR(list->getInnerContainerPosition().y, -590, 0.01f);

    // Past the top with bounce on: it gives way, then springs back to the end.
    list->jumpToTop();
    list->setBounceEnabled(true);
    drag(Vec2(105, 400), Vec2(105, 200), 10);
    EXPECT_LT(list->getInnerContainerPosition().y, -690);
    EXPECT_GT(list->getInnerContainerPosition().y, -690 - 200) << "at half speed";
    step(static_cast<int>(std::ceil(ScrollView::kBounceBackTime * 30)));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -690);
    // Without bounce a drag stops at the end.
    list->setBounceEnabled(false);
    drag(Vec2(105, 400), Vec2(105, 200), 10);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -690);
}

TEST_F(ScrollViewsTest, ButtonsScrolledOutOfTheViewTakeNoTouches) {
    ListView* list = makeList();
    auto* button = Button::create("ui/res/img/btn_green_normal.png");
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    list->pushBackCustomItem(button); // at the bottom of the content, below the view
    step();
    const Vec2 p = button->convertToWorldSpace(Vec2(120, 50));
    ASSERT_LT(p.y, 100) << "below the view's bottom edge";
    tap(p);
    EXPECT_EQ(clicks, 0) << "clipped away";
    list->jumpToBottom();
    tap(button->convertToWorldSpace(Vec2(120, 50)));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewsTest, AViewShownAgainAfterItWasRemovedStillScrolls) {
    ListView* list = makeList();
    RefPtr<ListView> keep(list);
    list->removeFromParent(); // with cleanup, as a hidden dialog's tree
    scene->addChild(list);
    list->scrollToPercentVertical(100, 0.2f);
    step(6);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
}

class PageViewTest : public uitest::UiFixture {
protected:
    PageView* makePages(int n) {
        PageView* pv = PageView::create();
        pv->setContentSize(Size(400, 300));
        pv->setPosition(100, 100);
        for (int i = 0; i < n; ++i)
            pv->addPage(row(10, 10, "Panel_bl" + std::to_string(i + 1)));
        pv->addEventListener([this](Ref*, PageView::EventType) { ++turns; });
        scene->addChild(pv);
        step();
        return pv;
    }
    int turns = 0;
};

TEST_F(PageViewTest, PagesFillTheViewSideBySideAndAreFoundByName) {
    PageView* pv = makePages(3);
    EXPECT_EQ(pv->getPageCount(), 3u);
    EXPECT_EQ(pv->getInnerContainerSize(), Size(1200, 300));
    Node* second = pv->getChildByName("Panel_bl2");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getContentSize(), Size(400, 300));
    EXPECT_FLOAT_EQ(second->getPositionX(), 400);
    EXPECT_EQ(pv->getIndex(static_cast<Widget*>(second)), 1);
    pv->setCurrentPageIndex(2);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -800);
    EXPECT_EQ(turns, 0) << "a jump is not a turn";
    pv->setCurrentPageIndex(99);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
}

TEST_F(PageViewTest, ATurnEndsOnTheRightPageAndCallsBackOnce) {
    PageView* pv = makePages(4);
    pv->scrollToPage(2, 0.3f);
    step(8);
    EXPECT_EQ(turns, 0);
    step(1);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -800);
    step(20);
    EXPECT_EQ(turns, 1);
    pv->scrollToPage(7); // clamped to the last page
    step(10);
    EXPECT_EQ(pv->getCurrentPageIndex(), 3);
    EXPECT_EQ(turns, 2);
}

TEST_F(PageViewTest, ATouchThatStopsATurnDecidesTheTurn) {
    PageView* pv = makePages(4);
    // Held at once: the content has not moved, so it stays on page 0 and nothing turned.
    pv->scrollToPage(1);
    touchDown(Vec2(300, 200));
    step(3);
    touchUp(Vec2(300, 200));
    step(15);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, 0);
    EXPECT_EQ(turns, 0) << "no turn, no call-back";
    // Held half way to page 2: the release settles on the nearer page 1, one call-back.
    pv->scrollToPage(2, 0.3f);
    step(2);
    touchDown(Vec2(300, 200));
    step();
    touchUp(Vec2(300, 200));
    step(15);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -400);
    EXPECT_EQ(turns, 1);
}

TEST_F(PageViewTest, SwipesTurnOrSpringBack) {
    PageView* pv = makePages(3);
    // A slow swipe of 60 to the left (less than a quarter page): back to page 0, no call-back.
    touchDown(Vec2(300, 200));
    step();
    for (int i = 1; i <= 6; ++i) {
        touchMove(Vec2(300 - 10.0f * i, 200));
        step();
    }
    step(5);
    touchUp(Vec2(240, 200));
    step(15);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, 0);
    EXPECT_EQ(turns, 0);
    // A swipe of 150 to the left: the next page.
    drag(Vec2(400, 200), Vec2(250, 200), 10);
    step(15);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -400);
    EXPECT_EQ(turns, 1);
    // A short flick to the right: back to page 0.
    drag(Vec2(250, 200), Vec2(290, 200), 2);
    step(15);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    EXPECT_EQ(turns, 2);
    // Past the first page nothing turns.
    drag(Vec2(200, 200), Vec2(390, 200), 5);
    step(15);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    EXPECT_EQ(turns, 2);
}

TEST_F(PageViewTest, AVerticalListInsideAPageLeavesSideSwipesToThePages) {
    PageView* pv = makePages(2);
    ListView* list = ListView::create();
    list->setContentSize(Size(300, 250));
    list->setPosition(50, 25);
    for (int i = 0; i < 8; ++i)
        list->pushBackCustomItem(row(200, 80, "level" + std::to_string(i)));
    pv->getItem(0)->addChild(list);
    step();
    const float top = list->getInnerContainerPosition().y;
    drag(Vec2(350, 250), Vec2(200, 250), 10); // sideways over the list
    step(15);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top) << "the list did not move";
    pv->setCurrentPageIndex(0);
    drag(Vec2(200, 150), Vec2(200, 250), 10); // upwards over the list
    step(15);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    EXPECT_GT(list->getInnerContainerPosition().y, top);
}
