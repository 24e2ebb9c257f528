#pragma once
// The "Skeleton" node kind the skeletal runtime adds to layouts: a skeleton of a ".json" file
// with its ".atlas". The layout loader calls the creator with the node's own fields and applies
// the common fields (name, position, scale, ...) afterwards. Fields, all optional unless said:
//   "file" (required, the .json), "atlas" (default: the file with ".atlas" instead of ".json"),
//   "skeletonScale" (the skeleton file's scale, default 1; "scale" is the node's own), "skin" (a skin set at
//   once), "play" (an animation set on track 0 at once), "loop" (bool, default true).
// The creator returns null for a missing or damaged file, an unknown skin or animation, or a
// field of the wrong type; the loader then keeps a placeholder. Main thread only.

#include "engine/anim/ArmatureLayoutNodes.h"

namespace vexa {

/** Registers the kind through registerCreator (the layout loader's registration function,
 *  vexa::ui::LayoutReader::registerNodeCreator); false when it was refused. */
bool registerSkeletonLayoutNodes(
    const std::function<bool(const std::string& kind, LayoutNodeCreator creator)>& registerCreator);

Node* createSkeletonLayoutNode(const ValueMap& fields);

} // namespace vexa
