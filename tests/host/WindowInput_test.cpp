#include "host/WindowInput.h"

#include "engine/render/Image.h"
#include "support/TestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using hoplahost::TiltRamp;
using KeyCode = vexa::EventKeyboard::KeyCode;

TEST(WindowInput, KeysMapToTheEngineCodesTheGameTests) {
    const std::pair<int, KeyCode> cases[] = {
        {SDLK_SPACE, KeyCode::KEY_SPACE},
        {SDLK_z, KeyCode::KEY_Z},
        {SDLK_a, KeyCode::KEY_A},
        {SDLK_ESCAPE, KeyCode::KEY_BACK},
        {SDLK_BACKSPACE, KeyCode::KEY_BACK},
        {SDLK_AC_BACK, KeyCode::KEY_BACK},
        {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
        {SDLK_5, KeyCode::KEY_5},
        {SDLK_CAPSLOCK, KeyCode::KEY_NONE},
    };
    for (const auto& [sdl, engine] : cases)
        EXPECT_EQ(hoplahost::engineKeyFor(sdl), engine) << sdl;
    EXPECT_EQ(static_cast<int>(hoplahost::engineKeyFor(SDLK_SPACE)), 59);
    EXPECT_EQ(static_cast<int>(hoplahost::engineKeyFor(SDLK_z)), 149);
    EXPECT_EQ(static_cast<int>(hoplahost::engineKeyFor(SDLK_ESCAPE)), 6);
}

TEST(WindowInput, TiltRampsUpAndBackAndTheStickOverrides) {
    TiltRamp t;
    t.setKeys(false, true);
    bool changed = false;
    for (int i = 0; i < 5; ++i)
        t.step(&changed);
    EXPECT_NEAR(t.value(), 0.5, 1e-9);
    for (int i = 0; i < 5; ++i)
        t.step(&changed);
    EXPECT_NEAR(t.value(), TiltRamp::kKeyTilt, 1e-9) << "capped";
    t.step(&changed);
    EXPECT_FALSE(changed) << "a steady reading sends nothing new";
    t.setKeys(false, false);
    for (int i = 0; i < 4; ++i)
        t.step(&changed);
    EXPECT_EQ(t.value(), 0.0) << "released keys ramp back to exactly 0";
    t.setKeys(true, true);
    t.step(&changed);
    EXPECT_EQ(t.value(), 0.0) << "both keys cancel";
    t.setStick(-1.0);
    t.step(&changed);
    EXPECT_NEAR(t.value(), -1.0, 1e-9);
    t.setStick(0.1); // inside the dead zone: the keys rule again
    t.setKeys(false, false);
    t.step(&changed);
    EXPECT_GT(t.value(), -1.0);
}

TEST(WindowInput, WindowPointsBecomeDesignCoordinates) {
    // A 540 x 900 window drawn at twice the pixels (high DPI), design 648 wide.
    vexa::Size window(540, 900), pixels(1080, 1800), design(648, 1080);
    vexa::PixelRect area = hoplahost::portraitViewArea(pixels);
    vexa::Vec2 topLeft = hoplahost::windowToDesign({0, 0}, window, pixels, area, design);
    EXPECT_NEAR(topLeft.x, 0, 1e-4);
    EXPECT_NEAR(topLeft.y, 1080, 1e-3);
    vexa::Vec2 bottomRight = hoplahost::windowToDesign({540, 900}, window, pixels, area, design);
    EXPECT_NEAR(bottomRight.x, 648, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    vexa::Size fit = hoplahost::fittingWindowSize(vexa::Size(1920, 1040));
    EXPECT_LE(fit.height, 1040 * 0.9f);
    EXPECT_NEAR(fit.width / fit.height, 0.6f, 0.01f);
    vexa::Size big = hoplahost::fittingWindowSize(vexa::Size(3840, 2100));
    EXPECT_EQ(big.height, 1080) << "never larger than the design area";
}

TEST(WindowInput, WideWindowsArePillarBoxedAtThreeToFour) {
    struct Case {
        float w, h;
        vexa::PixelRect area;
    };
    const Case cases[] = {
        {648, 1080, {0, 0, 648, 1080}},      // the design aspect: all of it
        {810, 1080, {0, 0, 810, 1080}},      // exactly 3 : 4 still fills
        {811, 1080, {0, 0, 810, 1080}},      // one pixel wider: centred, (811 - 810) / 2 = 0 left
        {1920, 1080, {555, 0, 810, 1080}},   // a landscape monitor
        {3840, 2160, {1110, 0, 1620, 2160}}, // the same at twice the pixels
        {400, 1200, {0, 0, 400, 1200}},      // taller than the design: the width still fills
    };
    for (const Case& c : cases) {
        vexa::PixelRect a = hoplahost::portraitViewArea(vexa::Size(c.w, c.h));
        EXPECT_EQ(a, c.area) << c.w << " x " << c.h << " gave " << a.x << "," << a.y << " " << a.w << "x"
                             << a.h;
    }
    // A fullscreen 1920 x 1080 logical window drawn at 1920 x 1080 pixels: the view's corners
    // are the area's, a point on a bar lies outside the design width. The 810 x 1080 area
    // shows 648 x 864 design units.
    vexa::Size window(1920, 1080), design(648, 864);
    vexa::PixelRect area = hoplahost::portraitViewArea(window);
    vexa::Vec2 tl = hoplahost::windowToDesign({555, 0}, window, window, area, design);
    EXPECT_NEAR(tl.x, 0, 1e-3);
    EXPECT_NEAR(tl.y, 864, 1e-3);
    vexa::Vec2 br = hoplahost::windowToDesign({1365, 1080}, window, window, area, design);
    EXPECT_NEAR(br.x, 648, 1e-3);
    EXPECT_NEAR(br.y, 0, 1e-3);
    vexa::Vec2 mid = hoplahost::windowToDesign({960, 540}, window, window, area, design);
    EXPECT_NEAR(mid.x, 324, 1e-3);
    EXPECT_NEAR(mid.y, 432, 1e-3);
    EXPECT_LT(hoplahost::windowToDesign({100, 540}, window, window, area, design).x, 0.0f);
}

TEST(WindowHost, NoDisplayIsOneLineAndStatusOne) {
    auto r = testsupport::runCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") +
                                     HOPLA_EXE);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos);
}

TEST(WindowHost, RunsInAWindowUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    testsupport::TempDir dir;
    // The X client libraries keep allocations for the process lifetime; leak checks there
    // would report the system, not the game.
    std::string cmd = "env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER SDL_AUDIODRIVER=dummy "
                      "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "
                      "'-screen 0 1024x1280x24' " +
                      std::string(HOPLA_EXE) + " --frames 45 --seed 3 --data-dir " + dir.path() +
                      " --screenshot " + dir.file("w.png") + " --report " + dir.file("r.json");
    auto r = testsupport::runCommand(cmd);
    if (r.status != 0 && r.err.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "Xvfb did not start: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(testsupport::readFile(dir.file("w.png")).size(), 1000u);
    EXPECT_NE(testsupport::readFile(dir.file("r.json")).find("\"frames\": 45"), std::string::npos);
}

TEST(WindowHost, FullscreenOnALandscapeScreenIsPillarBoxed) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    testsupport::TempDir dir;
    // SDL's software renderer: Xvfb has no window manager, so a fullscreen window keeps its
    // old size for OpenGL while SDL reports the screen's; the software renderer draws into a
    // surface of the reported size.
    std::string cmd =
        "env -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software "
        "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1600x900x24' " +
        std::string(HOPLA_EXE) + " --fullscreen --demo --frames 20 --data-dir " + dir.path() +
        " --screenshot " + dir.file("w.png");
    auto r = testsupport::runCommand(cmd);
    if (r.status != 0 && r.err.find("xvfb-run: error") != std::string::npos)
        GTEST_SKIP() << "Xvfb did not start: " << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    // The picture is the view: the full height of the screen at 3 : 4, not 1600 wide.
    vexa::Image shot;
    ASSERT_TRUE(shot.initWithFile(dir.file("w.png")));
    EXPECT_EQ(shot.getHeight(), 900);
    EXPECT_EQ(shot.getWidth(), 675);
}
