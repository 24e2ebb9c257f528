// hopla-contentcheck on a broken endless map: its stage table (a stage number without entries,
// a chapter missing at a stage number, bad entries and candidates), its scenery and its award
// maps, each fault one line naming the file.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

void write(const testsupport::TempDir& dir, const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(rel)).parent_path());
    testsupport::writeFile(dir.file(rel), text);
}

std::string key(const std::string& k, const std::string& value) {
    return "<key>" + k + "</key>" + value;
}
std::string str(const std::string& s) {
    return "<string>" + s + "</string>";
}
std::string num(int n) {
    return "<integer>" + std::to_string(n) + "</integer>";
}
std::string dict(const std::string& body) {
    return "<dict>" + body + "</dict>";
}
std::string entry(int chapter, const std::string& candidates, const std::string& more = "") {
    return dict(key("levelNo", num(chapter)) + key("ranNum", num(2)) +
                key("pathArr", "<array>" + candidates + "</array>") + more);
}
std::string door(int require, int to) {
    return dict(key("type", str("convertLayer")) + key("requireLayerNo", num(require)) +
                key("toLayer", num(to)) + key("cBlockMapPath", str("mapSection/e.csb")) +
                key("jBlockMapPath", str("mapSection/none.csb")));
}

} // namespace

TEST(ContentCheckEndless, EachFaultOfTheStageTableIsOneLine) {
    testsupport::TempDir dir;
    write(
        dir, "mapSection/e.csb",
        R"({"format": "hopla-layout", "version": 1, "root": {"kind": "Node", "name": "e", "size": [648, 900]}})");
    // Stage 1 holds the faulty entries; stage 5 has none; chapter 2 plays only at stage 1.
    std::string table =
        key("1", "<array>" +
                     entry(1, str("mapSection/e.csb") + door(1, 9) + dict(key("type", str("other"))) +
                                  dict(key("type", str("awardStage")) +
                                       key("mapPath", str("map/endless/empty.gmap")))) +
                     entry(2, door(7, 2), key("type", str("weird")) + key("limitTime", "<real>-3</real>")) +
                     entry(0, str("mapSection/e.csb"), key("type", str("boss"))) + "</array>");
    for (int n = 2; n <= 12; ++n)
        if (n != 5)
            table += key(std::to_string(n), "<array>" + entry(1, str("mapSection/e.csb")) + "</array>");
    const std::string layer = dict(key("sectionArr", "<array/>"));
    write(dir, "map/level_0-0.gmap",
          R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)" +
              dict(key("type", num(2)) + key("levelName", str("0-1")) +
                   key("mapSize",
                       dict(key("mWidth", "<real>648</real>") + key("mHeight", "<real>2000</real>"))) +
                   key("mapData", "<array>" + layer + layer + "</array>") +
                   key("randSectionPathInfo", dict(table)) +
                   key("bgInfo", dict(key("1", dict(key("bgNodePath", str("mapSection/e.csb"))))))) +
              "</plist>\n");
    write(dir, "map/endless/empty.gmap",
          R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)" +
              dict(key("mapData", "<array/>")) + "</plist>\n");

    auto r = testsupport::runCommand(std::string(HOPLA_CONTENTCHECK_EXE) + " --res-dir " + dir.path());
    EXPECT_EQ(r.status, 1);
    const std::string m = "map/level_0-0.gmap: ";
    const std::string expected[] = {
        m + "an endless map's \"levelName\" must be \"0-0\"",
        m + "the endless ground picture 'mapSection/res/img/0/ground.png' does not exist",
        m + "stage 5 has no entry in \"randSectionPathInfo\"",
        m + "stage 1, entry 1, candidate 2: \"toLayer\" names no layer of the map",
        m + "stage 1, entry 1, candidate 2 (\"jBlockMapPath\"): the section 'mapSection/none.csb' does not "
            "exist",
        m + "stage 1, entry 1, candidate 3: a candidate of \"type\" \"other\" adds nothing",
        "map/endless/empty.gmap: an award map needs a first layer with a \"sectionArr\"",
        m + "stage 1, entry 2: \"type\" must be \"base\", \"award\" or \"boss\"",
        m + "stage 1, entry 2: \"limitTime\" must be a positive number of seconds",
        m + "stage 1, entry 2, candidate 1: \"requireLayerNo\" names no layer of the map",
        m + "stage 1, entry 2: every candidate requires a layer",
        m + "stage 1, entry 3: \"levelNo\" must be a chapter number from 1",
        m + "stage 1, entry 3: a boss stage needs a \"boss\" dict with a \"bossType\"",
        m + "stage 2 has no entry of chapter 2",
        m + "\"bgInfo\" of chapter 2 is missing",
    };
    for (const std::string& line : expected)
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n--- got:\n" << r.err;
    // The chapter every stage has is complete; the award map is checked with its endless map,
    // not as a story level of its own.
    EXPECT_EQ(r.err.find("of chapter 1 "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("map/endless/empty.gmap: \"levelName\""), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("stage 1, entry 1: every candidate"), std::string::npos) << r.err;
}

namespace {

/** A section of the shipped plain pedals at the heights given (x alternating 220 / 420). */
std::string pedalSection(const std::string& name, std::initializer_list<int> heights) {
    std::string children;
    int i = 0;
    for (int y : heights) {
        if (i) children += ",";
        ++i;
        children += R"({"kind": "Import", "name": "pedal_)" + std::to_string(i) +
                    R"(", "file": "mapSection/block/pedal_plain.csb", "pos": [)" + (i % 2 ? "220" : "420") +
                    ", " + std::to_string(y) + "]}";
    }
    return R"({"format": "hopla-layout", "version": 1, "root": {"kind": "Node", "name": ")" + name +
           R"(", "size": [648, 1080], "children": [)" + children + "]}}";
}

/** An endless map whose every stage is one base entry of chapter 1 drawing from candidates, with
 *  the shipped chapter 1 scenery. */
std::string endlessMap(const std::string& candidates) {
    std::string table;
    for (int n = 1; n <= 12; ++n)
        table += key(std::to_string(n), "<array>" + entry(1, candidates) + "</array>");
    const std::string layer = dict("");
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)" +
           dict(key("type", num(2)) + key("levelName", str("0-0")) +
                key("mapSize",
                    dict(key("mWidth", "<real>648</real>") + key("mHeight", "<real>100000</real>"))) +
                key("mapData", "<array>" + layer + layer + "</array>") +
                key("randSectionPathInfo", dict(table)) +
                key("bgInfo",
                    dict(key("1", dict(key("bgNodePath", str("mapBg.csb")) +
                                       key("leftBgPath", str("mapSection/wall/wall_1_L.csb")) +
                                       key("rightBgPath", str("mapSection/wall/wall_1_R.csb")) +
                                       key("cloudArmPath", str("mapSection/cloud/cloud_1.csb"))))))) +
           "</plist>\n";
}

/** A door candidate from layer 1 to layer to: a shipped door section and the section beyond. */
std::string doorTo(int to, const std::string& door, const std::string& beyond) {
    return dict(key("type", str("convertLayer")) + key("requireLayerNo", num(1)) + key("toLayer", num(to)) +
                key("cBlockMapPath", str("mapSection/endless/" + door + ".csb")) +
                key("jBlockMapPath", str("mapSection/endless/" + beyond + ".csb")));
}

} // namespace

TEST(ContentCheckEndless, EverySectionAndEveryPairTheDrawingMayStackClimbs) {
    testsupport::TempDir dir;
    // Ledges 215 px apart from 90 above the foot to 130 below the top climb alone and stacked.
    write(dir, "even.csb", pedalSection("even", {90, 305, 520, 735, 950}));
    // A gap of 500 px inside the section.
    write(dir, "gap.csb", pedalSection("gap", {90, 590, 805, 950}));
    // On a floor its lowest ledge is 400 px up; above a section ending 130 px below its top it is
    // 530 px up.
    write(dir, "late.csb", pedalSection("late", {400, 615, 830, 950}));
    // Its highest ledge 480 px below its top: the stage may end with it, out of reach.
    write(dir, "low.csb", pedalSection("low", {90, 305, 520, 600}));
    const std::string even = str(dir.file("even.csb")), gap = str(dir.file("gap.csb")),
                      late = str(dir.file("late.csb")), low = str(dir.file("low.csb"));
    const struct {
        std::string candidates;
        std::string says; // "" for a map that climbs
    } cases[] = {
        {even + str("mapSection/endless/e1_01.csb"), ""},
        {even + gap, "the ledge 'pedal_2' of " + dir.file("gap.csb") + " at (420, 590)"},
        {even + late, dir.file("late.csb") + ", above " + dir.file("even.csb") +
                          ": layer 1: the ledge 'pedal_1' of " + dir.file("late.csb") + " at (220, 400)"},
        {even + low, dir.file("low.csb") + ", on a floor: the top of the stack at 1075 cannot be reached"},
        // Through a door onto layer 2 and on above it; a door section whose door leads back
        // (onto no layer) strands the climber below the rest of the stage.
        {even + doorTo(2, "e1_d1", "e1_01"), ""},
        {even + doorTo(2, "e1_d2", "e1_01"),
         dir.file("even.csb") +
             ", above mapSection/endless/e1_d2.csb (the door to layer 2, beyond it "
             "mapSection/endless/e1_01.csb): layer 2: the ledge 'pedal_1' of " +
             dir.file("even.csb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidates);
        write(dir, "level_0-0.gmap", endlessMap(c.candidates));
        auto r = testsupport::runCommand(std::string(HOPLA_CONTENTCHECK_EXE) + " --res-dir " +
                                         HOPLA_SOURCE_DIR + "/res " + dir.file("level_0-0.gmap"));
        if (c.says.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 1);
        // The ledge is one fault, however many stages and pairs show it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(dir.file("level_0-0.gmap") + ": stage 1, entry 1: "), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}
