/*
 * Reads the text of a sound recipe into a SoundRecipe and works out how long its voices sound. The
 * parser goes line by line: sound settings first, then voices, where each further key changes the
 * voice opened last. That order means the tempo is settled before a voice line converts beats to
 * seconds. Once the lines are read, the length is resolved and the whole sound is checked against
 * the limits on notes and duration. The duration helpers used for those checks also serve the
 * renderer, so both agree on where a voice ends.
 */
#include "tools/sfxgen/SoundRecipe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace sfxgen {

namespace {

// The whole text must be one number within lo..hi, so "5x" and an empty string fail. from_chars
// also accepts "inf" and "nan", hence the isfinite test. On failure out keeps its old value.
bool parseNumber(const std::string& t, double lo, double hi, double& out) {
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// A pitch: a number of Hz or a note name.
bool parsePitch(const std::string& t, double& hz) {
    // Both branches give a pitch above zero, which the sweep relies on when it divides by its
    // starting pitch.
    if (noteFrequency(t, hz)) return true;
    return parseNumber(t, 1, 20000, hz);
}

// Seconds, or beats with a "b" suffix ("0.5b").
bool parseTime(const std::string& t, double tempo, double hi, double& seconds) {
    // At tempo 120, "0.5b" becomes 0.5 * 60 / 120 = 0.25 s. The limit hi is in seconds, so it is
    // compared after the conversion.
    if (!t.empty() && t.back() == 'b') {
        double beats = 0;
        if (!parseNumber(t.substr(0, t.size() - 1), 0, 1e4, beats)) return false;
        seconds = beats * 60.0 / tempo;
        return seconds <= hi;
    }
    return parseNumber(t, 0, hi, seconds);
}

double echoTail(const VoiceRecipe& v) {
    if (v.echoDelay <= 0 || v.echoFeedback <= 0) return 0;
    // Until the echoes have fallen 60 dB below the sound.
    return v.echoDelay * std::ceil(std::log(0.001) / std::log(v.echoFeedback));
}

} // namespace

// Accepts a capital letter A to G, an optional # or b, and one octave digit 0 to 8. hz is written
// only on success.
bool noteFrequency(const std::string& name, double& hz) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return false;
    int semitone = kSemitone[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // The length test comes first: for "A#" the index is already past the last character, and the
    // name is refused for lacking an octave.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return false;
    // Octaves change at C, and A4 is number 69: 12 * (4 + 1) + 9 = 69, which gives 440 Hz. An
    // accidental may cross the octave: Cb4 is 59, the same pitch as B3.
    const int midi = 12 * (name[at] - '0' + 1) + semitone;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

// A single trigger ends after its gate and release; a sequence ends with whichever note of the
// last pass is held longest. Echoes are added on top. The parser uses this to refuse endless tails
// and the renderer to size a loop's buffer, so it must not fall short of what is rendered.
double voiceEnd(const SoundRecipe& sound, const VoiceRecipe& v) {
    double end = v.start + v.gate + v.release;
    if (v.sequenced) {
        if (v.notes.empty()) return v.start; // rests only
        double lastEnd = 0;
        for (const NoteEvent& n : v.notes)
            lastEnd = std::max(lastEnd, n.startBeat + n.beats * v.legato);
        // Earlier passes count in full, trailing rests included; the last one counts only up to
        // its last held note. With 2 passes of 4 beats, a last note at beat 3 of length 1, legato
        // 0.9 and tempo 120, that is (4 + 3.9) * 0.5 = 3.95 s, plus the release.
        end = v.start + ((v.repeat - 1) * v.sequenceBeats + lastEnd) * 60.0 / sound.tempo + v.release;
    }
    return end + echoTail(v);
}

// A given length wins even when voices sound longer; the renderer then cuts the tail or, for a
// loop, folds it back.
double soundSeconds(const SoundRecipe& sound) {
    if (sound.length > 0) return sound.length;
    double end = 0;
    for (const VoiceRecipe& v : sound.voices)
        end = std::max(end, voiceEnd(sound, v));
    return end;
}

// Fills a local recipe and copies it to out only at the very end, so a failed parse leaves the
// caller's recipe as it was, even if some values of a bad line were already stored.
bool parseSoundRecipe(const std::string& text, const std::string& fileName, SoundRecipe& out,
                      std::string& error) {
    SoundRecipe sound;
    bool peakGiven = false;
    std::string lengthText; // resolved at the end, once the tempo is known
    int lengthLine = 0;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Returns false so that a caller can report and leave in one statement. It reads lineNo at the
    // time of the call.
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::vector<std::string> w;
        {
            std::istringstream words(raw);
            std::string word;
            // A word that starts with '#' opens a comment; "C#4" does not.
            while (words >> word && word[0] != '#')
                w.push_back(word);
        }
        if (w.empty()) continue;
        const std::string& key = w[0];
        const size_t n = w.size() - 1;
        // Checks the number of values after the key and reports a mismatch itself, so callers just
        // return false. It must come before w[1] and later words are read.
        auto want = [&](size_t lo, size_t hi) {
            if (n >= lo && n <= hi) return true;
            return fail(key + " takes " +
                        (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                        " value(s)");
        };
        // Looked up again for each line, because adding a voice may move the vector's elements and
        // leave an older pointer dangling.
        VoiceRecipe* v = sound.voices.empty() ? nullptr : &sound.voices.back();
        const bool soundKey = key == "rate" || key == "kind" || key == "length" || key == "peak" ||
                              key == "loudness" || key == "seed" || key == "quality" || key == "tempo";
        if (soundKey && v) return fail(key + " is a sound setting and belongs before the first voice");
        if (key == "rate") {
            if (!want(1, 1)) return false;
            // Compared as text, so only these exact spellings reach stoi, which therefore cannot
            // throw.
            if (w[1] != "22050" && w[1] != "44100" && w[1] != "48000")
                return fail("rate is 22050, 44100 or 48000");
            sound.rate = std::stoi(w[1]);
        } else if (key == "kind") {
            if (!want(1, 1)) return false;
            if (w[1] == "effect")
                sound.kind = SoundKind::EFFECT;
            else if (w[1] == "jingle")
                sound.kind = SoundKind::JINGLE;
            else if (w[1] == "loop")
                sound.kind = SoundKind::LOOP;
            else
                return fail("kind is effect, jingle or loop");
        } else if (key == "length") {
            if (!want(1, 1)) return false;
            lengthText = w[1];
            lengthLine = lineNo;
        } else if (key == "peak") {
            if (!want(1, 1)) return false;
            // Only an explicit peak line conflicts with loudness; the default peak does not. Both
            // branches test for the other, so the order of the two lines does not matter.
            if (sound.byLoudness)
                return fail("a sound is normalised by its peak or by its loudness, not both");
            if (!parseNumber(w[1], 0.01, 1, sound.peak)) return fail("peak must be 0.01..1");
            peakGiven = true;
        } else if (key == "loudness") {
            if (!want(1, 1)) return false;
            if (peakGiven) return fail("a sound is normalised by its peak or by its loudness, not both");
            if (!parseNumber(w[1], -40, -3, sound.loudness)) return fail("loudness must be -40..-3 dB");
            sound.byLoudness = true;
        } else if (key == "seed") {
            if (!want(1, 1)) return false;
            double s = 0;
            // A double holds every whole number up to 4294967295 exactly, so the floor test and
            // the cast lose nothing.
            if (!parseNumber(w[1], 0, 4294967295.0, s) || s != std::floor(s))
                return fail("seed is a whole number 0..4294967295");
            sound.seed = static_cast<uint32_t>(s);
        } else if (key == "quality") {
            if (!want(1, 1)) return false;
            if (!parseNumber(w[1], -0.1, 1, sound.quality)) return fail("quality must be -0.1..1");
        } else if (key == "tempo") {
            if (!want(1, 1)) return false;
            if (!parseNumber(w[1], 20, 400, sound.tempo))
                return fail("tempo must be 20..400 beats per minute");
        } else if (key == "voice") {
            if (!want(0, 1)) return false;
            VoiceRecipe nv;
            nv.line = lineNo;
            nv.name = n == 1 ? w[1] : "voice " + std::to_string(sound.voices.size() + 1);
            sound.voices.push_back(nv);
        } else if (!v) {
            return fail(soundKey ? key : "'" + key + "' is not a sound setting (start a layer with 'voice')");
        } else if (key == "wave") {
            if (!want(1, 1)) return false;
            // The position in this list is cast straight to Wave, so the names must stay in the
            // order of the enumerators.
            static const char* kNames[] = {"sine", "square", "triangle", "saw", "noise"};
            const auto it = std::find(std::begin(kNames), std::end(kNames), w[1]);
            if (it == std::end(kNames)) return fail("wave is sine, square, triangle, saw or noise");
            v->wave = static_cast<Wave>(it - std::begin(kNames));
        } else if (key == "duty") {
            if (!want(1, 1)) return false;
            if (!parseNumber(w[1], 0.01, 0.99, v->duty)) return fail("duty must be 0.01..0.99");
        } else if (key == "freq") {
            if (!want(1, 1)) return false;
            if (!parsePitch(w[1], v->hz))
                return fail("freq takes 1..20000 Hz or a note name such as A4 or C#5");
            // Tells a written pitch from the 440 Hz default. Noise depends on it: without a pitch
            // it is white, with one it holds each random value for a period.
            v->hzGiven = true;
        } else if (key == "sweep") {
            if (!want(3, 4)) return false;
            if (!parsePitch(w[1], v->sweepFrom) || !parsePitch(w[2], v->sweepTo))
                return fail("sweep takes two pitches (Hz or note names), a time and lin or exp");
            // Zero passes parseTime but is refused here, because the pitch calculation divides by
            // the sweep time.
            if (!parseTime(w[3], sound.tempo, 60, v->sweepTime) || v->sweepTime <= 0)
                return fail("sweep time must be above 0 and at most 60 s");
            if (n == 4 && w[4] != "lin" && w[4] != "exp") return fail("sweep curve is lin or exp");
            // Without a fourth value the curve is exponential.
            v->sweepExp = n < 4 || w[4] == "exp";
            v->sweep = true;
        } else if (key == "vibrato") {
            if (!want(2, 2)) return false;
            if (!parseNumber(w[1], 0, 100, v->vibratoHz) || !parseNumber(w[2], 0, 1, v->vibratoDepth))
                return fail("vibrato takes a rate 0..100 Hz and a depth 0..1");
        } else if (key == "start") {
            if (!want(1, 1)) return false;
            if (!parseTime(w[1], sound.tempo, kMaxLoopSeconds, v->start))
                return fail("start must be 0..60 s");
        } else if (key == "gate") {
            if (!want(1, 1)) return false;
            if (!parseTime(w[1], sound.tempo, kMaxLoopSeconds, v->gate)) return fail("gate must be 0..60 s");
        } else if (key == "adsr") {
            if (!want(4, 4)) return false;
            if (!parseNumber(w[1], 0, 10, v->attack) || !parseNumber(w[2], 0, 10, v->decay) ||
                !parseNumber(w[3], 0, 1, v->sustain) || !parseNumber(w[4], 0, 10, v->release))
                return fail("adsr takes attack, decay (0..10 s), sustain level (0..1) and release (0..10 s)");
        } else if (key == "volume") {
            if (!want(1, 1)) return false;
            if (!parseNumber(w[1], 0, 4, v->volume)) return fail("volume must be 0..4");
        } else if (key == "lowpass" || key == "highpass") {
            if (!want(1, 2)) return false;
            // Q falls back to 0.7071 when only the cutoff is given, even if an earlier line for
            // the same filter had set another.
            double hz = 0, q = 0.7071;
            if (!parseNumber(w[1], 10, 20000, hz) || (n == 2 && !parseNumber(w[2], 0.1, 20, q)))
                return fail(key + " takes a cutoff 10..20000 Hz and an optional Q 0.1..20");
            (key == "lowpass" ? v->lowpassHz : v->highpassHz) = hz;
            (key == "lowpass" ? v->lowpassQ : v->highpassQ) = q;
        } else if (key == "echo") {
            if (!want(2, 2)) return false;
            // The feedback stays below 1, so each echo is weaker than the last and the tail has an
            // end.
            if (!parseTime(w[1], sound.tempo, 2, v->echoDelay) || v->echoDelay <= 0 ||
                !parseNumber(w[2], 0, 0.95, v->echoFeedback))
                return fail("echo takes a delay above 0 and at most 2 s and a feedback 0..0.95");
        } else if (key == "legato") {
            if (!want(1, 1)) return false;
            if (!parseNumber(w[1], 0.05, 1, v->legato)) return fail("legato must be 0.05..1");
        } else if (key == "repeat") {
            if (!want(1, 1)) return false;
            double r = 0;
            if (!parseNumber(w[1], 1, 256, r) || r != std::floor(r))
                return fail("repeat is a whole number 1..256");
            v->repeat = static_cast<int>(r);
        } else if (key == "notes") {
            if (!want(1, 4096)) return false;
            // Continues where the previous notes line of this voice stopped, so a long sequence
            // may be split over several lines.
            double beat = v->sequenceBeats;
            for (size_t i = 1; i <= n; ++i) {
                const std::string& tok = w[i];
                // "C4+E4+G4:2" is a chord of three pitches lasting 2 beats. Without a colon the
                // note keeps the default length of one beat, and the substr below takes the whole
                // word.
                const size_t colon = tok.find(':');
                NoteEvent ev;
                ev.startBeat = beat;
                if (colon != std::string::npos && !parseNumber(tok.substr(colon + 1), 1.0 / 64, 64, ev.beats))
                    return fail("note '" + tok + "': its length in beats must be 1/64..64");
                const std::string pitches = tok.substr(0, colon);
                beat += ev.beats;
                if (pitches == "r") continue; // a rest only moves the time on
                // "x" leaves the pitch list empty, which the renderer plays as one hit at the
                // voice's own pitch.
                if (pitches != "x") {
                    std::istringstream parts(pitches);
                    std::string p;
                    while (std::getline(parts, p, '+')) {
                        double hz = 0;
                        if (!noteFrequency(p, hz))
                            return fail("note '" + tok + "': '" + p +
                                        "' is not a note name (C4, F#3, Bb5), x or r");
                        ev.hz.push_back(hz);
                    }
                    // A word such as ":1" yields no pitch at all. It has to fail here, or its
                    // empty list would pass for an "x" hit.
                    if (ev.hz.empty() || ev.hz.size() > 8)
                        return fail("note '" + tok + "': 1 to 8 pitches at once");
                }
                v->notes.push_back(ev);
            }
            v->sequenceBeats = beat;
            // Set even if the line holds only rests, so that such a voice stays silent instead of
            // playing its single trigger.
            v->sequenced = true;
        } else {
            return fail("unknown key '" + key + "'");
        }
    }
    if (!lengthText.empty()) {
        // Puts the line number back so that the message points at the length line, not at the end
        // of the file.
        lineNo = lengthLine;
        if (!parseTime(lengthText, sound.tempo, kMaxLoopSeconds, sound.length) || sound.length <= 0)
            return fail("length must be above 0 and at most 60 s (seconds, or beats with a 'b' suffix)");
    }
    lineNo = 0;
    auto failSound = [&](const std::string& what) {
        error = fileName + ": " + what;
        return false;
    };
    if (sound.voices.empty()) return failSound("no voice (a layer starts with the line 'voice')");
    // A loop's length is its repeat point, so it cannot be derived from when the voices die away.
    if (sound.kind == SoundKind::LOOP && sound.length <= 0) return failSound("a loop needs a length");
    for (const VoiceRecipe& v : sound.voices) {
        // Bounds the work and memory of a rendering: a loop renders every voice to its very end.
        size_t triggers = 0;
        for (const NoteEvent& note : v.notes)
            triggers += std::max<size_t>(1, note.hz.size());
        // Chords count once per pitch and rests not at all: 3 three-note chords repeated 4 times
        // make 36 triggers.
        if (triggers * static_cast<size_t>(v.repeat) > kMaxTriggers)
            return failSound(v.name + " plays more than " + std::to_string(kMaxTriggers) + " notes");
        // Holds for every kind of sound, even when a short length would cut the voice off anyway.
        if (voiceEnd(sound, v) > kMaxVoiceSeconds) {
            std::ostringstream msg;
            msg << v.name << " sounds until " << voiceEnd(sound, v) << " s; every voice must die away within "
                << kMaxVoiceSeconds << " s (shorter echo or release)";
            return failSound(msg.str());
        }
    }
    const double seconds = soundSeconds(sound);
    const double limit = sound.kind == SoundKind::EFFECT   ? kMaxEffectSeconds
                         : sound.kind == SoundKind::JINGLE ? kMaxJingleSeconds
                                                           : kMaxLoopSeconds;
    // The small margin lets a length that equals the limit pass despite rounding in the beat
    // conversion.
    if (seconds > limit + 1e-9) {
        std::ostringstream msg;
        msg << "the sound lasts " << seconds << " s, longer than a"
            << (sound.kind == SoundKind::EFFECT   ? "n effect"
                : sound.kind == SoundKind::JINGLE ? " jingle"
                                                  : " loop")
            << " may (" << limit << " s)";
        return failSound(msg.str());
    }
    out = sound;
    return true;
}

} // namespace sfxgen
