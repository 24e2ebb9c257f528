#pragma once
// AnimPreview: the scene of `hopla --anim FILE [--armature NAME] [--play NAME]`: one animation
// file playing in the middle of the screen over a plain backdrop, with a caption that names
// what plays. The file's type picks the preview (animPreviewKind): an armature file shows one
// of its armatures playing a movement (replayed when it ends), a particle file its particle
// system. Built by the host session instead of the game's first scene.

#include "host/CommandLine.h"

#include <string>

namespace vexa {
class Scene;
}

namespace hoplahost {

enum class AnimPreviewKind { ARMATURE, PARTICLES, UNKNOWN };

/** The preview a file gets, by its extension (any letter case): ".ExportJson" armatures,
 *  ".plist" particles. */
AnimPreviewKind animPreviewKind(const std::string& file);

struct AnimPreviewResult {
    /** The preview scene (autoreleased), or null on failure. */
    vexa::Scene* scene = nullptr;
    /** 0, or the exit status on failure: 2 for a bad value (a file type, armature or movement
     *  that does not exist), 1 for a file that cannot be loaded. */
    int status = 0;
    /** One line for stderr on failure. */
    std::string error;
};

/** Builds the preview of opt.anim (with opt.armature and opt.play). */
AnimPreviewResult createAnimPreviewScene(const HostOptions& opt);

} // namespace hoplahost
