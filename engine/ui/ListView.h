#pragma once
// ListView: a scroll view that lines its items up, top to bottom (vertical) or left to right
// (horizontal), with a margin between them and a gravity across the list. Items are widgets;
// rows are usually clones of an item model (the model itself stays outside the tree). Widgets
// added as children become items; the inner container's size follows the items (at least the
// view), keeping the distance scrolled from the top when items come and go.

#include "engine/base/Ref.h"
#include "engine/ui/ScrollView.h"

#include <vector>

namespace vexa::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    ~ListView() override;
    bool init() override;

    /** The model that default items are cloned from (retained; null clears it). */
    void setItemModel(Widget* model);
    Widget* getItemModel() const { return _model; }
    /** A clone of the model at the end / at index (clamped); null without a model. */
    Widget* pushBackDefaultItem();
    Widget* insertDefaultItem(long index);
    /** Adds item (a widget without a parent) at the end / at index (clamped to 0..count). */
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, long index);
    void removeLastItem();
    void removeItem(long index);
    void removeAllItems();
    /** The item at index, or null outside 0..count-1. */
    Widget* getItem(long index) const;
    std::vector<Widget*> getItems() const;
    std::size_t getItemCount() const { return _items.size(); }
    /** The index of item, or -1. */
    long getIndex(const Widget* item) const;

    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _margin; }
    /** Vertical or horizontal (BOTH reads as vertical, NONE as well). */
    void setDirection(Direction direction) override;

    /** Lays the items out again now (done after every change already). */
    void refreshView();
    /** Puts the point itemAnchor (fractions of the item's box) of item index at ratioInView
     *  (fractions of the view), as near as the ends allow; timed, or at once with time <= 0. */
    void scrollToItem(long index, const Vec2& ratioInView = Vec2::ANCHOR_MIDDLE,
                      const Vec2& itemAnchor = Vec2::ANCHOR_MIDDLE, float time = 0.5f,
                      bool attenuated = true);
    void jumpToItem(long index, const Vec2& ratioInView = Vec2::ANCHOR_MIDDLE,
                    const Vec2& itemAnchor = Vec2::ANCHOR_MIDDLE);
    /** The inner container position scrollToItem aims at (clamped). */
    Vec2 getPositionForItem(long index, const Vec2& ratioInView, const Vec2& itemAnchor) const;

    void addChild(Node* child, int localZOrder) override;
    using ScrollView::addChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    ListView() = default;
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onInnerChanged() override;

private:
    /** Drops items that left the inner container behind the list's back. */
    void syncItems();
    /** The item's box (content size times scale). */
    static Size boxOf(const Node* item);

    std::vector<RefPtr<Widget>> _items;
    Widget* _model = nullptr; // retained; not in the tree
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
    float _margin = 0.0f;
    bool _refreshing = false;
};

} // namespace vexa::ui
