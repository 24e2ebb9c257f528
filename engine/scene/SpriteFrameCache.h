#pragma once
// SpriteFrameCache: the sprite frames of the loaded sprite sheets, by frame name. A sheet is an
// XML property list (see docs/formats.md, "Sprite sheets") naming its texture and the
// rectangle, turn and trim of every frame; loading it adds its frames (a name already cached
// keeps its frame). The cache retains its frames, and each frame its texture. One shared
// instance (getInstance / destroyInstance), main thread only.

#include "engine/base/Value.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace vexa {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    /** Drops every frame and the instance; the next getInstance() makes a fresh one. */
    static void destroyInstance();

    /** Loads the frames of a sheet; its texture is the metadata's "textureFileName" beside the
     *  sheet (else the sheet's name with ".png"). True when the frames are in the cache
     *  afterwards; false (nothing added) for a missing or malformed sheet or texture. */
    bool addSpriteFramesWithFile(const std::string& plist);
    /** The same with the texture file named by the caller. */
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    /** Adds the frames of a parsed sheet dictionary on texture; fileKey groups them for
     *  removeSpriteFramesFromFile. False when the dictionary has no frames. */
    bool addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture, const std::string& fileKey);
    /** Adds (retains) a frame under a name; an older frame of that name is replaced. */
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /** The frame of that name (or alias), or null. */
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return getSpriteFrameByName(name) != nullptr; }
    /** True when every frame of that sheet is in the cache. */
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    std::size_t getSpriteFrameCount() const { return _frames.size(); }

    void removeSpriteFrameByName(const std::string& name);
    /** Removes the frames that the sheet added. */
    void removeSpriteFramesFromFile(const std::string& plist);
    /** Removes the frames that only the cache holds (no sprite shows them, nothing else
     *  retains them). */
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    struct Entry {
        SpriteFrame* frame = nullptr; // retained
        std::string file;             // full path of the sheet that added it, or ""
    };
    void eraseEntry(std::map<std::string, Entry>::iterator it);
    std::string keyFor(const std::string& plist) const;

    std::map<std::string, Entry> _frames;
    std::map<std::string, std::string> _aliases; // alias -> frame name
    std::set<std::string> _loadedFiles;          // sheets whose frames are all cached

    static SpriteFrameCache* s_instance;
};

} // namespace vexa
