#pragma once
// CommandLine: the options of the hopla program. The option names are an interface that
// scripts and tests rely on: add options, never rename one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hoplahost {

struct HostOptions {
    bool headless = false;
    /** Stop after this many frames; 0 runs until the game ends. */
    long long frames = 0;
    /** Set by --seed; otherwise 1 in headless runs and the clock in a window. */
    std::optional<uint32_t> seed;
    std::string dataDir;
    std::string resDir;
    std::string screenshot;
    long long screenshotEvery = 0;
    std::string screenshotDir;
    std::string report;
    std::string input;
    /** Set by --layout: show this layout file instead of the game. */
    std::string layout;
    /** --anim: an animation file to preview instead of the game (see host/AnimPreview.h). */
    std::string anim;
    /** --play, --skin, --armature: what the preview plays, the skin a skeleton wears and the
     *  armature an armature file shows ("" for its choice). */
    std::string animPlay;
    std::string animSkin;
    std::string animArmature;
    /** --level: a level file the game starts after its launch, as the main menu would (with
     *  --watch: the level's world alone, the view climbing by itself). */
    std::string level;
    /** --watch: with --level, the self-climbing view of the level instead of the game. */
    bool watch = false;
    /** --autoplay: a built-in player plays through the input a person uses (host/Autoplay.h). */
    bool autoplay = false;
    /** --physics-debug: every physics shape outlined over the scene in its category's colour. */
    bool physicsDebug = false;
    /** --time-server: "" the session's own local time service, "off" every request fails as
     *  offline, else the address to ask. */
    std::string timeServer;
    /** --share-succeeds: every share request succeeds. */
    bool shareSucceeds = false;
    /** --clock: the session starts at this Unix time (given as a local time). */
    std::optional<int64_t> clockStart;
    /** --demo: the engine's demo scene instead of the game. */
    bool demo = false;
    /** --skip-tutorial: the tutorial counts as done (guide step 5) before the first scene. */
    bool skipTutorial = false;
    /** --dialog TYPE: that dialog over the scene the game shows it over; 0 for none. */
    int dialog = 0;
    /** --endless: an endless run starts after the launch, as the main menu's endless tab starts
     *  one. */
    bool endless = false;
    /** --fullscreen: the window starts fullscreen (F11 switches). */
    bool fullscreen = false;
};

struct ParseResult {
    bool ok = false;
    /** One line for stderr when ok is false. */
    std::string error;
    bool help = false;
    HostOptions options;
};

/** Parses argv (argv[0] is skipped). "--opt value" and "--opt=value" are both accepted. */
ParseResult parseCommandLine(const std::vector<std::string>& args);

/** The usage text printed by --help. */
std::string usageText();

/** The default data directory: $XDG_DATA_HOME/hopla when that is an absolute path, else
 *  $HOME/.local/share/hopla. */
std::string defaultDataDir();

} // namespace hoplahost
