#pragma once
// The property list that describes a packed sheet: which frame sits where, how it was trimmed
// and which texture holds it. docs/formats.md ("Sprite sheets") is the reference for the layout.

#include "tools/imgpack/SheetPacker.h"

#include <string>
#include <vector>

namespace imgpack {

/** The XML property list of a sheet of sheetWidth x sheetHeight pixels stored in textureFileName. */
std::string sheetPlistText(const std::vector<SheetFrame>& frames, int sheetWidth, int sheetHeight,
                           const std::string& textureFileName);

/** "{x,y}" with each number in its shortest form ("3", "-1.5"). */
std::string plistPoint(double x, double y);
/** "{{x,y},{w,h}}" */
std::string plistRect(const PixelRect& r);

} // namespace imgpack
