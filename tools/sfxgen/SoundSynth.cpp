/*
 * Renders a parsed recipe into mono float samples and measures loudness. Each voice is synthesised
 * trigger by trigger into its own buffer, then filtered, echoed and added to the mix. The mix is
 * folded at the loop point or faded at its end, and one gain brings it to the wanted peak or
 * loudness. Levels are measured after the folding or fade, since both change them. Random values
 * come from generators seeded by the recipe, so a rendering can be repeated.
 */
#include "tools/sfxgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace sfxgen {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// Small, seedable and the same everywhere (xorshift32 after a splitmix scramble of the seed).
class Noise {
public:
    explicit Noise(uint32_t seed) {
        uint32_t z = seed + 0x9E3779B9u;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        // The low bit is forced on because a zero state would stay zero in every later step.
        _state = (z ^ (z >> 16)) | 1u;
    }
    double next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        // Maps the state 1..4294967295 to just above -1 up to 1.
        return _state / 2147483647.5 - 1.0;
    }

private:
    uint32_t _state;
};

// Smooths the jump of a saw or square edge over one sample (polynomial band-limited step), which
// keeps high notes from aliasing into a buzz.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Envelope level `t` seconds after a trigger held for `gate` seconds.
double envelope(const VoiceRecipe& v, double t, double gate) {
    // The level while held. A zero attack or decay fails its comparison and is skipped before the
    // division. With attack 0.005, decay 0.05 and sustain 0.7, the level at 0.03 s is 1 - 0.3 *
    // 0.5 = 0.85.
    auto held = [&](double u) {
        if (u < v.attack) return u / v.attack;
        u -= v.attack;
        if (u < v.decay) return 1.0 - (1.0 - v.sustain) * (u / v.decay);
        return v.sustain;
    };
    if (t < 0) return 0;
    if (t < gate) return held(t);
    if (v.release <= 0) return 0;
    const double r = (t - gate) / v.release;
    // The release falls from the level reached when the gate closed, not from the sustain level. A
    // gate that closes halfway up the attack starts its release at 0.5, so there is no jump.
    return r >= 1 ? 0 : held(gate) * (1.0 - r);
}

// Pitch `t` seconds after a trigger whose own pitch is `base` (0: the voice's pitch as written).
double pitchAt(const VoiceRecipe& v, double base, double t) {
    double hz = v.hz;
    if (v.sweep) {
        const double u = std::min(1.0, t / v.sweepTime);
        // Halfway from 400 to 1600 Hz the exponential curve is at 800 and the linear one at 1000.
        // Past sweepTime u stays at 1, which holds the final pitch.
        hz = v.sweepExp ? v.sweepFrom * std::pow(v.sweepTo / v.sweepFrom, u)
                        : v.sweepFrom + (v.sweepTo - v.sweepFrom) * u;
        // A note carries the sweep as a ratio to its own pitch.
        if (base > 0) hz = base * hz / v.sweepFrom;
    } else if (base > 0) {
        hz = base;
    }
    if (v.vibratoHz > 0) hz *= 1.0 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * t);
    return hz;
}

struct Trigger {
    double start; // seconds from the sound's start
    double gate;  // seconds held
    double hz;    // 0: the voice's own pitch
};

// Adds one trigger to buf, so chords and overlapping notes sum up. What would run past the end of
// the buffer is dropped. The noise generator is shared by the triggers of a voice, so repeated
// hits differ from each other.
void renderTrigger(const VoiceRecipe& v, const Trigger& trig, int rate, Noise& noise,
                   std::vector<double>& buf) {
    const double length = trig.gate + v.release;
    const auto first = static_cast<size_t>(std::llround(trig.start * rate));
    const auto count = static_cast<size_t>(std::ceil(length * rate));
    // Noise is white only if nothing sets a pitch: no freq line, no sweep and no note. Otherwise
    // it draws a new value once per period of that pitch.
    const bool whiteNoise = v.wave == Wave::NOISE && !v.hzGiven && !v.sweep && trig.hz <= 0;
    double phase = 0, held = noise.next();
    for (size_t i = 0; i < count && first + i < buf.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double env = envelope(v, t, trig.gate);
        const double hz = pitchAt(v, trig.hz, t);
        // The cap at half a period per sample keeps the phase below 1.5, so the single subtraction
        // at the end of the loop is enough to wrap it.
        const double dt = std::min(0.5, hz / rate);
        double s = 0;
        switch (v.wave) {
        case Wave::SINE:
            s = std::sin(kTwoPi * phase);
            break;
        case Wave::TRIANGLE:
            s = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
            break;
        case Wave::SAW:
            s = 2.0 * phase - 1.0 - blep(phase, dt);
            break;
        case Wave::SQUARE: {
            s = phase < v.duty ? 1.0 : -1.0;
            s += blep(phase, dt);
            // The falling edge lies at phase duty; the shift moves it to 0 so that blep sees it as
            // an edge, and the sign is reversed because this one goes down.
            s -= blep(std::fmod(phase + 1.0 - v.duty, 1.0), dt);
            break;
        }
        case Wave::NOISE:
            s = whiteNoise ? noise.next() : held;
            break;
        }
        buf[first + i] += s * env * v.volume;
        phase += dt;
        if (phase >= 1.0) {
            phase -= 1.0;
            if (v.wave == Wave::NOISE) held = noise.next();
        }
    }
}

// Two-pole filter (the usual audio-cookbook low- and high-pass), run over the buffer in place.
void biquad(std::vector<double>& buf, int rate, double hz, double q, bool highpass) {
    // The cutoff is held below half the sample rate, where these formulas stop working: 20000 Hz
    // at rate 22050 becomes 9922.5 Hz.
    const double w0 = kTwoPi * std::min(hz, 0.45 * rate) / rate;
    const double cs = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = (highpass ? (1.0 + cs) : (1.0 - cs)) / 2.0 / a0;
    const double b1 = (highpass ? -(1.0 + cs) : (1.0 - cs)) / a0;
    const double b2 = b0;
    const double a1 = -2.0 * cs / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& x : buf) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        x = y;
    }
}

// The K-weighting filter's two stages (RBJ cookbook forms of BS.1770's pre-filter).
struct Biquad {
    double b0, b1, b2, a1, a2;
};

Biquad highShelf(int rate, double hz, double gainDb, double q) {
    const double a = std::pow(10.0, gainDb / 40), w0 = kTwoPi * hz / rate;
    const double cs = std::cos(w0), alpha = std::sin(w0) / (2 * q), sq = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * cs + sq;
    return {a * ((a + 1) + (a - 1) * cs + sq) / a0, -2 * a * ((a - 1) + (a + 1) * cs) / a0,
            a * ((a + 1) + (a - 1) * cs - sq) / a0, 2 * ((a - 1) - (a + 1) * cs) / a0,
            ((a + 1) - (a - 1) * cs - sq) / a0};
}

Biquad highPass(int rate, double hz, double q) {
    const double w0 = kTwoPi * hz / rate, cs = std::cos(w0), alpha = std::sin(w0) / (2 * q), a0 = 1 + alpha;
    return {(1 + cs) / 2 / a0, -(1 + cs) / a0, (1 + cs) / 2 / a0, -2 * cs / a0, (1 - alpha) / a0};
}

// The coefficients are already divided by a0, so the recursion needs no further scaling. The
// filter starts from silence, and each input is saved in x1 before the output overwrites it.
void run(const Biquad& f, std::vector<double>& buf) {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& x : buf) {
        const double y = f.b0 * x + f.b1 * x1 + f.b2 * x2 - f.a1 * y1 - f.a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        x = y;
    }
}

// Loudness in dB of the loudest 0.1 s, found by sliding a window one sample at a time over the
// squared, weighted signal. Silence and empty input give minus infinity.
double loudnessOf(const std::vector<double>& samples, int rate, bool loop) {
    if (samples.empty()) return -std::numeric_limits<double>::infinity();
    // A loop is weighted as it plays: one pass to settle the filters, then the measured pass.
    std::vector<double> k(samples);
    if (loop) k.insert(k.end(), samples.begin(), samples.end());
    run(highShelf(rate, 1500, 4, 0.7071067811865476), k);
    run(highPass(rate, 38, 0.5), k);
    if (loop) k.erase(k.begin(), k.begin() + static_cast<std::ptrdiff_t>(samples.size()));
    const size_t n = k.size(), window = static_cast<size_t>(rate / 10);
    // Past the end a loop wraps round to its start and other sounds read as zero. A sound shorter
    // than the window is still averaged over all of it, so 0.05 s reads about 3 dB lower than 0.1
    // s at the same level.
    auto at = [&](size_t i) { return i < n ? k[i] * k[i] : loop ? k[i % n] * k[i % n] : 0.0; };
    double sum = 0;
    for (size_t i = 0; i < window; ++i)
        sum += at(i);
    double best = sum;
    const size_t last = loop ? n : (n > window ? n - window : 0);
    for (size_t i = 1; i <= last; ++i) {
        // Takes in the newest sample and drops the oldest, so each step costs the same whatever
        // the window size.
        sum += at(i + window - 1) - at(i - 1);
        best = std::max(best, sum);
    }
    const double meanSquare = best / static_cast<double>(window);
    if (meanSquare <= 1e-20) return -std::numeric_limits<double>::infinity();
    return -0.691 + 10 * std::log10(meanSquare);
}

} // namespace

double measureLoudness(const std::vector<float>& samples, int rate, bool loop) {
    return loudnessOf(std::vector<double>(samples.begin(), samples.end()), rate, loop);
}

bool renderSound(const SoundRecipe& recipe, std::vector<float>& samples, std::string& error) {
    const int rate = recipe.rate;
    const bool loop = recipe.kind == SoundKind::LOOP;
    const double seconds = soundSeconds(recipe);
    const auto total = static_cast<size_t>(std::llround(seconds * rate));
    // Reached when the length rounds to no samples, for example if the only voice holds just rests
    // and starts at 0. It also protects the modulo by total further down.
    if (total == 0) {
        error = "the sound is empty";
        return false;
    }
    // A loop renders its voices to the end and folds what runs past the loop point back onto the start.
    size_t rendered = total;
    if (loop) {
        double end = seconds;
        for (const VoiceRecipe& v : recipe.voices)
            end = std::max(end, voiceEnd(recipe, v));
        rendered = static_cast<size_t>(std::ceil((end + 0.05) * rate));
    }
    std::vector<double> mix(rendered, 0.0);
    const double spb = 60.0 / recipe.tempo;
    for (size_t vi = 0; vi < recipe.voices.size(); ++vi) {
        const VoiceRecipe& v = recipe.voices[vi];
        // Each voice has its own generator, derived from the seed and its position. Adding a voice
        // at the end leaves the noise of the earlier ones unchanged, while reordering voices
        // changes it.
        Noise noise(recipe.seed * 2654435761u + static_cast<uint32_t>(vi));
        std::vector<double> buf(rendered, 0.0);
        if (!v.sequenced) {
            renderTrigger(v, {v.start, v.gate, 0}, rate, noise, buf);
        } else {
            for (int r = 0; r < v.repeat; ++r) {
                for (const NoteEvent& n : v.notes) {
                    const double at = v.start + (r * v.sequenceBeats + n.startBeat) * spb;
                    const double gate = n.beats * v.legato * spb;
                    if (n.hz.empty()) {
                        renderTrigger(v, {at, gate, 0}, rate, noise, buf);
                        continue;
                    }
                    for (double hz : n.hz)
                        renderTrigger(v, {at, gate, hz}, rate, noise, buf);
                }
            }
        }
        if (v.highpassHz > 0) biquad(buf, rate, v.highpassHz, v.highpassQ, true);
        if (v.lowpassHz > 0) biquad(buf, rate, v.lowpassHz, v.lowpassQ, false);
        if (v.echoDelay > 0 && v.echoFeedback > 0) {
            const auto d = static_cast<size_t>(std::llround(v.echoDelay * rate));
            // Works forwards in place, so buf[i - d] already contains its own echoes and one pass
            // produces the whole decaying series.
            for (size_t i = d; i < buf.size(); ++i)
                buf[i] += v.echoFeedback * buf[i - d];
        }
        for (size_t i = 0; i < rendered; ++i)
            mix[i] += buf[i];
    }
    if (loop) {
        for (size_t i = total; i < rendered; ++i)
            mix[i % total] += mix[i];
    }
    mix.resize(total);
    // A loop gets no fade, since its end has to run straight into its start.
    if (!loop) {
        // A few milliseconds of fade keep a cut-off tail from clicking.
        const size_t fade = std::min(total, static_cast<size_t>(rate / 250));
        for (size_t i = 0; i < fade; ++i)
            mix[total - 1 - i] *= static_cast<double>(i) / fade;
    }
    double peak = 0;
    for (double s : mix)
        peak = std::max(peak, std::fabs(s));
    if (peak < 1e-6) {
        error = "the recipe makes only silence";
        return false;
    }
    double gain = recipe.peak / peak;
    if (recipe.byLoudness) {
        // The decibel difference becomes a factor: from -22 to -16 dB is 10^(6 / 20), about 2. The
        // weighting filters are linear, so this gain shifts the measured level by just that
        // difference.
        gain = std::pow(10.0, (recipe.loudness - loudnessOf(mix, rate, loop)) / 20);
        // Refused rather than clipped or turned down, as either would miss the requested loudness
        // or distort the sound.
        if (peak * gain > kLoudnessCeiling) {
            char msg[200];
            std::snprintf(msg, sizeof msg,
                          "at loudness %.1f dB the sound peaks at %.2f, above %.2f (a quieter loudness, or a "
                          "softer attack)",
                          recipe.loudness, peak * gain, kLoudnessCeiling);
            error = msg;
            return false;
        }
    }
    samples.resize(total);
    for (size_t i = 0; i < total; ++i)
        samples[i] = static_cast<float>(mix[i] * gain);
    return true;
}

} // namespace sfxgen
