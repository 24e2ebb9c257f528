// hopla-layoutc: the layout source form, its errors with line numbers, what the compiled .csb
// holds, the required names, and the checker of compiled layouts.
#include "tools/layoutc/LayoutCompilerTool.h"
#include "tools/layoutc/LayoutSource.h"

#include "engine/ui/LayoutDocument.h"
#include "engine/ui/LayoutProps.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

using layoutc::compileLayout;
using vexa::ui::LayoutDocument;
using vexa::ui::LayoutProps;

namespace {

// The opacity keys (10 before 0) and the events (20 before 5) are out of order on purpose, as the
// test below expects them sorted. Indentation is two spaces per level and carries the nesting, so
// reindenting this text changes the tree.
const char* kSource = R"(# a block and a dialog piece
require Panel_root Button_ok
Node section size=648x900
  Node spring_1 pos=120,300 z=3 custom="p-springSpeed:1800,springTime:0.5"
    Sprite root image=demo/spring.png custom=spring
  Panel Panel_root size=400,300 px=50% py=50% anchor=0.5,0.5 bgColor=#102030 touch=true capInsets=12
    Button Button_ok pos=200,60 normal=ui/res/img/btn_green_normal.png title="O K" scale=0.5
    Text Text_qdcs text="signed in %d times" fontSize=20 hAlign=center
  Armature ArmatureNode_sl file=effect/star.ExportJson armature=star speed=1.5 loop=true frames=1,2
timeline fps=60
  anim open 0 20
  key Panel_root scale 0=0.5:backOut 20=1
  key Panel_root opacity 10=255 0=0
  event 20 done Panel_root
  event 5 start
)";

} // namespace

TEST(LayoutSource, CompilesToADocumentTheLoaderReads) {
    const layoutc::CompileResult r = compileLayout(kSource, "test.layout");
    ASSERT_TRUE(r.ok) << r.error;
    // The names keep the order of the require line and are returned beside the JSON.
    EXPECT_EQ(r.required, (std::vector<std::string>{"Panel_root", "Button_ok"}));
    std::string why;
    auto doc = LayoutDocument::parse(r.json, &why);
    ASSERT_TRUE(doc) << why;
    const auto& root = doc->root;
    EXPECT_EQ(root.kind, "Node");
    EXPECT_EQ(LayoutProps::getSize(*root.fields, "size", {}), vexa::Size(648, 900));
    ASSERT_EQ(root.children.size(), 3u);
    const auto& spring = root.children[0];
    // The quotes hold the value together, and its commas and colons are not taken apart into
    // numbers or fields.
    EXPECT_EQ(LayoutProps::getString(*spring.fields, "custom"), "p-springSpeed:1800,springTime:0.5");
    EXPECT_EQ(LayoutProps::getInt(*spring.fields, "z", 0), 3);
    EXPECT_EQ(LayoutProps::getString(*spring.children[0].fields, "custom"), "spring");
    const auto& panel = root.children[1];
    EXPECT_FLOAT_EQ(LayoutProps::getFloat(*panel.fields, "px", 0), 0.5f) << "50% is a fraction";
    float insets[4];
    ASSERT_TRUE(LayoutProps::getInsets(*panel.fields, "capInsets", insets));
    // The last of the four is checked because it would stay unset if the single 12 filled only the
    // first.
    EXPECT_EQ(insets[3], 12.0f) << "one number for all four insets";
    // A single number stands for both axes: scale=0.5 is read back as (0.5, 0.5).
    EXPECT_EQ(LayoutProps::getVec2(*panel.children[0].fields, "scale", {}), vexa::Vec2(0.5f, 0.5f));
    EXPECT_EQ(LayoutProps::getString(*panel.children[0].fields, "title"), "O K");
    // An extension kind keeps its fields, typed by their look.
    const auto& arm = root.children[2];
    EXPECT_EQ(arm.kind, "Armature");
    EXPECT_EQ(LayoutProps::getString(*arm.fields, "armature"), "star");
    EXPECT_FLOAT_EQ(LayoutProps::getFloat(*arm.fields, "speed", 0), 1.5f);
    EXPECT_TRUE(LayoutProps::getBool(*arm.fields, "loop", false));
    // The timeline names the panel by an id of its own.
    const auto& tl = *doc->timeline;
    EXPECT_EQ(tl.fps, 60);
    // The source gives no id, so the compiler hands one out to the node that the timeline names.
    // The default of -1 makes a missing id fail the next check.
    const int id = LayoutProps::getInt(*panel.fields, "id", -1);
    EXPECT_GE(id, 1);
    // Scale and opacity of the same panel make two tracks, one for each property.
    ASSERT_EQ(tl.tracks.size(), 2u);
    EXPECT_EQ(tl.tracks[0].id, id);
    // In a key the easing follows the value after a colon: 0=0.5:backOut is frame 0, value 0.5,
    // easing backOut.
    EXPECT_EQ(tl.tracks[0].keys[0].ease, "backOut");
    EXPECT_EQ(tl.tracks[1].keys[0].frame, 0) << "keys sorted by frame";
    ASSERT_EQ(tl.events.size(), 2u);
    EXPECT_EQ(tl.events[0].name, "start") << "events sorted by frame";
    // After sorting, index 1 is the event "done" at frame 20, which names Panel_root and so
    // carries the same id as its tracks.
    EXPECT_EQ(tl.events[1].id, id);
    // The same source gives the same bytes.
    EXPECT_EQ(compileLayout(kSource, "test.layout").json, r.json);
}

TEST(LayoutSource, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* source;
        const char* expected; // a part of the message, after "f.layout:LINE: "
        int line;
    } cases[] = {
        {"", "no root node", 1},
        {"Node a\nNode b", "one root node", 2},
        {"Node a\n\tNode b", "tabs", 2},
        {"Node a\n   Node b", "two spaces", 2},
        {"Node a\n    Node b", "two spaces deeper", 2},
        {"  Node a", "without a parent", 1},
        {"Node a pos=1", "expected x,y", 1},
        {"Node a pos=1,2,3", "expected x,y", 1},
        {"Node a opacity=256", "out of range", 1},
        {"Node a opacity=1.5", "expected an integer", 1},
        {"Node a color=red", "colour", 1},
        {"Node a size=-5,5", "out of range", 1},
        {"Button a titel=Hi", "no field 'titel'", 1},
        {"Text a hAlign=middle", "expected one of left|center|right", 1},
        {"Node a pos=1,2 pos=3,4", "given twice", 1},
        {"Node a id=4", "written by the line itself", 1},
        {"Node a text=\"open", "unterminated quote", 1},
        {"Node a\n  Node b\n  Node b\ntimeline\n  key b pos 0=1,2", "names 2 nodes", 5},
        {"Node a\ntimeline\n  key zz pos 0=1,2", "no node named 'zz'", 3},
        {"Node a\ntimeline\n  key a skew 0=1", "not an animated property", 3},
        {"Node a\ntimeline\n  key a rot 0=1:wobble", "not an easing", 3},
        {"Node a\ntimeline\n  key a rot 0=1 0=2", "keyed twice", 3},
        {"Node a\ntimeline\n  anim open 5 2", "ends before it starts", 3},
        {"Node a\ntimeline\n  anim open 0 2\n  anim open 0 3", "named twice", 4},
        {"Node a\ntimeline fps=0", "fps", 2},
        {"Node a\ntimeline\n  jump 3", "anim, key and event", 3},
        {"require Button_x\nNode a", "required name 'Button_x' is missing", 1},
        {"9lives a", "not a node kind", 1},
    };
    for (const Case& c : cases) {
        const layoutc::CompileResult r = compileLayout(c.source, "f.layout");
        EXPECT_FALSE(r.ok) << c.source;
        // rfind with position 0 can only match at the start, so this tests for a prefix such as
        // "f.layout:2: " and not for the text somewhere in the message.
        EXPECT_EQ(r.error.rfind("f.layout:" + std::to_string(c.line) + ": ", 0), 0u)
            << c.source << " -> " << r.error;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.source << " -> " << r.error;
    }
}

TEST(LayoutSource, PathsPickOneOfSeveralNodesOfAName) {
    // Both parents hold a Button_close, so the bare name would be refused as ambiguous. The path
    // right/Button_close picks the second one, which is children[1].children[0] of the root.
    const char* src = "Node a\n  Node left\n    Node Button_close\n  Node right\n    Node Button_close\n"
                      "timeline\n  key right/Button_close visible 0=false\n";
    const layoutc::CompileResult r = compileLayout(src, "p.layout");
    ASSERT_TRUE(r.ok) << r.error;
    auto doc = LayoutDocument::parse(r.json, nullptr);
    ASSERT_TRUE(doc);
    EXPECT_EQ(LayoutProps::getInt(*doc->root.children[1].children[0].fields, "id", -1),
              doc->timeline->tracks[0].id);
    // Only nodes that the timeline refers to receive an id, so the button on the left has none.
    EXPECT_FALSE(LayoutProps::has(*doc->root.children[0].children[0].fields, "id"));
}

TEST(LayoutCompilerTool, ChecksRequiredNamesAndFiles) {
    testsupport::TempDir dir;
    // Nothing in this test creates out/, so the compile command has to make the directory itself.
    const std::string src = dir.file("dlg.layout"), csb = dir.file("out/dlg.csb");
    testsupport::writeFile(src, "Panel Panel_root\n  ImageView Image_a image=ui/res/img/star.png\n"
                                "  ImageView Image_b image=ui/res/img/nothing.png\n");
    // Holds a comment line, a blank line and a comment after a name, all of which the reader must
    // skip. Of the three names only Button_close is absent from the layout.
    testsupport::writeFile(dir.file("names.txt"),
                           "# what the dialog looks up\nPanel_root\n\nImage_a  # the star\nButton_close\n");
    const std::string exe = HOPLA_LAYOUTC_EXE;
    auto c = testsupport::runCommand(exe + " compile " + src + " " + csb);
    ASSERT_EQ(c.status, 0) << c.err;
    // Taken between two compiles of the same source. The second must succeed and still leave the
    // file alone, so that whatever depends on its time is not rebuilt.
    const auto stamp = std::filesystem::last_write_time(csb);
    ASSERT_EQ(testsupport::runCommand(exe + " compile " + src + " " + csb).status, 0);
    EXPECT_EQ(std::filesystem::last_write_time(csb), stamp) << "an unchanged result is not rewritten";

    auto names = testsupport::runCommand(exe + " names " + csb);
    // One name per line, parents before children and siblings in the order of the source.
    EXPECT_EQ(names.out, "Panel_root\nImage_a\nImage_b\n");
    // The option can be repeated and the names add up. A successful check prints nothing.
    auto ok = testsupport::runCommand(exe + " check " + csb + " --require Panel_root --require Image_b");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "");
    auto missing = testsupport::runCommand(exe + " check " + csb + " --names " + dir.file("names.txt"));
    EXPECT_EQ(missing.status, 1);
    // Only the missing names go to the output, one per line, while the status of 1 tells of the
    // failure.
    EXPECT_EQ(missing.out, "Button_close\n");
    auto files = testsupport::runCommand(exe + " check " + csb + " --res-dir " + HOPLA_RES_DIR);
    EXPECT_EQ(files.status, 1);
    // star.png must be present in the resource directory for this to be the only line, so the test
    // depends on that shipped image staying where it is.
    EXPECT_EQ(files.out, "ui/res/img/nothing.png\n");

    testsupport::writeFile(dir.file("bad.layout"), "Node a pos=x\n");
    auto bad =
        testsupport::runCommand(exe + " compile " + dir.file("bad.layout") + " " + dir.file("bad.csb"));
    EXPECT_EQ(bad.status, 1);
    // Searched for anywhere in the text, because the message may begin with the full path of the
    // temporary directory.
    EXPECT_NE(bad.err.find("bad.layout:1: pos"), std::string::npos) << bad.err;
    // A failed compile must leave no output behind that a later step could take for a good layout.
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.csb")));
    // As with a missing argument on the next line, a wrong command line gives 2, while a bad
    // layout gives 1.
    EXPECT_EQ(testsupport::runCommand(exe + " frobnicate").status, 2);
    EXPECT_EQ(testsupport::runCommand(exe + " check").status, 2);
    testsupport::writeFile(dir.file("junk.csb"), "{not json");
    auto junk = testsupport::runCommand(exe + " check " + dir.file("junk.csb"));
    EXPECT_EQ(junk.status, 1);
    EXPECT_NE(junk.err.find("not JSON"), std::string::npos);
}

TEST(LayoutCompilerTool, ShippedLayoutsNameOnlyFilesThatExist) {
    // Every layout source compiles, and every file its layout names is in res/.
    const std::string exe = HOPLA_LAYOUTC_EXE;
    int count = 0;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(std::string(HOPLA_SOURCE_DIR) + "/res-src/layouts")) {
        if (e.path().extension() != ".layout") continue;
        ++count;
        // Turns the path of a source into that of its result below the resource directory: a
        // source x/y.layout is looked up there as x/y.csb.
        const std::string rel =
            std::filesystem::relative(e.path(), std::string(HOPLA_SOURCE_DIR) + "/res-src/layouts")
                .replace_extension(".csb")
                .string();
        // Reads the compiled file already in the resource directory and does not run the compiler,
        // so a source whose result was never put there fails here.
        auto r = testsupport::runCommand(exe + " check " + std::string(HOPLA_RES_DIR) + "/" + rel +
                                         " --res-dir " + HOPLA_RES_DIR);
        // Both streams are shown because check lists missing files on its output and other errors
        // on stderr.
        EXPECT_EQ(r.status, 0) << rel << ": " << r.out << r.err;
    }
    // Without this the test would pass with nothing checked if the directory held no layouts.
    EXPECT_GE(count, 1);
}

namespace {

// The first indented block after a heading of the "Layouts" section of docs/formats.md.
std::string documentedExample(const std::string& heading) {
    // Looks for the heading only from the "Layouts" section onwards, so the same heading in an
    // earlier section is not picked up. When either is missing the result is empty, which the
    // caller has to check.
    const std::string doc = testsupport::readFile(std::string(HOPLA_SOURCE_DIR) + "/docs/formats.md");
    const auto section = doc.find("## Layouts");
    const auto at = doc.find(heading, section);
    if (section == std::string::npos || at == std::string::npos) return "";
    std::istringstream in(doc.substr(at));
    std::string line, block;
    while (std::getline(in, line)) {
        // Text before the block is skipped while `block` is still empty; after that the first line
        // without the indent ends it, a blank one included. Only four spaces are cut off, so
        // deeper indentation survives, and the source form needs it for nesting.
        if (line.rfind("    ", 0) == 0)
            block += line.substr(4) + "\n";
        else if (!block.empty())
            break;
    }
    return block;
}

} // namespace

TEST(LayoutSource, TheDocumentedExamplesAreValid) {
    const std::string compiled = documentedExample("### The compiled form");
    // An empty example means that the heading was renamed or its block is gone from the document;
    // stopping here gives a clearer failure than a parse error.
    ASSERT_FALSE(compiled.empty());
    std::string why;
    auto doc = LayoutDocument::parse(compiled, &why);
    ASSERT_TRUE(doc) << why;
    EXPECT_EQ(LayoutProps::getString(*doc->root.children[0].fields, "custom"),
              "p-springSpeed:1800,springTime:0.5");
    // This count, like the names and counts below, mirrors the text of docs/formats.md, so an edit
    // to the examples there has to be followed here.
    EXPECT_EQ(doc->timeline->animations.size(), 1u);

    const std::string source = documentedExample("### The source form");
    ASSERT_FALSE(source.empty());
    const layoutc::CompileResult r = compileLayout(source, "uiLackRes.layout");
    ASSERT_TRUE(r.ok) << r.error;
    // The order matters too: these are the names as the documented require line lists them.
    EXPECT_EQ(r.required, (std::vector<std::string>{"Panel_root", "Panel_lackGem", "Button_close"}));
    auto lack = LayoutDocument::parse(r.json, &why);
    ASSERT_TRUE(lack) << why;
    EXPECT_EQ(lack->timeline->tracks.size(), 2u);
    EXPECT_EQ(lack->timeline->events.size(), 1u);
}
