#pragma once
// SkeletonPreview: the scene of `hopla --anim FILE.json [--play NAME] [--skin NAME]`: one skeleton
// (FILE.json with the atlas FILE.atlas beside it, through the search paths) standing on a floor
// in the middle of the screen, three times its size, its bounding boxes shown, with a caption
// naming the file, the animation and the skin. With --play it loops that animation; without,
// it loops every animation of the file in turn, in name order, each twice through. With --skin
// it wears that skin; without, the first named skin when the file has one, else "default".
//
// The --anim option also previews armatures; createAnimPreviewScene picks the preview by the
// file's type, so that each kind adds its case there.

#include <string>

namespace vexa {
class Scene;
}

namespace hoplahost {

struct AnimPreviewRequest {
    std::string file;
    /** "" for every animation in turn. */
    std::string play;
    /** "" for the first named skin. */
    std::string skin;
};

/** True for the files the skeleton preview shows (".json"). */
bool isSkeletonPreviewFile(const std::string& file);
/** The preview scene (autoreleased); null, with a one-line reason in error, when the files do
 *  not load or the animation or skin is not in them. Needs the director. */
vexa::Scene* createSkeletonPreviewScene(const AnimPreviewRequest& request, std::string* error);
/** The preview of any animation file --anim accepts, by its type; null with a reason. */
vexa::Scene* createAnimPreviewScene(const AnimPreviewRequest& request, std::string* error);

} // namespace hoplahost
