/*
 * Turns the program's arguments into a HostOptions, or into a one-line error that stops parsing at
 * the first problem. A single static table drives both the parser and the usage text: each row
 * holds an option's name, whether it takes a value, its help and a function that checks and stores
 * the value. Parsing runs in two stages. First each argument is matched to a row and applied; then
 * the finished set is checked for missing partners and contradictions, so the order of options on
 * the command line does not matter there. The default data directory is worked out separately,
 * from the environment.
 */
#include "host/CommandLine.h"

#include "host/HostServices.h"

#include "engine/io/HttpClient.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <utility>

namespace hoplahost {

namespace {

// Reads a decimal count of at least min. On failure out keeps its old value, so a refused option
// leaves its default in place. Leading zeros are accepted: "007" gives 7.
bool parseCount(const std::string& text, long long min, long long& out) {
    // Digits only: strtoll alone would also take leading blanks and a sign.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoll sets errno on overflow but never clears it, so a stale value from an earlier call
    // would make a good number look out of range.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min) return false;
    out = v;
    return true;
}

// One row of the option table. The name includes its dashes, because the parser compares it with
// the whole argument.
struct OptionSpec {
    const char* name;
    bool takesValue;
    // For an option that takes a value, the text starts with the value's placeholder ("N: ..."),
    // since usageText prints it right after the name.
    const char* help;
    // Applies the value; returns false when it is not acceptable.
    std::function<bool(HostOptions&, const std::string&)> apply;
};

// Built on the first call and kept for the life of the program, so the parser can hold pointers to
// its rows. The flag rows return the result of assigning true and so always succeed. The text rows
// store the value first and then refuse it if it is empty, which lets the later checks read an
// empty string as "not given".
const std::vector<OptionSpec>& optionTable() {
    static const std::vector<OptionSpec> table = {
        {"--headless", false, "offscreen rendering and silent audio, as fast as possible",
         [](HostOptions& o, const std::string&) { return o.headless = true; }},
        {"--frames", true, "N: stop after N frames",
         [](HostOptions& o, const std::string& v) { return parseCount(v, 1, o.frames); }},
        {"--seed", true, "S: seed of the random engine (0..4294967295)",
         [](HostOptions& o, const std::string& v) {
             // Parsed in 64 bits and limited before the cast, which would otherwise wrap:
             // 4294967296 would become seed 0. Zero is a valid seed, distinct from an unset one
             // because the field is optional.
             long long s = 0;
             if (!parseCount(v, 0, s) || s > 0xFFFFFFFFll) return false;
             o.seed = static_cast<uint32_t>(s);
             return true;
         }},
        {"--data-dir", true, "DIR: where the record store and other written files go",
         [](HostOptions& o, const std::string& v) { return !(o.dataDir = v).empty(); }},
        {"--res-dir", true, "DIR: the content root",
         [](HostOptions& o, const std::string& v) { return !(o.resDir = v).empty(); }},
        {"--screenshot", true, "FILE: the last frame as PNG",
         [](HostOptions& o, const std::string& v) { return !(o.screenshot = v).empty(); }},
        {"--screenshot-every", true, "K: frames K, 2K, ... as PNG into --screenshot-dir",
         [](HostOptions& o, const std::string& v) { return parseCount(v, 1, o.screenshotEvery); }},
        {"--screenshot-dir", true, "DIR: where --screenshot-every writes",
         [](HostOptions& o, const std::string& v) { return !(o.screenshotDir = v).empty(); }},
        {"--report", true, "FILE: a JSON run report written at exit",
         [](HostOptions& o, const std::string& v) { return !(o.report = v).empty(); }},
        {"--input", true, "FILE: scripted input, one event per line",
         [](HostOptions& o, const std::string& v) { return !(o.input = v).empty(); }},
        {"--layout", true, "FILE: show a layout (.csb) full screen with its timeline, instead of the game",
         [](HostOptions& o, const std::string& v) { return !(o.layout = v).empty(); }},
        {"--anim", true,
         "FILE: preview an animation file (a skeleton .json, an armature .ExportJson, particles .plist) "
         "instead of the game",
         [](HostOptions& o, const std::string& v) { return !(o.anim = v).empty(); }},
        {"--play", true, "NAME: the animation or movement --anim plays (default: each in turn)",
         [](HostOptions& o, const std::string& v) { return !(o.animPlay = v).empty(); }},
        {"--skin", true, "NAME: the skin --anim shows (default: the first named skin)",
         [](HostOptions& o, const std::string& v) { return !(o.animSkin = v).empty(); }},
        {"--armature", true, "NAME: the armature --anim shows (default: the one named like the file)",
         [](HostOptions& o, const std::string& v) { return !(o.animArmature = v).empty(); }},
        {"--level", true,
         "PATH: play the level file PATH (content path, e.g. map/level_1-1.gmap) as the main menu starts it",
         [](HostOptions& o, const std::string& v) { return !(o.level = v).empty(); }},
        {"--watch", false, "with --level: the level's world alone, the view climbing by itself",
         [](HostOptions& o, const std::string&) { return o.watch = true; }},
        {"--autoplay", false, "a built-in player plays, through the taps and the tilt a person uses",
         [](HostOptions& o, const std::string&) { return o.autoplay = true; }},
        {"--physics-debug", false, "outline every physics shape over the scene in its category's colour",
         [](HostOptions& o, const std::string&) { return o.physicsDebug = true; }},
        {"--time-server", true, "URL|off: the time server to ask (default: the session's own on loopback)",
         [](HostOptions& o, const std::string& v) {
             // "off" is a keyword and bypasses the URL check.
             o.timeServer = v;
             return v == "off" || vexa::HttpClient::isAcceptedUrl(v);
         }},
        {"--share-succeeds", false, "every share request succeeds",
         [](HostOptions& o, const std::string&) { return o.shareSucceeds = true; }},
        {"--clock", true, "LOCALTIME: the session starts at this local time (YYYY-MM-DDTHH:MM[:SS])",
         [](HostOptions& o, const std::string& v) {
             int64_t t = 0;
             if (!HostServices::parseLocalClock(v, t)) return false;
             o.clockStart = t;
             return true;
         }},
        {"--demo", false, "the engine's demo scene instead of the game",
         [](HostOptions& o, const std::string&) { return o.demo = true; }},
        {"--skip-tutorial", false, "the game as a player past the tutorial meets it",
         [](HostOptions& o, const std::string&) { return o.skipTutorial = true; }},
        {"--endless", false, "start an endless run after the launch, as the main menu's endless tab does",
         [](HostOptions& o, const std::string&) { return o.endless = true; }},
        {"--fullscreen", false, "start the window fullscreen (F11 switches)",
         [](HostOptions& o, const std::string&) { return o.fullscreen = true; }},
        {"--dialog", true, "TYPE: dialog number TYPE over the scene the game shows it over, held there",
         [](HostOptions& o, const std::string& v) {
             // Starts at 1 because 0 in the options means no dialog; the upper limit also keeps
             // the cast to int lossless.
             long long n = 0;
             if (!parseCount(v, 1, n) || n > 1000) return false;
             o.dialog = static_cast<int>(n);
             return true;
         }},
    };
    return table;
}

} // namespace

// ok stays false until the last check has passed, so every early return is a failure. The options
// may then be half filled or hold the refused value; use them only when ok is true. A repeated
// option overwrites its earlier value.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after a help request, so help can be true together with an error
            // from a later argument.
            r.help = true;
            continue;
        }
        std::string value;
        bool inlineValue = false;
        // Only the first '=' splits, so a value may itself contain one: "--report=a=b.json" gives
        // the value "a=b.json".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            // Kept apart from the value because "--report=" has an empty inline value: it must be
            // refused as empty, not filled from the next argument.
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : optionTable())
            if (arg == s.name) spec = &s;
        if (!spec) {
            // Quotes the argument as typed, since arg may have lost its "=value" part by now.
            r.error = "hopla: unknown option '" + args[i] + "' (see --help)";
            return r;
        }
        if (spec->takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                r.error = "hopla: option " + arg + " needs a value";
                return r;
            }
            // Takes the next argument whatever it looks like, even one starting with dashes, and
            // steps past it so that the loop does not read it as an option.
            value = args[++i];
        } else if (!spec->takesValue && inlineValue) {
            r.error = "hopla: option " + arg + " takes no value";
            return r;
        }
        if (!spec->apply(r.options, value)) {
            r.error = "hopla: bad value '" + value + "' for " + arg;
            return r;
        }
    }
    if (r.options.screenshotEvery > 0 && r.options.screenshotDir.empty()) {
        r.error = "hopla: --screenshot-every needs --screenshot-dir";
        return r;
    }
    if ((!r.options.animPlay.empty() || !r.options.animSkin.empty() || !r.options.animArmature.empty()) &&
        r.options.anim.empty()) {
        // Names only the first of the three that is set, in this order.
        const char* lone = !r.options.animPlay.empty()   ? "--play"
                           : !r.options.animSkin.empty() ? "--skin"
                                                         : "--armature";
        r.error = std::string("hopla: ") + lone + " needs --anim";
        return r;
    }
    if (r.options.watch && r.options.level.empty()) {
        r.error = "hopla: --watch needs --level";
        return r;
    }
    // Each of these shows one thing instead of the game: two of them contradict each other.
    const std::pair<const char*, const std::string*> shows[] = {
        {"--level", &r.options.level}, {"--layout", &r.options.layout}, {"--anim", &r.options.anim}};
    // Remembers the first option found set; a second one ends the parse. With --level and --anim
    // given, the message names them in that order.
    const char* first = nullptr;
    for (const auto& [name, value] : shows) {
        if (value->empty()) continue;
        if (first) {
            r.error =
                std::string("hopla: ") + first + " and " + name + " show one file each; give one of them";
            return r;
        }
        first = name;
    }
    if (r.options.fullscreen && r.options.headless) {
        r.error = "hopla: --fullscreen needs a window, --headless has none; give one of them";
        return r;
    }
    // The game's own options and the views that show something else than the game (the demo
    // and the file previews) contradict each other, and so do the demo and a preview.
    const HostOptions& o = r.options;
    // A level played (--level without --watch) is the game; watched, it is a view.
    const char* preview = o.watch             ? "--level --watch"
                          : !o.layout.empty() ? "--layout"
                          : !o.anim.empty()   ? "--anim"
                                              : nullptr;
    // The demo takes precedence over a preview here; having both is caught below through preview
    // itself.
    const char* view = o.demo ? "--demo" : preview;
    const char* game = o.dialog > 0     ? "--dialog"
                       : o.autoplay     ? "--autoplay"
                       : o.endless      ? "--endless"
                       : o.skipTutorial ? "--skip-tutorial"
                                        : nullptr;
    // Comes before the general check, so --endless with a watched level is reported against
    // --level.
    if (o.endless && (o.dialog > 0 || !o.level.empty())) {
        r.error = std::string("hopla: --endless and ") + (o.dialog > 0 ? "--dialog" : "--level") +
                  " ask for different things; give one of them";
        return r;
    }
    if ((o.demo && preview) || (game && view)) {
        // With a game option set, it is paired with view; otherwise the clash is the demo with a
        // preview. For example, --demo --layout x names --demo and --layout, while adding
        // --autoplay names --autoplay and --demo.
        r.error = std::string("hopla: ") + (game ? game : "--demo") + " and " + (game ? view : preview) +
                  " ask for different things; give one of them";
        return r;
    }
    // A dialog stage holds its scene: no level starts under it, and nobody plays.
    if (o.dialog > 0 && (!o.level.empty() || o.autoplay)) {
        // A watched level with a dialog was already refused above, so a level here is one to be
        // played. Autoplay is named first if both are set.
        r.error = std::string("hopla: --dialog and ") + (o.autoplay ? "--autoplay" : "--level") +
                  " ask for different things; give one of them";
        return r;
    }
    r.ok = true;
    return r;
}

// Lists the options in table order. A row reads like "  --headless  offscreen ..."; one that takes
// a value gets an extra space before its placeholder.
std::string usageText() {
    std::string s = "usage: hopla [options]\n";
    for (const OptionSpec& spec : optionTable()) {
        s += "  ";
        s += spec.name;
        s += spec.takesValue ? " " : "";
        s += "  ";
        s += spec.help;
        s += "\n";
    }
    return s;
}

// Only builds the path from the environment; it neither creates nor checks the directory.
std::string defaultDataDir() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Testing the first character also rules out a variable that is set but empty.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/hopla";
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the path becomes "./.local/share/hopla", relative to the working
    // directory.
    return std::string(home && *home ? home : ".") + "/.local/share/hopla";
}

} // namespace hoplahost
