#pragma once
// GameHelpers: free functions shared across the game: map pixels and displayed metres, the
// height-dependent score factor, thousands separators, string splitting, the two on-screen
// visibility tests and the name of a skeleton's current animation. Pure functions, except the
// visibility tests, which read the running director and cameras.

#include "engine/base/Mat4.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <string>
#include <vector>

namespace vexa {
class Node;
class Scene;
class SkeletonAnimation;
} // namespace vexa

/** Displayed metres of a height in map pixels: floor(px / 10) (10 px are one metre). */
int pixelHeight2m(float px);
/** Map pixels of a height in metres: m x 10. */
float m2PixelHeight(int m);
/** Score points per metre for a run that reached px: 12 up to 60000 px, 11 up to 80000, 10 up
 *  to 100000, 8 up to 150000, 7 above. */
float heightScroeFactor(float px);
/** The decimal digits of n with "," between groups of three from the right ("1,234,567"). */
std::string NumCommaStr(unsigned int n);
/** The fields of s between occurrences of sep, empty fields included; a trailing separator
 *  yields a final empty field. An empty s gives no field; an empty sep gives s itself. */
std::vector<std::string> splitStr(std::string s, std::string sep);
/** The decimal number that is the whole of text, blanks around it allowed: an optional sign,
 *  digits with an optional fraction (or a fraction alone, ".5"), an optional exponent. "nan",
 *  "inf", hexadecimal and anything else are no number (false), and so is a value beyond the
 *  double range. The configuration tables and block parameters read their numbers with it. */
bool parseDecimal(const std::string& text, double& out);
/** The same for a whole number (sign and digits only); false beyond the long long range. */
bool parseDecimalInteger(const std::string& text, long long& out);

/** True when a node with this world transform and content size is on screen (under the
 *  running scene's default camera): its projected centre lies in the visible rectangle
 *  widened by the node's half extents. False without a running scene. */
bool checkNodeIsVisbleInVexaScene(const vexa::Mat4& m, const vexa::Size& size);
/** True when the box (0, 0, 0)-(size.width, size.height, 0) transformed by m meets the view
 *  frustum of the scene's default camera; false without a scene or camera. */
bool GameCheck3DVisible(const vexa::Scene* scene, const vexa::Mat4& m, const vexa::Size& size);

/** Where node's origin shows on the screen (design units, origin bottom left): projected by the
 *  running scene's default camera; its world position without a camera, (0, 0) for null. */
vexa::Vec2 nodeScreenPosition(const vexa::Node* node);

/** The name of the animation a skeleton plays on track 0, or "" when that track is empty (a
 *  once-entry that has played through leaves it empty) or there is no skeleton. */
std::string spine_getANimationName(const vexa::SkeletonAnimation* skeleton);
