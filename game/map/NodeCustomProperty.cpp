/*
 * Passes a node's text through; a null node reads as empty and ignores writes.
 */
#include "game/map/NodeCustomProperty.h"

#include "engine/scene/Node.h"

std::string getCustomProperty(const vexa::Node* node) {
    return node ? node->getCustomProperty() : std::string();
}

void setCustomProperty(vexa::Node* node, const std::string& text) {
    if (node) node->setCustomProperty(text);
}
