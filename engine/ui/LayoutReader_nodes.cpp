// The node kinds the engine makes itself, and the fields every node shares.
#include "engine/ui/LayoutReader.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutNodeData.h"
#include "engine/ui/LayoutProps.h"
#include "engine/ui/LayoutSchema.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/VideoPlayer.h"

#include <cmath>

namespace vexa::ui {

// A null return has two meanings that *known keeps apart: true says the kind is registered but its
// creator failed, false says the kind is not registered. createNodeFromFields records the
// difference as the node's origin.
Node* layoutCreateRegistered(const std::string& kind, const ValueMap& fields, bool* known);

namespace {

using P = LayoutProps;

Widget::TextureResType sourceOf(const ValueMap& f) {
    return P::getString(f, "source") == "frame" ? Widget::TextureResType::PLIST
                                                : Widget::TextureResType::LOCAL;
}

// Writes *out only on success, so callers must test the result before they use their Insets, which
// start out unset.
bool insetsOf(const ValueMap& f, WidgetImage::Insets* out) {
    float v[4];
    if (!P::getInsets(f, "capInsets", v)) return false;
    *out = WidgetImage::Insets{v[0], v[1], v[2], v[3]};
    return true;
}

BlendFunc blendOf(const ValueMap& f) {
    return P::getString(f, "blend") == "additive" ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED;
}

// A size from the file means the widget takes that size rather than its picture's.
bool ignoresSize(const ValueMap& f) {
    // An explicit ignoreSize wins over the presence of size: with both given and ignoreSize true
    // the result is true, with neither given it is true as well.
    return P::getBool(f, "ignoreSize", !P::has(f, "size"));
}

// Takes the base class because four kinds share it: makePanel and makePageView call it directly,
// scroll and list views reach it through applyScroll.
void applyPanel(Layout* p, const ValueMap& f) {
    if (P::has(f, "bgColor")) p->setBackGroundColor(P::getColor(f, "bgColor", Color3B::WHITE));
    // Set even when the field is absent. The cast keeps only the low eight bits, so the value must
    // already lie in the schema's 0..255: 300 would become 44.
    p->setBackGroundColorOpacity(static_cast<uint8_t>(P::getInt(f, "bgOpacity", 255)));
    const std::string image = P::getString(f, "bgImage");
    if (!image.empty()) p->setBackGroundImage(image, sourceOf(f));
    WidgetImage::Insets insets;
    if (insetsOf(f, &insets)) {
        p->setBackGroundImageScale9Enabled(true);
        p->setBackGroundImageCapInsets(insets);
    }
    if (P::has(f, "clip")) p->setClippingEnabled(P::getBool(f, "clip", false));
}

// A direction that matches none of the three names leaves the view's own default in place. That
// includes "left" and "right", which the schema's option list also admits because bars use the
// same field.
void applyScroll(ScrollView* v, const ValueMap& f) {
    applyPanel(v, f);
    const std::string d = P::getString(f, "direction");
    if (d == "horizontal")
        v->setDirection(ScrollView::Direction::HORIZONTAL);
    else if (d == "both")
        v->setDirection(ScrollView::Direction::BOTH);
    else if (d == "vertical")
        v->setDirection(ScrollView::Direction::VERTICAL);
    if (P::has(f, "inner")) v->setInnerContainerSize(P::getSize(f, "inner", Size()));
    if (P::has(f, "bounce")) v->setBounceEnabled(P::getBool(f, "bounce", false));
    if (P::has(f, "inertia")) v->setInertiaScrollEnabled(P::getBool(f, "inertia", true));
}

// Looks in the place that source names first and in the other one second, so a picture is found in
// either. When both places have the name, source decides which one is shown.
Node* makeSprite(const ValueMap& f) {
    const std::string image = P::getString(f, "image");
    Sprite* s = nullptr;
    if (!image.empty()) {
        if (P::getString(f, "source") == "frame") {
            s = Sprite::createWithSpriteFrameName(image);
            if (!s) s = Sprite::create(image);
        } else {
            s = Sprite::create(image);
            if (!s) s = Sprite::createWithSpriteFrameName(image);
        }
    }
    // A missing picture leaves an empty sprite: callers that turn it into a progress timer
    // still find a sprite.
    if (!s) s = Sprite::create();
    if (!s) return nullptr;
    s->setFlippedX(P::getBool(f, "flipX", false));
    s->setFlippedY(P::getBool(f, "flipY", false));
    s->setBlendFunc(blendOf(f));
    return s;
}

Node* makeButton(const ValueMap& f) {
    Button* b = Button::create();
    if (!b) return nullptr;
    b->loadTextures(P::getString(f, "normal"), P::getString(f, "pressed"), P::getString(f, "disabled"),
                    sourceOf(f));
    WidgetImage::Insets insets;
    if (insetsOf(f, &insets)) {
        b->setScale9Enabled(true);
        b->setCapInsets(insets);
    }
    if (P::has(f, "titleFont")) b->setTitleFontName(P::getString(f, "titleFont"));
    if (P::has(f, "titleSize")) b->setTitleFontSize(P::getFloat(f, "titleSize", 24));
    if (P::has(f, "titleColor")) b->setTitleColor(P::getColor(f, "titleColor", Color3B::WHITE));
    if (P::has(f, "title")) b->setTitleText(P::getString(f, "title"));
    if (P::has(f, "zoom")) b->setZoomScale(P::getFloat(f, "zoom", 0.1f));
    // Must come after the insets block, because it reads the scale-9 state set there. With neither
    // size nor capInsets the button follows its picture; with capInsets it does not, even if
    // ignoreSize is true, since the second test then fails.
    b->ignoreContentAdaptWithSize(ignoresSize(f) && !b->isScale9Enabled());
    return b;
}

Node* makeImageView(const ValueMap& f) {
    ImageView* v = ImageView::create();
    if (!v) return nullptr;
    v->loadTexture(P::getString(f, "image"), sourceOf(f));
    WidgetImage::Insets insets;
    if (insetsOf(f, &insets)) {
        v->setScale9Enabled(true);
        v->setCapInsets(insets);
    }
    v->setBlendFunc(blendOf(f));
    v->ignoreContentAdaptWithSize(ignoresSize(f) && !v->isScale9Enabled());
    return v;
}

Node* makeText(const ValueMap& f) {
    Text* t = Text::create();
    if (!t) return nullptr;
    if (P::has(f, "font")) t->setFontName(P::getString(f, "font"));
    if (P::has(f, "fontSize")) t->setFontSize(P::getFloat(f, "fontSize", 24));
    if (P::has(f, "textColor")) t->setTextColor(Color4B(P::getColor(f, "textColor", Color3B::WHITE), 255));
    // No size or a size of 0 means no outline, and outlineColor alone then has no effect. The
    // fallback of 1 inside is therefore not a default width for files that leave the field out.
    if (P::getInt(f, "outlineSize", 0) > 0)
        t->enableOutline(Color4B(P::getColor(f, "outlineColor", Color3B::BLACK), 255),
                         P::getInt(f, "outlineSize", 1));
    const std::string h = P::getString(f, "hAlign"), v = P::getString(f, "vAlign");
    t->setTextHorizontalAlignment(h == "center"  ? TextHAlignment::CENTER
                                  : h == "right" ? TextHAlignment::RIGHT
                                                 : TextHAlignment::LEFT);
    t->setTextVerticalAlignment(v == "center"   ? TextVAlignment::CENTER
                                : v == "bottom" ? TextVAlignment::BOTTOM
                                                : TextVAlignment::TOP);
    t->setString(P::getString(f, "text"));
    t->ignoreContentAdaptWithSize(ignoresSize(f));
    return t;
}

Node* makeTextBMFont(const ValueMap& f) {
    TextBMFont* t = TextBMFont::create();
    if (!t) return nullptr;
    t->setFntFile(P::getString(f, "fnt"));
    t->setString(P::getString(f, "text"));
    return t;
}

Node* makeLoadingBar(const ValueMap& f) {
    LoadingBar* b = LoadingBar::create();
    if (!b) return nullptr;
    b->loadTexture(P::getString(f, "image"), sourceOf(f));
    WidgetImage::Insets insets;
    if (insetsOf(f, &insets)) {
        b->setScale9Enabled(true);
        b->setCapInsets(insets);
    }
    b->setPercent(P::getFloat(f, "percent", 100));
    // The schema shares direction with the scroll views, so a name such as "vertical" can arrive
    // here; anything but "right" ends up as LEFT.
    b->setDirection(P::getString(f, "direction") == "right" ? LoadingBar::Direction::RIGHT
                                                            : LoadingBar::Direction::LEFT);
    b->ignoreContentAdaptWithSize(ignoresSize(f) && !b->isScale9Enabled());
    return b;
}

Node* makeCheckBox(const ValueMap& f) {
    CheckBox* c = CheckBox::create();
    if (!c) return nullptr;
    c->loadTextures(P::getString(f, "bg"), P::getString(f, "bgSelected"), P::getString(f, "cross"),
                    P::getString(f, "bgDisabled"), P::getString(f, "crossDisabled"), sourceOf(f));
    c->setSelected(P::getBool(f, "selected", false));
    // No scale-9 test as in makeButton, since the schema gives check boxes no capInsets.
    c->ignoreContentAdaptWithSize(ignoresSize(f));
    return c;
}

Node* makePanel(const ValueMap& f) {
    Layout* p = Layout::create();
    if (p) applyPanel(p, f);
    return p;
}

Node* makeScrollView(const ValueMap& f) {
    ScrollView* v = ScrollView::create();
    if (v) applyScroll(v, f);
    return v;
}

Node* makeListView(const ValueMap& f) {
    ListView* v = ListView::create();
    if (!v) return nullptr;
    applyScroll(v, f);
    v->setItemsMargin(P::getFloat(f, "margin", 0));
    const std::string g = P::getString(f, "gravity");
    // Only the four sides are mapped. With "center", or with no gravity at all, the list keeps the
    // gravity it was created with.
    if (g == "left")
        v->setGravity(ListView::Gravity::LEFT);
    else if (g == "right")
        v->setGravity(ListView::Gravity::RIGHT);
    else if (g == "top")
        v->setGravity(ListView::Gravity::TOP);
    else if (g == "bottom")
        v->setGravity(ListView::Gravity::BOTTOM);
    return v;
}

// Goes through applyPanel and not applyScroll, so direction, inner and inertia are not read, in
// line with the schema. The start page is not set here either; layoutFinishNode does that.
Node* makePageView(const ValueMap& f) {
    PageView* v = PageView::create();
    if (!v) return nullptr;
    applyPanel(v, f);
    if (P::has(f, "bounce")) v->setBounceEnabled(P::getBool(f, "bounce", true));
    return v;
}

Node* makeVideoPlayer(const ValueMap& f) {
    VideoPlayer* v = VideoPlayer::create();
    if (!v) return nullptr;
    v->setFileName(P::getString(f, "file"));
    v->setFullScreenEnabled(P::getBool(f, "fullScreen", false));
    v->setKeepAspectRatioEnabled(P::getBool(f, "keepAspect", false));
    return v;
}

// Has to cover the names in the schema's kKindNames: one listed there without a branch here would
// end as a plain node, because createNodeFromFields does not offer built-in kinds to the
// registered creators. Null means either a kind that is not built in or a failed create.
Node* makeBuiltIn(const std::string& kind, const ValueMap& f) {
    if (kind == "Node" || kind == "Import") return Node::create();
    if (kind == "Sprite") return makeSprite(f);
    if (kind == "Panel") return makePanel(f);
    if (kind == "Button") return makeButton(f);
    if (kind == "ImageView") return makeImageView(f);
    if (kind == "Text") return makeText(f);
    if (kind == "TextBMFont") return makeTextBMFont(f);
    if (kind == "LoadingBar") return makeLoadingBar(f);
    if (kind == "CheckBox") return makeCheckBox(f);
    if (kind == "ScrollView") return makeScrollView(f);
    if (kind == "ListView") return makeListView(f);
    if (kind == "PageView") return makePageView(f);
    if (kind == "VideoPlayer") return makeVideoPlayer(f);
    return nullptr;
}

// Edges follow from which margins are present, not from their values, so a margin of 0 still pins.
// Left 0 with right 0 stretches the node over the parent's whole width, left 10 alone pins it to
// the start, and hcenter counts only when neither margin is given.
LayoutRules rulesOf(const ValueMap& f) {
    LayoutRules r;
    const bool l = P::has(f, "left"), rt = P::has(f, "right"), t = P::has(f, "top"), b = P::has(f, "bottom");
    r.left = P::getFloat(f, "left", 0);
    r.right = P::getFloat(f, "right", 0);
    r.top = P::getFloat(f, "top", 0);
    r.bottom = P::getFloat(f, "bottom", 0);
    using E = LayoutRules::Edge;
    r.horizontal = l && rt                           ? E::STRETCH
                   : l                               ? E::START
                   : rt                              ? E::END
                   : P::getBool(f, "hcenter", false) ? E::CENTER
                                                     : E::NONE;
    // START is the bottom edge on this axis, so bottom goes with START and top with END.
    r.vertical = b && t                            ? E::STRETCH
                 : b                               ? E::START
                 : t                               ? E::END
                 : P::getBool(f, "vcenter", false) ? E::CENTER
                                                   : E::NONE;
    // The has-flags keep a fraction of 0 apart from an absent one: with no horizontal edge, px 0
    // moves the node to x 0, while no px leaves x alone.
    r.hasPercentX = P::has(f, "px");
    r.percentX = P::getFloat(f, "px", 0);
    r.hasPercentY = P::has(f, "py");
    r.percentY = P::getFloat(f, "py", 0);
    r.hasPercentWidth = P::has(f, "pw");
    r.percentWidth = P::getFloat(f, "pw", 0);
    r.hasPercentHeight = P::has(f, "ph");
    r.percentHeight = P::getFloat(f, "ph", 0);
    return r;
}

} // namespace

// Runs after the node has been made, whichever way that happened. An absent field is skipped and
// not reset, so what the maker set up stays unless the file overrides it.
void layoutApplyCommonFields(Node* node, const ValueMap& f) {
    if (P::has(f, "name")) node->setName(P::getString(f, "name"));
    if (P::has(f, "tag")) node->setTag(P::getInt(f, "tag", Node::INVALID_TAG));
    if (P::has(f, "z")) node->setLocalZOrder(P::getInt(f, "z", 0));
    if (P::has(f, "anchor")) node->setAnchorPoint(P::getVec2(f, "anchor", Vec2()));
    if (P::has(f, "size")) node->setContentSize(P::getSize(f, "size", Size()));
    if (P::has(f, "pos")) node->setPosition(P::getVec2(f, "pos", Vec2()));
    if (P::has(f, "scale")) {
        const Vec2 s = P::getVec2(f, "scale", Vec2::ONE);
        node->setScaleX(s.x);
        node->setScaleY(s.y);
    }
    if (P::has(f, "rot")) node->setRotation(P::getFloat(f, "rot", 0));
    if (P::has(f, "visible")) node->setVisible(P::getBool(f, "visible", true));
    if (P::has(f, "opacity")) node->setOpacity(static_cast<uint8_t>(P::getInt(f, "opacity", 255)));
    if (P::has(f, "color")) node->setColor(P::getColor(f, "color", Color3B::WHITE));
    // These four fields need a Widget. On a sprite, or on the plain node that replaces a widget
    // that could not be made, they are ignored.
    if (auto* w = dynamic_cast<Widget*>(node)) {
        if (P::has(f, "touch")) w->setTouchEnabled(P::getBool(f, "touch", false));
        if (P::has(f, "swallow")) w->setSwallowTouches(P::getBool(f, "swallow", true));
        if (P::has(f, "enabled")) w->setEnabled(P::getBool(f, "enabled", true));
        if (P::has(f, "bright")) w->setBright(P::getBool(f, "bright", true));
    }
    if (LayoutNodeData* d = LayoutNodeData::ensure(node)) {
        if (P::has(f, "custom")) d->customProperty = P::getString(f, "custom");
        if (P::has(f, "id")) d->timelineId = P::getInt(f, "id", -1);
        LayoutRules r = rulesOf(f);
        // Empty rules are not stored, so fields that name no edge or fraction leave d->rules as it
        // was.
        if (!r.isEmpty()) d->rules = r;
    }
}

// A step of its own because createNodeFromFields adds no pages, and a start index needs the pages
// to be there. For a null node or another node type the cast yields null and nothing happens.
void layoutFinishNode(Node* node, const ValueMap& f) {
    if (auto* pv = dynamic_cast<PageView*>(node); pv && P::has(f, "page"))
        pv->setCurrentPageIndex(P::getInt(f, "page", 0));
}

// A kind that cannot be made still yields a node: a plain Node takes its place and gets the common
// fields, while its LayoutNodeData keeps the requested kind, the fields and the origin. The result
// is null only if that plain node cannot be created either.
Node* LayoutReader::createNodeFromFields(const std::string& kind,
                                         const std::shared_ptr<const ValueMap>& fields) {
    static const ValueMap kNone;
    const ValueMap& f = fields ? *fields : kNone;
    LayoutNodeData::Origin origin = LayoutNodeData::Origin::MADE;
    Node* node = makeBuiltIn(kind, f);
    // Registered creators are asked only about kinds the engine does not make itself, so they
    // cannot replace a built-in one. A built-in whose creation failed goes straight to the plain
    // node below.
    if (!node && !LayoutSchema::isBuiltInKind(kind)) {
        bool known = false;
        node = layoutCreateRegistered(kind, f, &known);
        if (!node)
            origin = known ? LayoutNodeData::Origin::CREATOR_FAILED : LayoutNodeData::Origin::UNKNOWN_KIND;
    }
    if (!node) node = Node::create();
    if (!node) return nullptr;
    LayoutNodeData* data = LayoutNodeData::ensure(node);
    if (data) {
        data->kind = kind;
        data->origin = origin;
        data->fields = fields;
    }
    layoutApplyCommonFields(node, f);
    return node;
}

} // namespace vexa::ui
