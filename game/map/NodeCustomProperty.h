#pragma once
// NodeCustomProperty: the per-node text that the layout editor stores with each node (block
// keywords on a block's "root" child, "p-key:value,..." parameters on the block node). The
// block and monster factories read it only through these two functions.

#include <string>

namespace vexa {
class Node;
}

/** The node's custom property text; "" for a null node or a node without one. */
std::string getCustomProperty(const vexa::Node* node);
/** Gives the node a custom property text (nodes built in code, tools and tests). */
void setCustomProperty(vexa::Node* node, const std::string& text);
