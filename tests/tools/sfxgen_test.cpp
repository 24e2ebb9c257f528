// The sound synthesiser: recipe errors, what the voices sound like (pitch, length, peak), loops
// that join without a seam, and byte-for-byte repeatable Ogg Vorbis files.
#include "tools/sfxgen/OggVorbis.h"
#include "tools/sfxgen/SoundRecipe.h"
#include "tools/sfxgen/SoundSynth.h"

#include "game/app/GameSounds.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using sfxgen::SoundRecipe;
using testsupport::runCommand;

namespace {

SoundRecipe parsed(const std::string& text) {
    SoundRecipe r;
    std::string error;
    EXPECT_TRUE(sfxgen::parseSoundRecipe(text, "test.txt", r, error)) << error;
    return r;
}

std::vector<float> rendered(const std::string& text) {
    std::vector<float> s;
    std::string error;
    EXPECT_TRUE(sfxgen::renderSound(parsed(text), s, error)) << error;
    return s;
}

// Upward zero crossings between two sample indices, i.e. periods of a plain tone.
int crossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

std::string quote(const std::string& s) {
    return "'" + s + "'";
}

} // namespace

TEST(SoundRecipe, MistakesNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* start;
    } cases[] = {
        {"voice\nwave sine\nfrobnicate 3\n", "test.txt:3: unknown key"},
        {"voice\nwave organ\n", "test.txt:2:"},
        {"voice\nfreq 440\nrate 22050\n", "test.txt:3: rate is a sound setting"},
        {"rate 12345\nvoice\n", "test.txt:1:"},
        {"voice\nfreq 25000\n", "test.txt:2:"},
        {"voice\nadsr 0.1 0.1 2 0.1\n", "test.txt:2:"},
        {"voice\nadsr 0.1 0.1\n", "test.txt:2: adsr takes 4"},
        {"voice\nnotes C4:1 H4:1\n", "test.txt:2: note 'H4:1'"},
        {"voice\nnotes C4:0\n", "test.txt:2:"},
        {"voice\nsweep 100 200 0\n", "test.txt:2:"},
        {"volume 1\n", "test.txt:1:"},
        {"kind effect\nvoice\ngate 1.5\n", "test.txt: the sound lasts"},
        {"kind loop\nvoice\n", "test.txt: a loop needs a length"},
        {"tempo 120\nlength 200b\nkind loop\nvoice\n", "test.txt:2: length"},
        {"# nothing but a comment\n", "test.txt: no voice"},
        {"kind loop\nlength 4\nvoice ring\necho 2 0.95\n", "test.txt: ring sounds until"},
    };
    for (const auto& c : cases) {
        SoundRecipe r;
        std::string error;
        EXPECT_FALSE(sfxgen::parseSoundRecipe(c.text, "test.txt", r, error)) << c.text;
        EXPECT_EQ(error.rfind(c.start, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(SoundRecipe, RefusesVoicesThatWouldTakeForeverToRender) {
    std::string notes = "notes";
    for (int i = 0; i < 4096; ++i)
        notes += " x:0.015625";
    SoundRecipe r;
    std::string error;
    EXPECT_FALSE(sfxgen::parseSoundRecipe(
        "kind loop\ntempo 400\nlength 60\nvoice\n" + notes + "\nrepeat 256\n", "test.txt", r, error));
    EXPECT_NE(error.find("more than 65536 notes"), std::string::npos) << error;
}

TEST(SoundRecipe, ReadsNotesBeatsAndComments) {
    double hz = 0;
    ASSERT_TRUE(sfxgen::noteFrequency("A4", hz));
    EXPECT_NEAR(hz, 440.0, 1e-9);
    ASSERT_TRUE(sfxgen::noteFrequency("C#5", hz));
    EXPECT_NEAR(hz, 554.365, 1e-3);
    ASSERT_TRUE(sfxgen::noteFrequency("Bb3", hz));
    EXPECT_NEAR(hz, 233.082, 1e-3);
    EXPECT_FALSE(sfxgen::noteFrequency("A9", hz));

    const SoundRecipe r =
        parsed("kind jingle\ntempo 120\nvoice lead # the tune\nstart 1b\n"
               "notes C4:1 r:0.5 E4+G4:0.5 x # hit at the voice's pitch\nnotes D4\nrepeat 2\n");
    ASSERT_EQ(r.voices.size(), 1u);
    const auto& v = r.voices[0];
    EXPECT_EQ(v.name, "lead");
    EXPECT_DOUBLE_EQ(v.start, 0.5);
    ASSERT_EQ(v.notes.size(), 4u);
    EXPECT_DOUBLE_EQ(v.notes[1].startBeat, 1.5);
    EXPECT_EQ(v.notes[1].hz.size(), 2u);
    EXPECT_TRUE(v.notes[2].hz.empty()) << "x is a hit";
    EXPECT_DOUBLE_EQ(v.notes[3].startBeat, 3.0);
    EXPECT_DOUBLE_EQ(v.sequenceBeats, 4.0);
    // Two passes of 4 beats from 0.5 s: the last D4 starts at beat 7 and is held 0.9 beats.
    EXPECT_NEAR(sfxgen::voiceEnd(r, v), 0.5 + 7.9 * 0.5 + v.release, 1e-9);
}

TEST(SoundSynth, ToneHasItsPitchLengthAndPeak) {
    const auto s =
        rendered("rate 22050\npeak 0.5\nvoice\nwave sine\nfreq 441\ngate 0.4\nadsr 0.01 0 1 0.1\n");
    ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(0.5 * 22050)));
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.5, 1e-6);
    // 0.1 s to 0.3 s of a 441 Hz tone: 88 periods.
    EXPECT_NEAR(crossings(s, 2205, 6615), 88, 1);

    // An exponential sweep from 200 Hz to 800 Hz over 0.2 s: 200 * 0.2 / ln 4 = 28.9 periods in
    // its first 0.1 s, then 800 Hz, 80 periods in 0.1 s, once it has arrived.
    const auto sw =
        rendered("rate 44100\nvoice\nwave square\nsweep 200 800 0.2 exp\ngate 0.4\nadsr 0 0 1 0.01\n");
    EXPECT_NEAR(crossings(sw, 0, 4410), 29, 1);
    EXPECT_NEAR(crossings(sw, 13230, 17640), 80, 1);
}

TEST(SoundSynth, NoiseFollowsItsSeedOnly) {
    const std::string noise = "voice\nwave noise\ngate 0.2\n";
    const auto a = rendered("seed 7\n" + noise), b = rendered("seed 7\n" + noise),
               c = rendered("seed 8\n" + noise);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(SoundSynth, ALoopFoldsItsTailOntoItsStart) {
    // A pad note that rings past the loop point; the end must run on into the start.
    const auto s = rendered("kind loop\nrate 22050\ntempo 120\nlength 4b\nvoice\nwave sine\nfreq 220\n"
                            "notes r:3 A3:1\nlegato 1\nadsr 0.01 0 1 0.5\n");
    ASSERT_EQ(s.size(), 22050u * 2);
    float startLevel = 0;
    for (size_t i = 0; i < 200; ++i)
        startLevel = std::max(startLevel, std::fabs(s[i]));
    EXPECT_GT(startLevel, 0.3f) << "the release sounds at the start of the loop";
    // Across the seam the wave moves no more than it does anywhere else.
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep + 1e-6f);
}

TEST(SoundSynth, SilenceIsAnError) {
    std::vector<float> s;
    std::string error;
    EXPECT_FALSE(sfxgen::renderSound(parsed("voice\nvolume 0\n"), s, error));
    EXPECT_NE(error.find("silence"), std::string::npos) << error;
}

TEST(OggVorbis, EncodesWithAFixedSerialAndDecodesToTheSameLength) {
    std::vector<float> samples(10000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(i * 0.05));
    std::string one, two, error;
    ASSERT_TRUE(sfxgen::encodeOggVorbis(samples, 44100, 0.4, "t", one, error)) << error;
    ASSERT_TRUE(sfxgen::encodeOggVorbis(samples, 44100, 0.4, "t", two, error)) << error;
    EXPECT_EQ(one, two);
    ASSERT_GT(one.size(), 18u);
    EXPECT_EQ(one.substr(0, 4), "OggS");
    const auto serial = static_cast<uint32_t>(
        static_cast<uint8_t>(one[14]) | static_cast<uint8_t>(one[15]) << 8 |
        static_cast<uint8_t>(one[16]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(one[17])) << 24);
    EXPECT_EQ(serial, static_cast<uint32_t>(sfxgen::kOggSerial));

    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("t.ogg"), one);
    sfxgen::DecodedSound d;
    ASSERT_TRUE(sfxgen::decodeOggVorbis(dir.file("t.ogg"), d, error)) << error;
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 1);
    EXPECT_EQ(d.samples.size(), samples.size()) << "the last page's position trims the padding";
    testsupport::writeFile(dir.file("bad.ogg"), "OggS and then nothing useful");
    EXPECT_FALSE(sfxgen::decodeOggVorbis(dir.file("bad.ogg"), d, error));
}

TEST(SfxGenCommand, SameRecipeSameBytesAndErrorsAreOneLine) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("hit.txt"), "seed 4\nvoice\nwave noise\ngate 0.05\nlowpass 3000\n"
                                                "voice\nwave saw\nsweep 300 100 0.1\ngate 0.1\n");
    const std::string exe = quote(HOPLA_SFXGEN_EXE);
    ASSERT_EQ(runCommand(exe + " " + quote(dir.file("hit.txt")) + " " + quote(dir.file("a.ogg"))).status, 0);
    ASSERT_EQ(runCommand(exe + " " + quote(dir.file("hit.txt")) + " " + quote(dir.file("b.ogg"))).status, 0);
    const std::string a = testsupport::readFile(dir.file("a.ogg"));
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, testsupport::readFile(dir.file("b.ogg")));
    const auto info = runCommand(exe + " --info " + quote(dir.file("a.ogg")));
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("rate=44100 channels=1"), std::string::npos) << info.out;

    testsupport::writeFile(dir.file("bad.txt"), "voice\nwave sine\nfreq loud\n");
    testsupport::writeFile(dir.file("binary.txt"), std::string("\x00\xff\x13voice\x00", 8));
    for (const char* recipe : {"bad.txt", "binary.txt", "missing.txt"}) {
        const auto r = runCommand(exe + " " + quote(dir.file(recipe)) + " " + quote(dir.file("c.ogg")));
        EXPECT_EQ(r.status, 1) << recipe;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("c.ogg"))) << recipe;
    }
    EXPECT_NE(runCommand(exe + " " + quote(dir.file("bad.txt")) + " " + quote(dir.file("c.ogg")))
                  .err.find("bad.txt:3:"),
              std::string::npos);
    EXPECT_EQ(runCommand(exe + " just-one").status, 2);
}

TEST(SfxGenCommand, EverySoundOfTheGameHasItsLengthAndItsLoudness) {
    // One loudness for the one-shot effects, a quieter one for the music under them; loops of
    // the effects (hums, alarms) somewhere between. Effects stay under a second, music pieces
    // last 30 to 60 seconds.
    const std::filesystem::path ogg = std::filesystem::path(HOPLA_RES_DIR) / "ogg";
    for (const GameSound& sound : kGameSounds) {
        const std::string name(sound.file);
        sfxgen::DecodedSound d;
        std::string error;
        ASSERT_TRUE(sfxgen::decodeOggVorbis((ogg / name).string(), d, error)) << name << ": " << error;
        ASSERT_GT(d.rate, 0);
        const double seconds = static_cast<double>(d.samples.size()) / d.rate;
        const double loudness = sfxgen::measureLoudness(d.samples, d.rate, sound.use != GameSoundUse::EFFECT);
        switch (sound.use) {
        case GameSoundUse::EFFECT:
            EXPECT_GT(seconds, 0.02) << name;
            EXPECT_LE(seconds, 1.0) << name;
            EXPECT_NEAR(loudness, -14, 0.6) << name;
            break;
        case GameSoundUse::LOOPING_EFFECT:
            EXPECT_GE(seconds, 0.25) << name;
            EXPECT_LE(seconds, 4.0) << name;
            EXPECT_GE(loudness, -21) << name;
            EXPECT_LE(loudness, -13.4) << name;
            break;
        case GameSoundUse::MUSIC:
            EXPECT_GE(seconds, 30.0) << name;
            EXPECT_LE(seconds, 60.0) << name;
            EXPECT_NEAR(loudness, -20, 0.6) << name;
            break;
        }
        // Music and looping effects are made as loops (their tails folded onto their starts, so
        // they join without a seam), one-shot effects as effects.
        const std::string recipePath =
            std::string(HOPLA_SOURCE_DIR) + "/res-src/sound/" + name.substr(0, name.size() - 4) + ".txt";
        SoundRecipe recipe;
        ASSERT_TRUE(sfxgen::parseSoundRecipe(testsupport::readFile(recipePath), recipePath, recipe, error))
            << error;
        EXPECT_EQ(recipe.kind,
                  sound.use == GameSoundUse::EFFECT ? sfxgen::SoundKind::EFFECT : sfxgen::SoundKind::LOOP)
            << name;
    }
}

TEST(SoundSynth, LoudnessWeighsLikeHearingAndNormalises) {
    auto tone = [](double hz, double seconds, double amplitude) {
        std::vector<float> s(static_cast<size_t>(44100 * seconds));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * i / 44100));
        return s;
    };
    // A full-scale 1 kHz sine reads about -3 dB; half the amplitude 6 dB less; a deep 40 Hz hum
    // of the same amplitude reads quieter, a 4 kHz whistle louder (the hearing weights).
    EXPECT_NEAR(sfxgen::measureLoudness(tone(1000, 1, 1), 44100, false), -3.0, 0.5);
    EXPECT_NEAR(sfxgen::measureLoudness(tone(1000, 1, 0.5), 44100, false), -9.0, 0.5);
    EXPECT_LT(sfxgen::measureLoudness(tone(40, 1, 1), 44100, false), -5.0);
    EXPECT_GT(sfxgen::measureLoudness(tone(4000, 1, 1), 44100, false), -1.0);
    // The loudest tenth of a second counts: a short tone in a long silence reads as loud.
    std::vector<float> blip = tone(1000, 0.2, 1);
    blip.resize(44100 * 2, 0.0f);
    EXPECT_NEAR(sfxgen::measureLoudness(blip, 44100, false), -3.0, 0.5);
    EXPECT_EQ(sfxgen::measureLoudness(std::vector<float>(4410, 0.0f), 44100, false),
              -std::numeric_limits<double>::infinity());

    // A recipe with a loudness is scaled to it; one too spiky to get there under the ceiling
    // is refused; peak and loudness together are a mistake.
    const std::vector<float> s = rendered("loudness -20\nvoice\nfreq 1000\ngate 0.3\n");
    EXPECT_NEAR(sfxgen::measureLoudness(s, 44100, false), -20.0, 0.1);
    SoundRecipe r = parsed("loudness -4\nvoice\nwave noise\ngate 0.002\nadsr 0 0 1 0\n");
    std::vector<float> out;
    std::string error;
    EXPECT_FALSE(sfxgen::renderSound(r, out, error));
    EXPECT_NE(error.find("peaks at"), std::string::npos) << error;
    SoundRecipe both;
    EXPECT_FALSE(sfxgen::parseSoundRecipe("peak 0.5\nloudness -14\nvoice\n", "t.txt", both, error));
    EXPECT_EQ(error.rfind("t.txt:2: a sound is normalised", 0), 0u) << error;
}
