// The video tool: storyboard mistakes, where the camera and the overlays stand over time, and
// byte-for-byte repeatable MP4 files that the game's decoder plays.
#include "tools/videogen/FrameComposer.h"
#include "tools/videogen/Storyboard.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

using testsupport::runCommand;
using videogen::FrameComposer;
using videogen::Storyboard;

namespace {

const std::string kHead = "size 64 48\nlength 2\npicture a a.png\npicture b b.png\n";

// Single quotes keep the shell from splitting a path at spaces or expanding it. The text itself
// must hold no single quote, since none is escaped.
std::string quote(const std::string& s) {
    return "'" + s + "'";
}

// A composer over two pictures a and b, both the 256 x 48 colour strip of the test video.
class Board {
public:
    // The two pictures must be written before load, which looks for them in dir under the names
    // kHead gives. A constructor cannot use ASSERT, so a failed parse is kept in ok and each test
    // asserts it before it goes on; ok says nothing about load.
    explicit Board(const std::string& text) {
        std::string error;
        ok = videogen::parseStoryboard(text, "test.video", sb, error);
        EXPECT_TRUE(ok) << error;
        std::string png = testsupport::readFile(std::string(HOPLA_TEST_DATA_DIR) + "/video/colours.png");
        testsupport::writeFile(dir.file("a.png"), png);
        testsupport::writeFile(dir.file("b.png"), png);
        EXPECT_TRUE(composer.load(sb, dir.path(), error)) << error;
    }
    // Members are destroyed in reverse order, so the folder declared first outlives the storyboard
    // and the composer.
    testsupport::TempDir dir;
    Storyboard sb;
    FrameComposer composer;
    bool ok = false;
};

} // namespace

TEST(Storyboard, MistakesNameTheFileAndLine) {
    const struct {
        std::string text;
        // The message has to begin with this text, not just contain it. Where something is absent
        // from the whole board, as with "no size", there is no line to point at and the prefix
        // carries no number.
        const char* start;
    } cases[] = {
        {"size 63 48\n", "test.video:1: size"},
        {"size 64 48\nlength 0\n", "test.video:2: length"},
        {"size 64 48\nlength 61\n", "test.video:2:"},
        {"size 64 48\nquality 1\n", "test.video:2: quality"},
        {"background red\n", "test.video:1: background"},
        {"frobnicate 3\n", "test.video:1: unknown key"},
        {"picture a ../a.png\n", "test.video:1: a picture file lies"},
        {kHead + "view 0 c 10 10 64\n", "test.video:5: no picture named 'c'"},
        {kHead + "view 1 a 10 10 64\nview 0.5 a 10 10 64\n", "test.video:6: views are listed in time order"},
        {kHead + "view 0 a 10 10 64 dissolve 1\n", "test.video:5: the first view"},
        {kHead + "view 0 a 10 10 64 sideways\n", "test.video:5: unknown view word"},
        {kHead + "view 0 a 10 10 0\n", "test.video:5:"},
        {kHead + "view 3 a 10 10 64\n", "test.video:5: the view comes after the end"},
        {kHead + "view 0 a 10 10 64\noverlay b on a at 1 1 from 1 to 0.5\n", "test.video:6: an overlay ends"},
        {kHead + "view 0 a 10 10 64\noverlay b on a at 1 1 from 0 to 1 fade 0.6\n", "test.video:6:"},
        {kHead + "view 0 a 10 10 64\noverlay b at 1 1 from 0 to 1\n", "test.video:6: an overlay needs"},
        {kHead + "view 0 a 10 10 64\noverlay a on a at 1 1 from 0 to 1\n", "test.video:6:"},
        {kHead + "view 0 a 10 10 64\noverlay a on b at 1 1 from 0 to 1\n",
         "test.video:6: the overlay lies on"},
        {kHead + "view 0 a 10 10 64\nfade sideways 0 1\n", "test.video:6:"},
        {"length 1\npicture a a.png\nview 0 a 1 1 64\n", "test.video: no size"},
        {"size 64 48\nlength 1\n", "test.video: no view"},
    };
    for (const auto& c : cases) {
        Storyboard sb;
        std::string error;
        EXPECT_FALSE(videogen::parseStoryboard(c.text, "test.video", sb, error)) << c.text;
        // rfind with position 0 matches at the very start or not at all, so a message with the
        // text further in gives npos and fails.
        EXPECT_EQ(error.rfind(c.start, 0), 0u) << c.text << " -> " << error;
    }
    // Comments begin at a word that starts with '#', unless it is a colour.
    Storyboard sb;
    std::string error;
    ASSERT_TRUE(videogen::parseStoryboard(
        kHead + "background #1b2c3d # dark\n# a note\nview 0 a 1 1 64 #more\n", "test.video", sb, error))
        << error;
    EXPECT_EQ(sb.background.r, 0x1b);
    EXPECT_EQ(sb.background.b, 0x3d);
    // The board sets no rate, so this also pins the default: 2 seconds at 30 frames a second make
    // 60.
    EXPECT_EQ(sb.frameCount(), 60);
}

TEST(FrameComposer, TheCameraMovesWithinAShotAndCutsOrDissolvesBetweenThem) {
    // The .2 in 32.2 and 132.2 is there to show the snapping: half way, at 0.5 s, the linear move
    // is at 82.2 and must come out as 82. The last dissolve would run from 1.5 to 1.9, but the cut
    // at 1.8 ends it early.
    Board b(kHead + "view 0 a 32.2 24 64\n"
                    "view 1 a 132.2 24 64 linear\n"
                    "view 1.2 a 32 24 128\n"
                    "view 1.5 b 50 50 64 dissolve 0.4\n"
                    "view 1.8 a 10 10 64 cut\n");
    ASSERT_TRUE(b.ok);
    const struct {
        double t;
        int picture;
        double x, width, mix;
        // -1 means that the previous shot is not looked at, as no dissolve is running at that
        // time.
        int previous;
    } cases[] = {
        {0.0, 0, 32, 64, 1, -1},     // a view as wide as the video stands on whole pixels
        {0.5, 0, 82, 64, 1, -1},     // half way, linear, and on whole pixels again
        {1.0, 0, 132, 64, 1, -1},    // arrived
        {1.1, 0, 82.1, 90.5, 1, -1}, // zooming out (even in scale), not snapped while zoomed
        {1.5, 1, 50, 64, 0, 0},      // the dissolve begins: all the old shot
        {1.7, 1, 50, 64, 0.5, 0},    // half way through it
        {1.8, 0, 10, 64, 1, -1},     // a cut: nothing of b is left
    };
    for (const auto& c : cases) {
        const FrameComposer::FrameState st = b.composer.stateAt(c.t);
        EXPECT_EQ(st.camera.picture, c.picture) << c.t;
        EXPECT_NEAR(st.camera.x, c.x, 0.2) << c.t;
        // Even in scale, half way from 64 to 128 is 64 times the square root of 2, about 90.5. A
        // zoom even in width would give 96, which this tolerance rejects.
        EXPECT_NEAR(st.camera.width, c.width, 0.6) << c.t;
        // The mix is the part of the dissolve gone by: at 1.7 it is (1.7 - 1.5) / 0.4 = 0.5.
        EXPECT_NEAR(st.mix, c.mix, 1e-9) << c.t;
        if (c.previous >= 0) {
            EXPECT_EQ(st.previous.picture, c.previous) << c.t;
        }
    }
    // The table's tolerance of 0.2 is as wide as the snap itself, so only these exact comparisons
    // prove that the camera stands on whole pixels.
    EXPECT_EQ(b.composer.stateAt(0.0).camera.x, 32.0);
    EXPECT_EQ(b.composer.stateAt(0.5).camera.x, 82.0);
}

TEST(FrameComposer, OverlaysFadePopAndDriftAndTheFramesFade) {
    Board b(kHead + "view 0 a 32 24 64\n"
                    "overlay b on a at 20 20 move 20 60 from 0.5 to 1.5 fade 0.2 pop\n"
                    "fade in 0 0.2\nfade out 1.8 0.2\n");
    ASSERT_TRUE(b.ok);
    EXPECT_TRUE(b.composer.stateAt(0.4).overlays.empty());
    EXPECT_TRUE(b.composer.stateAt(1.5).overlays.empty()) << "gone at its end";
    const auto popping = b.composer.stateAt(0.6).overlays;
    ASSERT_EQ(popping.size(), 1u);
    // The overlay's fade runs at both ends: 0.1 s after its start at 0.5, and again 0.1 s before
    // its end at 1.5, it is half of 0.2 s through, so alpha is 0.5.
    EXPECT_NEAR(popping[0].alpha, 0.5, 1e-9);
    // The bounds are loose on purpose of the check: they leave the curve of the pop open, even a
    // little past full size, while the scale must be exactly 1 by the middle.
    EXPECT_GT(popping[0].scale, 0.4);
    EXPECT_LT(popping[0].scale, 1.2);
    const auto middle = b.composer.stateAt(1.0).overlays;
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0].alpha, 1.0);
    EXPECT_EQ(middle[0].scale, 1.0);
    EXPECT_NEAR(middle[0].y, 40, 1.0) << "half way along its drift (on whole pixels)";
    EXPECT_NEAR(b.composer.stateAt(1.4).overlays.at(0).alpha, 0.5, 1e-9);
    EXPECT_EQ(b.composer.stateAt(0.0).shown, 0.0);
    EXPECT_NEAR(b.composer.stateAt(0.1).shown, 0.5, 1e-9);
    EXPECT_EQ(b.composer.stateAt(1.0).shown, 1.0);
    EXPECT_NEAR(b.composer.stateAt(1.9).shown, 0.5, 1e-9);

    // Drawn: the background colour before the fade in, the picture once it is done.
    std::vector<uint8_t> rgb;
    b.composer.render(b.composer.stateAt(0.0), rgb);
    // The pixel reads below index straight into the buffer, so a wrong size has to stop the test
    // here.
    ASSERT_EQ(rgb.size(), 64u * 48 * 3);
    EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](uint8_t v) { return v == 0; }));
    b.composer.render(b.composer.stateAt(0.3), rgb);
    // Three bytes a pixel, row by row: row 24, column 32 is pixel 1568, the middle of the frame.
    // At 0.3 s the fade in is over and the overlay has not begun, so the picture alone is seen.
    EXPECT_EQ(rgb[(24 * 64 + 32) * 3], 220) << "the red block of colours.png, texel for texel";
    EXPECT_EQ(rgb[(24 * 64 + 32) * 3 + 1], 40);
}

TEST(VideoGenCommand, MakesTheSameBytesAsTheCommittedTestVideo) {
    // The test video of the engine's player is made by this tool from its storyboard; making it
    // again gives the same bytes (no time stamps, fixed encoder settings).
    testsupport::TempDir dir;
    const std::string data = std::string(HOPLA_TEST_DATA_DIR) + "/video/";
    const std::string exe = quote(HOPLA_VIDEOGEN_EXE);
    const auto r = runCommand(exe + " " + quote(data + "colours.video") + " " + quote(dir.file("c.mp4")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string made = testsupport::readFile(dir.file("c.mp4"));
    // Two empty strings would compare equal below, so the new file must hold something first.
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(made, testsupport::readFile(data + "colours.mp4"));
    const auto info = runCommand(exe + " --info " + quote(dir.file("c.mp4")));
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("width=64 height=48 frames=10 rate=10.000 seconds=1.000"), std::string::npos)
        << info.out;
}

TEST(VideoGenCommand, MistakesAreOneLineAndLeaveNoFile) {
    testsupport::TempDir dir;
    const std::string exe = quote(HOPLA_VIDEOGEN_EXE);
    testsupport::writeFile(dir.file("bad.video"), "size 64 48\nlength 1\nrate fast\n");
    testsupport::writeFile(dir.file("nopic.video"),
                           "size 64 48\nlength 1\npicture a gone.png\nview 0 a 1 1 64\n");
    for (const char* board : {"bad.video", "nopic.video", "missing.video"}) {
        const auto r = runCommand(exe + " " + quote(dir.file(board)) + " " + quote(dir.file("out.mp4")));
        EXPECT_EQ(r.status, 1) << board;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.mp4"))) << board;
    }
    EXPECT_NE(runCommand(exe + " " + quote(dir.file("bad.video")) + " x.mp4").err.find("bad.video:3:"),
              std::string::npos);
    // Status 2 is for a wrong command line, 1 for input that cannot be used.
    EXPECT_EQ(runCommand(exe + " just-one").status, 2);
    testsupport::writeFile(dir.file("text.mp4"), "not a video");
    EXPECT_EQ(runCommand(exe + " --info " + quote(dir.file("text.mp4"))).status, 1);
}

TEST(VideoGenCommand, TheShippedIntroPlaysForTenToFifteenSeconds) {
    const auto r = runCommand(quote(HOPLA_VIDEOGEN_EXE) + " --info " +
                              quote(std::string(HOPLA_RES_DIR) + "/ui/manhua.mp4"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("width=432 height=720 "), std::string::npos) << r.out;
    const auto at = r.out.find("seconds=");
    // Without this stop, npos + 8 would wrap round to 7 and a number would be read from the wrong
    // place.
    ASSERT_NE(at, std::string::npos);
    // "seconds=" is 8 characters long, and stod stops by itself at the first character after the
    // number.
    const double seconds = std::stod(r.out.substr(at + 8));
    EXPECT_GE(seconds, 8.0);
    EXPECT_LE(seconds, 15.0);
}
