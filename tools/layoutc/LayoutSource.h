#pragma once
// LayoutSource: the compact text form that layouts are written in (res-src/layouts/*.layout),
// compiled to the ".csb" JSON the game loads. One node a line, "KIND [NAME] key=value ...",
// children indented two spaces deeper; a "timeline" block of animations, key frames and frame
// events that name nodes; "require" lines listing the names the screen looks up. The format is
// in docs/formats.md ("Layouts"). compile() checks everything the loader would (through the
// engine's LayoutSchema and LayoutDocument) and reports the first error as "FILE:LINE: why".

#include <string>
#include <vector>

namespace layoutc {

struct CompileResult {
    bool ok = false;
    /** The .csb text (JSON, one space indentation, a newline at the end) when ok. */
    std::string json;
    /** "FILE:LINE: why" when not ok. */
    std::string error;
    /** The names of the require lines. */
    std::vector<std::string> required;
};

/** Compiles source text; fileName is used in messages. */
CompileResult compileLayout(const std::string& source, const std::string& fileName);

} // namespace layoutc
