/*
 * Runs the font generator from the command line: reads the options, parses the configuration,
 * generates the glyph page, then writes the PNG and the .fnt text. Each step stops the run at its
 * first failure with a message on err. Usage errors return 2, failures to read, parse or generate
 * return 1, and failed target checks or writes return the status that goes with their outcome.
 */
#include "tools/fontgen/FontGenTool.h"

#include "tools/fontgen/FontConfig.h"
#include "tools/fontgen/FontGenerator.h"

#include "engine/io/NamedFile.h"

#include <filesystem>

#ifndef HOPLA_FONT_DIR
// Fallback folder for relative faces; a build can define its own, and --font-dir overrides either.
#define HOPLA_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace fontgen {

int runFontGenTool(const std::vector<std::string>& args, std::ostream& err) {
    std::string fontDir = HOPLA_FONT_DIR;
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--font-dir" && i + 1 < args.size()) {
            // Steps over the folder so the loop doesn't take it as a positional argument.
            fontDir = args[++i];
        } else if (a.rfind("--font-dir=", 0) == 0) {
            // 11 is the length of "--font-dir=".
            fontDir = a.substr(11);
        } else if (a.rfind("--", 0) == 0) {
            err << "hopla-fontgen: unknown option " << a << "\n";
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        err << "usage: hopla-fontgen [--font-dir DIR] CONFIG.txt OUT (writes OUT.fnt and OUT.png)\n";
        return 2;
    }
    const std::string& configPath = positional[0];
    const std::filesystem::path outBase(positional[1]);

    std::string text, why;
    if (vexa::NamedFile::read(configPath, text, &why) != vexa::NamedFile::Outcome::OK) {
        err << "hopla-fontgen: cannot read " << configPath << ": " << why << "\n";
        return 1;
    }
    FontConfig config;
    std::string error;
    if (!parseFontConfig(text, configPath, fontDir, config, error)) {
        err << "hopla-fontgen: " << error << "\n";
        return 1;
    }
    FontGenerator gen;
    if (!gen.generate(config, error)) {
        err << "hopla-fontgen: " << configPath << ": " << error << "\n";
        return 1;
    }
    // The suffix is appended, not swapped for an existing extension: OUT "menu.v2" gives
    // menu.v2.png and menu.v2.fnt.
    const std::string pngPath = outBase.string() + ".png", fntPath = outBase.string() + ".fnt";
    // Both targets are checked first, so a bad one leaves neither half of the font written.
    for (const std::string& target : {pngPath, fntPath}) {
        const vexa::NamedFile::Outcome checked = vexa::NamedFile::checkTarget(target, &why);
        if (checked != vexa::NamedFile::Outcome::OK) {
            err << "hopla-fontgen: cannot write " << target << ": " << why << "\n";
            return vexa::NamedFile::exitStatus(checked);
        }
    }
    // Stays 1 unless savePng stores a more specific status.
    int status = 1;
    if (!gen.page().savePng(pngPath, error, &status)) {
        err << "hopla-fontgen: " << error << "\n";
        return status;
    }
    // The .fnt names the page by file name alone: for "out/menu" it says menu.png, so the pair can
    // be moved together.
    const vexa::NamedFile::Outcome written = vexa::NamedFile::writeText(
        fntPath, gen.fntText(std::filesystem::path(pngPath).filename().string()), &why);
    if (written != vexa::NamedFile::Outcome::OK) {
        err << "hopla-fontgen: cannot write " << fntPath << ": " << why << "\n";
        return vexa::NamedFile::exitStatus(written);
    }
    return 0;
}

} // namespace fontgen
