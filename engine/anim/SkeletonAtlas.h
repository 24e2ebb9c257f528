#pragma once
// SkeletonAtlas: the pictures of a skeleton, read from its ".atlas" text file: pages (PNG images
// with named rectangles) and sprite sheets (whose frames become regions). Region attachments
// of the skeleton file name their region here. Textures come through the director's texture
// cache, sheets through the SpriteFrameCache; a region holds its texture. Used while a
// SkeletonData loads and dropped afterwards (the attachments keep what they need). Main
// thread only. Format: docs/formats.md, "Skeletons".

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/render/Texture2D.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace vexa {

class SkeletonAtlas {
public:
    /** Limits of an atlas file; a file beyond them does not load. */
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    static constexpr std::size_t kMaxPages = 64;
    static constexpr std::size_t kMaxRegions = 16384;

    struct Region {
        std::string name;
        RefPtr<Texture2D> texture; // never null in a loaded atlas
        /** Texture pixels, origin top left; the size is the kept (trimmed) picture's, unturned. */
        Rect rect;
        /** Stored turned 90 degrees clockwise in the texture (packed sheets only). */
        bool rotated = false;
        /** Centre of the kept pixels minus the centre of the untrimmed picture, pixels, y up. */
        Vec2 offset;
        /** The untrimmed picture's size, pixels. */
        Size originalSize;
        /** Pixels per skeleton unit: pictures drawn at 2x their size say 2 (the page's or
         *  sheet's "scale"), so an attachment without a size shows them at originalSize / 2. */
        float scale = 1.0f;
    };

    /** Reads an atlas through FileUtils (search paths, read hook); files it names are taken
     *  relative to its folder. False, with a one-line reason in error when not null, for a
     *  missing or malformed file, a missing image or sheet, or a region outside its page. */
    bool loadFromFile(const std::string& fileName, std::string* error);
    /** The same for the text of an atlas whose files lie in folder dir ("" for none). */
    bool loadFromText(const std::string& text, const std::string& dir, std::string* error);

    /** The region of that name: a page region, else the frame "PREFIX" + name + ".png" of a
     *  sheet, in the order the file lists them; null when there is none. */
    const Region* findRegion(const std::string& name);
    std::size_t getPageRegionCount() const { return _regions.size(); }

private:
    struct Sheet {
        std::string prefix;
        float scale = 1.0f;
    };
    std::map<std::string, Region> _regions; // page regions and the sheet frames found so far
    std::vector<Sheet> _sheets;
};

} // namespace vexa
