/*
 * Turns touches into presses and clicks, keeps the content size in step with either a set size or
 * the widget's own picture, and makes copies. A touch that passes the visibility, box and clipping
 * tests highlights the widget; moves update the highlight, and the highlight at release decides
 * between a click and a cancel. Each phase goes to the nearest scroll view before the widget's own
 * callback, so the view can take the press over first. Callbacks may release the widget, so the
 * touch handlers hold a reference to it while they run.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

#include <new>

namespace vexa::ui {

Widget::Widget() = default;

// The listener's handlers capture a bare pointer to this widget, so it has to leave the dispatcher
// before the widget is gone.
Widget::~Widget() {
    if (_touchListener) {
        // A widget let go while the director is being torn down (held by work still queued on
        // its scheduler) finds the dispatcher gone already.
        Director* d = Director::peekInstance();
        if (EventDispatcher* dispatcher = d ? d->getEventDispatcher() : nullptr)
            dispatcher->removeEventListener(_touchListener);
        safeRelease(_touchListener);
    }
}

Widget* Widget::create() {
    Widget* w = new (std::nothrow) Widget();
    if (w && w->init()) {
        w->autorelease();
        return w;
    }
    delete w;
    return nullptr;
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// ---- touch ----------------------------------------------------------------------------------

void Widget::registerListener() {
    // Harmless to repeat: both setTouchEnabled and onEnter call it, and a listener already
    // registered is left alone.
    if (!_touchListener || _touchListener->isRegistered()) return;
    Director* d = Director::peekInstance();
    if (!d) return; // registered when the widget enters the stage
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Widget::setTouchEnabled(bool enabled) {
    // Keeps a repeated enable from making a second listener and losing the first.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    if (enabled) {
        EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
        if (!l) {
            // Rolled back so that a later call can try again instead of returning early above.
            _touchEnabled = false;
            return;
        }
        // Held by this widget until touch is disabled or the destructor runs, whether or not it is
        // registered by then.
        l->retain();
        _touchListener = l;
        l->setSwallowTouches(_swallowTouches);
        l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        registerListener();
    } else if (_touchListener) {
        Director* d = Director::peekInstance();
        if (EventDispatcher* dispatcher = d ? d->getEventDispatcher() : nullptr)
            dispatcher->removeEventListener(_touchListener);
        safeRelease(_touchListener);
        // With the listener gone no touch end would arrive to clear the pressed look.
        if (_highlighted) setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::onEnter() {
    registerListener();
    Node::onEnter();
}

void Widget::onExit() {
    // A press never outlives the stage.
    if (_highlighted) setHighlighted(false);
    Node::onExit();
}

// Overwrites the bright flag too: enabling a widget that was set not bright earlier makes it
// bright again.
void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    onPressStateChanged();
}

// Subclasses are told only of real changes, so onTouchMoved can call this for every move.
void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    onPressStateChanged();
}

// Dimmed wins over pressed: a widget that is not bright keeps its dimmed look during a press.
Widget::BrightStyle Widget::getBrightStyle() const {
    if (!_enabled || !_bright) return BrightStyle::DIMMED;
    return _highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL;
}

// nodePoint is filled even when the point lies outside the box; it is left alone only when there
// is no camera or the point cannot be converted.
bool Widget::hitTest(const Vec2& screenPoint, const Camera* camera, Vec2* nodePoint) const {
    if (!camera) return false;
    Vec2 p;
    if (!camera->screenToNodeSpace(screenPoint, this, &p)) return false;
    if (nodePoint) *nodePoint = p;
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

// Walks all the way to the root, since a panel nested in another is cut by both. Without a camera
// the answer is false only if some ancestor clips.
bool Widget::isClippingParentContainsPoint(const Vec2& screenPoint, const Camera* camera) const {
    for (const Node* p = getParent(); p; p = p->getParent()) {
        const auto* panel = dynamic_cast<const Layout*>(p);
        if (!panel || !panel->isClippingEnabled()) continue;
        if (!camera) return false;
        Vec2 q;
        if (!camera->screenToNodeSpace(screenPoint, panel, &q)) return false;
        const Size& s = panel->getContentSize();
        if (!Rect(0, 0, s.width, s.height).containsPoint(q)) return false;
    }
    return true;
}

bool Widget::isTouchInside(const Touch* touch) const {
    if (!touch) return false;
    const Camera* camera = EventDispatcher::getDispatchCamera();
    // The dispatch camera counts only if it draws this widget; a listener on another node may be
    // running under a different one.
    if (!camera || !camera->drawsMask(getCameraMask())) camera = Helper::getCameraDrawing(this);
    const Vec2 p = touch->getLocation();
    return hitTest(p, camera) && isClippingParentContainsPoint(p, camera);
}

// Neither the bright flag nor the touch switch matters here; onTouchBegan tests the switch itself.
bool Widget::isInteractive() const {
    if (!isVisible() || !_enabled) return false;
    for (const Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
        if (const auto* w = dynamic_cast<const Widget*>(p); w && !w->isEnabled()) return false;
    }
    return true;
}

ScrollView* Widget::ancestorScrollView() const {
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* sv = dynamic_cast<ScrollView*>(p)) return sv;
    return nullptr;
}

void Widget::passTouchOn(TouchEventType event, Touch* touch) {
    if (!_propagateTouches) return;
    if (ScrollView* sv = ancestorScrollView()) sv->interceptTouchEvent(event, this, touch);
}

// The original sender is kept, so the scroll view knows which widget to cancel, not the one that
// relayed the touch.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // Plain widgets pass a child's touch on to the scroll view above them.
    if (!_propagateTouches) return;
    if (ScrollView* sv = ancestorScrollView()) sv->interceptTouchEvent(event, sender, touch);
}

// The flag lasts until the touch ends or a new one begins, so later moves neither highlight the
// widget again nor reach its callback.
void Widget::cancelPress() {
    _pressCancelled = true;
    setHighlighted(false);
}

void Widget::dispatchTouchEvent(TouchEventType event) {
    RefPtr<Widget> keep(this);
    if (_touchCallback) {
        auto cb = _touchCallback; // the callback may replace itself
        cb(this, event);
    }
}

// ENDED comes before the click. The reference spans both, as the ENDED callback may let the widget
// go, and the click callback is looked up only afterwards, so one changed during ENDED takes
// effect.
void Widget::releaseUpEvent() {
    RefPtr<Widget> keep(this);
    dispatchTouchEvent(TouchEventType::ENDED);
    if (_clickCallback) {
        auto cb = _clickCallback;
        cb(this);
    }
}

void Widget::cancelUpEvent() {
    dispatchTouchEvent(TouchEventType::CANCELED);
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    if (!_touchEnabled || !isInteractive()) return false;
    const Camera* camera = EventDispatcher::getDispatchCamera();
    const Vec2 p = touch->getLocation();
    // Returning false leaves the touch unclaimed, with no state changed.
    if (!hitTest(p, camera) || !isClippingParentContainsPoint(p, camera)) return false;
    RefPtr<Widget> keep(this);
    _touchBeganPosition = _touchMovePosition = p;
    _pressCancelled = false;
    setHighlighted(true);
    passTouchOn(TouchEventType::BEGAN, touch);
    dispatchTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    RefPtr<Widget> keep(this);
    _touchMovePosition = touch->getLocation();
    // Handed on first: if the scroll view answers with cancelPress(), the test below stops this
    // very move from reaching the callback.
    passTouchOn(TouchEventType::MOVED, touch);
    if (_pressCancelled) return;
    const Camera* camera = EventDispatcher::getDispatchCamera();
    // Sliding off the widget drops the highlight and sliding back restores it, so a press that
    // returns before release still clicks.
    setHighlighted(hitTest(_touchMovePosition, camera) &&
                   isClippingParentContainsPoint(_touchMovePosition, camera));
    dispatchTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
    (void)event;
    RefPtr<Widget> keep(this);
    _touchEndPosition = touch->getLocation();
    passTouchOn(TouchEventType::ENDED, touch);
    // Read after the scroll view has had its say and before the highlight is cleared. The release
    // point is not tested again: the last move, or the beginning if there was none, decides.
    const bool inside = _highlighted && !_pressCancelled;
    setHighlighted(false);
    _pressCancelled = false;
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

// Never a click, even with the finger still inside.
void Widget::onTouchCancelled(Touch* touch, Event* event) {
    (void)event;
    RefPtr<Widget> keep(this);
    _touchEndPosition = touch->getLocation();
    passTouchOn(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    _pressCancelled = false;
    cancelUpEvent();
}

// ---- size -----------------------------------------------------------------------------------

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    if (ignore)
        updateContentSizeFromRenderer();
    else {
        // Calls the Node version, as the size being applied is already the remembered one.
        Node::setContentSize(_customSize);
        onSizeChanged();
    }
}

// While the size is ignored the value is only remembered: with a 120x40 picture, setting 200x50
// leaves the content at 120x40, and 200x50 applies once ignoring is turned off.
void Widget::setContentSize(const Size& size) {
    _customSize = size;
    if (_ignoreSize) {
        updateContentSizeFromRenderer();
        return;
    }
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::updateContentSizeFromRenderer() {
    if (!_ignoreSize) return;
    // Goes past the override above, which would replace the remembered size with the picture's and
    // then call back here.
    Node::setContentSize(getVirtualRendererSize());
    onSizeChanged();
}

Color4B Widget::displayColor() const {
    return Color4B(getDisplayedColor(), getDisplayedOpacity());
}

// ---- copies ---------------------------------------------------------------------------------

Widget* Widget::createCloneInstance() const {
    return Widget::create();
}

void Widget::copySpecialProperties(const Widget* model) {
    (void)model;
}

// Children that cannot be cloned are skipped; the others keep their local z-order.
void Widget::copyClonedWidgetChildren(const Widget* model) {
    for (Node* child : model->getChildren())
        if (Node* copy = Helper::cloneNode(child)) addChild(copy, child->getLocalZOrder());
}

// Runs from the class's own state through node state, size and touch to the children. The press in
// progress and the touch positions are not copied.
Widget* Widget::clone() const {
    Widget* w = createCloneInstance();
    if (!w) return nullptr;
    // Set before the class's own state is copied, so any size update made there already follows
    // the model's mode.
    w->_ignoreSize = _ignoreSize;
    w->copySpecialProperties(this);
    Helper::copyNodeState(w, this);
    // Assigned after both copying steps, so the model's remembered size stands whatever they did
    // to it.
    w->_customSize = _customSize;
    if (!_ignoreSize) w->setContentSize(_customSize);
    // Gives the copy a listener of its own, bound to the copy; the swallow setting on the next
    // line then reaches that listener.
    w->setTouchEnabled(_touchEnabled);
    w->setSwallowTouches(_swallowTouches);
    w->_propagateTouches = _propagateTouches;
    // Written directly because setEnabled would also change the bright flag; this way a model that
    // is enabled but not bright is copied as such.
    w->_enabled = _enabled;
    w->setBright(_bright);
    // The copied callbacks receive the clone as their sender, but whatever they captured is still
    // what the model's callbacks captured.
    w->_touchCallback = _touchCallback;
    w->_clickCallback = _clickCallback;
    w->copyClonedWidgetChildren(this);
    return w;
}

} // namespace vexa::ui
