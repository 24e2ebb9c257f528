#pragma once
// Widget: the base of the interface elements (panels, buttons, images, texts, bars, check
// boxes, scroll views, the video player). A widget cascades its opacity and colour to its
// children, may take touches, and draws its own pictures in its draw() (between its children
// below z-order 0 and the others). Touches are hit-tested through the camera that draws the
// widget: a touch claims the widget when it lands inside its box, the widget and its ancestors
// are visible and enabled, and every clipping ancestor contains the point. A release inside
// after a press is a click. Inside a scroll view a widget hands its touches on to the view, so
// that a drag that starts on a button scrolls the list and cancels the button's press.
// Widgets are reference counted nodes like any other; main thread only.

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

#include <functional>

namespace vexa {
class Camera;
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace vexa

namespace vexa::ui {

class ScrollView;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    /** Where picture names are looked up first (see WidgetImage::Source). */
    enum class TextureResType { LOCAL, PLIST };
    /** The look of a widget: normal, pressed, or dimmed (disabled / not bright). */
    enum class BrightStyle { NORMAL, HIGHLIGHT, DIMMED };

    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    ~Widget() override;
    bool init() override;

    // ---- touch ------------------------------------------------------------------------
    /** Takes touches (a scene-graph listener on this widget). */
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /** A claimed touch reaches nothing below (default true). */
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    /** Touches are handed on to the nearest scroll view above (default true). */
    void setPropagateTouchEvents(bool propagate) { _propagateTouches = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouches; }
    /** Called for each phase of a claimed touch (the sender is the widget). */
    void addTouchEventListener(ccWidgetTouchCallback callback) { _touchCallback = std::move(callback); }
    /** Called for a release inside after a press. */
    void addClickEventListener(ccWidgetClickCallback callback) { _clickCallback = std::move(callback); }
    /** A disabled widget takes no touches and looks dimmed (it is also made not bright). */
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    /** A widget that is not bright looks dimmed (the inactive tab); it still takes touches. */
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    /** Pressed look. */
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    BrightStyle getBrightStyle() const;

    /** True when a screen point (design units, origin bottom left) lands inside the widget's
     *  box as camera shows it; the point in the widget's space goes to nodePoint. */
    virtual bool hitTest(const Vec2& screenPoint, const Camera* camera, Vec2* nodePoint = nullptr) const;
    /** True when every clipping ancestor contains the point. */
    bool isClippingParentContainsPoint(const Vec2& screenPoint, const Camera* camera) const;
    /** hitTest and isClippingParentContainsPoint for a touch, through the camera that draws
     *  the widget (the dispatch camera inside this widget's own listener). For listeners of
     *  other nodes that let touches through on a widget. */
    bool isTouchInside(const Touch* touch) const;
    /** True when the widget and every ancestor are visible and every widget ancestor is
     *  enabled: the widget may take a touch. */
    bool isInteractive() const;

    /** Design-unit screen points of the current or last touch. */
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    /** Ends the current press without a click: the touch's end reports CANCELED. A scroll view
     *  calls it when a drag that began on this widget scrolls. */
    void cancelPress();
    /** A touch of a child widget handed on to this one (scroll views act on it). */
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    // The widget's own listener calls these.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // ---- size ---------------------------------------------------------------------------
    /** With ignore on, the content size follows the widget's picture or text (its virtual
     *  renderer size) and sizes set are only remembered; off, the size set is used. */
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    /** The size last set (kept while the size is ignored). */
    const Size& getCustomSize() const { return _customSize; }
    /** The natural size of the widget's picture or text (zero for widgets without one). */
    virtual Size getVirtualRendererSize() const { return Size(); }
    void setContentSize(const Size& size) override;

    // ---- copies -----------------------------------------------------------------------
    /** A copy with its children (widgets cloned, loader-made nodes made again, plain nodes,
     *  sprites and labels copied; see Helper::cloneNode). Autoreleased; null when out of memory. */
    Widget* clone() const;

    void onEnter() override;
    void onExit() override;

protected:
    Widget();
    /** A new empty widget of the same class (autoreleased). */
    virtual Widget* createCloneInstance() const;
    /** Copies the state of model special to the class (pictures, texts, ...). */
    virtual void copySpecialProperties(const Widget* model);
    /** Copies model's children into this widget. */
    virtual void copyClonedWidgetChildren(const Widget* model);
    /** Called after the content size changed. */
    virtual void onSizeChanged() {}
    /** Called when the look changes (normal, pressed, dimmed). */
    virtual void onPressStateChanged() {}
    /** Sets the content size from the virtual renderer when the size is ignored (call it after
     *  the picture or text changed). */
    void updateContentSizeFromRenderer();
    /** The vertex colour of the widget's pictures: displayed colour and opacity. */
    Color4B displayColor() const;
    /** The nearest scroll view ancestor, or null. */
    ScrollView* ancestorScrollView() const;
    /** Hands a phase of this widget's own touch on: to the nearest scroll view above (scroll
     *  views handle their own touches here). */
    virtual void passTouchOn(TouchEventType event, Touch* touch);

    void releaseUpEvent();
    void cancelUpEvent();
    void dispatchTouchEvent(TouchEventType event);

private:
    void registerListener();

    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouches = true;
    bool _ignoreSize = false;
    bool _pressCancelled = false; // the current press was taken over by a scroll view
    Size _customSize;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained while touch is enabled
    ccWidgetTouchCallback _touchCallback;
    ccWidgetClickCallback _clickCallback;
};

} // namespace vexa::ui
