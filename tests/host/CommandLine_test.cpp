/*
 * Checks how the hopla program takes its arguments, from two sides. parseCommandLine is called
 * directly for syntax, number ranges and options that exclude each other, while the built program
 * is run through testsupport::runCommand for values that depend on the file system and for
 * comparing pictures. A refused value has to come with a one-line message, which the program
 * prints on stderr before it exits with status 2. The data directory test changes the environment
 * of the test process and puts it back afterwards.
 */
#include "host/CommandLine.h"

#include "support/TestSupport.h"

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using hoplahost::parseCommandLine;

// A value may be the next argument or follow an equals sign, so --frames 300 and --seed=7 are both
// read. ASSERT_TRUE ends the test before seed.value() is asked of a failed parse.
TEST(CommandLine, AcceptsBothValueForms) {
    auto r = parseCommandLine({"hopla", "--headless", "--frames", "300", "--seed=7", "--data-dir", "/tmp/x"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 300);
    EXPECT_EQ(r.options.seed.value(), 7u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
}

TEST(CommandLine, RejectsBadInput) {
    // 4294967296 is 2^32, one more than a 32-bit seed can hold. The other cases are an unknown
    // option, a missing value, a negative count, trailing letters, a value given to a flag, and a
    // screenshot interval on its own.
    const std::vector<std::vector<std::string>> cases = {
        {"hopla", "--bogus"},
        {"hopla", "--frames"},
        {"hopla", "--frames", "-3"},
        {"hopla", "--frames", "12x"},
        {"hopla", "--seed", "4294967296"},
        {"hopla", "--headless=1"},
        {"hopla", "--screenshot-every", "30"},
    };
    for (const auto& args : cases) {
        auto r = parseCommandLine(args);
        EXPECT_FALSE(r.ok) << args.back();
        EXPECT_FALSE(r.error.empty());
        // The program shows this text as a single line on stderr, so it must not contain a line
        // break.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, CountsAreDigitsOnly) {
    // strtol and its relatives would skip the leading space and take the plus sign, so these cases
    // hold the parser to a stricter rule than the C library's.
    for (const char* value : {" 3", "+3", "3 ", "0x10", "", "1e3"}) {
        auto r = parseCommandLine({"hopla", "--frames", value});
        EXPECT_FALSE(r.ok) << "'" << value << "'";
    }
    // Leading zeros are allowed, so 007 gives 7. 4294967295 is 2^32 - 1, the largest seed, and
    // RejectsBadInput refuses the number after it.
    auto r = parseCommandLine({"hopla", "--frames=007", "--seed", "4294967295"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.frames, 7);
    EXPECT_EQ(r.options.seed.value(), 4294967295u);
}

TEST(CommandLine, DefaultDataDirFollowsTheXdgRules) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // setenv may invalidate what getenv returned, so the old values are copied before the first
    // change. From then on the two pointers just tell whether the variables were set.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    const struct {
        const char* xdg; // null: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/hopla"},
        {nullptr, "/home/p", "/home/p/.local/share/hopla"},
        {"", "/home/p", "/home/p/.local/share/hopla"},
        // Relative values are invalid and ignored.
        {"relative/data", "/home/p", "/home/p/.local/share/hopla"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // A null entry removes the variable and an empty one sets it to nothing. These are
        // different states of the environment, and both must fall back to HOME.
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg, 1);
        else
            unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(hoplahost::defaultDataDir(), c.expected);
    }
    // The environment is shared by the whole test process and inherited by the programs it starts.
    // The checks above are EXPECTs, so a failed case still reaches this restore.
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(CommandLine, UnusableFileOptionsAreBadValues) {
    // Values that only the running program can judge: one line on stderr, status 2, before
    // the first frame.
    testsupport::TempDir dir;
    // This one file serves two cases: as the data directory itself, and as the parent of a
    // directory that would have to be created.
    testsupport::writeFile(dir.file("plain"), "x");
    const std::string base = std::string(HOPLA_EXE) + " --headless --frames 2 ";
    const std::string data = " --data-dir " + dir.file("data");
    const std::vector<std::string> cases = {
        base + data + " --input " + dir.path(),               // a directory, not a script
        base + " --data-dir " + dir.file("plain"),            // a file, not a directory
        base + " --data-dir " + dir.file("plain") + "/below", // cannot be made
        base + data + " --res-dir " + dir.file("none"),
        base + data + " --res-dir " + dir.file("data"), // a directory, but not the game's content
        base + data + " --level map/level_1-1.gmap --layout ui/gallery.csb", // two things to show
        base + data + " --level map/level_1-1.gmap --anim player/role_1.json",
    };
    for (const std::string& cmd : cases) {
        SCOPED_TRACE(cmd);
        auto r = testsupport::runCommand(cmd);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // rfind with position 0 can match at the start alone, which makes this a prefix test.
        EXPECT_EQ(r.err.rfind("hopla: ", 0), 0u) << r.err;
    }
}

TEST(CommandLine, TheGamesOptionsAndTheViewsThatReplaceTheGameExcludeEachOther) {
    auto ok = parseCommandLine({"hopla", "--dialog", "23", "--skip-tutorial"});
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.options.dialog, 23);
    EXPECT_TRUE(ok.options.skipTutorial);
    EXPECT_TRUE(parseCommandLine({"hopla", "--demo"}).options.demo);
    EXPECT_TRUE(parseCommandLine({"hopla", "--endless", "--skip-tutorial"}).options.endless);
    // Dialogs, the demo, an endless run, a level and the views each decide what is shown, so the
    // pairs here are refused. --watch needs a level, and even with one it does not go with
    // --skip-tutorial or --autoplay.
    const std::vector<std::vector<std::string>> refused = {
        {"hopla", "--dialog", "0"},
        {"hopla", "--dialog", "six"},
        {"hopla", "--dialog", "6", "--demo"},
        {"hopla", "--skip-tutorial", "--level", "map/level_1-1.gmap", "--watch"},
        {"hopla", "--watch"},
        {"hopla", "--autoplay", "--demo"},
        {"hopla", "--autoplay", "--level", "map/level_1-1.gmap", "--watch"},
        {"hopla", "--dialog", "5", "--level", "map/level_1-1.gmap"},
        {"hopla", "--dialog", "6", "--layout", "ui/gallery.csb"},
        {"hopla", "--demo", "--anim", "player/role_1.json"},
        {"hopla", "--endless", "--dialog", "7"},
        {"hopla", "--endless", "--level", "map/level_1-1.gmap"},
    };
    for (const auto& args : refused) {
        auto r = parseCommandLine(args);
        EXPECT_FALSE(r.ok) << args[1] << " " << args[2];
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, ARelativeContentRootWorksLikeTheAbsoluteOne) {
    testsupport::TempDir dir;
    // The shell changes to the source directory first, so that the relative root res is found
    // there. The string stops right after --data-dir because picture supplies the directory.
    const std::string fromSource =
        "cd " + std::string(HOPLA_SOURCE_DIR) + " && " + HOPLA_EXE + " --headless --frames 3 --data-dir ";
    int runs = 0;
    // The checks inside are EXPECTs because a failing ASSERT returns without a value, which does
    // not compile in a lambda that returns pixels.
    auto picture = [&](const std::string& resDir, const std::string& show, const std::string& name) {
        // Each run starts from a fresh record: a first start draws from the seeded random engine
        // (the rival portraits), so runs on one record would not see the same draws.
        auto r =
            testsupport::runCommand(fromSource + dir.file("data" + std::to_string(++runs)) + " --res-dir " +
                                    resDir + " " + show + " --screenshot " + dir.file(name));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        vexa::Image image;
        EXPECT_TRUE(image.initWithFile(dir.file(name))) << name;
        return image.getPixels();
    };
    for (const std::string show : {"--layout ui/gallery.csb", "--watch --level map/level_1-1.gmap"}) {
        SCOPED_TRACE(show);
        // The order in which the two calls are evaluated does not matter: each takes its own data
        // directory and has read its picture back before it returns.
        EXPECT_EQ(picture("res", show, "relative.png"), picture(HOPLA_RES_DIR, show, "absolute.png"));
        EXPECT_EQ(picture("./res/", show, "dotted.png"), picture(HOPLA_RES_DIR, show, "absolute.png"));
    }
}
