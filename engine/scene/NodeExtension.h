#pragma once
// NodeExtension: what a loader keeps with a node it made, beside the node's own state: the
// custom property text typed into the layout editor's per-node user-data field and, in
// subclasses, the loader's own data (engine/ui/LayoutNodeData: re-layout rules, timeline id,
// the kind written in the file). A node owns at most one (Node::setExtension); nodes made in
// code have none and pay one null pointer. Copied with its node when a widget is cloned.

#include <memory>
#include <new>
#include <string>

namespace vexa {

class NodeExtension {
public:
    NodeExtension() = default;
    NodeExtension(const NodeExtension&) = default;
    NodeExtension& operator=(const NodeExtension&) = default;
    virtual ~NodeExtension() = default;

    /** A copy of the same dynamic type (subclasses override). */
    virtual std::unique_ptr<NodeExtension> clone() const {
        return std::unique_ptr<NodeExtension>(new (std::nothrow) NodeExtension(*this));
    }

    /** The custom property text, "" when the node has none. */
    std::string customProperty;
};

} // namespace vexa
