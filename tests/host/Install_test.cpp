// The install target: `cmake --install` puts the programs, the content and the desktop entry
// under the prefix, and the installed program plays from the content installed with it.
#include "engine/render/Image.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> desktopEntry(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq != std::string::npos && line[0] != '#' && line[0] != '[')
            keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

} // namespace

TEST(Install, TheInstalledProgramFindsItsOwnContentAndTheDesktopEntryItsProgramAndIcon) {
    testsupport::TempDir dir;
    const std::string prefix = dir.file("prefix");
    const std::string build = fs::path(HOPLA_EXE).parent_path().string();
    auto inst = testsupport::runCommand("cmake --install " + build + " --prefix " + prefix);
    ASSERT_EQ(inst.status, 0) << inst.err;
    EXPECT_TRUE(fs::is_regular_file(prefix + "/bin/hopla"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/bin/hopla-res"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/hopla/res/config/globalCon.con"));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/share/hopla/res/ui/uiLogo.csb"));

    auto keys = desktopEntry(testsupport::readFile(prefix + "/share/applications/hopla.desktop"));
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["Name"], "Hopla");
    EXPECT_TRUE(fs::is_regular_file(prefix + "/bin/" + keys["Exec"])) << keys["Exec"];
    vexa::Image icon;
    EXPECT_TRUE(icon.initWithFile(prefix + "/share/icons/hicolor/256x256/apps/" + keys["Icon"] + ".png"));
    EXPECT_EQ(icon.getWidth(), 256);

    // Run from elsewhere with no --res-dir: the program reads the installed content. Without
    // the installed logo layout the logo screen stays empty, so the picture tells which
    // content it used.
    auto shot = [&](const char* name) {
        auto r =
            testsupport::runCommand("cd / && " + prefix + "/bin/hopla --headless --frames 20 --data-dir " +
                                    dir.file("data") + " --screenshot " + dir.file(name));
        EXPECT_EQ(r.status, 0) << r.err;
        vexa::Image image;
        std::set<uint32_t> colours;
        if (image.initWithFile(dir.file(name)))
            for (int y = 0; y < image.getHeight(); y += 9)
                for (int x = 0; x < image.getWidth(); x += 9)
                    colours.insert(image.getPixelRGBA(x, y));
        return colours.size();
    };
    EXPECT_GT(shot("logo.png"), 20u);
    fs::remove(prefix + "/share/hopla/res/ui/uiLogo.csb");
    EXPECT_LT(shot("empty.png"), 3u);
}
