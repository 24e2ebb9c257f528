#pragma once
// SoundSynth: turns a SoundRecipe into mono samples. Each voice is rendered on its own (every
// trigger: oscillator times envelope), filtered and echoed, then the voices are summed, a loop's
// tail is folded back onto its start so it repeats without a seam, and the result is scaled to
// the recipe's peak. Pure computation: the same recipe always gives the same samples.

#include "tools/sfxgen/SoundRecipe.h"

#include <string>
#include <vector>

namespace sfxgen {

/** The samples (-1..1) of the sound; false with a message when the recipe makes only silence. */
bool renderSound(const SoundRecipe& recipe, std::vector<float>& samples, std::string& error);

} // namespace sfxgen
