/*
 * Holds a small skeleton and its atlas as text and writes them, with a generated picture, into a
 * temporary folder for tests to load. The constructor paints the page, then saves the atlas and
 * the JSON beside it; writeJson() can later replace the skeleton under the same path. The three
 * parts are tied by names and positions: attachments name atlas regions, and the regions must lie
 * where the painted squares are.
 */
#include "engine/anim/SkeletonTestFiles.h"

#include "engine/render/Image.h"

#include <cstdint>
#include <vector>

namespace skeltest {

// The default skin has no entry for the hat slot, so a hat exists only under skin_red or
// skin_blue. The event "shoot" carries int 3, while its key in "loop1" gives 7, so a test can tell
// the two sources apart. A mix is given only from posB to posA, not the other way. The phyBoun box
// runs from -10 to 10 on both axes, the same 20 x 20 size as the body's picture.
const char* const kSkeletonJson = R"({
  "skeleton": {"version": 1},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 10},
    {"name": "arm", "parent": "body", "x": 10}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "box"},
    {"name": "hat", "bone": "body", "attachment": "hat"},
    {"name": "arm", "bone": "arm", "attachment": "hand", "color": "ffffff80"},
    {"name": "phyBoun", "bone": "body", "attachment": "phyBoun"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"box": {"path": "white", "width": 20, "height": 20}},
      "arm": {"hand": {"path": "green", "width": 4, "height": 4}},
      "phyBoun": {"phyBoun": {"type": "boundingbox", "vertices": [-10, -10, -10, 10, 10, 10, 10, -10]}}
    }},
    {"name": "skin_red", "attachments": {"hat": {"hat": {"path": "red", "y": 15, "width": 10, "height": 10}}}},
    {"name": "skin_blue", "attachments": {"hat": {"hat": {"path": "blue", "y": 15, "width": 10, "height": 10}}}}
  ],
  "events": {"hit": {}, "shoot": {"int": 3, "string": "bullet"}},
  "mixes": [{"from": "posB", "to": "posA", "duration": 0.25}],
  "animations": {
    "once1": {"duration": 1, "events": [{"time": 0.5, "name": "hit"}]},
    "once2": {"duration": 0.5},
    "loop1": {"duration": 0.5, "events": [{"time": 0, "name": "shoot", "int": 7}]},
    "rise": {"bones": {"body": {"translate": [{"time": 0}, {"time": 1, "y": 100}]}}},
    "posA": {"duration": 1, "bones": {"body": {"translate": [{"time": 0, "x": 0}]}}},
    "posB": {"duration": 1, "bones": {"body": {"translate": [{"time": 0, "x": 100}]}}},
    "spin": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "grow": {"bones": {"body": {"scale": [{"time": 0}, {"time": 1, "x": 3, "y": 2}]}}},
    "fade": {"slots": {"body": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ff000000"}]}}},
    "nohat": {"duration": 0.5, "slots": {"hat": {"attachment": [{"time": 0, "name": null}]}}},
    "step": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "curve": "stepped"}, {"time": 1, "x": 50}]}}},
    "ease": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "curve": [0.5, 0, 1, 0.5]}, {"time": 1, "x": 100}]}}}
  }
})";

// The regions sit side by side in steps of 4 pixels, in the order of the colour table in the
// constructor. Change the two together.
const char* const kAtlasText = "# test parts\n"
                               "page parts.png nearest\n"
                               "region white 0 0 4 4\n"
                               "region red 4 0 4 4\n"
                               "region blue 8 0 4 4\n"
                               "region green 12 0 4 4\n";

SkeletonFiles::SkeletonFiles(const std::string& json, const std::string& atlas) {
    // RGBA rows in page order: white, red, blue, green.
    const uint8_t colours[4][4] = {
        {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}};
    std::vector<uint8_t> px(16 * 4 * 4);
    // Every pixel takes the colour of its 4-pixel column. For x = 5, y = 1 the offset is (16 + 5)
    // * 4 = 84 and 5 / 4 = 1 picks red.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 4; ++c)
                px[static_cast<std::size_t>((y * 16 + x) * 4 + c)] = colours[x / 4][c];
    vexa::Image(16, 4, std::move(px)).saveToPNG(dir.file("parts.png"));
    // The parameter atlas hides the method of that name, so this-> is needed to get the path
    // instead of the text.
    testsupport::writeFile(this->atlas(), atlas);
    writeJson(json);
}

void SkeletonFiles::writeJson(const std::string& text) const {
    testsupport::writeFile(json(), text);
}

} // namespace skeltest
