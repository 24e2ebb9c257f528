/*
 * Finds, makes and copies the loader data a node carries as its extension. ensure() asks of()
 * first, so data already there is returned rather than replaced.
 */
#include "engine/ui/LayoutNodeData.h"

#include "engine/scene/Node.h"

#include <new>

namespace vexa::ui {

std::unique_ptr<NodeExtension> LayoutNodeData::clone() const {
    return std::unique_ptr<NodeExtension>(new (std::nothrow) LayoutNodeData(*this));
}

LayoutNodeData* LayoutNodeData::of(const Node* node) {
    return node ? dynamic_cast<LayoutNodeData*>(node->getExtension()) : nullptr;
}

LayoutNodeData* LayoutNodeData::ensure(Node* node) {
    if (!node) return nullptr;
    if (LayoutNodeData* d = of(node)) return d;
    std::unique_ptr<LayoutNodeData> d(new (std::nothrow) LayoutNodeData());
    if (!d) return nullptr;
    d->customProperty = node->getCustomProperty();
    // Taken before the move, which leaves d empty.
    LayoutNodeData* raw = d.get();
    node->setExtension(std::move(d));
    return raw;
}

} // namespace vexa::ui
