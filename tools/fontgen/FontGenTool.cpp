#include "tools/fontgen/FontGenTool.h"

#include "tools/fontgen/FontConfig.h"
#include "tools/fontgen/FontGenerator.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef HOPLA_FONT_DIR
#define HOPLA_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace fontgen {

int runFontGenTool(const std::vector<std::string>& args, std::ostream& err) {
    std::string fontDir = HOPLA_FONT_DIR;
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--font-dir" && i + 1 < args.size()) {
            fontDir = args[++i];
        } else if (a.rfind("--font-dir=", 0) == 0) {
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

    std::ifstream in(configPath, std::ios::binary);
    if (!in) {
        err << "hopla-fontgen: cannot read " << configPath << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    FontConfig config;
    std::string error;
    if (!parseFontConfig(text.str(), configPath, fontDir, config, error)) {
        err << "hopla-fontgen: " << error << "\n";
        return 1;
    }
    FontGenerator gen;
    if (!gen.generate(config, error)) {
        err << "hopla-fontgen: " << configPath << ": " << error << "\n";
        return 1;
    }
    const std::string pngPath = outBase.string() + ".png", fntPath = outBase.string() + ".fnt";
    if (!gen.page().savePng(pngPath, error)) {
        err << "hopla-fontgen: " << error << "\n";
        return 1;
    }
    std::ofstream fnt(fntPath, std::ios::binary | std::ios::trunc);
    fnt << gen.fntText(std::filesystem::path(pngPath).filename().string());
    fnt.close();
    if (!fnt) {
        err << "hopla-fontgen: cannot write " << fntPath << "\n";
        return 1;
    }
    return 0;
}

} // namespace fontgen
