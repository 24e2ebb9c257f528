/*
 * Turns the command line into calls on Image, SheetPacker and the property list writer, and their
 * failures into one line on err plus an exit status. Packing parses the options, loads and names
 * the inputs, lays out the sheet, checks both targets, then writes the texture and after it the
 * property list. Bleeding loads, colours and rewrites its files one by one. Bad usage is found
 * before an image is read.
 */
#include "tools/imgpack/ImgPackTool.h"

#include "tools/imgpack/Image.h"
#include "tools/imgpack/SheetPacker.h"
#include "tools/imgpack/SheetPlist.h"

#include "engine/io/NamedFile.h"

#include <charconv>
#include <filesystem>

namespace imgpack {

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] = "usage: hopla-imgpack pack --out SHEET.plist [--root DIR] [--trim] [--padding N] "
                          "[--no-extrude] [--width W] [--max-size N] INPUT.png... | bleed FILE.png...";

// The whole text has to be a number: "12px" fails because parsing stops before the end, and an
// empty text fails at once. out changes on success alone, so a refused value leaves the option's
// default in place.
bool parseInt(const std::string& text, int lo, int hi, int& out) {
    int v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The frame name of `input`: its path below `root` with '/' separators, or empty when it is
// not below root.
std::string frameName(const fs::path& root, const fs::path& input) {
    std::error_code ec;
    const fs::path rel = fs::relative(input, root, ec);
    if (ec || rel.empty()) return {};
    const std::string name = rel.generic_string();
    // Testing for ".." and "../" apart lets a file whose own name begins with two dots, such as
    // "..a.png", through.
    if (name == ".." || name.rfind("../", 0) == 0) return {};
    return name;
}

int runPack(const std::vector<std::string>& args, std::ostream& err) {
    SheetOptions options;
    std::string out, root = ".";
    std::vector<std::string> inputs;
    // Arguments 0 and 1 are the program name and the command.
    for (size_t i = 2; i < args.size(); ++i) {
        std::string arg = args[i], value;
        const bool takesValue = arg == "--out" || arg == "--root" || arg == "--padding" || arg == "--width" ||
                                arg == "--max-size";
        const size_t eq = arg.find('=');
        // "--padding=4" is split here into name and value, while "--padding 4" takes the next
        // argument below. The leading "--" is required, so an input file with '=' in its name
        // stays an input.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        } else if (takesValue) {
            if (i + 1 >= args.size()) {
                err << "hopla-imgpack: " << arg << " needs a value\n";
                return 2;
            }
            value = args[++i];
        }
        // Cleared by the numeric options alone; the shared message below then names the option and
        // the refused value.
        bool ok = true;
        if (arg == "--out") {
            out = value;
        } else if (arg == "--root") {
            root = value;
        } else if (arg == "--trim") {
            options.trim = true;
        } else if (arg == "--no-extrude") {
            options.extrude = false;
        } else if (arg == "--padding") {
            ok = parseInt(value, 0, 16, options.padding);
        } else if (arg == "--width") {
            ok = parseInt(value, 1, 16384, options.width);
        } else if (arg == "--max-size") {
            ok = parseInt(value, 1, 16384, options.maxSize);
        } else if (arg.rfind("--", 0) == 0) {
            err << "hopla-imgpack: unknown option " << arg << "\n";
            return 2;
        } else {
            inputs.push_back(arg);
        }
        if (!ok) {
            err << "hopla-imgpack: bad value '" << value << "' for " << arg << "\n";
            return 2;
        }
    }
    const fs::path plistPath(out);
    if (out.empty() || plistPath.extension() != ".plist") {
        err << "hopla-imgpack: pack needs --out SHEET.plist\n";
        return 2;
    }
    if (inputs.empty()) {
        err << "hopla-imgpack: pack needs at least one input image\n";
        return 2;
    }
    // The texture sits beside the property list under the same stem: art/ui.plist goes with
    // art/ui.png.
    fs::path texturePath = plistPath;
    texturePath.replace_extension(".png");

    SheetPacker packer;
    std::string error;
    for (const std::string& input : inputs) {
        // Skipped before it is named or loaded. If it was the single input, the packer stays empty
        // and pack() reports that there are no frames.
        std::error_code ec;
        // A glob over the sheet's own folder also matches the sheet from an earlier run.
        if (fs::exists(texturePath, ec) && fs::equivalent(input, texturePath, ec)) continue;
        // The name becomes the frame's key in the property list, so it depends on --root:
        // img/a/b.png is "a/b.png" below the root img.
        const std::string name = frameName(root, input);
        if (name.empty()) {
            err << "hopla-imgpack: " << input << " is not below the root " << root << "\n";
            return 1;
        }
        Image image;
        if (!image.loadPng(input, error) || !packer.addFrame(name, image, error)) {
            err << "hopla-imgpack: " << error << "\n";
            return 1;
        }
    }
    // Runs after the last addFrame(), since the strip widths and the placing order depend on all
    // frames together.
    if (!packer.pack(options, error)) {
        err << "hopla-imgpack: " << error << "\n";
        return 1;
    }
    // Both targets are checked first, so a bad one leaves neither half of the sheet written.
    for (const fs::path& target : {texturePath, plistPath}) {
        std::string why;
        const vexa::NamedFile::Outcome checked = vexa::NamedFile::checkTarget(target.string(), &why);
        if (checked != vexa::NamedFile::Outcome::OK) {
            err << "hopla-imgpack: cannot write " << target.string() << ": " << why << "\n";
            return vexa::NamedFile::exitStatus(checked);
        }
    }
    // savePng() replaces this when the write itself fails, so a target of the wrong kind gets its
    // own exit status.
    int status = 1;
    if (!packer.sheet().savePng(texturePath.string(), error, &status)) {
        err << "hopla-imgpack: " << error << "\n";
        return status;
    }
    // The texture is recorded by file name without its folder, so the pair can be moved together.
    const std::string text = sheetPlistText(packer.frames(), packer.sheet().width(), packer.sheet().height(),
                                            texturePath.filename().string());
    std::string why;
    const vexa::NamedFile::Outcome written = vexa::NamedFile::writeText(plistPath.string(), text, &why);
    if (written != vexa::NamedFile::Outcome::OK) {
        err << "hopla-imgpack: cannot write " << plistPath.string() << ": " << why << "\n";
        return vexa::NamedFile::exitStatus(written);
    }
    return 0;
}

// Files are overwritten in place, in the order given. The first failure ends the run, and files
// handled before it stay rewritten.
int runBleed(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() < 3) {
        err << "hopla-imgpack: bleed needs at least one image\n";
        return 2;
    }
    for (size_t i = 2; i < args.size(); ++i) {
        Image image;
        std::string error;
        if (!image.loadPng(args[i], error)) {
            err << "hopla-imgpack: " << error << "\n";
            return 1;
        }
        // Takes the default depth of SheetOptions, so loose images get the same number of colour
        // layers as packed frames.
        image.bleedColour(SheetOptions().bleed);
        int status = 1;
        if (!image.savePng(args[i], error, &status)) {
            err << "hopla-imgpack: " << error << "\n";
            return status;
        }
    }
    return 0;
}

} // namespace

// The command word is checked for presence first, as args may hold the program name alone or
// nothing.
int runImgPackTool(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() >= 2 && args[1] == "pack") return runPack(args, err);
    if (args.size() >= 2 && args[1] == "bleed") return runBleed(args, err);
    err << kUsage << "\n";
    return 2;
}

} // namespace imgpack
