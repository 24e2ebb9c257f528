/*
 * Runs the command line: either it decodes a sound file and prints its measurements, or it carries
 * a recipe through reading, parsing, rendering, encoding and writing. Each stage hands its result
 * to the next, and the first failure prints one message and ends the run. Writing comes last, so a
 * faulty recipe never gets as far as writing the output.
 */
#include "tools/sfxgen/SfxGenTool.h"

#include "tools/sfxgen/OggVorbis.h"
#include "tools/sfxgen/SoundRecipe.h"
#include "tools/sfxgen/SoundSynth.h"

#include "engine/io/NamedFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace sfxgen {

namespace {

// The decoded file does not say whether it was made as a loop, so its loudness is measured as a
// sound played once. For a loop the figure can differ from the one used when it was rendered.
int info(const std::string& path, std::ostream& out, std::ostream& err) {
    DecodedSound sound;
    std::string error;
    if (!decodeOggVorbis(path, sound, error)) {
        err << "hopla-sfxgen: " << error << "\n";
        return 1;
    }
    float peak = 0;
    for (float s : sound.samples)
        peak = std::max(peak, std::fabs(s));
    char line[200];
    std::snprintf(line, sizeof line, "rate=%d channels=%d samples=%zu seconds=%.3f peak=%.3f loudness=%.1f\n",
                  sound.rate, sound.channels, sound.samples.size(),
                  sound.rate > 0 ? static_cast<double>(sound.samples.size()) / sound.rate : 0.0,
                  static_cast<double>(peak), measureLoudness(sound.samples, sound.rate, false));
    out << line;
    return 0;
}

} // namespace

int runSfxGenTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 3 && args[1] == "--info") return info(args[2], out, err);
    // rfind with position 0 is a prefix test. Names starting with "--" are refused, so a mistyped
    // option is not taken for a file.
    if (args.size() != 3 || args[1].rfind("--", 0) == 0 || args[2].rfind("--", 0) == 0) {
        err << "usage: hopla-sfxgen RECIPE.txt OUT.ogg | hopla-sfxgen --info FILE.ogg\n";
        return 2;
    }
    const std::string& recipePath = args[1];
    const std::string& outPath = args[2];
    std::string text, why;
    if (vexa::NamedFile::read(recipePath, text, &why) != vexa::NamedFile::Outcome::OK) {
        err << "hopla-sfxgen: cannot read " << recipePath << ": " << why << "\n";
        return 1;
    }
    // Checked before the synthesis so that an unusable output path is reported without waiting for
    // the rendering.
    if (const vexa::NamedFile::Outcome checked = vexa::NamedFile::checkTarget(outPath, &why);
        checked != vexa::NamedFile::Outcome::OK) {
        err << "hopla-sfxgen: cannot write " << outPath << ": " << why << "\n";
        return vexa::NamedFile::exitStatus(checked);
    }
    SoundRecipe recipe;
    std::string error;
    // Parse errors already carry the file name; the rendering and encoding errors below do not, so
    // the recipe path is put in front there.
    if (!parseSoundRecipe(text, recipePath, recipe, error)) {
        err << "hopla-sfxgen: " << error << "\n";
        return 1;
    }
    std::vector<float> samples;
    if (!renderSound(recipe, samples, error)) {
        err << "hopla-sfxgen: " << recipePath << ": " << error << "\n";
        return 1;
    }
    std::string bytes;
    // The title is the bare recipe name: sounds/jump.txt gives "jump".
    const std::string title = std::filesystem::path(recipePath).stem().string();
    if (!encodeOggVorbis(samples, recipe.rate, recipe.quality, title, bytes, error)) {
        err << "hopla-sfxgen: " << recipePath << ": " << error << "\n";
        return 1;
    }
    const vexa::NamedFile::Outcome written = vexa::NamedFile::writeText(outPath, bytes, &why);
    if (written != vexa::NamedFile::Outcome::OK) {
        err << "hopla-sfxgen: cannot write " << outPath << ": " << why << "\n";
        return vexa::NamedFile::exitStatus(written);
    }
    return 0;
}

} // namespace sfxgen
