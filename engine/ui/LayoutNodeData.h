#pragma once
// LayoutNodeData: what the layout loader keeps with every node it makes (the node's extension,
// see NodeExtension): the custom property text, the kind written in the file and whether the
// engine could make it, the timeline id that the file's tracks use, the re-layout rules, and
// the node's fields as loaded so that a clone of a row can make the node again. Owned by the
// node; the fields are shared, read-only, by the clones.

#include "engine/base/Value.h"
#include "engine/scene/NodeExtension.h"
#include "engine/ui/LayoutRules.h"

#include <memory>
#include <string>

namespace vexa {
class Node;
} // namespace vexa

namespace vexa::ui {

class LayoutNodeData : public NodeExtension {
public:
    /** How the node came to be. */
    enum class Origin {
        MADE,           // by the creator of its kind
        UNKNOWN_KIND,   // no creator knows the kind: a plain node stands in
        CREATOR_FAILED, // the creator returned nothing (a missing file): a plain node stands in
    };

    std::unique_ptr<NodeExtension> clone() const override;

    /** The loader data of node, or null when it has none. */
    static LayoutNodeData* of(const Node* node);
    /** The loader data of node, made (keeping its custom property text) when it has none;
     *  null only when memory runs out. */
    static LayoutNodeData* ensure(Node* node);

    /** The kind written in the file ("Button", "Armature", ...). */
    std::string kind;
    Origin origin = Origin::MADE;
    /** The node's timeline id, -1 when it has none. */
    int timelineId = -1;
    /** How deep in "Import" nodes the node's file lies (0: the file loaded). A timeline binds
     *  only the nodes of its own file, so ids of nested layouts never clash with the outer's. */
    int importDepth = 0;
    /** For the root of an imported layout: the timeline id the importing file gave it (the
     *  "Import" node's id, of the file one level out), -1 when it gave none. */
    int importedId = -1;
    LayoutRules rules;
    /** The node's fields as loaded (every field but its children); may be null. */
    std::shared_ptr<const ValueMap> fields;
};

} // namespace vexa::ui
