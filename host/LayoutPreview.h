#pragma once
// LayoutPreview: what `hopla --layout FILE` shows instead of the game: one layout file laid out
// full screen the way the game's dialogs are (the root at the visible size and laid out again,
// "Panel_root" fitted to 648 x 1080), drawn by a "uiCamera" (flag 32, depth 1) as the dialogs
// are, with its timeline playing: "open" once and then "idle" looping when the file has them,
// else its first animation looping. Its widgets take touches, so buttons press, lists scroll
// and pages turn in a window or through --input.

#include <string>

namespace vexa {
class Scene;
} // namespace vexa

namespace hoplahost {

/** FILE as the loader should read it: an existing path is made absolute, anything else is a
 *  name under the content root. */
std::string resolveLayoutArgument(const std::string& arg);
/** 0 when the layout loads; else the exit status after one line on stderr (2 when the file is
 *  missing or unreadable, 1 when it is not a valid layout). Needs the content root set. */
int checkLayoutPreview(const std::string& arg);
/** The preview scene (autoreleased); null when the layout cannot be made. Needs the director. */
vexa::Scene* createLayoutPreviewScene(const std::string& arg);

} // namespace hoplahost
