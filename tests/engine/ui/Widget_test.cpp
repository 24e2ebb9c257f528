// Widgets and touches: clicks through the camera that draws the widget, presses that leave,
// disabled and hidden widgets, panels that swallow touches, check boxes, clones of rows, and
// opacity that cascades.
#include "engine/ui/Widget.h"

#include "engine/ui/UiFixture.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexa;
using namespace vexa::ui;
using uitest::doc;

namespace {

// A dialog: a button at (324, 300) of 240 x 100 inside "Panel_root", and a row model with
// children (an image, a text, a plain node with a custom property).
const std::string kDialog = doc(R"({"kind": "Node", "name": "dlg", "size": [648, 1080], "children": [
  {"kind": "Panel", "name": "Panel_root", "size": [648, 1080], "anchor": [0.5, 0.5], "pos": [324, 540],
   "px": 0.5, "py": 0.5, "children": [
     {"kind": "Button", "name": "Button_ok", "pos": [324, 300], "normal": "ui/res/img/btn_green_normal.png",
      "pressed": "ui/res/img/btn_green_pressed.png", "title": "OK"},
     {"kind": "Panel", "name": "Panel_task", "size": [400, 80], "pos": [100, 600], "bgColor": "#336699",
      "custom": "row", "children": [
        {"kind": "ImageView", "name": "Image_taskIcon", "image": "ui/res/img/star.png", "pos": [40, 40]},
        {"kind": "Text", "name": "Text_taskName", "text": "Collect coins", "pos": [200, 40]},
        {"kind": "Button", "name": "Button_draw", "pos": [340, 40], "size": [80, 60], "normal": "ui/res/img/btn_green_normal.png"},
        {"kind": "Node", "name": "Node_mark", "custom": "p-a:1", "children": [{"kind": "Sprite", "name": "Sprite_dot", "image": "ui/res/img/star.png"}]}]}
  ]}]})");

// Counts the clicks and records the touch phases of one widget. The listeners hold a pointer to
// this object, so once wired it must stay where it is and outlive the touches sent to the widget.
struct Clicks {
    int clicks = 0;
    std::vector<Widget::TouchEventType> phases;
    void wire(Widget* w) {
        w->addClickEventListener([this](Ref*) { ++clicks; });
        w->addTouchEventListener([this](Ref*, Widget::TouchEventType t) { phases.push_back(t); });
    }
};

} // namespace

class WidgetTest : public uitest::UiFixture {
protected:
    // Loads the dialog, fits it to the visible size and puts it above nodes of the default
    // z-order. With uiCamera it is drawn by a camera of its own instead. One frame then runs, so
    // that the dialog is on the running stage before a touch is sent.
    Node* showDialog(bool uiCamera) {
        Node* root = load(kDialog);
        Helper::fitToScreen(root, director->getVisibleSize());
        if (uiCamera) {
            addUiCamera();
            root->setCameraMask(Camera::USER5, true);
        }
        scene->addChild(root, 1500);
        step();
        return root;
    }
};

TEST_F(WidgetTest, ButtonsClickFromTouchesInDesignCoordinates) {
    for (bool uiCamera : {false, true}) {
        // The second round needs an empty scene: a dialog left from the first would lie at the
        // same place and could take the touch.
        start(648, 1080);
        Node* root = showDialog(uiCamera);
        auto* ok = static_cast<Button*>(Helper::seekWidgetByName(root, "Button_ok"));
        ASSERT_TRUE(ok);
        Clicks c;
        c.wire(ok);
        // The button spans x 204 to 444 and y 250 to 350, so (424, 340) is inside and the later
        // tap at x 449 is 5 units out.
        touchDown(Vec2(324 + 100, 300 + 40)); // inside, near the corner
        EXPECT_TRUE(ok->isHighlighted());
        step();
        touchUp(Vec2(324 + 100, 300 + 40));
        EXPECT_EQ(c.clicks, 1) << (uiCamera ? "ui camera" : "default camera");
        EXPECT_EQ(c.phases, (std::vector<Widget::TouchEventType>{Widget::TouchEventType::BEGAN,
                                                                 Widget::TouchEventType::ENDED}));
        EXPECT_FALSE(ok->isHighlighted());
        tap(Vec2(324 + 125, 300)); // just outside the right edge
        EXPECT_EQ(c.clicks, 1);
    }
}

// Two cameras show different places at the same screen spot, so a touch has to be turned into
// world coordinates separately for each widget, by the camera that draws it.
TEST_F(WidgetTest, DialogButtonsAreHitThroughTheUiCameraWhileTheWorldCameraMoves) {
    // The world's perspective camera follows the climb 2000 units up; the dialog stays put on
    // the screen, drawn by the "uiCamera" above it.
    Node* root = showDialog(true);
    auto* ok = static_cast<Button*>(Helper::seekWidgetByName(root, "Button_ok"));
    Camera* world = scene->getDefaultCamera();
    ASSERT_TRUE(world);
    ASSERT_EQ(world->getType(), Camera::Type::PERSPECTIVE);
    // Moving the camera up by 2000 moves its picture down as much: a world button at y 2300
    // appears at screen y 300, one at 2800 at 800.
    world->setPositionY(world->getPositionY() + 2000);
    // A button of the world, 2000 up: on the screen where the dialog's button is, and one
    // beside it.
    auto* under = Button::create("ui/res/img/btn_green_normal.png");
    under->setPosition(324, 2300);
    scene->addChild(under);
    auto* beside = Button::create("ui/res/img/btn_green_normal.png");
    beside->setPosition(100, 2800);
    scene->addChild(beside);
    step();
    Clicks dialog, onUnder, onBeside;
    dialog.wire(ok);
    onUnder.wire(under);
    onBeside.wire(beside);
    tap(Vec2(324, 300));
    EXPECT_EQ(dialog.clicks, 1) << "at its design place";
    EXPECT_EQ(onUnder.clicks, 0) << "the dialog, drawn last, takes the touch";
    tap(Vec2(100, 800));
    EXPECT_EQ(onBeside.clicks, 1) << "world widgets are hit through the world camera";
    tap(Vec2(100, 2800));
    EXPECT_EQ(onBeside.clicks, 1) << "not at their world coordinates";
    // With the dialog gone the world button under it takes the touch.
    root->removeFromParent();
    tap(Vec2(324, 300));
    EXPECT_EQ(onUnder.clicks, 1);
}

TEST_F(WidgetTest, HitTestsGoThroughTheScaledPanelOnATallScreen) {
    start(648, 1404); // visible 648 x 1404; "Panel_root" stays at scale 1 and moves up by 162
    Node* root = showDialog(true);
    auto* ok = static_cast<Button*>(Helper::seekWidgetByName(root, "Button_ok"));
    Clicks c;
    c.wire(ok);
    // The shift is 1404 / 2 - 540 = 162, so the button now spans y 412 to 512 and a tap at its
    // designed centre misses it.
    tap(Vec2(324, 300)); // where the button was designed: now below it
    EXPECT_EQ(c.clicks, 0);
    tap(Vec2(324, 300 + 162));
    EXPECT_EQ(c.clicks, 1);

    start(1080, 1440); // 648 x 864: "Panel_root" scaled by 0.8 about the screen's centre
    // start() took the old scene down, so the root and the button have to be looked up again; the
    // old pointers must not be used.
    root = showDialog(true);
    ok = static_cast<Button*>(Helper::seekWidgetByName(root, "Button_ok"));
    Clicks d;
    d.wire(ok);
    // (120, 50) is the middle of the 240 x 100 button in its own space. On screen that is y 432 -
    // 240 x 0.8 = 240.
    const Vec2 centre = ok->convertToWorldSpace(Vec2(120, 50));
    EXPECT_NEAR(centre.x, 324, 1e-3f);
    EXPECT_NEAR(centre.y, 432 + (300 - 540) * 0.8f, 1e-3f);
    // The scaled top edge is at y 240 + 40 = 280: the tap at 278 hits, the one at 282 must not add
    // a click.
    tap(centre + Vec2(0, 38)); // the half height is 50 x 0.8 = 40
    EXPECT_EQ(d.clicks, 1);
    tap(centre + Vec2(0, 42));
    EXPECT_EQ(d.clicks, 1);
}

TEST_F(WidgetTest, PressesThatLeaveDisabledOrHiddenWidgetsDoNotClick) {
    Node* root = showDialog(false);
    auto* ok = static_cast<Button*>(Helper::seekWidgetByName(root, "Button_ok"));
    Clicks c;
    c.wire(ok);
    touchDown(Vec2(324, 300));
    step();
    // The move alone drops the highlight; lifting the finger out there then leaves the press
    // cancelled, not ended.
    touchMove(Vec2(600, 800));
    EXPECT_FALSE(ok->isHighlighted());
    step();
    touchUp(Vec2(600, 800));
    EXPECT_EQ(c.clicks, 0);
    EXPECT_EQ(c.phases.back(), Widget::TouchEventType::CANCELED);

    // Each state is undone before the next is set, so that one cause at a time blocks the tap. The
    // click count is checked once after the three taps: 0 means none got through.
    ok->setEnabled(false);
    EXPECT_FALSE(ok->isBright());
    tap(Vec2(324, 300));
    ok->setEnabled(true);
    ok->setTouchEnabled(false);
    tap(Vec2(324, 300));
    ok->setTouchEnabled(true);
    // The panel is hidden, not the button, whose own visible flag is untouched: the hit test has
    // to look at ancestors too.
    root->getChildByName("Panel_root")->setVisible(false);
    tap(Vec2(324, 300));
    EXPECT_EQ(c.clicks, 0);
    root->getChildByName("Panel_root")->setVisible(true);
    ok->setBright(false); // dimmed, still pressable (an inactive tab)
    tap(Vec2(324, 300));
    EXPECT_EQ(c.clicks, 1);
}

// Follows taps through three layers: a cover panel, the dialog's button and a world listener. A
// touch-enabled panel stops them for both below; with touch off the button gets them again.
TEST_F(WidgetTest, ATouchEnabledPanelSwallowsTouchesBelowIt) {
    Node* root = showDialog(false);
    auto* ok = static_cast<Button*>(Helper::seekWidgetByName(root, "Button_ok"));
    Clicks below;
    below.wire(ok);
    // The world's touch area, under every dialog.
    int worldTouches = 0;
    auto* world = EventListenerTouchOneByOne::create();
    world->onTouchBegan = [&](Touch*, Event*) {
        ++worldTouches;
        return true;
    };
    // A fixed priority of 1 comes after the listeners ordered by the scene graph, so a widget can
    // keep a touch from it.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(world, 1);
    tap(Vec2(20, 20));
    EXPECT_EQ(worldTouches, 1) << "nothing claims it yet";

    // A full-screen dialog above: a touch-enabled panel.
    Node* cover = load(doc(R"({"kind": "Panel", "name": "Panel_di", "size": [648, 1080], "touch": true})"));
    auto* panel = static_cast<Layout*>(cover);
    Clicks onPanel;
    onPanel.wire(panel);
    scene->addChild(cover, 2000);
    step();
    tap(Vec2(324, 300));
    tap(Vec2(20, 20));
    EXPECT_EQ(below.clicks, 0);
    EXPECT_EQ(worldTouches, 1);
    EXPECT_EQ(onPanel.clicks, 2) << "the panel itself reports clicks";

    // Without touch it lets everything through.
    panel->setTouchEnabled(false);
    tap(Vec2(324, 300));
    EXPECT_EQ(below.clicks, 1);
}

TEST_F(WidgetTest, AListenerOfAnotherNodeLetsTouchesThroughOnOneWidget) {
    // The tutorial's dim panel: its own listener claims every touch except those on the button
    // the guide points at, which then reaches the button.
    Node* root = showDialog(true);
    auto* ok = static_cast<Button*>(Helper::seekWidgetByName(root, "Button_ok"));
    Clicks c;
    c.wire(ok);
    Node* dim = load(doc(R"({"kind": "Panel", "name": "Panel_di", "size": [648, 1080]})"));
    // The dim panel shares the dialog's camera and lies above it by z-order, 3000 against 1500;
    // this puts its listener ahead of the button's.
    dim->setCameraMask(Camera::USER5, true);
    scene->addChild(dim, 3000);
    int claimed = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&](Touch* t, Event*) {
        // Refusing the touch here passes it on to the listeners below, so the button sees a
        // complete press. Asking the button itself keeps the gap right wherever the button lies.
        if (ok->isTouchInside(t)) return false;
        ++claimed;
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, dim);
    step();
    tap(Vec2(324, 300));
    tap(Vec2(100, 100));
    EXPECT_EQ(c.clicks, 1);
    EXPECT_EQ(claimed, 1);
}

TEST_F(WidgetTest, TheGuidesDimLeavesAHoleOverItsButtonAndLetsTouchesThroughThere) {
    // The tutorial guide: its full-screen dim panel moved into an inverted clipping node whose
    // stencil is the button the guide points at, a widget of another dialog; touches on the
    // button reach it, all others the dim claims.
    auto renderer = OffscreenRenderer::create(648, 1080);
    ASSERT_TRUE(renderer);
    director->setRenderer(renderer.get());
    Node* dialog = showDialog(true);
    auto* ok = static_cast<Button*>(Helper::seekWidgetByName(dialog, "Button_ok"));
    Clicks onOk;
    onOk.wire(ok);
    Node* guide = load(doc(R"({"kind": "Node", "name": "uiGuide", "size": [648, 1080], "children": [
        {"kind": "Panel", "name": "Panel_di", "size": [648, 1080], "bgColor": "#000000", "bgOpacity": 255}]})"));
    ASSERT_TRUE(guide);
    // The reference keeps the panel alive while it has no parent, between its removal here and its
    // addition to the clipping node.
    RefPtr<Node> dim(guide->getChildByName("Panel_di"));
    dim->removeFromParent();
    // The stencil stays a child of its own dialog and is only lent to the clipping node, so it
    // still takes touches there.
    ClippingNode* clip = ClippingNode::create(ok);
    clip->setInverted(true);
    clip->addChild(dim.get());
    guide->addChild(clip, -1);
    // Set after the clipping node is in place, so that it gets the UI camera's flag along with the
    // rest of the guide.
    guide->setCameraMask(Camera::USER5, true);
    scene->addChild(guide, 1600);
    int claimed = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&](Touch* t, Event*) {
        if (ok->isTouchInside(t)) return false;
        ++claimed;
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, dim.get());
    step();
    Image frame;
    ASSERT_TRUE(renderer->captureFrame(frame));
    auto brightness = [&](int x, int y) {
        // Image rows count from the top, design y from the bottom: y 300 is row 779. The sum of
        // red, green and blue runs from 0 to 765, and the opaque black dim gives 0.
        const uint32_t p = frame.getPixelRGBA(x, 1079 - y);
        return static_cast<int>(p >> 24) + static_cast<int>((p >> 16) & 0xFF) +
               static_cast<int>((p >> 8) & 0xFF);
    };
    EXPECT_GT(brightness(324, 300), 150) << "the button shows through the hole";
    EXPECT_EQ(brightness(324, 600), 0) << "the rest is dimmed";
    EXPECT_EQ(brightness(324, 380), 0) << "just above the button";
    tap(Vec2(324, 300));
    tap(Vec2(324, 600));
    EXPECT_EQ(onOk.clicks, 1);
    EXPECT_EQ(claimed, 1);
    // The renderer dies with this function while the director lives until TearDown(), so the
    // director has to let go of it first.
    director->setRenderer(nullptr);
}

TEST_F(WidgetTest, CheckBoxesToggleOnClickAndReport) {
    Node* box = load(doc(R"({"kind": "CheckBox", "name": "CheckBox_musicVolume", "bg": "ui/res/img/panel.png",
                            "cross": "ui/res/img/star.png", "pos": [200, 200], "selected": true})"));
    scene->addChild(box);
    step();
    auto* cb = static_cast<CheckBox*>(box);
    std::vector<std::string> seen;
    cb->addEventListener([&](Ref*, CheckBox::EventType e) {
        seen.push_back(e == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });
    cb->addClickEventListener([&](Ref*) { seen.push_back("click"); });
    // The box is loaded as selected, so the first tap clears it and the second, a little off its
    // centre, sets it again.
    tap(Vec2(200, 200));
    EXPECT_FALSE(cb->isSelected());
    tap(Vec2(210, 190));
    EXPECT_TRUE(cb->isSelected());
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "unselected", "click", "selected"}))
        << "the selection is reported after the click";
    const std::size_t events = seen.size();
    // The box is selected at this point, so this is a real change and not a repeat of the same
    // state.
    cb->setSelected(false);
    EXPECT_EQ(seen.size(), events) << "setSelected is silent";
}

TEST_F(WidgetTest, ClonedRowsKeepTheirChildrenNamesAndState) {
    Node* root = load(kDialog);
    auto* model = static_cast<Widget*>(Helper::seekWidgetByName(root, "Panel_task"));
    ASSERT_TRUE(model);
    // The text and the listener are set on the model before it is copied, so the rows must take
    // over its present state and not what the JSON said.
    static_cast<Text*>(model->getChildByName("Text_taskName"))->setString("Win a level");
    int clicks = 0;
    static_cast<Button*>(model->getChildByName("Button_draw"))->addClickEventListener([&](Ref*) {
        ++clicks;
    });

    auto* list = ListView::create();
    list->setContentSize(Size(400, 500));
    list->setPosition(100, 100);
    list->setItemModel(model);
    scene->addChild(list);
    Widget* a = list->pushBackDefaultItem();
    Widget* b = list->pushBackDefaultItem();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, model);
    for (Widget* row : {a, b}) {
        EXPECT_EQ(row->getName(), "Panel_task");
        EXPECT_EQ(row->getCustomProperty(), "row");
        EXPECT_EQ(row->getContentSize(), Size(400, 80));
        // The dynamic casts check that the copies keep their concrete types, not just their names;
        // the static casts further on rely on it.
        ASSERT_TRUE(dynamic_cast<ImageView*>(row->getChildByName("Image_taskIcon")));
        ASSERT_TRUE(dynamic_cast<Text*>(row->getChildByName("Text_taskName")));
        EXPECT_EQ(static_cast<Text*>(row->getChildByName("Text_taskName"))->getString(), "Win a level");
        Node* mark = row->getChildByName("Node_mark");
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->getCustomProperty(), "p-a:1");
        EXPECT_TRUE(dynamic_cast<Sprite*>(mark->getChildByName("Sprite_dot")));
        EXPECT_EQ(row->getChildrenCount(), model->getChildrenCount());
    }
    // A row's text is its own.
    static_cast<Text*>(a->getChildByName("Text_taskName"))->setString("changed");
    EXPECT_EQ(static_cast<Text*>(b->getChildByName("Text_taskName"))->getString(), "Win a level");
    // The clone's button works like the model's.
    step();
    // Converting the middle of the 80 x 60 button spares the test from knowing where the list puts
    // its rows. The listener was added to the model alone, so a count of 1 shows that the copy
    // took it along.
    const Vec2 p = b->getChildByName("Button_draw")->convertToWorldSpace(Vec2(40, 30));
    tap(p);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, WidgetsCascadeOpacityAndColourPlainSpritesDoNot) {
    auto* panel = Layout::create();
    auto* image = ImageView::create("ui/res/img/star.png");
    auto* sprite = Sprite::create("ui/res/img/star.png");
    auto* deep = Sprite::create("ui/res/img/star.png");
    panel->addChild(image);
    panel->addChild(sprite);
    sprite->addChild(deep);
    // The value goes down to both children; the sprite shows 128 but does not cascade it, so the
    // one inside it keeps 255.
    panel->setOpacity(128);
    panel->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(image->getDisplayedOpacity(), 128);
    EXPECT_EQ(image->getDisplayedColor(), Color3B(255, 0, 0));
    EXPECT_EQ(sprite->getDisplayedOpacity(), 128) << "a sprite takes its widget parent's opacity";
    EXPECT_EQ(deep->getDisplayedOpacity(), 255) << "but does not hand it on";
}

// Integer conversions take the values in order, and what cannot be filled stays in the text as
// written: a conversion of another kind, one with no value left, or a width that is too large.
TEST_F(WidgetTest, NumberPatternsFillOnlyIntegerConversions) {
    struct Case {
        const char* pattern;
        // The lists are initialised in place as part of the array and live as long as it does; a
        // Case copied to outlive it would point at values that are gone.
        std::initializer_list<long long> values;
        const char* expected;
    } cases[] = {
        {"%d/%d", {3, 10}, "3/10"},
        {"x%d", {8}, "x8"},
        {"+%d%%", {15}, "+15%"},
        {"%05d|%-3d|%+d", {42, 7, 5}, "00042|7  |+5"},
        {"%ld %lld %u", {1, 2, 3}, "1 2 3"},
        {"%s and %n stay", {1, 2}, "%s and %n stay"},
        {"%d %d", {1}, "1 %d"},
        {"%999999d", {1}, "%999999d"},
        {"%", {1}, "%"},
        {"no pattern", {}, "no pattern"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Helper::formatNumbers(c.pattern, c.values), c.expected) << c.pattern;
    // The widest conversion filled is written whole.
    EXPECT_EQ(Helper::formatNumbers("%999d|", {7}), std::string(998, ' ') + "7|");
    // A precision is padded with zeros: 255 is ff, two digits, so 997 zeros make up the 999.
    EXPECT_EQ(Helper::formatNumbers("%.999x", {255}), std::string(997, '0') + "ff");
    EXPECT_EQ(Helper::utf8Length("Прыжок"), 6u);
    // A byte that is not valid UTF-8 counts as one character. The literal is split because b is a
    // hex digit and would otherwise be read as part of the escape.
    EXPECT_EQ(Helper::utf8Length("a\xff"
                                 "b"),
              3u);
}

TEST_F(WidgetTest, ASpriteIsReplacedInPlaceByAProgressTimer) {
    Node* root = load(doc(R"({"kind": "Node", "children": [
        {"kind": "Sprite", "name": "before", "z": 1},
        {"kind": "Sprite", "name": "Sprite_height", "image": "ui/res/img/star.png", "pos": [40, 50], "z": 2,
         "scale": [1.5, 2], "anchor": [0, 0], "custom": "gauge"},
        {"kind": "Sprite", "name": "after", "z": 3}]})"));
    ASSERT_TRUE(root);
    auto* sprite = dynamic_cast<Sprite*>(root->getChildByName("Sprite_height"));
    ASSERT_TRUE(sprite);
    // The timer takes over the sprite's place, name and transform, while the sprite leaves the
    // tree and becomes the picture the timer holds.
    ProgressTimer* bar = Helper::replaceWithProgressTimer(sprite, ProgressTimer::Type::BAR);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getSprite(), sprite);
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(root->getChildByName("Sprite_height"), bar);
    EXPECT_EQ(bar->getLocalZOrder(), 2);
    EXPECT_EQ(bar->getPosition(), Vec2(40, 50));
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(bar->getScaleY(), 2);
    EXPECT_EQ(bar->getCustomProperty(), "gauge");
    EXPECT_EQ(bar->getContentSize(), Size(52, 52));
    EXPECT_EQ(root->getChildren()[1], bar) << "drawn between the same neighbours";
    EXPECT_EQ(Helper::replaceWithProgressTimer(nullptr, ProgressTimer::Type::BAR), nullptr);

    // Layouts rarely set z-orders: among siblings of one z-order the timer keeps the sprite's
    // place too (the marker drawn over the gauge stays over it), on the stage as well.
    Node* hud = load(doc(R"({"kind": "Node", "children": [
        {"kind": "Sprite", "name": "Image_heightBg"},
        {"kind": "Sprite", "name": "Sprite_height", "image": "ui/res/img/star.png"},
        {"kind": "Sprite", "name": "Image_head"},
        {"kind": "Button", "name": "Button_pause", "normal": "ui/res/img/btn_green_normal.png"},
        {"kind": "Sprite", "name": "Image_top", "z": 1}]})"));
    ASSERT_TRUE(hud);
    scene->addChild(hud);
    step();
    // Simply adding the timer would put it last among the siblings of z-order 0, after
    // Button_pause, so it has to be given the sprite's place in the child order.
    ProgressTimer* gauge = Helper::replaceWithProgressTimer(hud->getChildByName<Sprite*>("Sprite_height"),
                                                            ProgressTimer::Type::BAR);
    ASSERT_TRUE(gauge);
    std::vector<std::string> order;
    for (Node* n : hud->getChildren())
        order.push_back(n->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"Image_heightBg", "Sprite_height", "Image_head",
                                               "Button_pause", "Image_top"}));
    auto* pause = hud->getChildByName<Button*>("Button_pause");
    Clicks c;
    c.wire(pause);
    tap(pause->convertToWorldSpace(Vec2(20, 20)));
    EXPECT_EQ(c.clicks, 1) << "a sibling moved behind the timer still takes touches";
}
