#pragma once
// ScrollView: a panel that shows a window onto a larger inner container and moves it by touch
// drags (with inertia after a flick), by jumps and by timed scrolls. Children added to the view
// go into the inner container (lookups by name and tag look there too); the content is clipped
// to the view. Positions: the inner container's bottom-left corner in the view, between
// (view - inner) and 0 on each axis. Percentages run from the top (0) to the bottom (100) and
// from the left (0) to the right (100), capped at 0..100.
//
// Touches: a press on the view or on a widget inside it becomes a drag once it has moved
// kDragThreshold design units along an axis the view scrolls; the widget's press is then
// cancelled (no click). A drag along an axis the view cannot scroll is handed to the scroll
// view above it (a vertical list inside a page view). Motion runs in update(), one fixed frame
// at a time: timed scrolls end after exactly their time, inertia decays until it stops.

#include "engine/ui/Layout.h"

#include <functional>
#include <vector>

namespace vexa::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        SCROLLING_BEGAN, // a drag started
        SCROLLING_ENDED, // a drag, its inertia or a bounce back came to rest
        AUTOSCROLL_ENDED,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    /** Movement (design units in the view's space) after which a press becomes a drag. */
    static constexpr float kDragThreshold = 10.0f;
    /** Inertia speed decays as exp(-kInertiaDecay * t), t in seconds. */
    static constexpr float kInertiaDecay = 3.0f;
    /** Inertia below this speed (design units per second) stops. */
    static constexpr float kStopSpeed = 15.0f;
    /** Duration of the spring back after a drag beyond an end (seconds). */
    static constexpr float kBounceBackTime = 0.3f;

    static ScrollView* create();
    bool init() override;

    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    /** The container that holds the content (a child of the view; not null after init). */
    Layout* getInnerContainer() const { return _inner; }
    /** The inner container's size, at least the view's size on each axis. */
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    /** Places the inner container (not clamped; timed scrolls and inertia stop). */
    void setInnerContainerPosition(const Vec2& position);
    Vec2 getInnerContainerPosition() const;
    /** The lowest inner container position on each axis (view - inner, at most 0). */
    Vec2 getMinInnerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    /** Timed scrolls; a time <= 0 jumps. attenuated: slows down towards the end. */
    void scrollToTop(float time, bool attenuated = true);
    void scrollToBottom(float time, bool attenuated = true);
    void scrollToLeft(float time, bool attenuated = true);
    void scrollToRight(float time, bool attenuated = true);
    void scrollToPercentVertical(float percent, float time, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated = true);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated = true);
    /** 0 at the top, 100 at the bottom (0 when nothing scrolls). */
    float getScrolledPercentVertical() const;
    /** 0 at the left, 100 at the right (0 when nothing scrolls). */
    float getScrolledPercentHorizontal() const;

    /** The nearest position that shows all of child (a node inside the inner container; its
     *  top or left edge when it is larger than the view). */
    Vec2 getPositionShowing(const Node* child) const;
    void jumpChildIntoView(const Node* child);
    void scrollChildIntoView(const Node* child, float time, bool attenuated = true);

    void stopAutoScroll();
    bool isAutoScrolling() const { return _autoScrolling; }
    /** True while a drag, inertia or a timed scroll moves the content. */
    bool isScrolling() const { return _dragging || _inertiaMoving || _autoScrolling; }

    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    void setInertiaScrollEnabled(bool enabled) { _inertia = enabled; }
    bool isInertiaScrollEnabled() const { return _inertia; }
    void addEventListener(ccScrollViewCallback callback) { _scrollCallback = std::move(callback); }

    // ---- children live in the inner container ------------------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByName(const std::string& name) const override;
    Node* getChildByTag(int tag) const override;

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    /** Motion runs from a per-frame update made on entering the stage (a view removed with
     *  cleanup and shown again scrolls again). */
    void onEnter() override;

protected:
    ScrollView() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void copyClonedWidgetChildren(const Widget* model) override;
    void onSizeChanged() override;
    void passTouchOn(TouchEventType event, Touch* touch) override;

    /** Called when a drag ends with the release velocity (view units per second); the default
     *  springs back beyond an end or coasts with inertia. */
    virtual void onDragReleased(const Vec2& velocity);
    /** Called when a timed scroll reached its target (after AUTOSCROLL_ENDED). */
    virtual void onAutoScrollEnded() {}
    /** Called whenever the inner container's size may have to follow (size, content). */
    virtual void onInnerChanged() {}
    /** Starts a timed scroll to target (clamped to the ends); time <= 0 jumps at once. */
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    /** Moves the inner container, reporting SCROLLING and the ends reached. */
    void moveInnerTo(const Vec2& position);
    Vec2 clampToBounds(const Vec2& position) const;
    /** The inner size a view of this size needs for content of size (at least the view). */
    void applyInnerSize(const Size& contentSize, bool keepTop);
    void dispatchScrollEvent(EventType event);
    /** Adds to the inner container (what addChild does for plain scroll views). */
    void addToInner(Node* child, int localZOrder);
    bool canScroll(bool horizontal) const;
    const Size& getRequestedInnerSize() const { return _requestedInner; }

private:
    void handleTouch(TouchEventType event, Widget* sender, Touch* touch);
    void forwardUp(TouchEventType event, Widget* sender, Touch* touch);
    /** The touch's move from a to b in the view's space. */
    Vec2 viewDelta(const Vec2& screenFrom, const Vec2& screenTo) const;
    void dragBy(const Vec2& delta);
    Vec2 releaseVelocity() const;
    void stopMotion();

    Layout* _inner = nullptr; // a child of the view (owned through the tree); not null after init
    Direction _direction = Direction::VERTICAL;
    bool _bounce = false;
    bool _inertia = true;
    Size _requestedInner;
    float _innerTopRef = 0.0f; // the view height the inner position was last aligned to

    // The touch being followed (one at a time).
    bool _tracking = false;
    bool _dragging = false;
    bool _declined = false;          // the drag runs along an axis this view does not scroll
    bool _interruptedMotion = false; // the press stopped a scroll, inertia or spring back
    Vec2 _touchStart;                // screen point of the press
    struct Move {
        unsigned long long frame;
        Vec2 delta;
    };
    std::vector<Move> _moves; // the drag's recent moves, for the release velocity

    bool _autoScrolling = false;
    Vec2 _autoStart, _autoTarget;
    double _autoElapsed = 0.0; // seconds
    float _autoDuration = 0.0f;
    bool _autoAttenuated = true;
    bool _autoIsBounce = false;

    bool _inertiaMoving = false;
    Vec2 _velocity; // design units per second

    ccScrollViewCallback _scrollCallback;
};

} // namespace vexa::ui
