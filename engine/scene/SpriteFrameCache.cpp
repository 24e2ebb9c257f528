/*
 * Reads sprite sheets into named, retained frames and finds them again by name or alias. Loading
 * by file resolves the path, parses the sheet, finds its texture and passes both to
 * addSpriteFramesWithDictionary, which converts each entry with frameFromEntry. Three containers
 * must agree: _frames owns the frames and notes their sheet, _aliases maps other names to frame
 * names, and _loadedFiles lists sheets that need no reading again. Single removals go through
 * eraseEntry, which keeps the last in step with the first.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderFiles.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace vexa {

SpriteFrameCache* SpriteFrameCache::s_instance = nullptr;

namespace {

// ---- the "{x,y}" and "{{x,y},{w,h}}" strings of sheets --------------------------------------

// Reads up to n numbers out of text, skipping braces, commas and blanks; false when fewer
// than n finite numbers are found.
bool parseNumbers(const std::string& text, int n, float* out) {
    // "{{2,4},{30,40}}" yields 2, 4, 30, 40; the nesting is not checked and numbers after the nth
    // are ignored. On failure out may be partly filled.
    const char* p = text.c_str();
    int found = 0;
    while (*p && found < n) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            // A lone sign or dot is no number and strtod does not advance, so it is stepped over
            // to keep the loop moving.
            if (end == p) {
                ++p;
                continue;
            }
            // Catches overflow such as 1e400 and a signed "-inf", and bounds what later geometry
            // has to handle.
            if (!std::isfinite(v) || std::fabs(v) > 1e7) return false;
            out[found++] = static_cast<float>(v);
            p = end;
        } else {
            ++p;
        }
    }
    return found == n;
}

bool parseRect(const Value& v, Rect& out) {
    float n[4];
    // The sizes are tested after parsing succeeded, since n is unset before that. The origin may
    // be negative, and out is untouched on failure.
    if (!parseNumbers(v.asString(), 4, n) || n[2] < 0.0f || n[3] < 0.0f) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool parsePoint(const Value& v, Vec2& out) {
    float n[2];
    if (!parseNumbers(v.asString(), 2, n)) return false;
    out = Vec2(n[0], n[1]);
    return true;
}

bool parseSize(const Value& v, Size& out) {
    Vec2 p;
    if (!parsePoint(v, p) || p.x < 0.0f || p.y < 0.0f) return false;
    out = Size(p.x, p.y);
    return true;
}

// Gives format 0, whose numbers do not pass through parseNumbers, the same 1e7 limit for sizes.
bool finiteNonNegative(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= 1e7f;
}

// One frame entry of any sheet format; false when it is malformed.
bool frameFromEntry(const ValueMap& d, int format, Rect& rect, bool& rotated, Vec2& offset, Size& original,
                    std::vector<std::string>& aliases) {
    rotated = false;
    offset = Vec2::ZERO;
    if (format == 0) {
        rect = Rect(valueForKey(d, "x").asFloat(), valueForKey(d, "y").asFloat(),
                    valueForKey(d, "width").asFloat(), valueForKey(d, "height").asFloat());
        offset = Vec2(valueForKey(d, "offsetX").asFloat(), valueForKey(d, "offsetY").asFloat());
        // A negative original size counts by its magnitude: -64 becomes 64.
        original = Size(std::fabs(valueForKey(d, "originalWidth").asFloat()),
                        std::fabs(valueForKey(d, "originalHeight").asFloat()));
        if (!finiteNonNegative(rect.size.width) || !finiteNonNegative(rect.size.height) ||
            !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(offset.x) ||
            !std::isfinite(offset.y) || !finiteNonNegative(original.width) ||
            !finiteNonNegative(original.height))
            return false;
        return true;
    }
    if (format == 1 || format == 2) {
        if (!parseRect(valueForKey(d, "frame"), rect)) return false;
        // Format 1 has no rotation, so a "rotated" key in it is ignored.
        rotated = format == 2 && valueForKey(d, "rotated").asBool();
        if (d.count("offset") && !parsePoint(valueForKey(d, "offset"), offset)) return false;
        // A missing or malformed source size means untrimmed, whereas a malformed offset above
        // rejects the entry.
        if (!d.count("sourceSize") || !parseSize(valueForKey(d, "sourceSize"), original))
            original = rect.size;
        return true;
    }
    if (format == 3) {
        if (!parseRect(valueForKey(d, "textureRect"), rect)) return false;
        // Format 3 carries the same data as format 2 under other keys, plus the aliases.
        rotated = valueForKey(d, "textureRotated").asBool();
        if (d.count("spriteOffset") && !parsePoint(valueForKey(d, "spriteOffset"), offset)) return false;
        if (!d.count("spriteSourceSize") || !parseSize(valueForKey(d, "spriteSourceSize"), original))
            original = rect.size;
        for (const Value& a : valueForKey(d, "aliases").asValueVector())
            if (!a.asString().empty()) aliases.push_back(a.asString());
        return true;
    }
    return false;
}

std::string replaceExtension(const std::string& path, const std::string& ext) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot in a directory name is no extension: "a.b/sheet" becomes "a.b/sheet.png", while
    // "art/ui.plist" becomes "art/ui.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_instance) s_instance = new (std::nothrow) SpriteFrameCache();
    return s_instance;
}

void SpriteFrameCache::destroyInstance() {
    // The destructor releases the cached frames; sprites that show them hold their own references.
    // A later getInstance starts with an empty cache.
    delete s_instance;
    s_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

std::string SpriteFrameCache::keyFor(const std::string& plist) const {
    std::string full = RenderFiles::fullPath(plist);
    // A name that leads to no file is used as it stands, so it can still match a key given to
    // addSpriteFramesWithDictionary.
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    const std::string full = RenderFiles::fullPath(plist);
    if (full.empty()) return false;
    // A sheet already loaded in full succeeds without being read, even when another texture name
    // is given this time.
    if (_loadedFiles.count(full)) return true;
    // FileUtils' plist reader goes through the read hook, so protected sheets load too.
    ValueMap dict;
    if (!FileUtils::getInstance()->loadValueMapFromFile(full, dict, nullptr)) return false;

    TextureCache* textures = Director::getInstance()->getTextureCache();
    Texture2D* texture = nullptr;
    if (!textureFileName.empty()) {
        texture = textures->addImage(textureFileName);
    } else {
        const std::string dir = RenderFiles::directoryOf(full);
        const ValueMap& meta = valueForKey(dict, "metadata").asValueMap();
        std::string name = valueForKey(meta, "textureFileName").asString();
        if (name.empty()) name = valueForKey(meta, "realTextureFileName").asString();
        if (!name.empty()) {
            // Beside the sheet first, then wherever the name leads on its own.
            texture = name[0] == '/' ? nullptr : textures->addImage(dir + name);
            if (!texture) texture = textures->addImage(name);
        } else {
            // Without a name in the metadata, the picture is looked for next to the sheet:
            // "ui/menu.plist" leads to "ui/menu.png".
            texture = textures->addImage(replaceExtension(full, ".png"));
        }
    }
    if (!texture) return false;
    return addSpriteFramesWithDictionary(dict, texture, full);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture,
                                                     const std::string& fileKey) {
    if (!texture) return false;
    const Value& framesValue = valueForKey(dict, "frames");
    if (framesValue.getType() != Value::Type::MAP) return false;
    const ValueMap& meta = valueForKey(dict, "metadata").asValueMap();
    // A sheet that states no format is read as format 0.
    const int format = meta.count("format") ? valueForKey(meta, "format").asInt() : 0;
    if (format < 0 || format > 3) return false;

    // A bad entry is skipped rather than failing the sheet. With one malformed entry out of ten,
    // nine are added and the result is true, but the file is not listed as loaded, so the next
    // request reads it again.
    bool complete = true;
    for (const auto& [name, entry] : framesValue.asValueMap()) {
        if (name.empty() || entry.getType() != Value::Type::MAP) {
            complete = false;
            continue;
        }
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        std::vector<std::string> aliases;
        if (!frameFromEntry(entry.asValueMap(), format, rect, rotated, offset, original, aliases)) {
            complete = false;
            continue;
        }
        // Aliases are recorded even when the frame itself is already cached. An alias that exists
        // keeps its first target, as emplace does not overwrite.
        for (const std::string& a : aliases)
            _aliases.emplace(a, name);
        if (_frames.count(name)) continue; // a cached frame of that name stays
        SpriteFrame* f = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        if (!f) {
            complete = false;
            continue;
        }
        // The frame arrives autoreleased; this reference is the cache's own, given back in
        // eraseEntry or removeSpriteFrames.
        f->retain();
        _frames[name] = Entry{f, fileKey};
    }
    if (complete && !fileKey.empty()) _loadedFiles.insert(fileKey);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // Retained before the old entry goes, so adding the same frame again under its name does not
    // destroy it.
    frame->retain();
    auto it = _frames.find(name);
    if (it != _frames.end()) eraseEntry(it);
    _frames[name] = Entry{frame, std::string()};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    // Real names win over aliases, and an alias whose frame was removed gives null. The frame is
    // not retained for the caller.
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        auto a = _aliases.find(name);
        if (a == _aliases.end()) return nullptr;
        it = _frames.find(a->second);
        if (it == _frames.end()) return nullptr;
    }
    return it->second.frame;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFiles.count(keyFor(plist)) > 0;
}

void SpriteFrameCache::eraseEntry(std::map<std::string, Entry>::iterator it) {
    // The sheet is no longer complete in the cache: loading it again adds what is missing.
    if (!it->second.file.empty()) _loadedFiles.erase(it->second.file);
    // The entry leaves the map before the release, so the map never holds a pointer to a destroyed
    // frame.
    SpriteFrame* f = it->second.frame;
    _frames.erase(it);
    f->release();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) {
        auto a = _aliases.find(name);
        if (a == _aliases.end()) return;
        // The target is looked up before the alias is erased, because a->second dies with it.
        // Other aliases of the frame stay and find nothing until a frame of that name returns.
        it = _frames.find(a->second);
        _aliases.erase(a);
        if (it == _frames.end()) return;
    }
    eraseEntry(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const std::string key = keyFor(plist);
    for (auto it = _frames.begin(); it != _frames.end();) {
        // Erasing from a map invalidates just the erased iterator, so the successor is taken
        // first.
        auto next = std::next(it);
        if (it->second.file == key) eraseEntry(it);
        it = next;
    }
    // Needed even after the loop: a sheet whose names were all cached from elsewhere is listed as
    // loaded but owns no entry.
    _loadedFiles.erase(key);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        auto next = std::next(it);
        // A count of 1 is the cache's own reference. Pointers obtained by name and not retained do
        // not count and dangle afterwards.
        if (it->second.frame->getReferenceCount() == 1) eraseEntry(it);
        it = next;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Releases directly instead of using eraseEntry, since the three containers are emptied
    // together right after.
    for (auto& [name, e] : _frames)
        e.frame->release();
    _frames.clear();
    _aliases.clear();
    _loadedFiles.clear();
}

} // namespace vexa
