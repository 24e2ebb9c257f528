/*
 * Checks screenshots by running the built program headless and loading the PNG files it writes.
 * Pictures are compared pixel by pixel with each other, not with stored references, so the tests
 * rest on runs being repeatable. Where two pictures must be equal, another comparison demands a
 * difference, which keeps a constant image from passing. The file naming rule is tested directly,
 * without a run.
 */
#include "host/ScreenshotWriter.h"

#include "engine/render/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using hoplahost::ScreenshotWriter;

namespace {

testsupport::CommandResult hopla(const testsupport::TempDir& dir, const std::string& args) {
    return testsupport::runCommand(std::string(HOPLA_EXE) + " --headless --data-dir " + dir.path() + " " +
                                   args);
}

} // namespace

TEST(Screenshot, FramesAreNamedWithSixDigits) {
    EXPECT_EQ(ScreenshotWriter::framePath("shots", 30), "shots/frame_000030.png");
    EXPECT_EQ(ScreenshotWriter::framePath("shots/", 1), "shots/frame_000001.png");
    // Six digits are a minimum width: a larger frame number keeps all its digits instead of being
    // cut.
    EXPECT_EQ(ScreenshotWriter::framePath("d", 1234567), "d/frame_1234567.png");
}

TEST(Screenshot, HeadlessRunsWriteTheDemoSceneEveryKFramesAndAtTheEnd) {
    testsupport::TempDir dir;
    const std::string shots = dir.file("shots");
    auto r = hopla(dir, "--demo --frames 60 --screenshot-every 30 --screenshot-dir " + shots +
                            " --screenshot " + dir.file("last.png"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(shots))
        names.insert(e.path().filename().string());
    // Directory order is unspecified, so the names are compared as a set. Equality also rules out
    // extra files, such as one for frame 0.
    EXPECT_EQ(names, (std::set<std::string>{"frame_000030.png", "frame_000060.png"}));

    vexa::Image last, sixty;
    ASSERT_TRUE(last.initWithFile(dir.file("last.png")));
    ASSERT_TRUE(sixty.initWithFile(shots + "/frame_000060.png"));
    EXPECT_EQ(last.getWidth(), 648);
    EXPECT_EQ(last.getHeight(), 1080);
    // The final screenshot and the periodic one both show frame 60, so their pixels must agree.
    EXPECT_EQ(last.getPixels(), sixty.getPixels());
    // The demo draws a picture, not a cleared surface: many colours, opaque everywhere.
    std::set<uint32_t> colours;
    // Every seventh pixel in both directions gives 155 rows of 93 samples, 14415 in all, enough to
    // judge the picture without visiting each pixel.
    for (int y = 0; y < 1080; y += 7)
        for (int x = 0; x < 648; x += 7) {
            uint32_t p = last.getPixelRGBA(x, y);
            colours.insert(p);
            // Alpha is the lowest byte of the packed colour. ASSERT stops at the first transparent
            // sample rather than reporting thousands.
            ASSERT_EQ(p & 0xFF, 0xFFu) << x << "," << y;
        }
    EXPECT_GT(colours.size(), 500u);

    // Frame 30 of a longer run is the last frame of a 30-frame run: numbering starts at 1 and
    // runs are deterministic.
    auto r30 = hopla(dir, "--demo --frames 30 --screenshot " + dir.file("thirty.png"));
    ASSERT_EQ(r30.status, 0) << r30.err;
    vexa::Image thirty, frame30;
    ASSERT_TRUE(thirty.initWithFile(dir.file("thirty.png")));
    ASSERT_TRUE(frame30.initWithFile(shots + "/frame_000030.png"));
    EXPECT_EQ(thirty.getPixels(), frame30.getPixels());
    // The demo has to move between frames 30 and 60, or the match above would say nothing about
    // which frame was saved.
    EXPECT_NE(thirty.getPixels(), sixty.getPixels());
}

TEST(Screenshot, AnUnwritableScreenshotFailsWithOneLine) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("file"), "x");
    // Two ways to fail: the parent directories of the output file do not exist, and the screenshot
    // directory is really a regular file.
    const std::string cases[] = {
        "--frames 2 --screenshot " + dir.file("missing/dir/out.png"),
        "--frames 2 --screenshot-every 1 --screenshot-dir " + dir.file("file"),
    };
    for (const std::string& args : cases) {
        auto r = hopla(dir, args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("screenshot"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(Screenshot, TheSameInputAndSeedGiveTheSamePicture) {
    // The demo answers a tap, Space and the tilt, so the picture shows what the input did.
    testsupport::TempDir dir;
    // All events fall before frame 30, the one that is saved. The tilt starts at frame 2, which
    // leaves it most of the run to show an effect.
    testsupport::writeFile(dir.file("in.txt"), "2 tilt 0.5 0\n20 touch down 120 650\n21 touch up 120 650\n"
                                               "24 key down 59\n25 key up 59\n");
    auto picture = [&](const std::string& name, bool withInput) {
        auto r = hopla(dir, "--demo --frames 30 --seed 5 --screenshot " + dir.file(name) +
                                (withInput ? " --input " + dir.file("in.txt") : std::string()));
        EXPECT_EQ(r.status, 0) << r.err;
        vexa::Image image;
        EXPECT_TRUE(image.initWithFile(dir.file(name))) << name;
        return image.getPixels();
    };
    // The third picture is the control: if the script were ignored, the first two would still
    // match, but they would also equal this one.
    const auto a = picture("a.png", true), b = picture("b.png", true), still = picture("c.png", false);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, still);
}
