#pragma once
// SkeletonPreview: the scene of `hopla --anim FILE.json [--play NAME] [--skin NAME]`: one skeleton
// (FILE.json with the atlas FILE.atlas beside it, through the search paths) standing on a floor
// in the middle of the screen, three times its size, its bounding boxes shown, with a caption
// naming the file, the animation and the skin. With --play it loops that animation; without,
// it loops every animation of the file in turn, in name order, each twice through. With --skin
// it wears that skin; without, the first named skin when the file has one, else "default".
//
// It is one of the previews of `hopla --anim`; host/AnimPreview.h picks the preview by the
// file's type.

#include "host/AnimPreview.h"

#include <string>

namespace vexa {
class Scene;
}

namespace hoplahost {

/** True for the files the skeleton preview shows (".json", in any letter case). */
bool isSkeletonPreviewFile(const std::string& file);
/** The preview scene (autoreleased); null, with a one-line reason in error, when the files do
 *  not load (then *badContent is set true, when not null) or the animation or skin is not in
 *  them. Needs the director. */
vexa::Scene* createSkeletonPreviewScene(const AnimPreviewRequest& request, std::string* error,
                                        bool* badContent = nullptr);

} // namespace hoplahost
