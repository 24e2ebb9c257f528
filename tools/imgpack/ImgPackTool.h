#pragma once
// ImgPackTool: the commands of hopla-imgpack.
//   pack --out SHEET.plist [--root DIR] [--trim] [--padding N] [--no-extrude] [--width W]
//        [--max-size N] INPUT.png...      packs the inputs into SHEET.png plus SHEET.plist
//   bleed FILE.png...                     colours the transparent pixels next to visible ones
// Errors: one line on `err`; status 1 for failures, 2 for bad usage.

#include <ostream>
#include <string>
#include <vector>

namespace imgpack {

/** Runs one command (args[0] is the program name); returns the exit status. */
int runImgPackTool(const std::vector<std::string>& args, std::ostream& err);

} // namespace imgpack
