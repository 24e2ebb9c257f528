#pragma once
// A cheap look at a JSON text before it is parsed: how deep its arrays and objects nest and how
// many there are. The parser would accept any depth, and deep trees cost stack later on.

#include <cstddef>
#include <string>

namespace vexa {

struct JsonNesting {
    int deepest = 0;            // the deepest nesting of arrays and objects (0: none)
    std::size_t containers = 0; // arrays and objects counted
};

/** Walks text (strings skipped) and stops as soon as the nesting passes depthLimit or the
 *  count passes containerLimit, so a result above a limit means the text is over it. */
JsonNesting measureJsonNesting(const std::string& text, int depthLimit,
                               std::size_t containerLimit = static_cast<std::size_t>(-1));

} // namespace vexa
