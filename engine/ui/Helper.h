#pragma once
// Helper: what screens do with loaded layouts beyond single widgets: find nodes by name or tag
// anywhere in a tree, lay a tree out again after its root changed size (the full-screen
// convention included), copy nodes, check that a tree has the names a screen looks up, fill a
// layout text used as a number pattern safely, and find the camera that draws a node.

#include "engine/base/Size.h"
#include "engine/scene/ProgressTimer.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace vexa {
class Camera;
class Node;
class Sprite;
} // namespace vexa

namespace vexa::ui {

class Widget;

class Helper {
public:
    /** The first node named name in root's tree, depth-first in walk order, root included;
     *  null when there is none. */
    static Node* seekNodeByName(Node* root, const std::string& name);
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Node* seekNodeByTag(Node* root, int tag);

    /** Lays node's tree out again: every descendant with re-layout rules is placed and sized
     *  in its parent (parents first). Items of list and page views are left to their view. */
    static void doLayout(Node* node);
    /** Gives root a size and lays its tree out again. */
    static void setSizeAndLayout(Node* root, const Size& size);
    /** The full-screen convention: root takes the visible size and is laid out again, then its
     *  child panelName is scaled uniformly by min(visible / design) on both axes. Returns that
     *  scale (also when the child is missing). */
    static float fitToScreen(Node* root, const Size& visibleSize, const std::string& panelName = "Panel_root",
                             const Size& designSize = Size(648, 1080));

    /** A copy of node with its children: widgets are cloned; plain nodes, sprites and labels
     *  are copied; other nodes made by the layout loader are made again from their fields
     *  (so armature nodes of a row come along); anything else is left out. Autoreleased. */
    static Node* cloneNode(const Node* node);
    /** Copies the state every node has (name, tag, place, size, look, z-order, camera mask,
     *  the loader's data) from one node to another; not the children, user data or actions. */
    static void copyNodeState(Node* to, const Node* from);

    /** The names of the list that no node of root's tree has, in list order (each once). */
    static std::vector<std::string> findMissingNames(Node* root, const std::vector<std::string>& names);

    /** pattern with its integer conversions (%d, %i, %u, %x, %X, %o with flags, width and a
     *  length modifier) filled from values in order, and %% as %. Anything else, and
     *  conversions beyond the values, stay as written: a layout's text can never make it read
     *  what is not there. */
    static std::string formatNumbers(const std::string& pattern, std::initializer_list<long long> values);
    /** UTF-8 code points (bytes of malformed sequences count one each). */
    static std::size_t utf8Length(const std::string& text);

    /** The camera that draws node last in its scene (the one touches on it go through), or
     *  null when no camera of its scene draws it. */
    static const Camera* getCameraDrawing(const Node* node);

    /** Puts a progress timer in the sprite's place: same parent, z-order, draw order among the
     *  siblings, placement, look, name, tag and loader data; the sprite leaves the tree (the
     *  timer keeps it). Null when the sprite is null or has no parent. */
    static ProgressTimer* replaceWithProgressTimer(Sprite* sprite, ProgressTimer::Type type);
};

} // namespace vexa::ui
