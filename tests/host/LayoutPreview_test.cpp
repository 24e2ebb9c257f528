// `hopla --layout FILE`: the widget gallery drawn headless, scrolled by scripted input, and the
// errors for missing and damaged layouts.
#include "host/LayoutPreview.h"

#include "engine/render/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

testsupport::CommandResult hopla(const testsupport::TempDir& dir, const std::string& args) {
    return testsupport::runCommand(std::string(HOPLA_EXE) + " --headless --data-dir " + dir.path() + " " +
                                   args);
}

struct Rgb {
    int r, g, b;
};

// The pixel at a design point (origin bottom left) of a 648 x 1080 screenshot.
Rgb at(const vexa::Image& img, int x, int y) {
    const uint32_t p = img.getPixelRGBA(x, 1079 - y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

bool near(const Rgb& a, const Rgb& b, int tol = 12) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string show(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

const Rgb kBackground{0x1d, 0x2b, 0x44}, kPageRed{0xe8, 0x53, 0x2a}, kRow4{0xd9, 0x8a, 0x0b},
    kRow6{0x7d, 0x3b, 0x30};

} // namespace

TEST(LayoutPreview, TheGalleryShowsEveryWidgetKind) {
    testsupport::TempDir dir;
    auto r = hopla(dir, "--layout ui/gallery.csb --frames 30 --screenshot " + dir.file("g.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    vexa::Image img;
    ASSERT_TRUE(img.initWithFile(dir.file("g.png")));
    ASSERT_EQ(img.getWidth(), 648);
    // The stretched background in the corners, the first page of the page view, a list row.
    for (auto [x, y] : {std::pair{2, 2}, {645, 2}, {2, 1077}, {645, 1077}})
        EXPECT_TRUE(near(at(img, x, y), kBackground)) << x << "," << y << ": " << show(at(img, x, y));
    EXPECT_TRUE(near(at(img, 200, 250), kPageRed)) << show(at(img, 200, 250));
    EXPECT_TRUE(near(at(img, 166, 340), kRow4)) << show(at(img, 166, 340));
    // The scroll view clips its content: a star of its grid lies below the view, over the
    // page view, and must not show there.
    EXPECT_TRUE(near(at(img, 377, 180), kPageRed)) << show(at(img, 377, 180));
    // The left bar is 65 % full: green near its start, the track near its end.
    const Rgb fill = at(img, 60, 688), empty = at(img, 250, 688);
    EXPECT_GT(fill.g, fill.r + 40) << show(fill);
    EXPECT_FALSE(empty.g > empty.r + 40) << show(empty);
}

TEST(LayoutPreview, ScriptedTouchesScrollTheList) {
    testsupport::TempDir dir;
    // After the opening animation, a drag 200 up over the list (its content is 121 taller than
    // the view): it ends scrolled to its last row.
    testsupport::writeFile(dir.file("drag.txt"), "20 touch down 166 400\n"
                                                 "22 touch move 166 450\n"
                                                 "24 touch move 166 500\n"
                                                 "26 touch move 166 550\n"
                                                 "28 touch move 166 600\n"
                                                 "30 touch up 166 600\n");
    auto r = hopla(dir, "--layout ui/gallery.csb --frames 60 --input " + dir.file("drag.txt") +
                            " --screenshot " + dir.file("s.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    vexa::Image img;
    ASSERT_TRUE(img.initWithFile(dir.file("s.png")));
    EXPECT_TRUE(near(at(img, 166, 340), kRow6)) << show(at(img, 166, 340));
}

TEST(LayoutPreview, MissingAndDamagedLayoutsFailWithOneLine) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("bad.csb"),
                           R"({"format": "hopla-layout", "version": 1, "root": {"kind": 3}})");
    struct Case {
        std::string arg;
        int status;
    } cases[] = {{"no/such/layout.csb", 2}, {dir.file("bad.csb"), 1}};
    for (const Case& c : cases) {
        auto r = hopla(dir, "--layout " + c.arg + " --frames 1");
        EXPECT_EQ(r.status, c.status) << c.arg << ": " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    EXPECT_EQ(hopla(dir, "--layout").status, 2) << "a value is needed";
    EXPECT_EQ(hopla(dir, "--layout ui/gallery.csb --anim x.json --frames 1").status, 2)
        << "one preview at a time";
}

TEST(LayoutPreview, PathsThatExistAreTakenAsTheyAre) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("x.csb"), "{}");
    EXPECT_EQ(hoplahost::resolveLayoutArgument(dir.file("x.csb")), dir.file("x.csb"));
    EXPECT_EQ(hoplahost::resolveLayoutArgument("ui/gallery.csb"), "ui/gallery.csb");
}
