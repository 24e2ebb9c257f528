/*
 * Scrolls by moving one inner container behind a clipping view; children added to the view go into
 * that container. As y points up, position 0 shows the bottom and the left end, and the lowest
 * position shows the top and the right end. handleTouch decides whether a touch is a drag or is
 * passed to an outer scroll view, and a release leads to a spring-back, inertia or rest, which
 * update carries on frame by frame. These moves go through moveInnerTo, which raises the scroll
 * events, while applyInnerSize places the container silently. Subclasses take part through
 * onInnerChanged, onDragReleased and onAutoScrollEnded.
 */
#include "engine/ui/ScrollView.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Touch.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Helper.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa::ui {

namespace {

// NaN is tested first because std::clamp would let it through into the container's position.
float clampPercent(float p) {
    return std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 100.0f);
}

unsigned long long currentFrame() {
    Director* d = Director::peekInstance();
    return d ? d->getTotalFrames() : 0;
}

double frameInterval() {
    Director* d = Director::peekInstance();
    return d ? d->getAnimationInterval() : static_cast<double>(1.0f / 30);
}

} // namespace

ScrollView* ScrollView::create() {
    ScrollView* v = new (std::nothrow) ScrollView();
    if (v && v->init()) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

bool ScrollView::init() {
    // The container does not exist yet while the base class initialises, which is why
    // applyInnerSize accepts a null one.
    if (!Layout::init()) return false;
    _inner = Layout::create();
    if (!_inner) return false;
    // Calls the Node version on purpose: this class's addChild puts nodes into the container, not
    // beside it.
    Node::addChild(_inner, 0);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void ScrollView::onEnter() {
    scheduleUpdate();
    Layout::onEnter();
}

void ScrollView::setDirection(Direction direction) {
    _direction = direction;
    // A position that is out of range is pulled back in, which can raise scroll events.
    moveInnerTo(clampToBounds(getInnerContainerPosition()));
}

bool ScrollView::canScroll(bool horizontal) const {
    if (_direction == Direction::BOTH) return true;
    return horizontal ? _direction == Direction::HORIZONTAL : _direction == Direction::VERTICAL;
}

// ---- the inner container ------------------------------------------------------------------

const Size& ScrollView::getInnerContainerSize() const {
    return _inner->getContentSize();
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The wish is kept because the real size is raised to the view. With 300 asked for and a view
    // of 400 the container is 400; when the view shrinks to 200 it becomes 300.
    _requestedInner = size;
    applyInnerSize(size, true);
}

// Sets the container's size, at least the view's, and with keepTop holds the distance scrolled
// from the top. View 200, container 500 and y -250 mean 50 from the top (-250 + 500 - 200);
// growing to 600 gives 200 - 600 + 50 = -350, still 50 from the top.
void ScrollView::applyInnerSize(const Size& content, bool keepTop) {
    if (!_inner) return;
    const Size view = getContentSize();
    const Size old = _inner->getContentSize();
    const Size s(std::max(content.width, view.width), std::max(content.height, view.height));
    Vec2 pos = _inner->getPosition();
    // How far the content is scrolled down from its top, measured before the change.
    const float fromTop = old.height > 0 ? std::max(0.0f, pos.y + old.height - _innerTopRef) : 0.0f;
    _inner->setContentSize(s);
    if (keepTop) pos.y = view.height - s.height + fromTop;
    // Remembers the view height this position belongs to. onSizeChanged runs when the view already
    // has its new height, so the old distance could not be measured without it.
    _innerTopRef = view.height;
    _inner->setPosition(clampToBounds(pos));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // The requested size is applied first; a subclass may then replace it with the size of its own
    // content in onInnerChanged.
    applyInnerSize(_requestedInner, true);
    onInnerChanged();
}

// Does not clamp, so callers that need the position in range clamp it themselves.
void ScrollView::setInnerContainerPosition(const Vec2& position) {
    stopMotion();
    moveInnerTo(position);
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return _inner->getPosition();
}

// The lowest allowed position; the highest is 0 on both axes. View 200 and container 500 give
// -300. The min with 0 keeps the lower bound from passing the upper one, which std::clamp
// requires.
Vec2 ScrollView::getMinInnerPosition() const {
    const Size view = getContentSize();
    const Size inner = _inner->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampToBounds(const Vec2& p) const {
    const Vec2 lo = getMinInnerPosition();
    return Vec2(std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f));
}

void ScrollView::dispatchScrollEvent(EventType event) {
    if (!_scrollCallback) return;
    // The call-back may drop the last reference to this view or set another call-back, so both are
    // held for the call.
    RefPtr<ScrollView> keep(this);
    auto cb = _scrollCallback;
    cb(this, event);
}

void ScrollView::moveInnerTo(const Vec2& position) {
    const Vec2 old = _inner->getPosition();
    if (position == old) return;
    RefPtr<ScrollView> keep(this);
    _inner->setPosition(position);
    dispatchScrollEvent(EventType::SCROLLING);
    // Measured after the SCROLLING call-back, which may have resized the container.
    const Vec2 lo = getMinInnerPosition();
    // Ends reached by this move (only along axes that have room to scroll).
    if (lo.y < 0) {
        // Comparing with the old position raises an end event once on arrival and not again while
        // the content is pulled further past that end.
        if (position.y <= lo.y && old.y > lo.y) dispatchScrollEvent(EventType::SCROLL_TO_TOP);
        if (position.y >= 0 && old.y < 0) dispatchScrollEvent(EventType::SCROLL_TO_BOTTOM);
    }
    if (lo.x < 0) {
        if (position.x >= 0 && old.x < 0) dispatchScrollEvent(EventType::SCROLL_TO_LEFT);
        if (position.x <= lo.x && old.x > lo.x) dispatchScrollEvent(EventType::SCROLL_TO_RIGHT);
    }
}

// ---- jumps and timed scrolls ----------------------------------------------------------------

void ScrollView::stopMotion() {
    // Motion ends silently: neither an ended event nor onAutoScrollEnded follows.
    _autoScrolling = false;
    _inertiaMoving = false;
    _velocity = Vec2::ZERO;
}

void ScrollView::stopAutoScroll() {
    _autoScrolling = false;
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    stopMotion();
    const Vec2 to = clampToBounds(target);
    // Written this way so that NaN also counts as no time. The immediate path raises the same
    // event and calls the same hook as a timed scroll, so subclasses handle one kind of end.
    if (!(time > 0.0f)) {
        RefPtr<ScrollView> keep(this);
        moveInnerTo(to);
        dispatchScrollEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
        return;
    }
    _autoScrolling = true;
    _autoStart = _inner->getPosition();
    _autoTarget = to;
    _autoElapsed = 0.0;
    _autoDuration = time;
    _autoAttenuated = attenuated;
    // Cleared for each scroll; onDragReleased sets it after this call when the scroll is a
    // spring-back.
    _autoIsBounce = false;
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopMotion();
    const Vec2 lo = getMinInnerPosition();
    // Percent counts from the top, where y is lowest: with a lowest y of -300, 0 gives -300, 25
    // gives -225 and 100 gives 0.
    moveInnerTo(Vec2(_inner->getPositionX(), lo.y * (1.0f - clampPercent(percent) / 100.0f)));
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopMotion();
    const Vec2 lo = getMinInnerPosition();
    // From the left the position falls with the percentage: with a lowest x of -300, 25 gives -75.
    moveInnerTo(Vec2(lo.x * clampPercent(percent) / 100.0f, _inner->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    stopMotion();
    const Vec2 lo = getMinInnerPosition();
    moveInnerTo(
        Vec2(lo.x * clampPercent(percent.x) / 100.0f, lo.y * (1.0f - clampPercent(percent.y) / 100.0f)));
}

void ScrollView::jumpToTop() {
    jumpToPercentVertical(0);
}
void ScrollView::jumpToBottom() {
    jumpToPercentVertical(100);
}
void ScrollView::jumpToLeft() {
    jumpToPercentHorizontal(0);
}
void ScrollView::jumpToRight() {
    jumpToPercentHorizontal(100);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    const Vec2 lo = getMinInnerPosition();
    startAutoScroll(Vec2(_inner->getPositionX(), lo.y * (1.0f - clampPercent(percent) / 100.0f)), time,
                    attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const Vec2 lo = getMinInnerPosition();
    startAutoScroll(Vec2(lo.x * clampPercent(percent) / 100.0f, _inner->getPositionY()), time, attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    const Vec2 lo = getMinInnerPosition();
    startAutoScroll(
        Vec2(lo.x * clampPercent(percent.x) / 100.0f, lo.y * (1.0f - clampPercent(percent.y) / 100.0f)), time,
        attenuated);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    scrollToPercentVertical(0, time, attenuated);
}
void ScrollView::scrollToBottom(float time, bool attenuated) {
    scrollToPercentVertical(100, time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated) {
    scrollToPercentHorizontal(0, time, attenuated);
}
void ScrollView::scrollToRight(float time, bool attenuated) {
    scrollToPercentHorizontal(100, time, attenuated);
}

float ScrollView::getScrolledPercentVertical() const {
    const Vec2 lo = getMinInnerPosition();
    // Without room to scroll the division below would be by zero, so the answer is 0.
    if (lo.y >= 0) return 0.0f;
    // The inverse of jumpToPercentVertical: -225 of -300 gives 25. The clamp covers content pulled
    // past an end.
    return std::clamp((1.0f - _inner->getPositionY() / lo.y) * 100.0f, 0.0f, 100.0f);
}

float ScrollView::getScrolledPercentHorizontal() const {
    const Vec2 lo = getMinInnerPosition();
    if (lo.x >= 0) return 0.0f;
    return std::clamp(_inner->getPositionX() / lo.x * 100.0f, 0.0f, 100.0f);
}

// Finds the smallest move that brings the child into view, along the axes that can scroll. A null
// child, or one outside the container, gives the current position.
Vec2 ScrollView::getPositionShowing(const Node* child) const {
    Vec2 pos = _inner->getPosition();
    bool inside = false;
    for (const Node* p = child ? child->getParent() : nullptr; p; p = p->getParent())
        if (p == _inner) inside = true;
    if (!inside) return pos;
    // The child's box in the inner container's space.
    const Size& cs = child->getContentSize();
    const Vec2 corners[4] = {{0, 0}, {cs.width, 0}, {0, cs.height}, {cs.width, cs.height}};
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        // Going through world space takes in each scale and rotation between child and container;
        // the box around the four corners is what must become visible.
        const Vec2 q = _inner->convertToNodeSpace(child->convertToWorldSpace(corners[i]));
        x0 = i ? std::min(x0, q.x) : q.x;
        x1 = i ? std::max(x1, q.x) : q.x;
        y0 = i ? std::min(y0, q.y) : q.y;
        y1 = i ? std::max(y1, q.y) : q.y;
    }
    const Size view = getContentSize();
    if (canScroll(true)) {
        // The visible part runs from -pos.x to -pos.x + view.width. With view 200 and x -100 that
        // is 100 to 300; a child from 280 to 340 gives 200 - 340 = -140, just enough. A child
        // wider than the view shows its left edge.
        if (x1 - x0 > view.width || x0 < -pos.x)
            pos.x = -x0;
        else if (x1 > -pos.x + view.width)
            pos.x = view.width - x1;
    }
    if (canScroll(false)) {
        // A child taller than the view shows its top edge, the larger y, so that reading starts at
        // its beginning.
        if (y1 - y0 > view.height || y1 > -pos.y + view.height)
            pos.y = view.height - y1;
        else if (y0 < -pos.y)
            pos.y = -y0;
    }
    return clampToBounds(pos);
}

void ScrollView::jumpChildIntoView(const Node* child) {
    stopMotion();
    moveInnerTo(getPositionShowing(child));
}

void ScrollView::scrollChildIntoView(const Node* child, float time, bool attenuated) {
    startAutoScroll(getPositionShowing(child), time, attenuated);
}

// ---- per frame ------------------------------------------------------------------------------

void ScrollView::update(float dt) {
    RefPtr<ScrollView> keep(this);
    if (_autoScrolling) {
        _autoElapsed += dt;
        double t = _autoDuration > 0 ? _autoElapsed / _autoDuration : 1.0;
        // The small tolerance keeps rounding in the summed frame times from costing one more
        // frame.
        if (_autoElapsed + 1e-6 >= static_cast<double>(_autoDuration)) t = 1.0;
        // Attenuated scrolls start fast and slow down: at half the time 1 - 0.5 * 0.5 * 0.5 =
        // 0.875 of the way is done.
        const double e = _autoAttenuated ? 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t) : t;
        const Vec2 p = _autoStart + (_autoTarget - _autoStart) * static_cast<float>(e);
        moveInnerTo(t >= 1.0 ? _autoTarget : p);
        // Tested again because a call-back inside moveInnerTo may have stopped the scroll, which
        // then must not report an end.
        if (t >= 1.0 && _autoScrolling) {
            _autoScrolling = false;
            // Read before the events, since a call-back may start another scroll and reset it.
            const bool bounce = _autoIsBounce;
            dispatchScrollEvent(EventType::AUTOSCROLL_ENDED);
            if (bounce) dispatchScrollEvent(EventType::SCROLLING_ENDED);
            onAutoScrollEnded();
        }
        return;
    }
    if (_inertiaMoving) {
        const Vec2 p = _inner->getPosition() + _velocity * dt;
        const Vec2 c = clampToBounds(p);
        // An axis that hits its end loses its speed while the other one coasts on.
        if (c.x != p.x) _velocity.x = 0;
        if (c.y != p.y) _velocity.y = 0;
        moveInnerTo(c);
        // Exponential decay makes the slowing independent of the frame rate: two half steps
        // multiply to the same factor as one whole step.
        _velocity *= std::exp(-kInertiaDecay * dt);
        if (_inertiaMoving && _velocity.length() < kStopSpeed) {
            _inertiaMoving = false;
            _velocity = Vec2::ZERO;
            dispatchScrollEvent(EventType::SCROLLING_ENDED);
        }
    }
}

// ---- touches --------------------------------------------------------------------------------

void ScrollView::passTouchOn(TouchEventType event, Touch* touch) {
    handleTouch(event, this, touch);
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    handleTouch(event, sender, touch);
}

// Lets nested scroll views share a touch: what this one does not use goes to one above it, unless
// propagation is off.
void ScrollView::forwardUp(TouchEventType event, Widget* sender, Touch* touch) {
    if (!isPropagateTouchEvents()) return;
    if (ScrollView* sv = ancestorScrollView()) sv->interceptTouchEvent(event, sender, touch);
}

// Measures the finger's way in this view's own units, so content keeps up with it when the view is
// scaled or seen through a moved camera. If no camera can convert both points, the raw screen
// distance is used.
Vec2 ScrollView::viewDelta(const Vec2& from, const Vec2& to) const {
    const Camera* camera = EventDispatcher::getDispatchCamera();
    if (!camera || !camera->drawsMask(getCameraMask())) camera = Helper::getCameraDrawing(this);
    Vec2 a, b;
    if (!camera || !camera->screenToNodeSpace(from, this, &a) || !camera->screenToNodeSpace(to, this, &b))
        return to - from;
    return b - a;
}

void ScrollView::dragBy(const Vec2& d) {
    Vec2 delta(canScroll(true) ? d.x : 0.0f, canScroll(false) ? d.y : 0.0f);
    const Vec2 old = _inner->getPosition();
    Vec2 p = old + delta;
    if (_bounce) {
        // Beyond an end the content gives way at half speed, at most half the view.
        const Vec2 lo = getMinInnerPosition();
        const Size view = getContentSize();
        auto give = [](float o, float dv, float q, float lo_, float hi, float limit) {
            // The whole step is halved once it would pass an end: from y -10 a drag of 30 would
            // reach 20, past 0, so it becomes -10 + 15 = 5.
            if (q < lo_ || q > hi) q = o + dv * 0.5f;
            return std::clamp(q, lo_ - limit, hi + limit);
        };
        p.x = give(old.x, delta.x, p.x, lo.x, 0.0f, view.width * 0.5f);
        p.y = give(old.y, delta.y, p.y, lo.y, 0.0f, view.height * 0.5f);
    } else {
        p = clampToBounds(p);
    }
    moveInnerTo(p);
    // Stores the finger's movement, not the damped one, so the release speed reflects the hand.
    // The history holds at most 16 moves.
    _moves.push_back({currentFrame(), delta});
    if (_moves.size() > 16) _moves.erase(_moves.begin());
}

Vec2 ScrollView::releaseVelocity() const {
    const unsigned long long now = currentFrame();
    Vec2 sum;
    unsigned long long oldest = now;
    bool any = false;
    for (const Move& m : _moves) {
        // Adding to the frame instead of subtracting from now avoids unsigned wrap-around in the
        // first frames.
        if (m.frame + 3 < now) continue; // only the last few frames count: a finger that stopped has no speed
        sum += m.delta;
        oldest = std::min(oldest, m.frame);
        any = true;
    }
    if (!any) return Vec2::ZERO;
    // The extra 1 counts the current frame, so the span is not zero. Moves of 10 in frames 98, 99
    // and 100 at an interval of 1/60 s give 30 / 0.05 = 600 units per second.
    const double span = static_cast<double>(now - oldest + 1) * frameInterval();
    return sum / static_cast<float>(span);
}

// Runs one touch from BEGAN to its end: undecided at first, then either dragging or declined for
// the rest of the touch. The sender is the widget under the finger, or this view itself.
void ScrollView::handleTouch(TouchEventType event, Widget* sender, Touch* touch) {
    // Call-backs and forwarded touches below may remove this view or the sender, so both are kept
    // alive.
    RefPtr<ScrollView> keep(this);
    RefPtr<Widget> keepSender(sender);
    switch (event) {
    case TouchEventType::BEGAN:
        if (_tracking) return; // one touch at a time
        _tracking = true;
        _dragging = false;
        _declined = false;
        // Must be read before stopMotion clears the flags; the end of the touch needs it.
        _interruptedMotion = _autoScrolling || _inertiaMoving;
        stopMotion();
        _touchStart = touch->getLocation();
        _moves.clear();
        forwardUp(event, sender, touch);
        return;
    case TouchEventType::MOVED: {
        if (!_tracking) return;
        if (_declined) {
            forwardUp(event, sender, touch);
            return;
        }
        if (!_dragging) {
            const Vec2 total = viewDelta(_touchStart, touch->getLocation());
            if (std::fabs(total.x) <= kDragThreshold && std::fabs(total.y) <= kDragThreshold) {
                forwardUp(event, sender, touch);
                return;
            }
            // The larger axis decides, and a tie counts as vertical. A mostly sideways move in a
            // vertical view is declined, which lets an outer horizontal view take it.
            const bool horizontal = std::fabs(total.x) > std::fabs(total.y);
            if (!canScroll(horizontal)) {
                _declined = true;
                forwardUp(event, sender, touch);
                return;
            }
            _dragging = true;
            // The finger now scrolls: the pressed widget must not react as if clicked, and outer
            // scroll views get CANCELED so that they stop tracking this touch.
            sender->cancelPress();
            forwardUp(TouchEventType::CANCELED, sender, touch);
            dispatchScrollEvent(EventType::SCROLLING_BEGAN);
            // The move that crossed the threshold counts whole, so the content keeps up with
            // the finger.
            dragBy(total);
            return;
        }
        dragBy(viewDelta(touch->getPreviousLocation(), touch->getLocation()));
        return;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        if (!_tracking) return;
        // Cleared before the release is handled, as call-backs from there may already see a new
        // touch begin.
        _tracking = false;
        if (_dragging) {
            _dragging = false;
            // A cancelled drag has no flick, so it only settles where it is.
            onDragReleased(event == TouchEventType::ENDED ? releaseVelocity() : Vec2::ZERO);
            return;
        }
        // A tap that halted a moving view may have left it past an end or between two pages, so it
        // settles as after a drag without speed.
        if (_interruptedMotion) onDragReleased(Vec2::ZERO);
        forwardUp(event, sender, touch);
        return;
    }
}

// Chooses what follows a drag: outside the range a spring-back, with enough speed inertia,
// otherwise rest with an immediate SCROLLING_ENDED. In the first two cases update raises that
// event later.
void ScrollView::onDragReleased(const Vec2& velocity) {
    const Vec2 pos = _inner->getPosition();
    const Vec2 home = clampToBounds(pos);
    if (home != pos) {
        startAutoScroll(home, kBounceBackTime, true);
        // Has to follow startAutoScroll, which clears the flag.
        _autoIsBounce = true;
        return;
    }
    // Speed along an axis that cannot scroll is dropped, so it neither moves the content nor
    // counts for the threshold.
    const Vec2 v(canScroll(true) ? velocity.x : 0.0f, canScroll(false) ? velocity.y : 0.0f);
    if (_inertia && v.length() >= kStopSpeed) {
        _velocity = v;
        _inertiaMoving = true;
        return;
    }
    dispatchScrollEvent(EventType::SCROLLING_ENDED);
}

// ---- children -------------------------------------------------------------------------------

void ScrollView::addToInner(Node* child, int localZOrder) {
    if (_inner) _inner->addChild(child, localZOrder);
}

// The overloads all end in the version with a z-order, which is the one subclasses override to
// turn widgets into items or pages.
void ScrollView::addChild(Node* child) {
    addChild(child, child ? child->getLocalZOrder() : 0);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    addToInner(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before adding, so the child already carries its tag when a subclass lays it out.
    child->setTag(tag);
    addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // The container cannot be removed this way, since nearly every method here uses it without a
    // null test.
    if (!child || child == _inner) return;
    if (child->getParent() == _inner)
        _inner->removeChild(child, cleanup);
    else
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    // Empties the container but leaves the container itself in place.
    if (_inner) _inner->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return _inner ? _inner->getChildByName(name) : nullptr;
}

Node* ScrollView::getChildByTag(int tag) const {
    return _inner ? _inner->getChildByTag(tag) : nullptr;
}

// ---- copies ---------------------------------------------------------------------------------

Widget* ScrollView::createCloneInstance() const {
    return ScrollView::create();
}

void ScrollView::copySpecialProperties(const Widget* model) {
    Layout::copySpecialProperties(model);
    const auto* m = dynamic_cast<const ScrollView*>(model);
    // Only settings are taken over; motion and touch state start fresh in the copy.
    if (!m) return;
    _direction = m->_direction;
    _bounce = m->_bounce;
    _inertia = m->_inertia;
    _requestedInner = m->_requestedInner;
    _scrollCallback = m->_scrollCallback;
}

// Fills a copy with clones of the nodes in the model's container. addChild is virtual, so in a
// list or page view the cloned widgets become items or pages again. A node that could not be
// cloned is left out.
void ScrollView::copyClonedWidgetChildren(const Widget* model) {
    const auto* m = dynamic_cast<const ScrollView*>(model);
    if (!m) return;
    for (Node* child : m->_inner->getChildren())
        if (Node* copy = Helper::cloneNode(child)) addChild(copy, child->getLocalZOrder());
    applyInnerSize(_requestedInner, true);
    onInnerChanged();
    // The position comes last because its range depends on the final container size, which
    // onInnerChanged may still alter.
    _inner->setPosition(clampToBounds(m->_inner->getPosition()));
}

} // namespace vexa::ui
