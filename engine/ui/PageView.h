#pragma once
// PageView: a horizontal scroll view of pages, each a widget as large as the view, side by
// side. A swipe turns to the next or previous page when it went a quarter of a page or was a
// flick, else springs back; scrollToPage turns there in a timed scroll. When a turn ends (a
// swipe that changed the page, or any scrollToPage that no touch stopped) the TURNING call-back
// runs once; a touch that stops a turn decides it as a swipe from the page it started on. Widgets
// added as children become pages; pages are found by name like any child.

#include "engine/base/Ref.h"
#include "engine/ui/ScrollView.h"

#include <functional>
#include <vector>

namespace vexa::ui {

class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    /** A swipe longer than this share of the page width turns the page. */
    static constexpr float kTurnShare = 0.25f;
    /** A release faster than this (design units per second) turns the page. */
    static constexpr float kFlickSpeed = 300.0f;
    /** The time of a swipe's turn (seconds). */
    static constexpr float kTurnTime = 0.3f;

    static PageView* create();
    bool init() override;

    /** Adds page (a widget without a parent) at the end / at index (clamped). */
    void addPage(Widget* page);
    void insertPage(Widget* page, long index);
    void removePage(Widget* page);
    void removePageAtIndex(long index);
    void removeAllPages();
    std::vector<Widget*> getPages() const;
    std::size_t getPageCount() const { return _pages.size(); }
    /** The page at index, or null. */
    Widget* getItem(long index) const;
    long getIndex(const Widget* page) const;

    long getCurrentPageIndex() const { return _current; }
    /** Shows page index at once (clamped; no call-back). */
    void setCurrentPageIndex(long index);
    /** Turns to page index (clamped) in time seconds; the call-back runs when it ends. */
    void scrollToPage(long index, float time = kTurnTime);
    void addEventListener(ccPageViewCallback callback) { _pageCallback = std::move(callback); }

    void setDirection(Direction direction) override;

    void addChild(Node* child, int localZOrder) override;
    using ScrollView::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    PageView() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onInnerChanged() override;
    void onDragReleased(const Vec2& velocity) override;
    void onAutoScrollEnded() override;

private:
    void syncPages();
    void layoutPages();
    Vec2 pagePosition(long index) const;

    std::vector<RefPtr<Widget>> _pages;
    long _current = 0;
    long _target = 0;
    bool _turnPending = false; // a turn whose end runs the call-back
    bool _laying = false;
    ccPageViewCallback _pageCallback;
};

} // namespace vexa::ui
