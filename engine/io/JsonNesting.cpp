/*
 * Measures nesting in one pass by counting brackets outside strings; it does not validate the JSON
 * or match bracket kinds.
 */
#include "engine/io/JsonNesting.h"

namespace vexa {

JsonNesting measureJsonNesting(const std::string& text, int depthLimit, std::size_t containerLimit) {
    JsonNesting out;
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // An escaped quote must not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > out.deepest) out.deepest = depth;
            // With depthLimit 2, "[[[" returns deepest 3 but containers 2, as the depth test comes
            // first.
            if (out.deepest > depthLimit || ++out.containers > containerLimit) return out;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return out;
}

} // namespace vexa
