#pragma once
// The node kinds the animation module adds to layouts: "Armature" (an armature of an
// ".ExportJson" file) and "Particle" (a particle system of a ".plist" file). The layout loader
// calls a creator with the node's own fields; the loader applies the common fields (name,
// position, scale, ...) afterwards. Fields, all optional unless said:
//   Armature: "file" (required, loaded now when not loaded yet), "armature" (default: the file's
//             name without folder and extension), "play" (a movement started at once), "loop"
//             (-1 the movement's own flag (default), 0 once, 1 looping), "speed" (speed scale).
//   Particle: "file" (required), "positionType" ("free", "relative" or "grouped"; default: the
//             file's), "autoRemove" (true: the node removes itself once its emission ended).
// A creator returns null for a missing file, a name the file lacks or a field of the wrong type;
// the loader then keeps a placeholder. Main thread only.

#include "engine/base/Value.h"

#include <functional>
#include <string>

namespace vexa {

class Node;

/** What the layout loader calls to make one node of a registered kind (autoreleased or null). */
using LayoutNodeCreator = std::function<Node*(const ValueMap& fields)>;

/** Registers both kinds through registerCreator (the layout loader's registration function,
 *  vexa::ui::LayoutReader::registerNodeCreator); false when it refused one. */
bool registerArmatureLayoutNodes(
    const std::function<bool(const std::string& kind, LayoutNodeCreator creator)>& registerCreator);

/** The creators themselves. */
Node* createArmatureLayoutNode(const ValueMap& fields);
Node* createParticleLayoutNode(const ValueMap& fields);

} // namespace vexa
