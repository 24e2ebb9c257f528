// The sprite-sheet packer: placement, trimming, edge extrusion, the property list it writes and
// its determinism, through the library and through the hopla-imgpack command.
#include "tools/imgpack/Image.h"
#include "tools/imgpack/MaxRectsPacker.h"
#include "tools/imgpack/SheetPacker.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using imgpack::Image;
using imgpack::PixelRect;
using testsupport::runCommand;

namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: x 0 with width
// 10 and x 10 with width 5 give 10 < 10, which is false. Frames packed edge to edge therefore
// pass.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// An image of w x h whose pixels inside `opaque` are visible and all different; the rest is clear.
Image testImage(int w, int h, PixelRect opaque, int tint) {
    // Only the pixels inside `opaque` are written below, so the clear remainder is whatever the
    // constructor leaves, which has to be alpha 0. The loops do not clamp: `opaque` must lie
    // within w x h.
    Image img(w, h);
    for (int y = opaque.y; y < opaque.y + opaque.h; ++y) {
        for (int x = opaque.x; x < opaque.x + opaque.w; ++x) {
            uint8_t* p = img.pixel(x, y);
            // The cast wraps at 256. As 7 is odd, two columns share a red value only when they are
            // a multiple of 256 apart, so a frame copied one pixel off shows up as a mismatch.
            p[0] = static_cast<uint8_t>(x * 7 + tint);
            p[1] = static_cast<uint8_t>(y * 5 + tint * 3);
            p[2] = static_cast<uint8_t>(tint * 11);
            // Alpha runs from 128 to 255 and is never 0, for example x + y = 130 gives 130. That
            // makes `opaque` exactly the rectangle that trimming should keep.
            p[3] = static_cast<uint8_t>(128 + (x + y) % 128);
        }
    }
    return img;
}

// Parses "{a,b}" or "{{a,b},{c,d}}" into its numbers.
std::vector<double> numbers(const std::string& s) {
    std::vector<double> out;
    std::string cur;
    // A closing brace already ends the last number of a braced list; the added comma does the same
    // for text that ends in a digit, which would otherwise lose its last number.
    for (char c : s + ",") {
        if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            cur += c;
        } else if (!cur.empty()) {
            // std::stod throws when the collected run has no digits, as with a lone minus sign, so
            // malformed text does not pass as a number.
            out.push_back(std::stod(cur));
            cur.clear();
        }
    }
    return out;
}

// A plist dict element as key -> value element.
std::map<std::string, const tinyxml2::XMLElement*> dictEntries(const tinyxml2::XMLElement* dict) {
    // Each key element is paired with the element right after it, and stepping by the name "key"
    // skips the values. Of a repeated key the last value wins, and a key with nothing after it
    // maps to null.
    std::map<std::string, const tinyxml2::XMLElement*> out;
    for (const tinyxml2::XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key"))
        out[k->GetText() ? k->GetText() : ""] = k->NextSiblingElement();
    return out;
}

// Wraps one argument in single quotes for the shell, so spaces in temporary paths survive. The
// text itself must not hold a single quote.
std::string quote(const std::string& s) {
    return "'" + s + "'";
}

} // namespace

TEST(MaxRectsPacker, PlacesEveryRectangleInsideTheStripWithoutOverlap) {
    // The width is fixed at 100 and the height is left to grow, which is why every insert in the
    // loop must succeed and the lower bound is read back from usedHeight().
    imgpack::MaxRectsPacker packer(100);
    std::vector<PixelRect> placed;
    uint32_t seed = 12345;
    for (int i = 0; i < 120; ++i) {
        // A fixed seed and unsigned arithmetic, which wraps by definition, give the same
        // rectangles on every run and platform, so a failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        // The sizes come from the higher bits because the low bits of such a generator repeat
        // after short cycles. Widths are 1 to 60 and heights 1 to 40, so each one fits the strip.
        const int w = 1 + static_cast<int>((seed >> 8) % 60), h = 1 + static_cast<int>((seed >> 20) % 40);
        PixelRect r;
        ASSERT_TRUE(packer.insert(w, h, r));
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, 100);
        // Checked straight after the insert, so usedHeight() must already count the rectangle just
        // placed.
        EXPECT_LE(r.y + r.h, packer.usedHeight());
        // Comparing each new rectangle with the earlier ones covers every pair once, 120 * 119 / 2
        // = 7140 of them by the end.
        for (const PixelRect& other : placed)
            EXPECT_FALSE(overlap(r, other)) << i;
        placed.push_back(r);
    }
    PixelRect r;
    EXPECT_FALSE(packer.insert(101, 1, r)) << "wider than the strip";
}

// Loads five frames into a packer and keeps a copy of each source image under its name, so the
// tests can hold the packed sheet against the originals.
class SheetPackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Different sizes and trims, with names out of order.
        add("b/wide.png", testImage(90, 20, {0, 0, 90, 20}, 1));
        // The kept rectangle lies off centre on both axes, so a swapped axis or a wrong sign in
        // the offset cannot go unnoticed.
        add("a/trimmed.png", testImage(40, 30, {6, 3, 20, 10}, 2));
        add("a/odd.png", testImage(11, 9, {1, 2, 4, 4}, 3));
        add("c/tall.png", testImage(16, 70, {2, 0, 12, 70}, 4));
        add("c/square.png", testImage(33, 33, {0, 0, 33, 33}, 5));
    }
    void add(const std::string& name, const Image& img) {
        std::string error;
        // A failed ASSERT returns from this helper only and SetUp goes on. The image is recorded
        // after the packer accepts it, so `sources` lists only accepted frames.
        ASSERT_TRUE(packer.addFrame(name, img, error)) << error;
        sources[name] = img;
    }
    imgpack::SheetPacker packer;
    std::map<std::string, Image> sources;
};

TEST_F(SheetPackerTest, TrimmedFramesKeepTheirPixelsWithoutOverlapInsideTheSheet) {
    imgpack::SheetOptions options;
    options.trim = true;
    // The cell rectangle and the extrusion loop below repeat this 2 as literals: 2 pixels on each
    // side, 4 across. Change them together.
    options.padding = 2;
    std::string error;
    ASSERT_TRUE(packer.pack(options, error)) << error;
    const Image& sheet = packer.sheet();
    ASSERT_EQ(packer.frames().size(), sources.size());
    std::vector<PixelRect> cells;
    // Starts empty, which sorts before any real name, so the first comparison holds. The strict
    // comparison also rules out two frames with one name.
    std::string previous;
    for (const auto& f : packer.frames()) {
        EXPECT_LT(previous, f.name) << "frames are sorted by name";
        previous = f.name;
        const Image& src = sources[f.name];
        EXPECT_EQ(f.sourceColorRect, src.opaqueBounds()) << f.name;
        EXPECT_EQ(f.sourceWidth, src.width());
        EXPECT_EQ(f.sourceHeight, src.height());
        // The frame rectangle covers the kept pixels alone: the padding is not part of it, and
        // width and height are not swapped by a rotation.
        EXPECT_EQ(f.frame.w, f.sourceColorRect.w);
        EXPECT_EQ(f.frame.h, f.sourceColorRect.h);
        // The padding of every frame stays inside the sheet and clear of the others.
        const PixelRect cell{f.frame.x - 2, f.frame.y - 2, f.frame.w + 4, f.frame.h + 4};
        // These bounds also cover the extrusion checks further down, which read up to 2 pixels
        // outside the frame.
        EXPECT_GE(cell.x, 0);
        EXPECT_GE(cell.y, 0);
        EXPECT_LE(cell.x + cell.w, sheet.width());
        EXPECT_LE(cell.y + cell.h, sheet.height());
        for (const PixelRect& other : cells)
            EXPECT_FALSE(overlap(cell, other)) << f.name;
        cells.push_back(cell);
        for (int y = 0; y < f.frame.h; ++y) {
            for (int x = 0; x < f.frame.w; ++x) {
                // Frame coordinates start at the corner of the kept rectangle: pixel (0,0) of
                // a/trimmed.png is (6,3) in its source.
                const uint8_t* s = src.pixel(f.sourceColorRect.x + x, f.sourceColorRect.y + y);
                const uint8_t* d = sheet.pixel(f.frame.x + x, f.frame.y + y);
                ASSERT_EQ(d[3], s[3]) << f.name << " at " << x << "," << y;
                // Where the source is clear only alpha has to match; the colour beneath may
                // differ. ASSERT stops at the first wrong pixel instead of reporting thousands.
                if (s[3] != 0) {
                    ASSERT_EQ(0, std::memcmp(d, s, 4)) << f.name << " at " << x << "," << y;
                }
            }
        }
        // Extrusion: the padding repeats the frame's edge pixels, corners included.
        for (int k = 1; k <= 2; ++k) {
            // The left side is sampled in row 1, away from the corner, so the frame must be at
            // least two pixels high. The smallest one here is 4x4.
            EXPECT_EQ(0, std::memcmp(sheet.pixel(f.frame.x - k, f.frame.y + 1),
                                     sheet.pixel(f.frame.x, f.frame.y + 1), 4));
            // The last column is x + w - 1. For a frame at x 10 with width 4 that is 13, and k = 2
            // reads column 15, the outer edge of the padding.
            EXPECT_EQ(0, std::memcmp(sheet.pixel(f.frame.x + f.frame.w - 1 + k, f.frame.y),
                                     sheet.pixel(f.frame.x + f.frame.w - 1, f.frame.y), 4));
            // Stepping diagonally out of the top left corner reaches pixels that neither a
            // sideways nor an upward copy of the frame alone would fill.
            EXPECT_EQ(0, std::memcmp(sheet.pixel(f.frame.x - k, f.frame.y - k),
                                     sheet.pixel(f.frame.x, f.frame.y), 4));
        }
    }
}

TEST_F(SheetPackerTest, OffsetIsTheCentreShiftOfTheKeptPixelsWithYUp) {
    imgpack::SheetOptions options;
    options.trim = true;
    std::string error;
    ASSERT_TRUE(packer.pack(options, error)) << error;
    struct Case {
        const char* name;
        // Odd sizes put the centre on a half pixel, so the offsets are not whole numbers. Halves
        // are exact in a double, which lets the checks compare without a tolerance.
        double x, y;
    };
    // trimmed: 40x30, kept {{6,3},{20,10}}: centre (16,8) vs (20,15) -> (-4, +7).
    // odd: 11x9, kept {{1,2},{4,4}}: centre (3,4) vs (5.5,4.5) -> (-2.5, +0.5).
    // wide: nothing trimmed -> (0,0).
    const Case cases[] = {{"a/trimmed.png", -4, 7}, {"a/odd.png", -2.5, 0.5}, {"b/wide.png", 0, 0}};
    for (const Case& c : cases) {
        // Without this flag a frame missing from the result would skip both offset checks and the
        // case would pass.
        bool found = false;
        for (const auto& f : packer.frames()) {
            if (f.name != c.name) continue;
            found = true;
            EXPECT_DOUBLE_EQ(f.offsetX, c.x) << c.name;
            EXPECT_DOUBLE_EQ(f.offsetY, c.y) << c.name;
        }
        EXPECT_TRUE(found) << c.name;
    }
}

TEST(SheetPacker, RejectsDuplicateAndEmptyFramesAndKeepsAClearFrameAsOnePixel) {
    imgpack::SheetPacker packer;
    std::string error;
    ASSERT_TRUE(packer.addFrame("x.png", testImage(4, 4, {0, 0, 4, 4}, 1), error));
    // The name alone decides: the second image has the very same pixels and is still refused. The
    // refused calls here must leave the packer usable, as pack() is expected to succeed
    // afterwards.
    EXPECT_FALSE(packer.addFrame("x.png", testImage(4, 4, {0, 0, 4, 4}, 1), error));
    EXPECT_NE(error.find("twice"), std::string::npos) << error;
    EXPECT_FALSE(packer.addFrame("", testImage(4, 4, {0, 0, 4, 4}, 1), error));
    EXPECT_FALSE(packer.addFrame("empty.png", Image(), error));
    // Trimming an image without a visible pixel would leave an empty rectangle. It is kept as 1x1
    // instead, while the source size stays 8x6.
    ASSERT_TRUE(packer.addFrame("clear.png", Image(8, 6), error));
    imgpack::SheetOptions options;
    options.trim = true;
    ASSERT_TRUE(packer.pack(options, error)) << error;
    // Index 0 relies on the sorting by name: clear.png comes before x.png although it was added
    // later.
    const auto& clear = packer.frames()[0];
    EXPECT_EQ(clear.name, "clear.png");
    EXPECT_EQ(clear.frame.w, 1);
    EXPECT_EQ(clear.frame.h, 1);
    EXPECT_EQ(clear.sourceWidth, 8);

    imgpack::SheetPacker tooBig;
    ASSERT_TRUE(tooBig.addFrame("big.png", testImage(300, 10, {0, 0, 300, 10}, 1), error));
    // The frame has no clear margin, so trimming cannot bring its 300 pixels under 256. The limit
    // is an option of pack(), so addFrame() still accepts the image and the error appears only
    // here.
    options.maxSize = 256;
    EXPECT_FALSE(tooBig.pack(options, error));
    EXPECT_NE(error.find("big.png"), std::string::npos) << error;
}

// Writes three PNG files below in/ of a temporary directory and runs the real command on them,
// with in/ as the root that frame names are relative to. The directory belongs to the fixture
// object, which gtest creates anew for each test.
class ImgPackCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.file("in/ui/img"));
        std::filesystem::create_directories(dir.file("in/map"));
        save("in/ui/img/star.png", testImage(30, 28, {3, 2, 24, 24}, 1));
        save("in/ui/img/lock.png", testImage(24, 30, {0, 0, 24, 30}, 2));
        save("in/map/B_building_1_L.png", testImage(64, 40, {0, 8, 60, 32}, 3));
    }
    void save(const std::string& rel, const Image& img) {
        std::string error;
        ASSERT_TRUE(img.savePng(dir.file(rel), error)) << error;
    }
    // `extra` goes into the command line as it is, so callers must quote the paths in it
    // themselves, as inputs() does.
    testsupport::CommandResult pack(const std::string& out, const std::string& extra) {
        return runCommand(quote(HOPLA_IMGPACK_EXE) + " pack --trim --padding 2 --root " +
                          quote(dir.file("in")) + " --out " + quote(out) + " " + extra);
    }
    // Lists the same three files forwards or backwards; reversed, i = 0 picks index 2.
    std::string inputs(bool reversed) {
        const std::vector<std::string> names = {"in/ui/img/star.png", "in/ui/img/lock.png",
                                                "in/map/B_building_1_L.png"};
        std::string s;
        for (size_t i = 0; i < names.size(); ++i)
            s += " " + quote(dir.file(names[reversed ? names.size() - 1 - i : i]));
        return s;
    }
    testsupport::TempDir dir;
};

TEST_F(ImgPackCommandTest, WritesTheDocumentedPropertyList) {
    const auto r = pack(dir.file("sheet.plist"), inputs(false));
    ASSERT_EQ(r.status, 0) << r.err;
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(dir.file("sheet.plist").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    ASSERT_NE(plist, nullptr);
    const tinyxml2::XMLElement* root = plist->FirstChildElement("dict");
    ASSERT_NE(root, nullptr);
    auto top = dictEntries(root);
    // The exact count makes an extra top-level key fail as well as a missing one.
    ASSERT_EQ(top.size(), 2u);
    ASSERT_TRUE(top.count("frames") && top.count("metadata"));

    auto meta = dictEntries(top["metadata"]);
    ASSERT_TRUE(meta.count("format") && meta.count("size") && meta.count("textureFileName"));
    EXPECT_STREQ(meta["format"]->Name(), "integer");
    EXPECT_STREQ(meta["format"]->GetText(), "2");
    // The texture is named after the property list, sheet.plist giving sheet.png, and is written
    // without its directory.
    EXPECT_STREQ(meta["textureFileName"]->GetText(), "sheet.png");
    Image sheet;
    std::string error;
    ASSERT_TRUE(sheet.loadPng(dir.file("sheet.png"), error)) << error;
    // Compared with the image read back from disk, so the list and the PNG cannot disagree about
    // the size.
    EXPECT_EQ(numbers(meta["size"]->GetText()),
              (std::vector<double>{double(sheet.width()), double(sheet.height())}));

    auto frames = dictEntries(top["frames"]);
    ASSERT_EQ(frames.size(), 3u);
    for (const char* name : {"ui/img/star.png", "ui/img/lock.png", "map/B_building_1_L.png"})
        EXPECT_TRUE(frames.count(name)) << name;
    auto star = dictEntries(frames["ui/img/star.png"]);
    // Counted before the lookups below, because operator[] on the map would add a missing key and
    // change the size.
    EXPECT_EQ(star.size(), 5u);
    // A property list writes a boolean as an empty element called true or false, so the value is
    // the element's name and not its text.
    EXPECT_STREQ(star["rotated"]->Name(), "false");
    EXPECT_EQ(numbers(star["sourceColorRect"]->GetText()), (std::vector<double>{3, 2, 24, 24}));
    EXPECT_EQ(numbers(star["sourceSize"]->GetText()), (std::vector<double>{30, 28}));
    // Kept centre (15,14) against the source centre (15,14): no shift.
    EXPECT_EQ(numbers(star["offset"]->GetText()), (std::vector<double>{0, 0}));
    auto building = dictEntries(frames["map/B_building_1_L.png"]);
    // Kept {{0,8},{60,32}} of 64x40: centre (30,24) against (32,20) -> {-2,-4}.
    EXPECT_STREQ(building["offset"]->GetText(), "{-2,-4}");
    const auto rect = numbers(building["frame"]->GetText());
    ASSERT_EQ(rect.size(), 4u);
    // 60x32 is the kept size: the padding of 2 given on the command line is not added to the
    // frame.
    EXPECT_EQ(rect[2], 60);
    EXPECT_EQ(rect[3], 32);
    EXPECT_LE(rect[0] + rect[2], sheet.width());
    EXPECT_LE(rect[1] + rect[3], sheet.height());
}

TEST_F(ImgPackCommandTest, SameInputsGiveTheSameBytesWhateverTheirOrder) {
    ASSERT_EQ(pack(dir.file("one.plist"), inputs(false)).status, 0);
    ASSERT_EQ(pack(dir.file("two.plist"), inputs(true)).status, 0);
    EXPECT_EQ(testsupport::readFile(dir.file("one.png")), testsupport::readFile(dir.file("two.png")));
    std::string one = testsupport::readFile(dir.file("one.plist")),
                two = testsupport::readFile(dir.file("two.plist"));
    // Guards the replace below, which throws when handed npos as its position.
    ASSERT_NE(one.find("one.png"), std::string::npos);
    // The texture name is the one difference allowed between the two lists. It is 7 characters
    // long in both, so after this swap the texts must be equal byte for byte.
    one.replace(one.find("one.png"), 7, "two.png");
    EXPECT_EQ(one, two);
}

TEST_F(ImgPackCommandTest, BadUseIsOneLineOnStderrAndAStatus) {
    testsupport::writeFile(dir.file("in/broken.png"), "not a png");
    // A valid PNG copied to a place beside the root, so the only thing wrong with it is where it
    // lies.
    testsupport::writeFile(dir.file("outside.png"), testsupport::readFile(dir.file("in/ui/img/star.png")));
    struct Case {
        std::string args;
        // 1 stands for inputs that cannot be packed, 2 for a command line that is wrong in itself:
        // a padding out of range, an output not called .plist, no inputs, or an unknown option or
        // command.
        int status;
    };
    const std::string plist = " --out " + quote(dir.file("x.plist"));
    const Case cases[] = {
        {" pack --root " + quote(dir.file("in")) + plist + " " + quote(dir.file("outside.png")), 1},
        {" pack --root " + quote(dir.file("in")) + plist + " " + quote(dir.file("in/missing.png")), 1},
        {" pack --root " + quote(dir.file("in")) + plist + " " + quote(dir.file("in/broken.png")), 1},
        {" pack --root " + quote(dir.file("in")) + plist + " " + quote(dir.file("in/ui/img/star.png")) + " " +
             quote(dir.file("in/ui/img/star.png")),
         1},
        {" pack --padding 99" + plist + " " + quote(dir.file("in/ui/img/star.png")), 2},
        {" pack --out " + quote(dir.file("x.txt")) + " " + quote(dir.file("in/ui/img/star.png")), 2},
        {" pack" + plist, 2},
        {" pack --bogus" + plist, 2},
        {" frobnicate", 2},
    };
    for (const Case& c : cases) {
        const auto r = runCommand(quote(HOPLA_IMGPACK_EXE) + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        // Exactly one newline, so a silent failure is caught as well as a message spread over
        // several lines.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << "\n" << r.err;
        // Cases share this output name and nothing removes it in between, so a file left by one
        // case would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.plist"))) << c.args;
    }
}

TEST(Image, BleedColoursOnlyClearPixelsNextToVisibleOnes) {
    Image img(5, 1);
    uint8_t* p = img.pixel(0, 0);
    p[0] = 200;
    p[1] = 100;
    p[2] = 50;
    p[3] = 255;
    // The colour spreads one pixel per layer: the first reaches pixel 1, the second pixel 2, and
    // pixel 3 keeps its zeros.
    img.bleedColour(2);
    EXPECT_EQ(img.pixel(1, 0)[0], 200);
    EXPECT_EQ(img.pixel(1, 0)[3], 0) << "alpha stays clear";
    EXPECT_EQ(img.pixel(2, 0)[1], 100);
    EXPECT_EQ(img.pixel(3, 0)[0], 0) << "only two layers deep";
}
