#pragma once
// ArmatureFile: one loaded armature file: its parsed data and the sprite frames its image
// displays show (retained). The data manager makes it on the main thread from data parsed and
// images decoded on any thread (decodeImages); the manager and every armature made from the
// file share it (std::shared_ptr), so armatures keep working after the manager dropped it.

#include "engine/anim/ArmatureData.h"
#include "engine/base/Value.h"
#include "engine/render/Image.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vexa {

class FileUtils;
class SpriteFrame;

/** The pictures a file needs, read and decoded off the main thread. */
struct ArmatureFileImages {
    struct Sheet {
        std::string plistPath;   // full path
        ValueMap dict;           // the parsed sheet
        std::string texturePath; // full path
        Image image;             // empty when the texture was cached already (or failed)
    };
    struct File {
        std::string name; // as a display names it
        std::string path; // full path
        Image image;      // empty when cached already
    };
    std::vector<Sheet> sheets;
    std::vector<File> files;
    /** Display names that are neither frames of the file's sheets nor files: they must be
     *  frames already in the SpriteFrameCache when the file is made. */
    std::vector<std::string> unresolved;
    /** Set when a sheet or an image file is missing or cannot be decoded. */
    std::string error;
};

class ArmatureFile {
public:
    /** Tells whether a texture of that full path is cached already (then it is not decoded). */
    using TextureCheck = std::function<bool(const std::string& fullPath)>;

    /** Reads and decodes the sheets and image files that data names (any thread). Names
     *  resolve beside the armature file first, then through the search paths of files. */
    static void decodeImages(const ArmatureFileData& data, const FileUtils* files, const TextureCheck& cached,
                             ArmatureFileImages& out);

    /** Main thread: adds the decoded sheets to the texture and sprite-frame caches and takes a
     *  frame for every image display. Null, with a reason in error, when an image is missing. */
    static std::shared_ptr<const ArmatureFile> create(std::shared_ptr<const ArmatureFileData> data,
                                                      ArmatureFileImages images, std::string* error);
    ~ArmatureFile();
    ArmatureFile(const ArmatureFile&) = delete;
    ArmatureFile& operator=(const ArmatureFile&) = delete;

    const ArmatureFileData& getData() const { return *_data; }
    /** The frame of an image display name (not retained for the caller), or null. */
    SpriteFrame* getFrame(const std::string& imageName) const;

private:
    ArmatureFile() = default;
    std::shared_ptr<const ArmatureFileData> _data;
    std::map<std::string, SpriteFrame*> _frames; // retained
};

} // namespace vexa
