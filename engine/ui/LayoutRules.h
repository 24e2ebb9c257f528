#pragma once
// LayoutRules: how a node made by the layout loader follows its parent's size when its layout
// is laid out again (after a root was given the visible size). Per axis a node is pinned to an
// edge by a margin, stretched between two margins, kept centred, or placed at a fraction of
// the parent's size; its size may be a fraction of the parent's too. Edges win over fractions;
// a node without rules keeps its place. Margins and fractions are measured on the node's box
// (content size times scale) so scaled nodes stay where the designer put them.

#include "engine/base/Size.h"

namespace vexa {
class Node;
} // namespace vexa

namespace vexa::ui {

struct LayoutRules {
    enum class Edge { NONE, START, END, CENTER, STRETCH }; // START: left / bottom, END: right / top

    Edge horizontal = Edge::NONE;
    Edge vertical = Edge::NONE;
    /** Margins in the parent's units. */
    float left = 0, right = 0, top = 0, bottom = 0;
    /** Fractions of the parent's size (0.5 = the middle); used when the has-flag is set. */
    float percentX = 0, percentY = 0, percentWidth = 0, percentHeight = 0;
    bool hasPercentX = false, hasPercentY = false, hasPercentWidth = false, hasPercentHeight = false;

    /** True when the node follows nothing. */
    bool isEmpty() const {
        return horizontal == Edge::NONE && vertical == Edge::NONE && !hasPercentX && !hasPercentY &&
               !hasPercentWidth && !hasPercentHeight;
    }
    /** Places (and sizes) node inside a parent of parentSize. */
    void apply(Node* node, const Size& parentSize) const;
};

} // namespace vexa::ui
