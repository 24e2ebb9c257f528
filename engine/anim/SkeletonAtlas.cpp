/*
 * Parses the atlas text line by line into regions and sheets, stopping at the first bad line with
 * a message that names it. A page line loads its texture at once, and the region lines after it
 * are cut from that page. A sheet line only loads its frames into the SpriteFrameCache and
 * remembers a prefix and scale; findRegion turns such a frame into a region when it is first asked
 * for and stores it beside the page regions. Each load starts by clearing both containers, so
 * pointers from findRegion last only until the next load.
 */
#include "engine/anim/SkeletonAtlas.h"

#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace vexa {

namespace {

// Always returns false, so callers can report and leave in one statement.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (FileUtils::isAbsolutePath(name) || dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// A whole decimal number in [0, 1e6]; pixel coordinates and sizes.
bool parsePixels(const std::string& text, float& out) {
    // strtod would leave end at the terminator for an empty text, which would then pass as 0.
    if (text.empty()) return false;
    // strtod sets errno on a range error but never resets it, so an older error would otherwise be
    // taken for this number's.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The end check refuses "12px" while "12.5" passes; isfinite is needed for NaN, which both
    // range comparisons would let through.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.0 || v > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

// Splits off a trailing "scale S" (S in (0, 16]) from a line's words; false for a bad value.
bool takeScale(std::vector<std::string>& w, float& scale) {
    scale = 1.0f;
    // No scale words is a success with scale 1; the size test also keeps the index from wrapping
    // below zero.
    if (w.size() < 2 || w[w.size() - 2] != "scale") return true;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(w.back().c_str(), &end);
    // Written as !(v > 0.0) so that NaN fails too.
    if (errno != 0 || *end != '\0' || !(v > 0.0) || v > 16.0) return false;
    scale = static_cast<float>(v);
    w.resize(w.size() - 2);
    return true;
}

} // namespace

bool SkeletonAtlas::loadFromFile(const std::string& fileName, std::string* error) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(fileName);
    if (full.empty()) return fail(error, "atlas '" + fileName + "' not found");
    const long long size = files->getFileSize(full);
    // Checked before reading so that an oversized file is not loaded; the check after reading
    // judges the bytes actually received.
    if (size > static_cast<long long>(kMaxFileBytes))
        return fail(error,
                    "atlas '" + fileName + "' is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    Data data;
    std::string why;
    if (!files->loadDataFromFile(full, data, &why)) return fail(error, "atlas '" + fileName + "': " + why);
    if (data.getSize() > kMaxFileBytes)
        return fail(error,
                    "atlas '" + fileName + "' is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    const std::string text = data.getSize()
                                 ? std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize())
                                 : std::string();
    const std::string::size_type slash = full.rfind('/');
    // Taken from the resolved path, so "/res/hero.atlas" makes its files relative to "/res".
    const std::string dir = slash == std::string::npos ? std::string() : full.substr(0, slash);
    if (!loadFromText(text, dir, &why)) return fail(error, "atlas '" + fileName + "': " + why);
    return true;
}

bool SkeletonAtlas::loadFromText(const std::string& text, const std::string& dir, std::string* error) {
    _regions.clear();
    _sheets.clear();
    if (text.size() > kMaxFileBytes)
        return fail(error, "larger than " + std::to_string(kMaxFileBytes) + " bytes");
    if (text.find('\0') != std::string::npos) return fail(error, "not a text file");
    Director* director = Director::peekInstance();
    TextureCache* textures = director ? director->getTextureCache() : nullptr;
    if (!textures) return fail(error, "no director to load its pictures");

    Texture2D* page = nullptr; // the page that region lines belong to (held by the cache)
    float pageScale = 1.0f;
    std::size_t pages = 0;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // The empty test must come first, since w[0] does not exist on a blank line.
        if (w.empty() || w[0][0] == '#') continue;
        const std::string& kind = w[0];
        if (kind == "page") {
            // takeScale runs first because it removes its two words: "page a.png nearest scale 2"
            // is then counted as three. It also resets pageScale to 1 for a page without a scale.
            if (!takeScale(w, pageScale) || w.size() < 2 || w.size() > 3)
                return fail(error, where + "expected 'page FILE.png [linear|nearest] [scale S]'");
            // Pages and sheets share this count and its limit.
            if (++pages > kMaxPages)
                return fail(error, where + "more than " + std::to_string(kMaxPages) + " pages");
            page = textures->addImage(joinPath(dir, w[1]));
            if (!page) return fail(error, where + "cannot load the image '" + w[1] + "'");
            // Without a filter word the texture keeps the filter it already has.
            if (w.size() == 3) {
                if (w[2] == "nearest")
                    page->setFilter(Texture2D::Filter::NEAREST);
                else if (w[2] == "linear")
                    page->setFilter(Texture2D::Filter::LINEAR);
                else
                    return fail(error, where + "unknown filter '" + w[2] + "' (linear or nearest)");
            }
        } else if (kind == "region") {
            if (!page) return fail(error, where + "a region before the first page");
            // Keyword and name plus four or eight numbers, which land in n from index 0.
            if (w.size() != 6 && w.size() != 10)
                return fail(error, where + "expected 'region NAME X Y W H [TRIM_X TRIM_Y FULL_W FULL_H]'");
            float n[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            for (std::size_t i = 2; i < w.size(); ++i)
                if (!parsePixels(w[i], n[i - 2])) return fail(error, where + "bad number '" + w[i] + "'");
            // parsePixels accepts 0, which is fine for a position but not for a size.
            if (n[2] <= 0.0f || n[3] <= 0.0f) return fail(error, where + "a region needs a positive size");
            if (n[0] + n[2] > static_cast<float>(page->getPixelsWide()) ||
                n[1] + n[3] > static_cast<float>(page->getPixelsHigh()))
                return fail(error, where + "region '" + w[1] + "' reaches outside its page");
            // Without this check emplace would silently keep the first region and ignore the
            // second.
            if (_regions.count(w[1])) return fail(error, where + "region '" + w[1] + "' is listed twice");
            if (_regions.size() >= kMaxRegions)
                return fail(error, where + "more than " + std::to_string(kMaxRegions) + " regions");
            Region r;
            r.name = w[1];
            r.texture.reset(page);
            r.rect = Rect(n[0], n[1], n[2], n[3]);
            r.originalSize = Size(n[2], n[3]);
            r.scale = pageScale;
            if (w.size() == 10) {
                // The kept picture's top-left corner inside the untrimmed one, and that one's size.
                const float tx = n[4], ty = n[5], fw = n[6], fh = n[7];
                if (tx + n[2] > fw || ty + n[3] > fh)
                    return fail(error, where + "region '" + w[1] + "' does not fit in its untrimmed size");
                r.originalSize = Size(fw, fh);
                // y is flipped because the file measures down from the top. A 20 x 10 picture at
                // trim (4, 2) inside 40 x 30 gives x = 4 + 10 - 20 = -6 and y = 15 - (2 + 5) = 8:
                // left of and above the centre.
                r.offset = Vec2(tx + n[2] / 2 - fw / 2, fh / 2 - (ty + n[3] / 2));
            }
            _regions.emplace(r.name, std::move(r));
        } else if (kind == "sheet") {
            float sheetScale = 1.0f;
            if (!takeScale(w, sheetScale) || w.size() < 2 || w.size() > 3)
                return fail(error, where + "expected 'sheet FILE.plist [PREFIX] [scale S]'");
            if (++pages > kMaxPages)
                return fail(error, where + "more than " + std::to_string(kMaxPages) + " pages");
            // page is left alone, so region lines after a sheet still belong to the last page
            // before it.
            if (!SpriteFrameCache::getInstance()->addSpriteFramesWithFile(joinPath(dir, w[1])))
                return fail(error, where + "cannot load the sprite sheet '" + w[1] + "'");
            _sheets.push_back(Sheet{w.size() == 3 ? w[2] : std::string(), sheetScale});
        } else {
            return fail(error, where + "unknown line '" + kind + "' (page, region or sheet)");
        }
    }
    if (pages == 0) return fail(error, "no page or sheet");
    return true;
}

// Page regions win over sheet frames of the same name. The returned pointer survives later lookups
// because std::map does not move its elements on insertion.
const SkeletonAtlas::Region* SkeletonAtlas::findRegion(const std::string& name) {
    auto it = _regions.find(name);
    if (it != _regions.end()) return &it->second;
    for (const Sheet& sheet : _sheets) {
        SpriteFrame* frame =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(sheet.prefix + name + ".png");
        if (!frame || !frame->getTexture()) continue;
        // Sheet frames count towards the limit too; once it is reached, only regions already
        // stored are found.
        if (_regions.size() >= kMaxRegions) return nullptr;
        Region r;
        r.name = name;
        r.texture.reset(frame->getTexture());
        r.rect = frame->getRect();
        r.rotated = frame->isRotated();
        r.offset = frame->getOffset();
        r.originalSize = frame->getOriginalSize();
        r.scale = sheet.scale;
        // Stored under the plain name without prefix or ".png", so the next lookup ends at the
        // map.
        return &_regions.emplace(name, std::move(r)).first->second;
    }
    return nullptr;
}

} // namespace vexa
