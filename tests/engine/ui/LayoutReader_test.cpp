// The layout loader: node trees from files, custom property text, node kinds (built-in,
// registered, unknown), nested layouts, the cache, protected files and damaged files.
#include "engine/ui/LayoutReader.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureLayoutNodes.h"

#include "engine/ui/UiFixture.h"

#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutNodeData.h"
#include "engine/ui/LayoutProps.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace vexa;
using namespace vexa::ui;
using uitest::doc;

namespace {

// A section with one spring block (its parameters on the block node, its keyword on the
// block's "root" child) and a dialog-like panel with widgets.
const std::string kSection = doc(R"({"kind": "Node", "name": "section", "size": [648, 900], "children": [
  {"kind": "Node", "name": "spring_1", "pos": [120, 300], "z": 3, "anchor": [0.5, 0], "tag": 77,
   "custom": "p-springSpeed:1800,springTime:0.5",
   "children": [{"kind": "Sprite", "name": "root", "image": "ui/res/img/star.png", "custom": "spring"}]},
  {"kind": "Node", "name": "pedal_1", "pos": [300, 500], "z": -2,
   "children": [{"kind": "Node", "name": "root", "custom": "pedal"}]},
  {"kind": "Panel", "name": "Panel_root", "size": [400, 300], "pos": [10, 20], "bgColor": "#102030",
   "touch": true, "children": [
     {"kind": "Button", "name": "Button_close", "pos": [50, 60], "normal": "ui/res/img/btn_green_normal.png",
      "title": "Close", "bright": false},
     {"kind": "Button", "name": "Button_ok", "pos": [150, 60], "size": [120, 50], "enabled": false,
      "normal": "ui/res/img/btn_green_normal.png"},
     {"kind": "Text", "name": "Text_qdcs", "text": "signed in %d times", "fontSize": 20, "pos": [200, 200]},
     {"kind": "TextBMFont", "name": "BitmapFontLabel_goal", "fnt": "fonts/num_score.fnt", "text": "12"},
     {"kind": "ImageView", "name": "Image_star", "image": "ui/res/img/star.png", "pos": [300, 100]},
     {"kind": "ImageView", "name": "Image_sized", "image": "ui/res/img/star.png", "size": [30, 20]},
     {"kind": "LoadingBar", "name": "LoadingBar_ct", "image": "ui/res/img/panel.png", "percent": 40},
     {"kind": "CheckBox", "name": "CheckBox_musicVolume", "bg": "ui/res/img/panel.png",
      "cross": "ui/res/img/star.png", "selected": true,
      "children": [{"kind": "ImageView", "name": "Image_dot", "image": "ui/res/img/star.png", "pos": [48, 20]}]}
  ]}]})");

} // namespace

// Loads small layouts, either from text or from files written to a temporary folder, and checks
// the nodes that come out. Node creators, the read hook and the cache are state that outlives a
// single load, so the tests that change them also put them back before they end. A bad document
// yields no node and a reason in the reader's last error, whereas a single node that cannot be
// made becomes a placeholder and the rest of the tree still loads.
class LayoutReaderTest : public uitest::UiFixture {};

// Checks the fields common to all nodes on the shared section. Two blocks each have a child called
// "root", so those lookups go through the parent block and not through the whole tree.
TEST_F(LayoutReaderTest, BuildsTheTreeWithNamesPlacesAndCustomPropertyText) {
    Node* root = load(kSection);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "section");
    EXPECT_EQ(root->getContentSize(), Size(648, 900));

    Node* spring = root->getChildByName("spring_1");
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->getPosition(), Vec2(120, 300));
    EXPECT_EQ(spring->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(spring->getLocalZOrder(), 3);
    EXPECT_EQ(spring->getTag(), 77);
    EXPECT_EQ(spring->getCustomProperty(), "p-springSpeed:1800,springTime:0.5");
    ASSERT_TRUE(spring->getChildByName("root"));
    EXPECT_EQ(spring->getChildByName("root")->getCustomProperty(), "spring");
    EXPECT_TRUE(dynamic_cast<Sprite*>(spring->getChildByName("root")));
    EXPECT_EQ(root->getChildByName("pedal_1")->getChildByName("root")->getCustomProperty(), "pedal");
    // The custom property is the loader's field, not the game's user data.
    EXPECT_EQ(spring->getUserData(), nullptr);
    // Both user slots must stay empty after loading, so game code can fill them without losing the
    // property text.
    EXPECT_EQ(spring->getUserObject(), nullptr);
    // Walk order follows the z-orders.
    EXPECT_EQ(root->getChildren().front()->getName(), "pedal_1");
    // The kind is the word written in the file, not a C++ class name.
    EXPECT_EQ(LayoutReader::getNodeKind(spring), "Node");
}

TEST_F(LayoutReaderTest, WidgetsComeWithTheirState) {
    Node* root = load(kSection);
    ASSERT_TRUE(root);
    auto* panel = root->getChildByName<Layout*>("Panel_root");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isTouchEnabled());
    EXPECT_EQ(panel->getAnchorPoint(), Vec2::ZERO) << "panels anchor at their bottom-left corner";
    // "#102030" is read as two hex digits per channel, in red, green, blue order.
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(0x10, 0x20, 0x30));

    auto* close = panel->getChildByName<Button*>("Button_close");
    ASSERT_TRUE(close);
    // Enabled and bright are separate states: the file sets only "bright" to false here, so the
    // button looks dimmed but still counts as enabled.
    EXPECT_TRUE(close->isEnabled());
    EXPECT_FALSE(close->isBright());
    EXPECT_EQ(close->getTitleText(), "Close");
    EXPECT_EQ(close->getContentSize(), Size(240, 100)) << "no size in the file: the picture's size";
    auto* ok = panel->getChildByName<Button*>("Button_ok");
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(ok->getContentSize(), Size(120, 50)) << "a size in the file is kept";

    auto* text = panel->getChildByName<Text*>("Text_qdcs");
    ASSERT_TRUE(text);
    // The loader leaves "%d" in the text untouched; the number is filled in later by
    // formatNumbers.
    EXPECT_EQ(Helper::formatNumbers(text->getString(), {7}), "signed in 7 times");
    EXPECT_EQ(text->getFontSize(), 20.0f);
    EXPECT_EQ(panel->getChildByName<TextBMFont*>("BitmapFontLabel_goal")->getString(), "12");

    auto* star = panel->getChildByName<ImageView*>("Image_star");
    EXPECT_EQ(star->getContentSize(), Size(52, 52));
    auto* sized = panel->getChildByName<ImageView*>("Image_sized");
    EXPECT_EQ(sized->getContentSize(), Size(30, 20));
    // The size in the file changes the node's content size only. The virtual renderer size still
    // reports the picture's own 52 by 52, as for the unsized star above.
    EXPECT_EQ(sized->getVirtualRendererSize(), Size(52, 52));
    EXPECT_FLOAT_EQ(panel->getChildByName<LoadingBar*>("LoadingBar_ct")->getPercent(), 40.0f);
    auto* box = panel->getChildByName<CheckBox*>("CheckBox_musicVolume");
    EXPECT_TRUE(box->isSelected());
    // Widgets other than panels can have children too, and these keep the position from the file.
    EXPECT_EQ(box->getChildByName("Image_dot")->getPositionX(), 48.0f);
}

// Contrasts getChildByName, which looks one level down, with the Helper searches, which descend
// through the tree.
TEST_F(LayoutReaderTest, LooksUpByNameDirectlyOrThroughTheWholeTree) {
    Node* root = load(kSection);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getChildByName("Button_close"), nullptr) << "not a direct child";
    Node* found = Helper::seekNodeByName(root, "Button_close");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->getParent()->getName(), "Panel_root");
    // Depth-first in walk order: the first "root" is the pedal's (z -2 walks first).
    EXPECT_EQ(Helper::seekNodeByName(root, "root")->getCustomProperty(), "pedal");
    // The search tests the starting node itself before its descendants.
    EXPECT_EQ(Helper::seekNodeByName(root, "section"), root);
    EXPECT_EQ(Helper::seekNodeByName(root, "nothing"), nullptr);
    // Image_dot lies three levels down, under the panel and its check box, and the search starts
    // from a plain node. Non-widgets on the way are therefore passed through, though they are
    // never returned themselves.
    EXPECT_TRUE(Helper::seekWidgetByName(root, "Image_dot"));
    EXPECT_EQ(Helper::seekWidgetByName(root, "spring_1"), nullptr) << "a plain node is not a widget";
    // Only absent names are returned, and a name asked for twice is reported once.
    EXPECT_EQ(Helper::findMissingNames(root, {"Button_ok", "Button_help", "Panel_root", "Button_help"}),
              (std::vector<std::string>{"Button_help"}));
}

// Covers the three outcomes for a kind that is not built in: its creator makes a node, its creator
// returns null, or no creator is registered.
TEST_F(LayoutReaderTest, ExtensionKindsUseTheirCreatorsAndUnknownKindsStandIn) {
    ValueMap seen;
    // The lambda keeps a reference to the local `seen`, and the registration is not tied to this
    // test's scope, so the creator has to be unregistered before the test returns. Each call
    // overwrites `seen`, leaving the fields of the latest node only.
    ASSERT_TRUE(LayoutReader::registerNodeCreator("TestArmature", [&seen](const ValueMap& fields) -> Node* {
        seen = fields;
        if (LayoutProps::getString(fields, "file").empty()) return nullptr; // a missing file
        Sprite* s = Sprite::create();
        s->setContentSize(Size(10, 10));
        return s;
    }));
    EXPECT_FALSE(LayoutReader::registerNodeCreator("Button", [](const ValueMap&) { return Node::create(); }))
        << "built-in kinds stay the engine's";
    EXPECT_FALSE(
        LayoutReader::registerNodeCreator("bad kind", [](const ValueMap&) { return Node::create(); }));

    // The first child has a file and succeeds, the second has none so its creator returns null,
    // and the third uses a kind nobody registered.
    Node* root = load(doc(R"({"kind": "Node", "children": [
        {"kind": "TestArmature", "name": "ArmatureNode_time", "file": "effect/time.ExportJson",
         "armature": "time", "speed": 1.5, "loop": true, "frames": [1, 2], "pos": [5, 6]},
        {"kind": "TestArmature", "name": "ArmatureNode_broken"},
        {"kind": "Skeleton3000", "name": "Node_armPos", "json": "x.json", "pos": [7, 8],
         "children": [{"kind": "Node", "name": "inside"}]}]})"));
    ASSERT_TRUE(root);
    Node* arm = root->getChildByName("ArmatureNode_time");
    ASSERT_TRUE(dynamic_cast<Sprite*>(arm));
    EXPECT_FALSE(LayoutReader::isPlaceholder(arm));
    EXPECT_EQ(arm->getPosition(), Vec2(5, 6)) << "the loader places what the creator made";
    // The creator saw the fields as values (the last call was the broken one, so look at the file).
    Node* broken = root->getChildByName("ArmatureNode_broken");
    ASSERT_TRUE(broken);
    // A null from a creator does not fail the load. A placeholder takes the node's place, and its
    // origin records why, which separates a failed creator from an unknown kind.
    EXPECT_TRUE(LayoutReader::isPlaceholder(broken));
    EXPECT_EQ(LayoutNodeData::of(broken)->origin, LayoutNodeData::Origin::CREATOR_FAILED);

    Node* unknown = root->getChildByName("Node_armPos");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(LayoutNodeData::of(unknown)->origin, LayoutNodeData::Origin::UNKNOWN_KIND);
    // The placeholder remembers the kind from the file, so the missing creator can be identified
    // from the built tree.
    EXPECT_EQ(LayoutReader::getNodeKind(unknown), "Skeleton3000");
    EXPECT_EQ(unknown->getPosition(), Vec2(7, 8));
    EXPECT_TRUE(unknown->getChildByName("inside")) << "the tree keeps its shape";

    // Fields as the creator receives them.
    seen.clear();
    // The returned node is ignored; this load only fills `seen`, which was cleared so that fields
    // from the earlier tree cannot satisfy the checks.
    load(
        doc(R"({"kind": "TestArmature", "file": "a.ExportJson", "armature": "arm", "speed": 1.5, "loop": true,
                 "frames": [1, 2], "size": [3, 4]})"));
    EXPECT_EQ(LayoutProps::getString(seen, "armature"), "arm");
    // The defaults passed here (0, false and an empty size) differ from the values in the file, so
    // a field that was lost or had the wrong type would show up.
    EXPECT_FLOAT_EQ(LayoutProps::getFloat(seen, "speed", 0), 1.5f);
    EXPECT_TRUE(LayoutProps::getBool(seen, "loop", false));
    EXPECT_EQ(LayoutProps::getSize(seen, "size", Size()), Size(3, 4));
    // JSON arrays without a special meaning to the loader reach the creator as value vectors.
    EXPECT_EQ(valueForKey(seen, "frames").asValueVector().size(), 2u);
    LayoutReader::unregisterNodeCreator("TestArmature");
    EXPECT_FALSE(LayoutReader::hasNodeCreator("TestArmature"));
}

// Registrations belong to the class and not to the instance, so dropping the loader to free it
// does not make extension kinds unknown.
TEST_F(LayoutReaderTest, CreatorsOutliveTheLoaderInstance) {
    ASSERT_TRUE(
        LayoutReader::registerNodeCreator("TestKind", [](const ValueMap&) { return Sprite::create(); }));
    LayoutReader::destroyInstance(); // what the loading scenes do
    Node* root = load(doc(R"({"kind": "TestKind"})"));
    EXPECT_TRUE(dynamic_cast<Sprite*>(root));
    LayoutReader::unregisterNodeCreator("TestKind");
}

// Runs a file through the whole reading path: the bare name is resolved by the search path, the
// hook turns the stored bytes back into text, and only then is the layout parsed.
TEST_F(LayoutReaderTest, FilesComeThroughTheSearchPathsAndTheReadHook) {
    testsupport::TempDir dir;
    // A "protected" file: every byte flipped; the read hook flips them back.
    std::string text = doc(R"({"kind": "Panel", "name": "Panel_secret", "custom": "hidden"})");
    // `~` works on an int after promotion, so the cast brings the result back to one byte: '{'
    // (0x7B) is stored as 0x84.
    for (char& c : text)
        c = static_cast<char>(~c);
    testsupport::writeFile(dir.file("secret.csb"), text);
    FileUtils* files = FileUtils::getInstance();
    files->addSearchPath(dir.path());
    // The hook gets the file's whole content and returns what the loader should see. Flipping
    // twice restores each byte, 0x84 back to 0x7B.
    files->setReadHook([](Data d) {
        std::vector<uint8_t> bytes(d.getBytes(), d.getBytes() + d.getSize());
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(~b);
        return Data(std::move(bytes));
    });
    Node* node = LayoutReader::getInstance()->createNode("secret.csb");
    ASSERT_TRUE(node) << LayoutReader::getInstance()->getLastError();
    EXPECT_EQ(node->getName(), "Panel_secret");
    EXPECT_EQ(node->getCustomProperty(), "hidden");
    // Left in place, the hook would flip ordinary files as well and turn them into unreadable
    // text.
    files->clearReadHook();
    // A file that cannot be found gives null, and the error names it so that the caller can tell
    // which one.
    EXPECT_EQ(LayoutReader::getInstance()->createNode("missing.csb"), nullptr);
    EXPECT_NE(LayoutReader::getInstance()->getLastError().find("missing.csb"), std::string::npos);
}

// Scopes are counted: two begins need two ends before the parsed files are dropped. The file on
// disk is rewritten in the middle, so the node's name reveals whether the cache or the disk
// answered.
TEST_F(LayoutReaderTest, TheCacheLastsAsLongAsTheOutermostScope) {
    testsupport::TempDir dir;
    FileUtils::getInstance()->addSearchPath(dir.path());
    testsupport::writeFile(dir.file("sec.csb"), doc(R"({"kind": "Node", "name": "first"})"));
    LayoutReader* r = LayoutReader::getInstance();
    r->beginCaching();
    r->beginCaching(); // nested (a world built inside a caching scope)
    EXPECT_EQ(r->createNode("sec.csb")->getName(), "first");
    testsupport::writeFile(dir.file("sec.csb"), doc(R"({"kind": "Node", "name": "second"})"));
    EXPECT_EQ(r->createNode("sec.csb")->getName(), "first") << "parsed once while caching";
    // Two loads of the same file make one entry, since the count is of files and not of requests.
    EXPECT_EQ(r->getCachedFileCount(), 1u);
    r->endCaching();
    EXPECT_EQ(r->getCachedFileCount(), 1u) << "the outer scope still runs";
    r->endCaching();
    EXPECT_EQ(r->getCachedFileCount(), 0u);
    // With the cache emptied the file is read again, and the rewritten content finally appears.
    EXPECT_EQ(r->createNode("sec.csb")->getName(), "second");
    // The extra end must not push the count below zero: at -1, the begin of the scope below would
    // only bring it back to 0 and nothing would be cached.
    r->endCaching(); // an extra end does nothing
    EXPECT_FALSE(r->isCaching());
    {
        // CacheScope pairs begin and end through its lifetime, so the cache is emptied when the
        // block closes.
        LayoutReader::CacheScope scope;
        r->createNode("sec.csb");
        EXPECT_EQ(r->getCachedFileCount(), 1u);
    }
    EXPECT_EQ(r->getCachedFileCount(), 0u);
}

// An import that cannot be found costs only its own node, while files that import each other make
// the whole load fail.
TEST_F(LayoutReaderTest, ImportsNestLayoutsAndRefuseCycles) {
    testsupport::TempDir dir;
    FileUtils::getInstance()->addSearchPath(dir.path());
    testsupport::writeFile(dir.file("badge.csb"),
                           doc(R"({"kind": "Panel", "name": "Panel_badge", "custom": "inner", "children": [
                               {"kind": "Node", "name": "Node_in"}]})"));
    // a.csb imports b.csb, which imports a.csb again; without a check for files already being
    // loaded this would recurse without end.
    testsupport::writeFile(dir.file("a.csb"),
                           doc(R"({"kind": "Node", "children": [{"kind": "Import", "file": "b.csb"}]})"));
    testsupport::writeFile(dir.file("b.csb"),
                           doc(R"({"kind": "Node", "children": [{"kind": "Import", "file": "a.csb"}]})"));
    // The first import names itself and sets a position, the second points to a file that does not
    // exist.
    Node* root = load(doc(R"({"kind": "Node", "children": [
        {"kind": "Import", "name": "Import_badge", "file": "badge.csb", "pos": [10, 20]},
        {"kind": "Import", "name": "Import_missing", "file": "nothing.csb"}]})"));
    ASSERT_TRUE(root);
    Node* badge = root->getChildByName("Import_badge");
    ASSERT_TRUE(dynamic_cast<Layout*>(badge)) << "the imported root takes the import's place";
    // Fields written on the import win over those of the imported root: it is found as
    // "Import_badge", not "Panel_badge", and sits at (10, 20). The import has no custom text, so
    // the root's "inner" is kept.
    EXPECT_EQ(badge->getPosition(), Vec2(10, 20));
    EXPECT_EQ(badge->getCustomProperty(), "inner");
    EXPECT_TRUE(badge->getChildByName("Node_in"));
    EXPECT_TRUE(LayoutReader::isPlaceholder(root->getChildByName("Import_missing")));

    // Unlike the missing file above, the cycle leaves no placeholder: the result is null and the
    // error states the reason.
    EXPECT_EQ(LayoutReader::getInstance()->createNode("a.csb"), nullptr);
    EXPECT_NE(LayoutReader::getInstance()->getLastError().find("imports itself"), std::string::npos)
        << LayoutReader::getInstance()->getLastError();
}

// Each case breaks one rule, and both ways in must refuse it with a reason: the parser alone and
// the reader built on it. Documents right at the depth limit are then accepted, which pins the
// limit from both sides.
TEST_F(LayoutReaderTest, DamagedOrHostileFilesYieldNoNode) {
    std::string deepNodes = R"({"kind": "Node"})";
    // Wrapping one node kMaxNodeDepth times gives kMaxNodeDepth + 1 levels, one more than allowed;
    // two wraps, for instance, make three levels.
    for (int i = 0; i < LayoutDocument::kMaxNodeDepth; ++i)
        deepNodes = R"({"kind": "Node", "children": [)" + deepNodes + "]}";
    std::string manyNodes = R"({"kind": "Node", "children": [)";
    // `<=` writes kMaxNodes + 1 children, so the limit is passed even without counting the root.
    // The comma is left out before the first child to keep the JSON valid, so that the count is
    // the only thing wrong.
    for (std::size_t i = 0; i <= LayoutDocument::kMaxNodes; ++i)
        manyNodes += std::string(i ? "," : "") + R"({"kind": "Node"})";
    manyNodes += "]}";
    // Balanced brackets, so the depth alone is at fault. The parser has to stop with an error
    // instead of recursing through all 100000 levels.
    const std::string deepJson = std::string(100000, '[') + std::string(100000, ']');
    // A well-formed text node with 5 MiB of text, refused for its size.
    const std::string hugeText =
        doc(R"({"kind": "Text", "text": ")" + std::string(5 * 1024 * 1024, 'x') + "\"}");
    // A valid tree with one node of id 1, shared by the timeline cases so that only the timeline
    // can be the cause of a refusal. A track for id 9 therefore points at nothing.
    const std::string tl = R"({"kind": "Node", "name": "n", "id": 1})";

    // `what` labels a failing case in the output. The binary case passes its length of 11 because
    // a string built from the literal alone would end at the first zero byte. The case with two
    // keys at frame 5 shows that frames must rise strictly: equal ones count as out of order.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "{\"format\": \"hopla-layout\", "},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11)},
        {"an array", "[1, 2, 3]"},
        {"wrong format", R"({"format": "csb", "version": 1, "root": {"kind": "Node"}})"},
        {"wrong version", R"({"format": "hopla-layout", "version": 2, "root": {"kind": "Node"}})"},
        {"no root", R"({"format": "hopla-layout", "version": 1})"},
        {"no kind", doc(R"({"name": "x"})")},
        {"kind not a string", doc(R"({"kind": 5})")},
        {"position as text", doc(R"({"kind": "Node", "pos": "1,2"})")},
        {"position of three", doc(R"({"kind": "Node", "pos": [1, 2, 3]})")},
        {"opacity too big", doc(R"({"kind": "Node", "opacity": 300})")},
        {"opacity not integral", doc(R"({"kind": "Node", "opacity": 2.5})")},
        {"negative size", doc(R"({"kind": "Node", "size": [-1, 5]})")},
        {"huge number", doc(R"({"kind": "Node", "pos": [1e300, 0]})")},
        {"overflowing number", doc(R"({"kind": "Node", "rot": 1e999})")},
        {"huge integer", doc(R"({"kind": "Node", "tag": 99999999999999999999})")},
        {"bad colour", doc(R"({"kind": "Node", "color": "red"})")},
        {"bad enum", doc(R"({"kind": "Text", "hAlign": "middle"})")},
        {"children not an array", doc(R"({"kind": "Node", "children": {"kind": "Node"}})")},
        {"child not an object", doc(R"({"kind": "Node", "children": [7]})")},
        {"text not a string", doc(R"({"kind": "Text", "text": ["a"]})")},
        {"nodes too deep", doc(deepNodes)},
        {"JSON too deep", deepJson},
        {"too many nodes", doc(manyNodes)},
        {"file too large", hugeText},
        {"id twice", doc(R"({"kind": "Node", "id": 1, "children": [{"kind": "Node", "id": 1}]})")},
        {"track for no node",
         doc(tl, R"({"tracks": [{"id": 9, "property": "pos", "keys": [{"frame": 0, "value": [0, 0]}]}]})")},
        {"unknown property",
         doc(tl, R"({"tracks": [{"id": 1, "property": "skew", "keys": [{"frame": 0, "value": 1}]}]})")},
        {"keys out of order", doc(tl, R"({"tracks": [{"id": 1, "property": "rot", "keys": [
             {"frame": 5, "value": 1}, {"frame": 5, "value": 2}]}]})")},
        {"key of the wrong type",
         doc(tl, R"({"tracks": [{"id": 1, "property": "visible", "keys": [{"frame": 0, "value": 1}]}]})")},
        {"unknown easing",
         doc(tl,
             R"({"tracks": [{"id": 1, "property": "rot", "keys": [{"frame": 0, "value": 1, "ease": "wobble"}]}]})")},
        {"animation backwards", doc(tl, R"({"animations": [{"name": "open", "start": 9, "end": 3}]})")},
        {"animation twice",
         doc(tl,
             R"({"animations": [{"name": "a", "start": 0, "end": 3}, {"name": "a", "start": 0, "end": 1}]})")},
        {"frame too far", doc(tl, R"({"events": [{"frame": 2000000000, "name": "x"}]})")},
        {"fps zero", doc(tl, R"({"fps": 0})")},
        {"extension value too large", doc(R"({"kind": "Armature", "speed": 1e999})")},
    };
    // A new case needs only a row in the table, provided the document is wrong in a single way; a
    // second mistake could hide that the intended check no longer works.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(LayoutDocument::parse(c.text, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(LayoutReader::getInstance()->createNodeFromText(c.text, "bad"), nullptr) << c.what;
        EXPECT_FALSE(LayoutReader::getInstance()->getLastError().empty()) << c.what;
    }
    // The limits themselves are fine.
    std::string deepest = R"({"kind": "Node"})";
    // Starting at 1 gives one wrap fewer than the refused document above, so the innermost node
    // lies exactly at the allowed depth.
    for (int i = 1; i < LayoutDocument::kMaxNodeDepth; ++i)
        deepest = R"({"kind": "Node", "children": [)" + deepest + "]}";
    EXPECT_TRUE(LayoutDocument::parse(doc(deepest), nullptr)) << "depth " << LayoutDocument::kMaxNodeDepth;
    // An unknown field is skipped whatever it holds, here an object with an array inside. An
    // unknown timeline property or easing, by contrast, is refused in the cases above.
    EXPECT_TRUE(LayoutDocument::parse(doc(R"({"kind": "Node", "futureField": {"a": [1]}})"), nullptr))
        << "fields a later version adds are skipped";
}

// The tree and its timeline share one file but are requested separately, so a timeline can be made
// without building the nodes.
TEST_F(LayoutReaderTest, TimelinesComeFromTheSameFile) {
    testsupport::TempDir dir;
    FileUtils::getInstance()->addSearchPath(dir.path());
    testsupport::writeFile(
        dir.file("dlg.csb"),
        doc(R"({"kind": "Node", "children": [{"kind": "Node", "name": "Panel_root", "id": 1}]})",
            R"({"fps": 60, "animations": [{"name": "open", "start": 0, "end": 12}],
                                   "tracks": [{"id": 1, "property": "opacity", "keys": [{"frame": 0, "value": 0}, {"frame": 12, "value": 255}]}]})"));
    testsupport::writeFile(dir.file("plain.csb"), doc(R"({"kind": "Node"})"));
    Timeline* t = LayoutReader::getInstance()->createTimeline("dlg.csb");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getFrameRate(), 60);
    // The duration is in frames, not seconds: 12 frames at 60 per second last 0.2 s.
    EXPECT_EQ(t->getDuration(), 12);
    EXPECT_TRUE(t->hasAnimation("open"));
    Timeline* empty = LayoutReader::getInstance()->createTimeline("plain.csb");
    ASSERT_TRUE(empty) << "a file without a timeline gives an empty one";
    // Asking for an animation that is not there returns false, so callers can fall back to
    // something else without first checking the name.
    EXPECT_FALSE(empty->play("open", false));
    // Null is kept for a file that cannot be loaded, which callers can tell apart from a layout
    // that merely has no animation.
    EXPECT_EQ(LayoutReader::getInstance()->createTimeline("nothing.csb"), nullptr);
}

// Armatures are not widgets, so cloning a row has to make them anew from what the loader stored
// about them. The test compares the original row with its clone.
TEST_F(LayoutReaderTest, ArmatureNodesComeFromTheirModuleAndFollowClonedRows) {
    // The module receives the registration function as an argument and adds its kinds through it.
    ASSERT_TRUE(registerArmatureLayoutNodes(&LayoutReader::registerNodeCreator));
    Node* root = load(doc(R"({"kind": "Node", "children": [
        {"kind": "Panel", "name": "Panel_item", "size": [300, 80], "children": [
          {"kind": "Armature", "name": "ArmatureNode_coin", "file": "mapSection/res/arm/coin.ExportJson",
           "play": "state1", "pos": [40, 40]},
          {"kind": "Armature", "name": "ArmatureNode_none", "file": "nothing.ExportJson"}]}]})"));
    ASSERT_TRUE(root);
    auto* row = static_cast<Widget*>(root->getChildByName("Panel_item"));
    auto* coin = dynamic_cast<Armature*>(row->getChildByName("ArmatureNode_coin"));
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->getPosition(), Vec2(40, 40));
    // The armature file is missing, so this child is a placeholder before the row is cloned.
    EXPECT_TRUE(LayoutReader::isPlaceholder(row->getChildByName("ArmatureNode_none")));
    Widget* copy = row->clone();
    ASSERT_TRUE(copy);
    auto* copied = dynamic_cast<Armature*>(copy->getChildByName("ArmatureNode_coin"));
    ASSERT_TRUE(copied) << "made again by its creator";
    // The clone must own a separate armature; sharing one would put the same node under two
    // parents.
    EXPECT_NE(copied, coin);
    // The creator does not place nodes, so the position has to be applied again for the copy.
    EXPECT_EQ(copied->getPosition(), Vec2(40, 40));
    EXPECT_TRUE(copy->getChildByName("ArmatureNode_none")) << "placeholders are copied too";
    // Registrations survive the loader instance, so they are removed here to keep later tests from
    // finding these kinds already known.
    LayoutReader::unregisterNodeCreator("Armature");
    LayoutReader::unregisterNodeCreator("Particle");
}
