// Laying a layout out again after its root changed size: the rules per axis and the
// full-screen convention of the dialogs at two aspect ratios.
#include "engine/ui/Helper.h"

#include "engine/ui/UiFixture.h"

#include "engine/base/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutRules.h"
#include "engine/ui/ListView.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::ui;
using uitest::doc;

namespace {

// Designed for 648 x 1080: a background stretched to every edge, a top bar pinned 20 below the
// top and stretched between 10 and 30 from the sides, a button kept 40 from the right and 50
// above the bottom, a badge at a fraction of the parent, a centred hint, and "Panel_root" in
// the middle.
const std::string kDialog = doc(R"({"kind": "Node", "name": "dlg", "size": [648, 1080], "children": [
  {"kind": "Panel", "name": "Panel_bg", "size": [648, 1080], "left": 0, "right": 0, "top": 0, "bottom": 0},
  {"kind": "Panel", "name": "Panel_top", "size": [608, 100], "pos": [10, 960], "top": 20, "left": 10, "right": 30},
  {"kind": "Node", "name": "Node_corner", "size": [80, 60], "anchor": [0.5, 0.5], "pos": [568, 80],
   "right": 40, "bottom": 50},
  {"kind": "Node", "name": "Node_badge", "size": [10, 10], "pos": [162, 270], "px": 0.25, "py": 0.25,
   "pw": 0.5},
  {"kind": "Node", "name": "Node_hint", "size": [200, 40], "anchor": [0, 0], "hcenter": true, "vcenter": true},
  {"kind": "Panel", "name": "Panel_root", "size": [648, 1080], "anchor": [0.5, 0.5], "pos": [324, 540],
   "px": 0.5, "py": 0.5, "children": [
     {"kind": "Node", "name": "Node_inner", "size": [100, 100], "pos": [0, 0], "right": 0}]}
]})");

} // namespace

class RelayoutTest : public uitest::UiFixture {};

TEST_F(RelayoutTest, FullScreenAtTwoAspectRatios) {
    struct Case {
        float frameW, frameH; // the screen in pixels
        float visibleH;       // design units: the width is always 648
        float scale;          // min(648 / 648, visibleH / 1080)
    } cases[] = {
        {648, 1404, 1404, 1.0f},                           // a tall phone (9 : 19.5)
        {1080, 1440, 648 * 1440 / 1080.0f, 864 / 1080.0f}, // a 3 : 4 tablet
    };
    for (const Case& c : cases) {
        start(c.frameW, c.frameH);
        const Size visible = director->getVisibleSize();
        ASSERT_FLOAT_EQ(visible.width, 648);
        ASSERT_NEAR(visible.height, c.visibleH, 0.01f);
        Node* root = load(kDialog);
        ASSERT_TRUE(root);
        const float s = Helper::fitToScreen(root, visible);
        EXPECT_NEAR(s, c.scale, 1e-5f);
        const float H = visible.height;
        SCOPED_TRACE(H);
        EXPECT_EQ(root->getContentSize(), visible);

        Node* bg = root->getChildByName("Panel_bg");
        EXPECT_EQ(bg->getContentSize(), visible);
        EXPECT_EQ(bg->getPosition(), Vec2(0, 0));

        Node* top = root->getChildByName("Panel_top");
        EXPECT_FLOAT_EQ(top->getContentSize().width, 648 - 10 - 30);
        EXPECT_FLOAT_EQ(top->getPositionX(), 10);
        EXPECT_FLOAT_EQ(top->getPositionY() + 100, H - 20) << "its top stays 20 below the top";

        Node* corner = root->getChildByName("Node_corner");
        EXPECT_FLOAT_EQ(corner->getPositionX(), 648 - 40 - 40);
        EXPECT_FLOAT_EQ(corner->getPositionY(), 50 + 30);

        Node* badge = root->getChildByName("Node_badge");
        EXPECT_FLOAT_EQ(badge->getPositionX(), 162);
        EXPECT_NEAR(badge->getPositionY(), H * 0.25f, 1e-3f);
        EXPECT_FLOAT_EQ(badge->getContentSize().width, 324);

        Node* hint = root->getChildByName("Node_hint");
        EXPECT_FLOAT_EQ(hint->getPositionX(), 224);
        EXPECT_NEAR(hint->getPositionY(), H / 2 - 20, 1e-3f);

        Node* panel = root->getChildByName("Panel_root");
        EXPECT_NEAR(panel->getPositionY(), H / 2, 1e-3f);
        EXPECT_FLOAT_EQ(panel->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(panel->getScaleY(), c.scale);
        // Inside "Panel_root" nothing changed size, so nothing moved.
        EXPECT_FLOAT_EQ(panel->getChildByName("Node_inner")->getPositionX(), 548);
        // The fitted panel lies inside the screen, centred.
        const Rect box = panel->getBoundingBox();
        EXPECT_GE(box.getMinY(), -1e-3f);
        EXPECT_LE(box.getMaxY(), H + 1e-3f);
        EXPECT_NEAR(box.getMidX(), 324, 1e-3f);
    }
}

TEST_F(RelayoutTest, LayingOutTwiceChangesNothingMore) {
    Node* root = load(kDialog);
    ASSERT_TRUE(root);
    Helper::setSizeAndLayout(root, Size(648, 1300));
    const Vec2 a = root->getChildByName("Node_corner")->getPosition();
    const Size b = root->getChildByName("Panel_top")->getContentSize();
    Helper::doLayout(root);
    EXPECT_EQ(root->getChildByName("Node_corner")->getPosition(), a);
    EXPECT_EQ(root->getChildByName("Panel_top")->getContentSize(), b);
}

TEST_F(RelayoutTest, ScaledNodesKeepTheirMarginsOnTheirBox) {
    Node* parent = Node::create();
    parent->setContentSize(Size(500, 400));
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setScale(2.0f);
    parent->addChild(n);
    LayoutRules r;
    r.horizontal = LayoutRules::Edge::END;
    r.right = 10;
    r.vertical = LayoutRules::Edge::START;
    r.bottom = 0;
    r.apply(n, parent->getContentSize());
    EXPECT_FLOAT_EQ(n->getBoundingBox().getMaxX(), 490);
    EXPECT_FLOAT_EQ(n->getBoundingBox().getMinY(), 0);
}

TEST_F(RelayoutTest, ListItemsStayWithTheirList) {
    Node* root = load(doc(R"({"kind": "Node", "size": [648, 1080], "children": [
      {"kind": "ListView", "name": "ListView_a", "size": [300, 200], "left": 0, "right": 0, "children": [
        {"kind": "Panel", "name": "row", "size": [100, 40], "px": 0.9}]}]})"));
    ASSERT_TRUE(root);
    Helper::setSizeAndLayout(root, Size(648, 1200));
    auto* list = root->getChildByName<ListView*>("ListView_a");
    EXPECT_FLOAT_EQ(list->getContentSize().width, 648);
    Node* row = list->getItem(0);
    ASSERT_TRUE(row);
    // Centred by the list (gravity), not placed at 90 % by its own rule.
    EXPECT_FLOAT_EQ(row->getPositionX(), 324 - 50);
    EXPECT_FLOAT_EQ(row->getPositionY() + 40, 200);
}
