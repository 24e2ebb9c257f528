// hopla-contentcheck on the shipped content (it passes) and on a folder of broken levels and
// sections (each fault is one line naming the file and what is wrong).

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

testsupport::CommandResult check(const std::string& args) {
    return testsupport::runCommand(std::string(HOPLA_CONTENTCHECK_EXE) + " " + args);
}

void write(const testsupport::TempDir& dir, const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
    testsupport::writeFile(dir.file(rel), text);
}

std::string layout(const std::string& children) {
    return R"({"format": "hopla-layout", "version": 1, "root": {"kind": "Node", "name": "s", "size": [648, 1080],
        "children": [)" +
           children + "]}}";
}

} // namespace

TEST(ContentCheck, TheShippedLevelsAndSectionsPass) {
    auto r = check("");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("checked 2 levels and 6 sections: ok"), std::string::npos) << r.out;
}

TEST(ContentCheck, EachFaultIsOneLineNamingTheFile) {
    testsupport::TempDir dir;
    write(dir, "map/broken.gmap", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>levelName</key><string>one</string>
  <key>NextLevelPath</key><string>map/nope.gmap</string>
  <key>mapSize</key><dict><key>mHeight</key><real>2000</real></dict>
  <key>mapData</key><array><dict><key>layerNo</key><integer>7</integer><key>sectionArr</key><array>
    <dict><key>sectionPath</key><string>mapSection/missing.csb</string></dict>
    <dict><key>sectionPath</key><string>mapSection/bad.csb</string><key>posY</key><string>up</string></dict>
  </array></dict><dict/></array>
  <key>resultConditions</key><array>
    <dict><key>type</key><string>won</string><key>conditions</key><dict><key>distance</key><integer>3</integer></dict></dict>
    <dict><key>type</key><string>win</string><key>conditions</key><dict><key>height</key><integer>100</integer><key>op</key><integer>9</integer></dict></dict>
    <dict><key>type</key><string>win</string><key>conditions</key><array/></dict>
  </array>
</dict></plist>
)");
    write(dir, "mapSection/bad.csb", layout(R"(
        {"kind": "Node", "name": "odd", "children": [{"kind": "Node", "name": "root", "custom": "Pedal"}]},
        {"kind": "Node", "name": "half", "children": [{"kind": "Node", "name": "root", "custom": "pedal"},
            {"kind": "Node", "name": "Size_phy", "size": [180, 34]}, {"kind": "Node", "name": "rightEdge", "size": [10, 30]}]},
        {"kind": "Node", "name": "later", "children": [{"kind": "Node", "name": "root", "custom": "spring"}]})"));
    write(dir, "mapSection/bad_art.csb",
          layout(R"({"kind": "Sprite", "name": "img", "image": "mapSection/none.png"})"));
    write(dir, "mapSection/damaged.csb", "{not json");
    write(dir, "mapSection/flat.csb",
          R"({"format": "hopla-layout", "version": 1, "root": {"kind": "Node"}})");

    auto r = check("--res-dir " + dir.path());
    EXPECT_EQ(r.status, 1);
    const char* expected[] = {
        "map/broken.gmap: \"levelName\" must be chapter-level, like \"1-1\" (is \"one\")",
        "map/broken.gmap: \"mapSize\" needs a positive \"mWidth\"",
        "map/broken.gmap: the next level 'map/nope.gmap' does not exist",
        "map/broken.gmap: the background layout 'mapBg.csb' does not exist",
        "map/broken.gmap: layer 1, section 1: 'mapSection/missing.csb' does not exist",
        "map/broken.gmap: layer 1, section 2: \"posY\" is not a number",
        "map/broken.gmap: layer 1: \"layerNo\" is 7, not its place 1",
        "map/broken.gmap: layer 2 has no \"sectionArr\" array",
        "map/broken.gmap: result condition 1: \"type\" must be \"win\" or \"lost\"",
        "map/broken.gmap: result condition 1: a condition names none of",
        "map/broken.gmap: result condition 2: \"op\" 9 never holds",
        "map/broken.gmap: result condition 3: \"conditions\" is an empty list",
        "mapSection/bad.csb: 'odd': unknown block keyword 'Pedal'",
        "mapSection/bad.csb: 'half': a 'pedal' block needs a child 'leftEdge'",
        "mapSection/bad_art.csb: names 'mapSection/none.png', which does not exist",
        "mapSection/damaged.csb: 'mapSection/damaged.csb' does not load as a layout",
        "mapSection/flat.csb: the layout's root has no height",
    };
    for (const char* line : expected)
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n--- got:\n" << r.err;
    // A kind whose class is not built yet is no fault: the node stays scenery for now.
    EXPECT_EQ(r.err.find("'later'"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("checked 1 levels and 4 sections"), std::string::npos) << r.out;
}

TEST(ContentCheck, BadUsageIsStatusTwo) {
    testsupport::TempDir empty;
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--bogus", "unknown option"},
        {"--res-dir /nonexistent/hopla", "not a directory"},
        {"--res-dir", "needs a value"},
        {"--res-dir " + empty.path(), "it has no map/ or mapSection/ folder"},
        {"map/missing.gmap", "bad value 'map/missing.gmap': no such file"},
        {"--res-dir " + std::string(HOPLA_RES_DIR) + " map", "bad value 'map': no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = check(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(ContentCheck, ARelativeContentRootIsTheSameRoot) {
    // From the source root "res" names the shipped content: every level and section loads, as
    // with the absolute path.
    auto relative = testsupport::runCommand("cd " + std::string(HOPLA_SOURCE_DIR) + " && " +
                                            HOPLA_CONTENTCHECK_EXE + " --res-dir res");
    auto absolute = check("--res-dir " + std::string(HOPLA_RES_DIR));
    EXPECT_EQ(relative.status, 0) << relative.err;
    EXPECT_EQ(relative.err, "");
    EXPECT_EQ(relative.out, absolute.out);
    EXPECT_NE(relative.out.find(": ok"), std::string::npos) << relative.out;
}
