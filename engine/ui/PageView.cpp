/*
 * Lays pages of the view's size side by side and tracks two indexes, the current page and the one
 * a turn is heading for. A released drag or scrollToPage sets the target and starts a timed scroll
 * in the base class; when that ends, onAutoScrollEnded makes the target current and runs the
 * call-back if a turn is pending. Changes to the page list go through layoutPages, which also
 * keeps the current index in range.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa::ui {

PageView* PageView::create() {
    PageView* v = new (std::nothrow) PageView();
    if (v && v->init()) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    ScrollView::setDirection(Direction::HORIZONTAL);
    setBounceEnabled(true);
    // A release is answered with a timed turn to a page, so free coasting would have no page to
    // stop at.
    setInertiaScrollEnabled(false);
    return true;
}

void PageView::setDirection(Direction direction) {
    (void)direction; // pages always lie side by side
    ScrollView::setDirection(Direction::HORIZONTAL);
}

void PageView::syncPages() {
    _pages.erase(
        std::remove_if(_pages.begin(), _pages.end(),
                       [this](const RefPtr<Widget>& w) { return w->getParent() != getInnerContainer(); }),
        _pages.end());
}

// Pages further right need the container further left: page 2 at width 320 sits at x -640.
Vec2 PageView::pagePosition(long index) const {
    return Vec2(-static_cast<float>(index) * getContentSize().width, 0.0f);
}

void PageView::layoutPages() {
    if (_laying || !getInnerContainer()) return;
    _laying = true;
    syncPages();
    const Size view = getContentSize();
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        Widget* page = _pages[i].get();
        page->setContentSize(view);
        const Vec2 a = page->getAnchorPoint();
        // The anchor shifts the position inside the page: page 2 at width 320 with anchor 0.5 goes
        // to 640 + 160 = 800.
        page->setPosition(static_cast<float>(i) * view.width + a.x * view.width, a.y * view.height);
    }
    applyInnerSize(Size(view.width * static_cast<float>(_pages.size()), view.height), false);
    // An empty list gives 0 rather than -1, so the clamp below has a valid range.
    const long last = std::max(0L, static_cast<long>(_pages.size()) - 1);
    _current = std::clamp(_current, 0L, last);
    // At rest the view snaps to its page again, since a new view width moves each page but the
    // first. A running scroll is left to finish.
    if (!isScrolling()) moveInnerTo(clampToBounds(pagePosition(_current)));
    _laying = false;
}

void PageView::onInnerChanged() {
    layoutPages();
}

void PageView::addPage(Widget* page) {
    insertPage(page, static_cast<long>(_pages.size()));
}

void PageView::insertPage(Widget* page, long index) {
    if (!page || page->getParent()) return;
    syncPages();
    index = std::clamp(index, 0L, static_cast<long>(_pages.size()));
    _pages.insert(_pages.begin() + index, RefPtr<Widget>(page));
    addToInner(page, page->getLocalZOrder());
    layoutPages();
}

void PageView::removePage(Widget* page) {
    const long i = getIndex(page);
    if (i >= 0) removePageAtIndex(i);
}

void PageView::removePageAtIndex(long index) {
    syncPages();
    if (index < 0 || index >= static_cast<long>(_pages.size())) return;
    RefPtr<Widget> page = _pages[static_cast<std::size_t>(index)];
    _pages.erase(_pages.begin() + index);
    if (page->getParent() == getInnerContainer()) getInnerContainer()->removeChild(page.get(), true);
    layoutPages();
}

void PageView::removeAllPages() {
    std::vector<RefPtr<Widget>> pages;
    pages.swap(_pages);
    for (auto& p : pages)
        if (p->getParent() == getInnerContainer()) getInnerContainer()->removeChild(p.get(), true);
    _current = 0;
    layoutPages();
}

std::vector<Widget*> PageView::getPages() const {
    std::vector<Widget*> out;
    for (const auto& p : _pages)
        if (p->getParent() == getInnerContainer()) out.push_back(p.get());
    return out;
}

Widget* PageView::getItem(long index) const {
    if (index < 0 || index >= static_cast<long>(_pages.size())) return nullptr;
    Widget* w = _pages[static_cast<std::size_t>(index)].get();
    return w->getParent() == getInnerContainer() ? w : nullptr;
}

long PageView::getIndex(const Widget* page) const {
    for (std::size_t i = 0; i < _pages.size(); ++i)
        if (_pages[i].get() == page) return static_cast<long>(i);
    return -1;
}

void PageView::setCurrentPageIndex(long index) {
    syncPages();
    if (_pages.empty()) return;
    // Both indexes change together and the pending flag is cleared, so a turn interrupted by this
    // jump reports nothing.
    _current = _target = std::clamp(index, 0L, static_cast<long>(_pages.size()) - 1);
    _turnPending = false;
    setInnerContainerPosition(clampToBounds(pagePosition(_current)));
}

void PageView::scrollToPage(long index, float time) {
    syncPages();
    if (_pages.empty()) return;
    _target = std::clamp(index, 0L, static_cast<long>(_pages.size()) - 1);
    // Must be set before the scroll starts: with a time of 0 or less, startAutoScroll calls
    // onAutoScrollEnded before it returns.
    _turnPending = true;
    startAutoScroll(pagePosition(_target), time, true);
}

void PageView::onDragReleased(const Vec2& velocity) {
    syncPages();
    if (_pages.empty()) {
        ScrollView::onDragReleased(velocity);
        return;
    }
    const float w = getContentSize().width;
    // How far the content was dragged to the left of the current page's place. On page 1 at width
    // 320 the place is -320; a release at -410 gives 90, more than a quarter page (80), so page 2
    // is next.
    const float moved = -getInnerContainerPosition().x - static_cast<float>(_current) * w;
    long target = _current;
    if (moved > w * kTurnShare || velocity.x < -kFlickSpeed)
        target = _current + 1;
    else if (moved < -w * kTurnShare || velocity.x > kFlickSpeed)
        target = _current - 1;
    // Swiping past the first or last page aims back at that page, and the scroll below springs
    // back to it.
    target = std::clamp(target, 0L, static_cast<long>(_pages.size()) - 1);
    // The release decides: a turn it stopped (scrollToPage held by a touch) that ends on the
    // page it started from is no turn.
    _turnPending = target != _current;
    _target = target;
    startAutoScroll(pagePosition(target), kTurnTime, true);
}

void PageView::onAutoScrollEnded() {
    // A spring-back arrives here too, with the target equal to the current page and no turn
    // pending.
    _current = _target;
    if (!_turnPending) return;
    _turnPending = false;
    if (_pageCallback) {
        // The call-back may release this view or replace the listener, so both are held until it
        // returns; the flag is already cleared, so it may start another turn.
        RefPtr<PageView> keep(this);
        auto cb = _pageCallback;
        cb(this, EventType::TURNING);
    }
}

void PageView::addChild(Node* child, int localZOrder) {
    if (auto* w = dynamic_cast<Widget*>(child); w && !w->getParent()) {
        w->setLocalZOrder(localZOrder);
        addPage(w);
        return;
    }
    // Nodes that are no widgets, or that already have a parent, skip the page list and get neither
    // a page's size nor its place.
    ScrollView::addChild(child, localZOrder);
}

void PageView::removeChild(Node* child, bool cleanup) {
    if (auto* w = dynamic_cast<Widget*>(child)) {
        const long i = getIndex(w);
        if (i >= 0) {
            RefPtr<Widget> keep(w);
            _pages.erase(_pages.begin() + i);
            ScrollView::removeChild(child, cleanup);
            layoutPages();
            return;
        }
    }
    ScrollView::removeChild(child, cleanup);
}

void PageView::removeAllChildrenWithCleanup(bool cleanup) {
    _pages.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _current = 0;
    layoutPages();
}

Widget* PageView::createCloneInstance() const {
    return PageView::create();
}

void PageView::copySpecialProperties(const Widget* model) {
    ScrollView::copySpecialProperties(model);
    const auto* m = dynamic_cast<const PageView*>(model);
    if (!m) return;
    // The copy starts at the model's page with both indexes equal, even if the model is in
    // mid-turn.
    _current = _target = m->_current;
    _pageCallback = m->_pageCallback;
}

} // namespace vexa::ui
