#pragma once
// AnimPreview: the scene of `hopla --anim FILE [--armature NAME] [--play NAME]`: one animation
// file playing in the middle of the screen over a plain backdrop, with a caption that names
// what plays. The file's type picks the preview (animPreviewKind; each kind of file adds its
// case there): a skeleton (".json", host/SkeletonPreview.h); an armature file (".ExportJson")
// shows one of its armatures — the one named
// like the file unless --armature names another, larger when it is small — playing the movement
// --play names, looped, or else every movement in turn, each once, over and over; a particle
// file (".plist") shows its particle system. Built by the host session instead of the game's
// first scene.

#include <string>

namespace vexa {
class Scene;
}

namespace hoplahost {

struct AnimPreviewRequest {
    std::string file;
    /** The movement or animation to play; "" for each in turn. */
    std::string play;
    /** The skin a skeleton wears; "" for its choice (not used by armatures and particles). */
    std::string skin;
    /** The armature of an armature file; "" for the one named like the file (given a default so
     *  requests that name only the first three stay valid). */
    std::string armature = std::string();
};

enum class AnimPreviewKind { SKELETON, ARMATURE, PARTICLES, UNKNOWN };

/** The preview a file gets, by its extension in any letter case. */
AnimPreviewKind animPreviewKind(const std::string& file);

/** The preview scene (autoreleased); null, with a one-line reason in error, when the file does
 *  not load, is of no known type, or lacks the armature or movement asked for. *badContent
 *  (when not null) tells which: true when the file itself cannot be used (it does not load),
 *  false when the request is at fault (its type, or names the file does not have). Needs the
 *  director (and FileUtils pointing at the content). */
vexa::Scene* createAnimPreviewScene(const AnimPreviewRequest& request, std::string* error,
                                    bool* badContent = nullptr);

} // namespace hoplahost
