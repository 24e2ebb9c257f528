/*
 * Keeps an ordered list of widgets in a scroll view's inner container and places them again after
 * a change. Inserting, removing and the gravity, margin and direction setters end in refreshView,
 * which sizes the container to the sum of the items and then sets their positions. The list holds
 * references beside the container's own children, so a widget taken away elsewhere leaves a stale
 * entry until syncItems drops it. Scroll and jump calls turn an item index into a container
 * position and leave the motion to the base class.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vexa::ui {

ListView* ListView::create() {
    ListView* v = new (std::nothrow) ListView();
    if (v && v->init()) {
        v->autorelease();
        return v;
    }
    delete v;
    return nullptr;
}

ListView::~ListView() {
    safeRelease(_model);
}

bool ListView::init() {
    return ScrollView::init();
}

void ListView::setItemModel(Widget* model) {
    // Retaining first matters when the same model is set again: the release could otherwise free
    // it before it is stored.
    safeRetain(model);
    safeRelease(_model);
    _model = model;
}

Widget* ListView::pushBackDefaultItem() {
    return insertDefaultItem(static_cast<long>(_items.size()));
}

Widget* ListView::insertDefaultItem(long index) {
    if (!_model) return nullptr;
    Widget* item = _model->clone();
    if (!item) return nullptr;
    insertCustomItem(item, index);
    return item;
}

void ListView::pushBackCustomItem(Widget* item) {
    insertCustomItem(item, static_cast<long>(_items.size()));
}

void ListView::insertCustomItem(Widget* item, long index) {
    if (!item || item->getParent()) return;
    syncItems();
    // Stale entries are gone by now, so with three entries of which one was stale, index 3 becomes
    // 2.
    index = std::clamp(index, 0L, static_cast<long>(_items.size()));
    // Until addToInner has run, the item fails the parent test of syncItems, so nothing may sync
    // between these two lines.
    _items.insert(_items.begin() + index, RefPtr<Widget>(item));
    addToInner(item, item->getLocalZOrder());
    refreshView();
}

void ListView::removeLastItem() {
    syncItems();
    if (!_items.empty()) removeItem(static_cast<long>(_items.size()) - 1);
}

void ListView::removeItem(long index) {
    syncItems();
    if (index < 0 || index >= static_cast<long>(_items.size())) return;
    RefPtr<Widget> item = _items[static_cast<std::size_t>(index)];
    _items.erase(_items.begin() + index);
    if (item->getParent() == getInnerContainer()) getInnerContainer()->removeChild(item.get(), true);
    refreshView();
}

void ListView::removeAllItems() {
    syncItems();
    std::vector<RefPtr<Widget>> items;
    // The list is emptied before the first child goes, so code that runs during the removals finds
    // no half-removed rows.
    items.swap(_items);
    for (auto& item : items)
        if (item->getParent() == getInnerContainer()) getInnerContainer()->removeChild(item.get(), true);
    refreshView();
}

// Being const it cannot sync, so a stale entry within the range gives null.
Widget* ListView::getItem(long index) const {
    if (index < 0 || index >= static_cast<long>(_items.size())) return nullptr;
    Widget* w = _items[static_cast<std::size_t>(index)].get();
    return w->getParent() == getInnerContainer() ? w : nullptr;
}

std::vector<Widget*> ListView::getItems() const {
    std::vector<Widget*> out;
    for (const auto& item : _items)
        if (item->getParent() == getInnerContainer()) out.push_back(item.get());
    return out;
}

long ListView::getIndex(const Widget* item) const {
    for (std::size_t i = 0; i < _items.size(); ++i)
        if (_items[i].get() == item) return static_cast<long>(i);
    return -1;
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    // An infinite or NaN margin would spread through the total into the positions, so it becomes
    // 0.
    _margin = std::isfinite(margin) ? std::max(0.0f, margin) : 0.0f;
    refreshView();
}

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction == Direction::HORIZONTAL ? Direction::HORIZONTAL
                                                                : Direction::VERTICAL);
    refreshView();
}

void ListView::syncItems() {
    _items.erase(
        std::remove_if(_items.begin(), _items.end(),
                       [this](const RefPtr<Widget>& w) { return w->getParent() != getInnerContainer(); }),
        _items.end());
}

// Mirrored items have a negative scale but still take up room, hence the absolute value: 100 x 40
// at scale (-0.5, 1) gives 50 x 40.
Size ListView::boxOf(const Node* item) {
    const Size& s = item->getContentSize();
    return Size(s.width * std::fabs(item->getScaleX()), s.height * std::fabs(item->getScaleY()));
}

void ListView::onInnerChanged() {
    refreshView();
}

void ListView::refreshView() {
    if (_refreshing || !getInnerContainer()) return;
    _refreshing = true;
    syncItems();
    const Size view = getContentSize();
    const bool horizontal = getDirection() == Direction::HORIZONTAL;
    float total = 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const Size b = boxOf(_items[i].get());
        total += horizontal ? b.width : b.height;
        if (i + 1 < _items.size()) total += _margin;
    }
    applyInnerSize(horizontal ? Size(total, view.height) : Size(view.width, total), true);
    // Read back because applyInnerSize raises the size to at least the view. Three rows of 40 with
    // margin 10 total 140, but in a view of 200 the container is 200 high, and as y points up the
    // cursor starts at 200.
    const Size inner = getInnerContainerSize();
    float cursor = horizontal ? 0.0f : inner.height;
    for (auto& ref : _items) {
        Widget* item = ref.get();
        const Size b = boxOf(item);
        const Vec2 a = item->getAnchorPoint();
        Vec2 p;
        if (horizontal) {
            p.x = cursor + a.x * b.width;
            cursor += b.width + _margin;
            switch (_gravity) {
            case Gravity::TOP:
                p.y = inner.height - (1.0f - a.y) * b.height;
                break;
            case Gravity::BOTTOM:
                p.y = a.y * b.height;
                break;
            default:
                p.y = inner.height * 0.5f + (a.y - 0.5f) * b.height;
                break;
            }
        } else {
            // The cursor is the row's top edge: at 200, a row of height 40 with anchor 0.5 goes to
            // y 180, and with margin 10 the next top edge is 150.
            p.y = cursor - (1.0f - a.y) * b.height;
            cursor -= b.height + _margin;
            switch (_gravity) {
            case Gravity::LEFT:
                p.x = a.x * b.width;
                break;
            case Gravity::RIGHT:
                p.x = inner.width - (1.0f - a.x) * b.width;
                break;
            // Gravities meant for the other axis, such as TOP in a vertical list, end up centred.
            default:
                p.x = inner.width * 0.5f + (a.x - 0.5f) * b.width;
                break;
            }
        }
        item->setPosition(p);
    }
    _refreshing = false;
}

Vec2 ListView::getPositionForItem(long index, const Vec2& ratioInView, const Vec2& itemAnchor) const {
    const Widget* item = getItem(index);
    if (!item) return getInnerContainerPosition();
    const Size b = boxOf(item);
    const Vec2 a = item->getAnchorPoint();
    const Vec2 origin = item->getPosition() - Vec2(a.x * b.width, a.y * b.height);
    const Vec2 point = origin + Vec2(itemAnchor.x * b.width, itemAnchor.y * b.height);
    const Size view = getContentSize();
    // The container moves so that the item's point meets the chosen point of the view: height 200,
    // ratio 0.5 and a point at y 500 give 100 - 500 = -400, before clamping.
    Vec2 target(view.width * ratioInView.x - point.x, view.height * ratioInView.y - point.y);
    const Vec2 now = getInnerContainerPosition();
    if (getDirection() == Direction::HORIZONTAL)
        target.y = now.y;
    else
        target.x = now.x;
    return clampToBounds(target);
}

void ListView::scrollToItem(long index, const Vec2& ratioInView, const Vec2& itemAnchor, float time,
                            bool attenuated) {
    // Without this test a bad index would still stop a running motion and raise the ended event.
    if (!getItem(index)) return;
    startAutoScroll(getPositionForItem(index, ratioInView, itemAnchor), time, attenuated);
}

void ListView::jumpToItem(long index, const Vec2& ratioInView, const Vec2& itemAnchor) {
    if (!getItem(index)) return;
    setInnerContainerPosition(getPositionForItem(index, ratioInView, itemAnchor));
}

void ListView::addChild(Node* child, int localZOrder) {
    if (auto* w = dynamic_cast<Widget*>(child); w && !w->getParent()) {
        // insertCustomItem passes on the z-order it finds in the widget, so it has to be set
        // first.
        w->setLocalZOrder(localZOrder);
        pushBackCustomItem(w);
        return;
    }
    ScrollView::addChild(child, localZOrder);
}

void ListView::removeChild(Node* child, bool cleanup) {
    if (auto* w = dynamic_cast<Widget*>(child)) {
        const long i = getIndex(w);
        if (i >= 0) {
            // The list's reference goes before the container's, so this one keeps the widget alive
            // until the base class is done.
            RefPtr<Widget> keep(w);
            _items.erase(_items.begin() + i);
            ScrollView::removeChild(child, cleanup);
            refreshView();
            return;
        }
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    _items.clear();
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    refreshView();
}

Widget* ListView::createCloneInstance() const {
    return ListView::create();
}

void ListView::copySpecialProperties(const Widget* model) {
    ScrollView::copySpecialProperties(model);
    const auto* m = dynamic_cast<const ListView*>(model);
    if (!m) return;
    _gravity = m->_gravity;
    _margin = m->_margin;
    // The copy shares the model object and retains it as well; the model is not cloned.
    setItemModel(m->_model);
}

} // namespace vexa::ui
