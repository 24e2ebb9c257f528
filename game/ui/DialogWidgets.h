#pragma once
// DialogWidgets: small operations the dialogs apply to the nodes of their layouts: show or hide
// a node that may be missing, set the text of a text or bitmap-font label, set the picture of an
// image view or a sprite, and replace a picture by a progress gauge in its place. A layout that
// lacks a node makes the operation do nothing.

#include "engine/scene/ProgressTimer.h"

#include <string>

namespace vexa {
class Node;
} // namespace vexa

namespace dialogwidgets {

/** node->setVisible(shown); nothing for null. */
void setShown(vexa::Node* node, bool shown);
/** The text of a Text or TextBMFont widget (nothing for another node or null). */
void setText(vexa::Node* node, const std::string& text);
/** The picture of an ImageView (a file), or of a Sprite (a sprite frame of that name when the
 *  frame cache has one, else the file). False when nothing took it. */
bool setImage(vexa::Node* node, const std::string& image);
/** Replaces the sprite named name under root by a progress gauge of that sprite, with the
 *  sprite's parent, name, place, anchor, scale, z-order, visibility and camera mask; radial gauges
 *  may run the other way round (reverse). Returns the gauge (owned by the tree), or null when
 *  root has no sprite of that name. */
vexa::ProgressTimer* replaceWithGauge(vexa::Node* root, const std::string& name,
                                      vexa::ProgressTimer::Type type, bool reverse);

} // namespace dialogwidgets
