#pragma once
// SoundSynth: turns a SoundRecipe into mono samples. Each voice is rendered on its own (every
// trigger: oscillator times envelope), filtered and echoed, then the voices are summed, a loop's
// tail is folded back onto its start so it repeats without a seam, and the result is scaled to
// the recipe's peak or to its loudness. Pure computation: the same recipe always gives the same
// samples.

#include "tools/sfxgen/SoundRecipe.h"

#include <string>
#include <vector>

namespace sfxgen {

/** The samples (-1..1) of the sound; false with a message when the recipe makes only silence. */
bool renderSound(const SoundRecipe& recipe, std::vector<float>& samples, std::string& error);

/**
 * How loud a sound is, in dB: the mean square over its loudest tenth of a second, weighted as
 * ITU-R BS.1770 weights hearing (a high-pass at 38 Hz and a +4 dB shelf above 1.5 kHz), as
 * -0.691 + 10 log10 (a full-scale 1 kHz sine reads about -3). A short window rather than the
 * standard's 0.4 s, so that a click and a chime of one loudness sound alike. A loop is measured
 * around its seam as well. -inf for silence.
 */
double measureLoudness(const std::vector<float>& samples, int rate, bool loop);

} // namespace sfxgen
