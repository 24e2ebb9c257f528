/*
 * Takes parsed armature data to ready sprite frames in two steps. decodeImages reads sheets and
 * pictures into an ArmatureFileImages without touching the texture or sprite-frame caches, and
 * reports trouble through its error text. create then consumes that result: it fills the caches,
 * sheets first, and retains one frame for each distinct image name. Pixels for a path are carried
 * once, by the first entry that needs them; later entries with the same path arrive empty and rely
 * on the texture cache.
 */
#include "engine/anim/ArmatureFile.h"

#include "engine/base/Director.h"
#include "engine/base/Rect.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <new>
#include <set>

namespace vexa {

namespace {

// Keeps the trailing slash, so that dir + name is a path: "a/b/hero.json" gives "a/b/", and a path
// with no slash gives "".
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts only after the last slash: with ".png", "a/hero.plist" becomes "a/hero.png", while
// "a.b/hero" becomes "a.b/hero.png".
std::string replaceExtension(const std::string& path, const std::string& ext) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

// A name beside the file in dir first, then through the search paths; "" when not found.
std::string resolve(const FileUtils* files, const std::string& dir, const std::string& name) {
    if (name.empty()) return std::string();
    // An absolute name must not get dir put in front of it, so it is looked up as it stands.
    if (FileUtils::isAbsolutePath(name)) return files->fullPathForFilename(name);
    if (!dir.empty()) {
        std::string beside = files->fullPathForFilename(dir + name);
        if (!beside.empty()) return beside;
    }
    return files->fullPathForFilename(name);
}

bool decodeFile(const FileUtils* files, const std::string& path, Image& out) {
    Data bytes = files->getDataFromFile(path);
    return !bytes.isNull() && out.initWithData(bytes.getBytes(), bytes.getSize());
}

} // namespace

// Stops at the first failure and leaves out.error set, which makes create refuse the whole result.
// A name found nowhere is no failure here: it goes to out.unresolved, because another sheet may
// already have put that frame in the cache.
void ArmatureFile::decodeImages(const ArmatureFileData& data, const FileUtils* files,
                                const TextureCheck& cached, ArmatureFileImages& out) {
    out = ArmatureFileImages();
    if (!files) {
        out.error = "no file access";
        return;
    }
    const std::string dir = directoryOf(data.path);
    std::set<std::string> sheetFrames;
    // Paths whose pixels already sit in an earlier entry of out, so a texture shared by two sheets
    // is decoded once.
    std::set<std::string> decodedTextures;
    for (const std::string& sheet : data.sheets) {
        ArmatureFileImages::Sheet s;
        s.plistPath = resolve(files, dir, sheet);
        std::string why;
        if (s.plistPath.empty() || !files->loadValueMapFromFile(s.plistPath, s.dict, &why)) {
            out.error =
                "sprite sheet \"" + sheet + "\" " + (s.plistPath.empty() ? "not found" : "is unreadable");
            return;
        }
        const ValueMap& meta = valueForKey(s.dict, "metadata").asValueMap();
        // The texture is sought under "textureFileName", then "realTextureFileName", and failing
        // both as a .png named like the sheet: "ui/hero.plist" leads to "ui/hero.png".
        std::string texture = valueForKey(meta, "textureFileName").asString();
        if (texture.empty()) texture = valueForKey(meta, "realTextureFileName").asString();
        s.texturePath = texture.empty() ? files->fullPathForFilename(replaceExtension(s.plistPath, ".png"))
                                        : resolve(files, directoryOf(s.plistPath), texture);
        if (s.texturePath.empty()) {
            out.error = "the texture of sprite sheet \"" + sheet + "\" is not found";
            return;
        }
        // An empty cached function counts as nothing cached. When have is true, s.image stays
        // empty and create has to find the texture by its path.
        const bool have = (cached && cached(s.texturePath)) || decodedTextures.count(s.texturePath);
        if (!have) {
            if (!decodeFile(files, s.texturePath, s.image)) {
                out.error = "the texture of sprite sheet \"" + sheet + "\" cannot be decoded";
                return;
            }
            decodedTextures.insert(s.texturePath);
        }
        for (const auto& [name, entry] : valueForKey(s.dict, "frames").asValueMap()) {
            sheetFrames.insert(name);
            for (const Value& alias : valueForKey(entry.asValueMap(), "aliases").asValueVector())
                sheetFrames.insert(alias.asString());
        }
        out.sheets.push_back(std::move(s));
    }

    std::set<std::string> seen;
    for (const ArmatureData& a : data.armatures)
        for (const ArmatureBoneData& b : a.bones)
            for (const ArmatureDisplayData& d : b.displays) {
                // The kind is tested first, so the name of an armature display never enters seen
                // and cannot hide an image display of the same name.
                if (d.kind != ArmatureDisplayData::Kind::IMAGE || !seen.insert(d.name).second) continue;
                if (sheetFrames.count(d.name)) continue;
                std::string path = resolve(files, dir, d.name);
                if (path.empty()) {
                    out.unresolved.push_back(d.name);
                    continue;
                }
                ArmatureFileImages::File f;
                f.name = d.name;
                f.path = path;
                if (!(cached && cached(path)) && !decodedTextures.count(path)) {
                    if (!decodeFile(files, path, f.image)) {
                        out.error = "image \"" + d.name + "\" cannot be decoded";
                        return;
                    }
                    decodedTextures.insert(path);
                }
                // Added even when the pixels were skipped, since create matches entries by display
                // name and two names may lead to one path.
                out.files.push_back(std::move(f));
            }
}

// Sheets must be in the caches before the display loop, which asks for their frames by name. On a
// failure inside that loop the half-made file is destroyed, and its destructor releases the frames
// retained so far.
std::shared_ptr<const ArmatureFile> ArmatureFile::create(std::shared_ptr<const ArmatureFileData> data,
                                                         ArmatureFileImages images, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return std::shared_ptr<const ArmatureFile>();
    };
    if (!data) return fail("no data");
    if (!images.error.empty()) return fail(images.error);
    Director* director = Director::getInstance();
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (!director || !frames) return fail("no texture cache");
    TextureCache* textures = director->getTextureCache();

    // Textures decoded for an earlier path of this file are looked up again by path.
    auto textureFor = [textures](const std::string& path, Image& image) -> Texture2D* {
        // The cache is asked first even when image has pixels, so a texture added since the
        // decoding is reused. Null means neither source has it, for example when a texture that
        // was cached at decoding time has been dropped since.
        if (Texture2D* t = textures->getTextureForKey(path)) return t;
        if (image.isEmpty()) return nullptr;
        return textures->addImage(std::move(image), path);
    };
    for (ArmatureFileImages::Sheet& s : images.sheets) {
        Texture2D* t = textureFor(s.texturePath, s.image);
        if (!t) return fail("the texture of sprite sheet \"" + s.plistPath + "\" is missing");
        if (!frames->isSpriteFramesWithFileLoaded(s.plistPath) &&
            !frames->addSpriteFramesWithDictionary(s.dict, t, s.plistPath))
            return fail("sprite sheet \"" + s.plistPath + "\" has no frames");
    }

    // The constructor is private, which rules out std::make_shared; the nothrow form lets a failed
    // allocation be reported like other errors.
    std::shared_ptr<ArmatureFile> file(new (std::nothrow) ArmatureFile());
    if (!file) return fail("out of memory");
    file->_data = std::move(data);
    for (const ArmatureData& a : file->_data->armatures)
        for (const ArmatureBoneData& b : a.bones)
            for (const ArmatureDisplayData& d : b.displays) {
                if (d.kind != ArmatureDisplayData::Kind::IMAGE || file->_frames.count(d.name)) continue;
                // A cached frame wins over a picture file with the same name.
                SpriteFrame* frame = frames->getSpriteFrameByName(d.name);
                if (!frame) {
                    for (ArmatureFileImages::File& f : images.files) {
                        if (f.name != d.name) continue;
                        // The frame covers the whole texture: a 64 by 32 picture gives Rect(0, 0,
                        // 64, 32).
                        if (Texture2D* t = textureFor(f.path, f.image))
                            frame = SpriteFrame::createWithTexture(
                                t, Rect(0.0f, 0.0f, static_cast<float>(t->getPixelsWide()),
                                        static_cast<float>(t->getPixelsHigh())));
                        break;
                    }
                }
                if (!frame) return fail("image \"" + d.name + "\" is not found");
                // Pairs with the release in the destructor and keeps the frame alive if the cache
                // lets go of it. The count check at the top of the loop ensures one retain for
                // each map entry.
                frame->retain();
                file->_frames[d.name] = frame;
            }
    return file;
}

ArmatureFile::~ArmatureFile() {
    for (auto& [name, frame] : _frames)
        frame->release();
}

SpriteFrame* ArmatureFile::getFrame(const std::string& imageName) const {
    auto it = _frames.find(imageName);
    return it == _frames.end() ? nullptr : it->second;
}

} // namespace vexa
