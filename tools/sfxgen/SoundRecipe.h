#pragma once
// SoundRecipe: one sound as hopla-sfxgen makes it, read from a small text recipe (format in
// docs/formats.md, "Sound recipes"): sound-wide settings followed by voices (layers), each an
// oscillator with pitch sweep, vibrato, ADSR envelope, filters, echo and an optional note
// sequence. All times are in seconds once parsed; the recipe is plain data owned by value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sfxgen {

enum class Wave { SINE, SQUARE, TRIANGLE, SAW, NOISE };
enum class SoundKind { EFFECT, JINGLE, LOOP };

/** One step of a voice's note sequence. */
struct NoteEvent {
    double startBeat = 0;   // from the voice's start, in beats
    double beats = 1;       // length in beats
    std::vector<double> hz; // pitches played together; empty: a hit at the voice's own pitch
};

struct VoiceRecipe {
    std::string name; // for messages; "voice N" when not named
    int line = 0;     // line of the "voice" keyword
    Wave wave = Wave::SINE;
    double duty = 0.5; // square: fraction of the period spent high
    double hz = 440;   // pitch; noise: sample-and-hold rate (0: white noise)
    bool hzGiven = false;
    bool sweep = false;      // pitch glides from sweepFrom to sweepTo over sweepTime, then stays
    double sweepFrom = 0;    // Hz
    double sweepTo = 0;      // Hz
    double sweepTime = 0;    // seconds
    bool sweepExp = true;    // exponential (even in pitch) or linear in Hz
    double vibratoHz = 0;    // vibrato rate
    double vibratoDepth = 0; // fraction of the pitch
    double start = 0;        // seconds from the sound's start
    double gate = 0.1;       // seconds a trigger is held before its release
    double attack = 0.005;   // seconds
    double decay = 0.05;     // seconds
    double sustain = 0.7;    // level 0..1
    double release = 0.08;   // seconds
    double volume = 1;       // 0..4
    double lowpassHz = 0;    // 0: off
    double lowpassQ = 0.7071;
    double highpassHz = 0; // 0: off
    double highpassQ = 0.7071;
    double echoDelay = 0;     // seconds, 0: off
    double echoFeedback = 0;  // 0..0.95
    double legato = 0.9;      // notes: fraction of each note held before its release
    int repeat = 1;           // notes: times the sequence is played
    bool sequenced = false;   // a "notes" line was given: the voice plays `notes`, not one trigger
    double sequenceBeats = 0; // notes: length of one pass, trailing rests included
    std::vector<NoteEvent> notes;
};

struct SoundRecipe {
    int rate = 44100; // samples per second, mono
    SoundKind kind = SoundKind::EFFECT;
    double length = 0;       // seconds; 0: until the last voice has died away
    double peak = 0.8;       // the loudest sample after normalisation, 0..1
    bool byLoudness = false; // normalised to `loudness` instead of to `peak`
    double loudness = -16;   // dB of K-weighted level over the loudest 0.1 s (see measureLoudness)
    uint32_t seed = 1;       // noise generator seed
    double quality = 0.4;    // Vorbis VBR quality, -0.1..1
    double tempo = 120;      // beats per minute
    std::vector<VoiceRecipe> voices;
};

/** The loudest sample a sound normalised by its loudness may reach. */
inline constexpr double kLoudnessCeiling = 0.95;

/** Longest sound of each kind, in seconds. */
inline constexpr double kMaxEffectSeconds = 1.0;
inline constexpr double kMaxJingleSeconds = 30.0;
inline constexpr double kMaxLoopSeconds = 60.0;
/** Every voice, echoes included, has died away this many seconds after the start. */
inline constexpr double kMaxVoiceSeconds = 120.0;
/** Most notes (counting each pitch of a chord and every repeat) that one voice may play. */
inline constexpr size_t kMaxTriggers = 65536;

/**
 * Parses a recipe; `fileName` labels the messages ("FILE:LINE: what"). False with one message
 * on the first error (unknown key, bad value, a sound too long for its kind, no voice).
 */
bool parseSoundRecipe(const std::string& text, const std::string& fileName, SoundRecipe& out,
                      std::string& error);

/** Frequency of a note name such as "A4" (440), "C#5" or "Bb3"; false for anything else. */
bool noteFrequency(const std::string& name, double& hz);

/** Seconds from the sound's start until the voice has died away (its last release and echoes). */
double voiceEnd(const SoundRecipe& sound, const VoiceRecipe& voice);
/** The sound's length: `length` when given, else the latest voiceEnd. */
double soundSeconds(const SoundRecipe& sound);

} // namespace sfxgen
