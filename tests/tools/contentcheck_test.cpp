// hopla-contentcheck on the shipped content (it passes) and on a folder of broken levels,
// sections and sounds (each fault is one line naming the file and what is wrong).

#include "game/app/GameSounds.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// The arguments go to the shell as they are and are split at spaces, so a caller whose path may
// hold special characters has to quote it. With an empty string the program runs on its default
// content root.
testsupport::CommandResult check(const std::string& args) {
    return testsupport::runCommand(std::string(HOPLA_CONTENTCHECK_EXE) + " " + args);
}

// The parent folders are made first, so rel can name any depth, as in "mapSection/wall/w_L.csb".
// For a plain file name the parent is the temporary folder itself, which already exists, and
// create_directories then does nothing.
void write(const testsupport::TempDir& dir, const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
    testsupport::writeFile(dir.file(rel), text);
}

// children is the inside of a JSON array: objects separated by commas, without the brackets. The
// root is 648 wide, and the faults about a path or waypoint leaving the section depend on that
// width.
std::string layout(const std::string& children) {
    return R"({"format": "hopla-layout", "version": 1, "root": {"kind": "Node", "name": "s", "size": [648, 1080],
        "children": [)" +
           children + "]}}";
}

} // namespace

// A clean run means status 0 and nothing at all on stderr. The 44 levels and 70 sections are fixed
// in the expected text, so shipping or removing one means changing them here; the number of sounds
// follows the game's own table.
TEST(ContentCheck, TheShippedLevelsAndSectionsPass) {
    auto r = check("");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("checked 44 levels, 70 sections and " + std::to_string(std::size(kGameSounds)) +
                         " sounds: ok"),
              std::string::npos)
        << r.out;
    // A content root given relative to the working folder reads the same.
    auto relative = testsupport::runCommand(std::string("cd ") + HOPLA_SOURCE_DIR + " && " +
                                            HOPLA_CONTENTCHECK_EXE + " --res-dir res");
    EXPECT_EQ(relative.status, 0) << relative.err;
    // Every level the level table names ships: no chapter lists levels still to be built.
    EXPECT_EQ(r.out.find("not built yet"), std::string::npos) << r.out;
}

// Builds a level table in which nearly every entry carries its own fault, then looks for one
// message per fault. The files the table names are written only where their content matters to a
// check.
TEST(ContentCheck, TheLevelTableAndTheRankingFileAreChecked) {
    testsupport::TempDir dir;
    // Builds one entry of a chapter's "maps" dict. award is raw property-list text and not a flag,
    // so a case can leave the key out altogether, as level 4 does.
    auto level = [](const std::string& key, const std::string& name, const std::string& award,
                    const std::string& path) {
        return "<key>" + key + "</key><dict><key>levelName</key><string>" + name + "</string>" + award +
               "<key>mapPath</key><string>" + path + "</string></dict>";
    };
    const std::string no = "<key>awardLevel</key><false/>";
    // Chapter entries are counted from 1 in the messages. Entry 1 asks for 2 stars where the first
    // chapter must ask for 0, and its level 3 bears a name of chapter 2. Entry 2 calls itself
    // chapter 3 and is told to be 2. Entry 3 is also numbered 3, which is right for its place, so
    // only its demand for 99 stars is at fault. Level 4 names map/d.gmap, which is never written.
    write(dir, "levels",
          R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
  <dict><key>bLevelNumber</key><integer>1</integer><key>needStarNum</key><integer>2</integer>
    <key>maps</key><dict>)" +
              level("1", "1-1", no, "map/a.gmap") +
              level("2", "1-2", "<key>awardLevel</key><true/>", "map/b.gmap") +
              level("3", "2-3", no, "map/c.gmap") + level("4", "1-4", "", "map/d.gmap") +
              R"(</dict></dict>
  <dict><key>bLevelNumber</key><integer>3</integer><key>maps</key><dict/></dict>
  <dict><key>bLevelNumber</key><integer>3</integer><key>needStarNum</key><integer>99</integer>
    <key>maps</key><dict>)" +
              level("1", "3-1", no, "map/e.gmap") + R"(</dict></dict>
</array></plist>
)");
    // Leaves the dict open; each file below adds its keys and closes both dict and plist.
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    // The level's own name, 1-9, contradicts the 1-1 that the table gives for this path.
    write(dir, "map/a.gmap", head + "<key>levelName</key><string>1-9</string></dict></plist>");
    // The name agrees with the table, but there is no "awardLevel" here while the table says true,
    // so only that difference is reported.
    write(dir, "map/b.gmap", head + "<key>levelName</key><string>1-2</string></dict></plist>");
    // 3 is below the least value allowed, 10.
    write(dir, "gadata/config/rank.con", head + "<key>maxNpcImg</key><integer>3</integer></dict></plist>");

    auto r = check("--res-dir " + dir.path());
    EXPECT_EQ(r.status, 1);
    const char* expected[] = {
        "levels: chapter entry 1, level \"1\": 'map/a.gmap' is the level \"1-9\", not 1-1",
        "levels: chapter entry 1, level \"2\": \"awardLevel\" differs from the one in 'map/b.gmap'",
        "levels: chapter entry 1, level \"3\": \"levelName\" must be 1-N (is \"2-3\")",
        "levels: chapter entry 1, level \"4\": \"awardLevel\" must be true or false",
        "levels: chapter entry 1: the levels must be numbered 1 to 3",
        "levels: chapter entry 1: the first chapter must need 0 stars",
        "levels: chapter entry 2: \"bLevelNumber\" must be 2",
        "levels: chapter entry 3: \"needStarNum\" 99 is more than the 15 stars",
        "gadata/config/rank.con: \"maxNpcImg\" must be a whole number of at least 10",
    };
    // Each text is searched for anywhere in the output, so the order of the faults is free and
    // further faults do not fail the test.
    for (const char* line : expected)
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n--- got:\n" << r.err;
    // A named level that is not built yet is a note on stdout, not a fault.
    EXPECT_NE(r.out.find("levels: chapter 1: not built yet: 1-4"), std::string::npos) << r.out;
    // The unbuilt level must stay out of stderr entirely, even though its entry has a fault that
    // is reported by level number.
    EXPECT_EQ(r.err.find("map/d.gmap"), std::string::npos) << r.err;

    // Without a table or a ranking file the game has no chapters: a fault.
    testsupport::TempDir empty;
    // Creates the map folder, without which the program would refuse the folder as a content root
    // with status 2 and never reach the checks wanted here.
    write(empty, "map/.keep", "");
    r = check("--res-dir " + empty.path());
    EXPECT_NE(r.err.find("levels: does not exist"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("gadata/config/rank.con: does not read"), std::string::npos) << r.err;
}

// Fills one folder with many small broken files and runs the program once, so the faults must
// neither hide each other nor stop the run. A new fault needs its file written before the call and
// its line added to the list.
TEST(ContentCheck, EachFaultIsOneLineNamingTheFile) {
    testsupport::TempDir dir;
    // Nearly every key is wrong in its own way: a level name that is no chapter and number, a next
    // level that does not exist, a boss type out of range, a map size without a width. Layers,
    // sections and conditions are counted from 1 in the messages, so the text in "posY" belongs to
    // layer 1, section 2. The second layer is an empty dict and therefore lacks its sections. The
    // three result conditions fail by type, by operator and by an empty list; the first also holds
    // a key that is no known condition.
    write(dir, "map/broken.gmap", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>levelName</key><string>one</string>
  <key>NextLevelPath</key><string>map/nope.gmap</string>
  <key>boss</key><dict><key>bossType</key><integer>7</integer></dict>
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
    // One node per rule. Keywords are case-sensitive, so 'Pedal' is unknown while 'pedal' is a
    // block. 'half' has a right edge but no left one. 'ball' and 'still' have plain nodes where an
    // armature is needed. 'stuck' has speed 0. 'wide' starts at x 600 and its end point adds 200,
    // so its path reaches 800 in a section 648 wide. 'ghost' is shown for 0 seconds. 'dropper' is
    // complete in itself but needs a rock layout that this folder does not have.
    write(dir, "mapSection/bad.csb", layout(R"(
        {"kind": "Node", "name": "odd", "children": [{"kind": "Node", "name": "root", "custom": "Pedal"}]},
        {"kind": "Node", "name": "half", "children": [{"kind": "Node", "name": "root", "custom": "pedal"},
            {"kind": "Node", "name": "Size_phy", "size": [180, 34]}, {"kind": "Node", "name": "rightEdge", "size": [10, 30]}]},
        {"kind": "Node", "name": "ball", "children": [{"kind": "Node", "name": "root", "custom": "thornBall"}]},
        {"kind": "Node", "name": "still", "children": [{"kind": "Node", "name": "root", "custom": "flipPedal"}]},
        {"kind": "Node", "name": "stuck", "custom": "p-moveableMoveSpeed:0", "children": [
            {"kind": "Node", "name": "root", "custom": "moveable"}, {"kind": "Node", "name": "beginPoint"},
            {"kind": "Node", "name": "endPoint", "pos": [100, 0]}, {"kind": "Node", "name": "moveNode"}]},
        {"kind": "Node", "name": "wide", "pos": [600, 500], "custom": "p-moveableMoveSpeed:50", "children": [
            {"kind": "Node", "name": "root", "custom": "moveable"}, {"kind": "Node", "name": "beginPoint"},
            {"kind": "Node", "name": "endPoint", "pos": [200, 0]}, {"kind": "Node", "name": "moveNode"}]},
        {"kind": "Node", "name": "ghost", "custom": "p-flickerShowTime:0,flickerHideTime:1", "children": [
            {"kind": "Node", "name": "root", "custom": "flicker"}, {"kind": "Node", "name": "flickerNode"}]},
        {"kind": "Node", "name": "dropper", "children": [
            {"kind": "Node", "name": "root", "custom": "aeroliteSpawn"}, {"kind": "Node", "name": "spwanArea", "size": [100, 100]}]},
        {"kind": "Node", "name": "loose", "children": [
            {"kind": "Armature", "name": "root", "file": "arm/board.ExportJson", "custom": "shakeBoard"}]})"));
    // A readable armature whose single bone is 'plank', so 'loose' gets as far as the search for
    // its bone 't9_3' and fails there.
    write(dir, "arm/board.ExportJson", R"({"format": "hopla-armature", "version": 1,
        "armatures": [{"name": "board", "bones": [{"name": "plank"}]}]})");
    // Item boxes: entries that do not read, a kind no box gives, a box with nothing to give.
    write(dir, "arm/box.ExportJson", R"({"format": "hopla-armature", "version": 1,
        "armatures": [{"name": "box", "bones": [{"name": "lid", "displays": [{"image": "arm/lid.png"}]}]}]})");
    // Puts an existing picture where the box armature expects its lid; which picture it is does
    // not matter to the test.
    std::filesystem::copy_file(std::string(HOPLA_RES_DIR) + "/demo/coin.png", dir.file("arm/lid.png"));
    // The spawn text is a list in braces split at '#'. In {1-5#16#32-x} the first entry reads,
    // while "16" has no second part and "32-x" has no number there, which makes the 2 unreadable
    // entries of the message. {2-5} reads but names kind 2, and {} holds no entry at all.
    write(dir, "mapSection/boxes.csb", layout(R"(
        {"kind": "Node", "name": "unread", "custom": "p-CBIITEMSPAM:{1-5#16#32-x}", "children": [
            {"kind": "Armature", "name": "root", "file": "arm/box.ExportJson", "custom": "blockItem"}]},
        {"kind": "Node", "name": "nokind", "custom": "p-CBIITEMSPAM:{2-5}", "children": [
            {"kind": "Armature", "name": "root", "file": "arm/box.ExportJson", "custom": "blockItem"}]},
        {"kind": "Node", "name": "empty", "custom": "p-CBIITEMSPAM:{}", "children": [
            {"kind": "Armature", "name": "root", "file": "arm/box.ExportJson", "custom": "blockItem"}]})"));
    // Monsters: a walker needs a plain pedal under its feet, a cabrite its perception box, a
    // glow-worm waypoints numbered 1 to N over the section; a boss is never placed in a section,
    // nor a monster in a group.
    const std::string pedal = R"({"kind": "Node", "name": "ledge", "pos": [100, 200], "children": [
        {"kind": "Node", "name": "root", "custom": "pedal"},
        {"kind": "Node", "name": "Size_phy", "size": [180, 34], "anchor": [0.5, 0.5]},
        {"kind": "Node", "name": "leftEdge", "size": [10, 40], "anchor": [0.5, 0.5], "pos": [-95, 20]},
        {"kind": "Node", "name": "rightEdge", "size": [10, 40], "anchor": [0.5, 0.5], "pos": [95, 20]}]})";
    // Makes a monster node with its keyword on the 'root' child. pos is the inside of a JSON
    // array, "x, y". more is placed directly after the root child, so it must be empty or begin
    // with a comma.
    auto monster = [](const char* name, const char* keyword, const char* pos, const std::string& more = "") {
        return std::string(R"({"kind": "Node", "name": ")") + name + R"(", "pos": [)" + pos +
               R"(], "children": [{"kind": "Node", "name": "root", "custom": ")" + keyword + "\"}" + more +
               "]}";
    };
    // Begins with a comma for that reason, which also lets several waypoints be joined with a
    // plain +.
    auto waypoint = [](const char* name, const char* pos) {
        return std::string(R"(, {"kind": "Node", "name": ")") + name + R"(", "pos": [)" + pos + "]}";
    };
    // The ledge is centred at (100, 200), 180 wide and 34 high, so it spans x 10 to 190 with its
    // top at 217. 'good' at (120, 230) stands just over it. 'lost' at x 400 has nothing below.
    // 'high' is over the ledge but 183 px above its top, beyond the 120 allowed. 'blind' is well
    // placed and lacks only its perception box. 'gappy' has two waypoints numbered 1 and 3 where 1
    // and 2 are required. 'far' adds 400 to x 300 and lands at 700, outside the 648.
    write(
        dir, "mapSection/monsters.csb",
        layout(
            pedal + ", " + monster("good", "monsterMove", "120, 230") + ", " +
            monster("lost", "monsterMove", "400, 600") + ", " +
            monster("high", "monsterMechanicalFly", "100, 400") + ", " +
            monster("blind", "monsterMechanicalCabrite", "100, 220") + ", " +
            monster("gappy", "monsterGlowworm", "300, 700",
                    waypoint("movePos_1", "10, 0") + waypoint("movePos_3", "0, 10")) +
            ", " + monster("far", "monsterGlowworm", "300, 800", waypoint("movePos_1", "400, 0")) + ", " +
            monster("boss", "monsterBoss", "300, 900") + ", " +
            R"({"kind": "Node", "name": "crowd", "children": [{"kind": "Node", "name": "root", "custom": "blockContainer"}, )" +
            monster("inside", "monsterBomb", "0, 0") + "]}"));
    // The layout itself is sound; only the picture it names is absent, so the fault is reported
    // under the layout's name.
    write(dir, "mapSection/bad_art.csb",
          layout(R"({"kind": "Sprite", "name": "img", "image": "mapSection/none.png"})"));
    // The scenery a layer names: one wall without the other, a wall without its decoration, a
    // missing wall, a cloud element without its armature.
    write(dir, "map/walls.gmap", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>levelName</key><string>1-1</string>
  <key>boss</key><dict><key>bossType</key><integer>2</integer></dict>
  <key>mapSize</key><dict><key>mWidth</key><real>648</real><key>mHeight</key><real>2000</real></dict>
  <key>mapData</key><array>
    <dict><key>leftBgPath</key><string>mapSection/wall/w_L.csb</string><key>sectionArr</key><array/></dict>
    <dict><key>leftBgPath</key><string>mapSection/wall/w_L.csb</string>
      <key>rightBgPath</key><string>mapSection/wall/none_R.csb</string>
      <key>cloudArmPath</key><string>mapSection/cloud/c.csb</string><key>sectionArr</key><array/></dict>
  </array>
</dict></plist>
)");
    // Has every node the test gives a wall except 'ArmatureL', so the file loads and fails on that
    // one lookup. Both layers of walls.gmap use it as their left wall.
    write(dir, "mapSection/wall/w_L.csb",
          layout(R"({"kind": "ImageView", "name": "mid"}, {"kind": "Node", "name": "top"},
        {"kind": "Node", "name": "bottom"}, {"kind": "Node", "name": "ArmatureBack"})"));
    // Loads as a layout but holds only a node 'cloud', so the lookup of 'cloudArm' fails.
    write(dir, "mapSection/cloud/c.csb", layout(R"({"kind": "Node", "name": "cloud"})"));
    // Not valid JSON: loading has to fail with a message and must not end the run.
    write(dir, "mapSection/damaged.csb", "{not json");
    // A valid layout whose root has no size, hence no height to stack by. It is the last of the
    // six sections counted below, after bad, boxes, monsters, bad_art and damaged. The files in
    // the wall and cloud folders are not counted, nor is missing.csb, which only a level names.
    write(dir, "mapSection/flat.csb",
          R"({"format": "hopla-layout", "version": 1, "root": {"kind": "Node"}})");

    auto r = check("--res-dir " + dir.path());
    EXPECT_EQ(r.status, 1);
    // Some lines follow from what the folder lacks and not from a broken file: 'good' is placed
    // correctly, yet it cannot be built without its skeleton, and boss type 2 is valid but leads
    // to a skeleton that is not there. A nested node is named by its path, as in 'crowd' >
    // 'inside'.
    const char* expected[] = {
        "map/broken.gmap: \"levelName\" must be chapter-level, like \"1-1\" (is \"one\")",
        "map/broken.gmap: \"mapSize\" needs a positive \"mWidth\"",
        "map/broken.gmap: the next level 'map/nope.gmap' does not exist",
        "map/broken.gmap: the boss: \"bossType\" must be 1, 2 or 3",
        "map/walls.gmap: the boss: \"initPos\" is missing or not a dict",
        "monster/boss_2.json: does not load as a skeleton",
        "map/broken.gmap: the background layout 'mapBg.csb' does not exist",
        "map/broken.gmap: layer 1, section 1: 'mapSection/missing.csb' does not exist",
        "map/broken.gmap: layer 1, section 2: \"posY\" is not a number",
        "map/broken.gmap: layer 1: \"layerNo\" is 7, not its place 1",
        "map/broken.gmap: layer 2 has no \"sectionArr\" array",
        "map/broken.gmap: result condition 1: \"type\" must be \"win\" or \"lost\"",
        "map/broken.gmap: result condition 1: a condition names none of",
        "map/broken.gmap: result condition 2: \"op\" 9 never holds",
        "map/broken.gmap: result condition 3: \"conditions\" is an empty list",
        "mapSection/bad.csb: 'odd': unknown block or monster keyword 'Pedal'",
        "mapSection/bad.csb: 'half': a 'pedal' block needs a child 'leftEdge'",
        "mapSection/bad.csb: 'ball': a 'thornBall' block needs an armature as its 'root'",
        "mapSection/bad.csb: 'still': a 'flipPedal' block needs an armature as its 'root'",
        "mapSection/bad.csb: 'stuck': a carrier that never moves (\"moveableMoveSpeed\" is not above 0)",
        "mapSection/bad.csb: 'wide': the carrier's path leaves the section (x 800)",
        "mapSection/bad.csb: 'ghost': a blinker that is never shown (\"flickerShowTime\" is 0)",
        "mapSection/bad.csb: the falling rock 'QT/Aerolite.csb' does not exist",
        "mapSection/bad.csb: 'loose': a 'shakeBoard' block needs a bone 't9_3' in its armature",
        "mapSection/bad_art.csb: names 'mapSection/none.png', which does not exist",
        "mapSection/boxes.csb: 'unread': the item box cannot read 2 of its spawn entries ('{1-5#16#32-x}')",
        "mapSection/boxes.csb: 'nokind': the item box lists item kind 2, which no box can give",
        "mapSection/boxes.csb: 'empty': the item box has nothing to give",
        "mapSection/damaged.csb: 'mapSection/damaged.csb' does not load as a layout",
        "mapSection/flat.csb: the layout's root has no height",
        "mapSection/monsters.csb: 'lost': a 'monsterMove' needs a plain pedal under its feet (at most 120 px "
        "below) to patrol",
        "mapSection/monsters.csb: 'high': a 'monsterMechanicalFly' needs a plain pedal under its feet",
        "mapSection/monsters.csb: 'blind': a 'monsterMechanicalCabrite' monster needs a child "
        "'pnl_perception'",
        "mapSection/monsters.csb: 'gappy': its waypoints must be numbered movePos_1 to movePos_2 without "
        "gaps or repeats",
        "mapSection/monsters.csb: 'far': its waypoint 'movePos_1' lies outside the section's width",
        "mapSection/monsters.csb: 'boss': a 'monsterBoss' is never made from a layout",
        "mapSection/monsters.csb: 'crowd' > 'inside': a monster inside a block group is never made",
        // This folder has no monster skeletons.
        "mapSection/monsters.csb: 'good': the 'monsterMove' monster cannot be built",
        "monster/enemy_1.json: does not load as a skeleton",
        "map/walls.gmap: layer 1 names only one side wall (the walls are built with both)",
        "mapSection/wall/w_L.csb: has no node 'ArmatureL'",
        "map/walls.gmap: layer 2, right wall: 'mapSection/wall/none_R.csb' does not exist",
        "map/walls.gmap: the chapter's wall sheet 'mapSection/res/mapImg1.plist' does not exist",
        "mapSection/cloud/c.csb: has no node 'cloudArm'",
    };
    for (const char* line : expected)
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n--- got:\n" << r.err;
    // The scenery layouts are not sections.
    EXPECT_NE(
        r.out.find("checked 2 levels, 6 sections and " + std::to_string(std::size(kGameSounds)) + " sounds"),
        std::string::npos)
        << r.out;
    // 'good' is reported for its missing skeleton only. A complaint about its footing would mean
    // that the ledge 13 px below it was not recognised.
    EXPECT_EQ(r.err.find("'good': a 'monsterMove' needs"), std::string::npos) << r.err;
}

// Status 2 is kept for a command that cannot start: a bad option, a folder that is no content
// root, or a level argument that is no file. Faults in the content itself give 1.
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
    // The last case passes "map", which exists in the content folder but is a directory, and it is
    // turned down in the same words as a missing file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = check(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The first newline must also be the last character, so there is exactly one finished
        // line. With empty output both sides would be npos and agree; the search for c.says above
        // is what demands some text.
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
    // The whole output is compared, so the summary must not depend on how the root was written on
    // the command line.
    EXPECT_EQ(relative.out, absolute.out);
    EXPECT_NE(relative.out.find(": ok"), std::string::npos) << relative.out;
}

TEST(ContentCheck, EverySoundTheGamePlaysMustBeThere) {
    // A content folder with the shipped sounds, but one missing, one that is no Ogg Vorbis file
    // and one moved to the other sound folder (which the game searches too).
    testsupport::TempDir dir;
    namespace fs = std::filesystem;
    // An empty map folder is enough for the program to accept this as a content root.
    fs::create_directories(dir.file("map")); // a content root, without levels
    fs::create_directories(dir.file("ogg"));
    fs::create_directories(dir.file("mp3"));
    // Working from the game's own sound table keeps the folder complete when sounds are added;
    // only the three files treated specially are named here.
    for (const GameSound& s : kGameSounds) {
        const std::string name(s.file);
        // Never copied, so it is the missing sound.
        if (name == "popup.ogg") continue;
        // boss.ogg goes to the mp3 folder under its own name. The table lists plain file names, so
        // the program has to try both folders to find it.
        fs::copy_file(fs::path(HOPLA_RES_DIR) / "ogg" / name,
                      dir.file((name == "boss.ogg" ? "mp3/" : "ogg/") + name));
    }
    // Overwrites the good copy made in the loop. An Ogg stream begins with "OggS", which this text
    // does not.
    testsupport::writeFile(dir.file("ogg/jump_1.ogg"), "RIFF and not much else, but long enough to read");
    auto r = check("--res-dir '" + dir.path() + "'");
    EXPECT_EQ(r.status, 1);
    int soundLines = 0;
    // Other faults are printed too, since the folder has no level table or dialogs, so counting
    // all lines would not do. The first search finds the first sound path; the later ones ask for
    // a newline in front and so count one hit per line.
    for (std::size_t at = r.err.find("ogg/"); at != std::string::npos; at = r.err.find("\nogg/", at + 1))
        ++soundLines;
    // The two are popup.ogg and jump_1.ogg. A third, for ogg/boss.ogg, would mean that the mp3
    // folder was not searched.
    EXPECT_EQ(soundLines, 2) << r.err;
    EXPECT_NE(r.err.find("ogg/popup.ogg: missing"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ogg/jump_1.ogg: not an Ogg Vorbis file"), std::string::npos) << r.err;
}

namespace {

/** A level of shipped sections: the first stacked on the floor, the second offset by gap px. */
std::string stackedLevel(int gap, int goal) {
    // Both entries name the same shipped section, so a ledge name alone does not tell the copies
    // apart; the world y in the messages does. goal becomes the height of the single win
    // condition.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>levelName</key><string>1-1</string>
  <key>mapSize</key><dict><key>mWidth</key><real>648</real><key>mHeight</key><real>4000</real></dict>
  <key>mapData</key><array><dict><key>sectionArr</key><array>
    <dict><key>sectionPath</key><string>mapSection/sec_1_start.csb</string></dict>
    <dict><key>sectionPath</key><string>mapSection/sec_1_start.csb</string><key>posY</key><real>)" +
           std::to_string(gap) + R"(</real></dict>
  </array></dict></array>
  <key>resultConditions</key><array>
    <dict><key>type</key><string>win</string><key>conditions</key><dict><key>height</key><integer>)" +
           std::to_string(goal) + R"(</integer></dict></dict>
  </array>
</dict></plist>
)";
}

} // namespace

TEST(ContentCheck, TheFirstLedgeTooHighToReachIsNamedByFileAndPosition) {
    testsupport::TempDir dir;
    // The shipped section's ledges stand 200 px apart up to y 1017; a second copy of it placed
    // 700 px above the first leaves its lowest ledge 980 px above the highest one below.
    const struct {
        // The step between the two copies grows with the gap. At 700 it runs from world y 1017 to
        // 1997, which is 980 px; without a gap it is 280 and with 100 it is 380, and both of these
        // can be climbed. The goal is raised along with the gap so that it stays above the second
        // copy.
        int gap, goal;
        const char* says; // "" for a level that climbs
    } cases[] = {
        {0, 2100, ""},
        {100, 2200, ""},
        {700, 2900,
         "the ledge 'pedal_1' of mapSection/sec_1_start.csb at (324, 200) (world y 1997) cannot be reached "
         "from below; the highest ledge reached is 'pedal_5' of mapSection/sec_1_start.csb (world y 1017)"},
        // The goal above the last ledge: the top ledge at 2177 climbs to about 2620.
        {0, 2700, "the goal height 2700 cannot be reached: the highest ledge reached is 'pedal_5'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        write(dir, "level.gmap", stackedLevel(c.gap, c.goal));
        // The shipped content supplies the sections while the level comes from the temporary
        // folder. Naming one file limits the run to that level, which is why a climbable one can
        // end with status 0.
        auto r = check(std::string("--res-dir ") + HOPLA_SOURCE_DIR + "/res " + dir.file("level.gmap"));
        // An empty string starts with its terminator, so this is the test for "no fault expected".
        if (!*c.says) {
            EXPECT_EQ(r.status, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 1);
        // At gap 700 the goal of 2900 and the ledges above the break are out of reach as well, yet
        // only the first ledge that stops the climb is reported.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(dir.file("level.gmap") + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(ContentCheck, EveryBuiltDialogsLayoutHasTheNodesItsClassLooksUp) {
    testsupport::TempDir dir;
    // Makes the folder count as a content root; the test needs no level.
    write(dir, "map/.keep", "");
    // The pause without its resume button, the lose dialog damaged, the win dialog missing.
    write(dir, "ui/uipauseDialog.csb", layout(R"(
        {"kind": "Panel", "name": "Panel_root", "size": [648, 1080], "children": [
          {"kind": "Button", "name": "Button_restart"}, {"kind": "Button", "name": "Button_exitgame"},
          {"kind": "Node", "name": "smoke_1_9"}, {"kind": "Node", "name": "smoke_2_10"}]})"));
    // A damaged layout must give a load error of its own, not a list of nodes that could not be
    // found in it.
    write(dir, "ui/uiLostDialog.csb", "{not json");
    auto r = check("--res-dir " + dir.path());
    EXPECT_EQ(r.status, 1);
    // Two of the texts end with a newline, so nothing may follow them on their line. The one for
    // the damaged file leaves its end open, as a reason may come after it. The win dialog's file
    // is never written.
    const char* expected[] = {
        "ui/uipauseDialog.csb: has no node 'Button_resume' (CUIPauseDialog looks it up)\n",
        "ui/uiLostDialog.csb: 'ui/uiLostDialog.csb' does not load as a layout",
        "ui/uiWinDialog.csb: missing (the layout of CUIWinDialog)\n",
    };
    for (const char* line : expected)
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n--- got:\n" << r.err;
    // The button that is present must not be reported: the lookup names only what is absent, not
    // every node the class uses.
    EXPECT_EQ(r.err.find("uipauseDialog.csb: has no node 'Button_restart'"), std::string::npos) << r.err;
}
