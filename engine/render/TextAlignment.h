#pragma once
// How the lines of a label sit in its box: horizontally per line, vertically as a block.

namespace vexa {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

} // namespace vexa
