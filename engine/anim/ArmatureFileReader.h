#pragma once
// ArmatureFileReader: turns the text of an ".ExportJson" armature file (docs/formats.md,
// "Armatures") into ArmatureFileData. It checks every field and every limit below, so a
// damaged or hostile file gives false and a one-line reason instead of data. Pure function of
// its input: safe on the loader thread.

#include "engine/anim/ArmatureData.h"

#include <cstddef>
#include <string>

namespace vexa {

class ArmatureFileReader {
public:
    // Limits: a file beyond any of them is refused as a whole.
    static constexpr std::size_t kMaxFileSize = 8u * 1024u * 1024u; // bytes
    static constexpr int kMaxJsonDepth = 32;                        // nested arrays and objects
    static constexpr std::size_t kMaxNameLength = 256;              // bytes of any name
    static constexpr std::size_t kMaxSheets = 32;
    static constexpr std::size_t kMaxArmatures = 64;
    static constexpr std::size_t kMaxAnimations = 64;
    static constexpr std::size_t kMaxBones = 256;      // per armature
    static constexpr std::size_t kMaxDisplays = 64;    // per bone
    static constexpr std::size_t kMaxColliders = 16;   // per bone
    static constexpr std::size_t kMaxContour = 256;    // points per collider, at least 3
    static constexpr std::size_t kMaxMovements = 256;  // per animation
    static constexpr std::size_t kMaxTracks = 256;     // per movement
    static constexpr std::size_t kMaxKeyFrames = 4096; // per track
    static constexpr std::size_t kMaxEvents = 1024;    // per movement
    static constexpr int kMaxDuration = 100000;        // frames
    static constexpr float kMaxFrameRate = 240.0f;     // frames per second
    static constexpr float kMaxCoordinate = 1.0e6f;    // |position| and |rotation|
    static constexpr float kMaxScale = 1000.0f;        // |scale|

    /** Parses text read from path (kept as ArmatureFileData::path). False, with a one-line
     *  reason in error when it is not null, for anything that is not a valid file. */
    static bool parse(const std::string& text, const std::string& path, ArmatureFileData& out,
                      std::string* error);
};

} // namespace vexa
