/*
 * Works on whole node trees: finding nodes, laying them out again, copying them, and swapping a
 * sprite for a progress timer. The searches and the check for missing names share one walk,
 * seek(). Layout goes from parent to child, since a child's rules are computed from its parent's
 * content size. cloneNode makes a node of the right kind, lets copyNodeState fill in the common
 * state and then recurses into the children. The text and camera helpers stand apart and keep no
 * state.
 */
#include "engine/ui/Helper.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/LayoutNodeData.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"

#include <cstdio>
#include <set>
#include <typeinfo>

namespace vexa::ui {

namespace {

// Depth-first search with its own stack, root included, returning the first node that match
// accepts. Parents come before their children. The stack holds plain pointers, so match must not
// remove nodes from the tree.
template <class Match>
Node* seek(Node* root, Match match) {
    if (!root) return nullptr;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (match(n)) return n;
        const auto& kids = n->getChildren();
        // Pushed in reverse so that the first child is popped first: for children A and B, A and
        // everything below it are visited before B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    return nullptr;
}

/** True when node is the inner container of a view that places its children itself. */
bool isManagedContainer(const Node* node) {
    // A node without a parent gives a null cast here and so counts as not managed.
    const auto* sv = dynamic_cast<const ScrollView*>(node->getParent());
    return sv && sv->getInnerContainer() == node &&
           (dynamic_cast<const ListView*>(sv) || dynamic_cast<const PageView*>(sv));
}

} // namespace

Node* Helper::seekNodeByName(Node* root, const std::string& name) {
    return seek(root, [&](Node* n) { return n->getName() == name; });
}

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    // The cast is sound because the match accepts only nodes that are widgets; a plain node of the
    // same name is passed over and the search goes on.
    return static_cast<Widget*>(
        seek(root, [&](Node* n) { return n->getName() == name && dynamic_cast<Widget*>(n) != nullptr; }));
}

Node* Helper::seekNodeByTag(Node* root, int tag) {
    return seek(root, [&](Node* n) { return n->getTag() == tag; });
}

// Applies the stored layout rules below node, but not to node itself, whose size must already be
// set. A child without layout data keeps its place and size, yet its own children are still
// visited.
void Helper::doLayout(Node* node) {
    if (!node) return;
    std::vector<Node*> stack{node};
    while (!stack.empty()) {
        Node* parent = stack.back();
        stack.pop_back();
        const bool managed = isManagedContainer(parent);
        // A copy: re-layout may reorder nothing, but widgets may react to their new size.
        const std::vector<Node*> kids = parent->getChildren();
        for (Node* child : kids) {
            if (!managed)
                if (const LayoutNodeData* d = LayoutNodeData::of(child))
                    d->rules.apply(child, parent->getContentSize());
            // Pushed only after its rules have run, so the child's size is settled before its own
            // children are measured against it.
            stack.push_back(child);
        }
        if (managed) {
            // The list places its items itself, so it is asked to do so again rather than having
            // rules applied to them.
            if (auto* lv = dynamic_cast<ListView*>(parent->getParent())) lv->refreshView();
        }
    }
}

void Helper::setSizeAndLayout(Node* root, const Size& size) {
    if (!root) return;
    root->setContentSize(size);
    doLayout(root);
}

float Helper::fitToScreen(Node* root, const Size& visibleSize, const std::string& panelName,
                          const Size& designSize) {
    const float sx = designSize.width > 0 ? visibleSize.width / designSize.width : 1.0f;
    const float sy = designSize.height > 0 ? visibleSize.height / designSize.height : 1.0f;
    // The smaller factor lets the whole design fit: a 960 x 640 design on 1920 x 1080 gives 2 and
    // 1.6875, so the scale is 1.6875. A design side of 0 or less counts as factor 1.
    const float scale = sx < sy ? sx : sy;
    if (!root) return scale;
    // The root takes the full visible size unscaled, and only the named panel is scaled. With a
    // null root the scale is still returned.
    setSizeAndLayout(root, visibleSize);
    if (Node* panel = root->getChildByName(panelName)) panel->setScale(scale);
    return scale;
}

// ---- copies ---------------------------------------------------------------------------------

void Helper::copyNodeState(Node* to, const Node* from) {
    if (!to || !from) return;
    to->setName(from->getName());
    to->setTag(from->getTag());
    to->setAnchorPoint(from->getAnchorPoint());
    to->setIgnoreAnchorPointForPosition(from->isIgnoreAnchorPointForPosition());
    to->setContentSize(from->getContentSize());
    to->setPosition(from->getPosition());
    to->setPositionZ(from->getPositionZ());
    to->setScaleX(from->getScaleX());
    to->setScaleY(from->getScaleY());
    to->setScaleZ(from->getScaleZ());
    to->setRotation(from->getRotation());
    to->setVisible(from->isVisible());
    to->setCascadeOpacityEnabled(from->isCascadeOpacityEnabled());
    to->setCascadeColorEnabled(from->isCascadeColorEnabled());
    to->setOpacity(from->getOpacity());
    to->setColor(from->getColor());
    // A node that already has a parent keeps its z-order there; a free one takes the value over
    // for a later addChild.
    if (!to->getParent()) to->setLocalZOrder(from->getLocalZOrder());
    to->setCameraMask(from->getCameraMask(), false);
    // Cloned, so that each node has its own extension object.
    if (const NodeExtension* e = from->getExtension()) to->setExtension(e->clone());
}

Node* Helper::cloneNode(const Node* node) {
    if (!node) return nullptr;
    if (const auto* w = dynamic_cast<const Widget*>(node)) return w->clone();
    Node* copy = nullptr;
    // The exact type is compared, not a base class: a class derived from Sprite would lose its own
    // data if copied as a plain Sprite, so it goes on to the creator fields below.
    const std::type_info& type = typeid(*node);
    if (type == typeid(Node)) {
        copy = Node::create();
    } else if (type == typeid(Sprite)) {
        const auto* s = static_cast<const Sprite*>(node);
        Sprite* c = nullptr;
        if (SpriteFrame* f = s->getSpriteFrame())
            c = Sprite::createWithSpriteFrame(f);
        else
            c = Sprite::create();
        if (c) {
            c->setFlippedX(s->isFlippedX());
            c->setFlippedY(s->isFlippedY());
            c->setBlendFunc(s->getBlendFunc());
        }
        copy = c;
    } else if (type == typeid(Label)) {
        const auto* l = static_cast<const Label*>(node);
        Label* c = Label::create();
        if (c) {
            c->setFontName(l->getFontName());
            c->setFontSize(l->getFontSize());
            c->setTextColor(l->getTextColor());
            c->setDimensions(l->getDimensions().width, l->getDimensions().height);
            c->setAlignment(l->getHorizontalAlignment(), l->getVerticalAlignment());
            c->setString(l->getString());
        }
        copy = c;
    } else if (type == typeid(LabelBMFont)) {
        const auto* l = static_cast<const LabelBMFont*>(node);
        copy = LabelBMFont::create(l->getString(), l->getFntFile(), l->getWidth(), l->getAlignment());
    }
    bool remade = false;
    // Also reached when one of the create calls above returned null.
    if (!copy) {
        if (const LayoutNodeData* d = LayoutNodeData::of(node); d && d->fields) {
            // A kind only its creator knows how to make (an armature node of a row).
            copy = LayoutReader::createNodeFromFields(d->kind, d->fields);
            remade = true;
        }
    }
    // A kind that cannot be made gives null. For a child, the caller's loop then leaves it out
    // together with everything below it.
    if (!copy) return nullptr;
    copyNodeState(copy, node);
    for (Node* child : node->getChildren()) {
        // What a creator made inside its node (an armature's bones) it has made again; only the
        // children the layout added are copied.
        if (remade && !LayoutNodeData::of(child)) continue;
        if (Node* c = cloneNode(child)) copy->addChild(c, child->getLocalZOrder());
    }
    return copy;
}

// ---- checks and text ------------------------------------------------------------------------

std::vector<std::string> Helper::findMissingNames(Node* root, const std::vector<std::string>& names) {
    std::set<std::string> present;
    seek(root, [&](Node* n) {
        // Returning false for every node makes seek() walk the whole tree, so all names are
        // collected in one pass.
        present.insert(n->getName());
        return false;
    });
    std::vector<std::string> missing;
    std::set<std::string> seen;
    for (const std::string& name : names)
        if (!present.count(name) && seen.insert(name).second) missing.push_back(name);
    return missing;
}

// Counts code points by lead byte. "aé" is the bytes 61 C3 A9: 61 counts as one, C3 announces two
// bytes and A9 fits as the second, so the result is 2.
std::size_t Helper::utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text, or broken by a wrong following byte, counts
        // its lead byte as one character and goes on at the next byte. The loop therefore advances
        // at least one byte each time and never reads past the end.
        if (i + len > text.size()) len = 1;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        i += len;
        ++n;
    }
    return n;
}

// Fills the integer conversions of a printf-like pattern from values, in order: "%d/%03d" with 7
// and 12 gives "7/012". Other conversions, and those left when the values run out, are copied as
// text and use up no value.
std::string Helper::formatNumbers(const std::string& pattern, std::initializer_list<long long> values) {
    std::string out;
    auto next = values.begin();
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        std::size_t j = i + 1;
        std::string flags;
        while (j < pattern.size() && std::string("-+ #0").find(pattern[j]) != std::string::npos)
            flags += pattern[j++];
        std::size_t widthStart = j;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9')
            ++j;
        const std::string width = pattern.substr(widthStart, j - widthStart);
        std::string precision;
        if (j < pattern.size() && pattern[j] == '.') {
            std::size_t p = ++j;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9')
                ++j;
            precision = "." + pattern.substr(p, j - p);
        }
        while (j < pattern.size() && std::string("hlqjzt").find(pattern[j]) != std::string::npos)
            ++j;
        const char conv = j < pattern.size() ? pattern[j] : '\0';
        const bool integer =
            conv == 'd' || conv == 'i' || conv == 'u' || conv == 'x' || conv == 'X' || conv == 'o';
        // The precision string includes its dot, so both limits allow three digits, which keeps
        // the output within buf. A pattern that ends inside a conversion has conv 0 and is copied
        // up to its end.
        if (!integer || next == values.end() || width.size() > 3 || precision.size() > 4) {
            // Not ours to fill: copy it as it stands.
            const std::size_t end = conv ? j + 1 : j;
            out += pattern.substr(i, end - i);
            i = end;
            continue;
        }
        // The length modifiers read above are dropped and "ll" is put in, because the argument
        // passed is always a long long: "%hd" becomes "%lld".
        const std::string conversion = "%" + flags + width + precision + "ll" + conv;
        char buf[1100]; // room for a width or precision of 999 and a sign
        const long long v = *next++;
        if (conv == 'd' || conv == 'i')
            std::snprintf(buf, sizeof buf, conversion.c_str(), v);
        else
            std::snprintf(buf, sizeof buf, conversion.c_str(), static_cast<unsigned long long>(v));
        out += buf;
        i = j + 1;
    }
    return out;
}

const Camera* Helper::getCameraDrawing(const Node* node) {
    if (!node) return nullptr;
    const Scene* scene = node->getScene();
    if (!scene) return nullptr;
    const Camera* found = nullptr;
    for (const Camera* c : scene->getCameras())
        if (c->drawsMask(node->getCameraMask())) found = c;
    return found;
}

ProgressTimer* Helper::replaceWithProgressTimer(Sprite* sprite, ProgressTimer::Type type) {
    if (!sprite || !sprite->getParent()) return nullptr;
    // Made before the tree is touched, so a failure leaves the sprite where it was.
    ProgressTimer* timer = ProgressTimer::create(sprite);
    if (!timer) return nullptr;
    // Leaving the parent may drop the last other reference to the sprite; this one holds it until
    // the swap is done.
    RefPtr<Sprite> keep(sprite);
    Node* parent = sprite->getParent();
    timer->setType(type);
    timer->setName(sprite->getName());
    timer->setTag(sprite->getTag());
    timer->setAnchorPoint(sprite->getAnchorPoint());
    timer->setPosition(sprite->getPosition());
    timer->setPositionZ(sprite->getPositionZ());
    timer->setScaleX(sprite->getScaleX());
    timer->setScaleY(sprite->getScaleY());
    timer->setRotation(sprite->getRotation());
    timer->setVisible(sprite->isVisible());
    timer->setOpacity(sprite->getOpacity());
    timer->setCameraMask(sprite->getCameraMask(), false);
    if (const NodeExtension* e = sprite->getExtension()) timer->setExtension(e->clone());
    const int z = sprite->getLocalZOrder();
    // Siblings of the same z-order are drawn in the order they were added: those that came
    // after the sprite are added again after the timer, so it is drawn where the sprite was.
    std::vector<RefPtr<Node>> later;
    bool after = false;
    // Siblings are only collected here, since removing them now would change the list being
    // walked. The RefPtrs keep them alive while they are briefly without a parent.
    for (Node* child : parent->getChildren()) {
        if (child == sprite)
            after = true;
        else if (after && child->getLocalZOrder() == z)
            later.emplace_back(child);
    }
    sprite->removeFromParent();
    parent->addChild(timer, z);
    // With A, sprite, B at z 0, the timer is first added behind B, giving A, B, timer; adding B
    // again gives A, timer, B. Going through later in order keeps the siblings' own sequence.
    for (const RefPtr<Node>& n : later) {
        parent->removeChild(n.get(), false);
        parent->addChild(n.get(), z);
    }
    return timer;
}

} // namespace vexa::ui
