// hopla-contentcheck on a broken endless map: its stage table (a stage number without entries,
// a chapter missing at a stage number, bad entries and candidates), its scenery and its award
// maps, each fault one line naming the file.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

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
