/*
 * Maps resolved paths, or keys chosen by the caller, to textures and holds one reference on each.
 * A file request resolves its name, looks for an entry, and only on a miss reads and decodes the
 * file and offers the result to the renderer. The returned pointers are borrowed: a caller that
 * keeps one past its removal from the cache must retain it.
 */
#include "engine/render/TextureCache.h"

#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace vexa {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    removeAllTextures();
}

std::string TextureCache::resolve(const std::string& fileName) const {
    if (fileName.empty()) return std::string();
    // A custom resolver replaces the FileUtils lookup entirely; there is no fallback when it
    // returns an empty path.
    if (_resolver) return _resolver(fileName);
    FileUtils* files = FileUtils::getInstance();
    return files ? files->fullPathForFilename(fileName) : fileName;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    std::string path = resolve(fileName);
    if (path.empty()) return nullptr;
    auto it = _textures.find(path);
    if (it != _textures.end()) return it->second;
    std::vector<uint8_t> bytes;
    if (!Image::readFile(path, bytes)) return nullptr;
    Texture2D* t = nullptr;
    int w = 0, h = 0;
    // The lambda below captures bytes, w and h by reference, so it is valid only while this call
    // runs.
    if (_renderer && Image::isPng(bytes.data(), bytes.size()) &&
        Image::peekSize(bytes.data(), bytes.size(), w, h)) {
        // A PNG is decoded straight into the renderer's texture: the picture exists once.
        t = _renderer->createTextureFrom(w, h, path, [&](uint8_t* rows, int pitch) {
            return Image::decodePngInto(bytes.data(), bytes.size(), w, h, rows, pitch);
        });
    }
    // Reached for other formats, without a renderer, or when the direct upload gave no texture.
    if (!t) {
        Image img;
        if (!img.initWithData(bytes.data(), bytes.size())) return nullptr;
        t = Texture2D::createWithImage(std::move(img), path);
        if (!t) return nullptr;
        if (_renderer) _renderer->uploadTexture(t);
    }
    std::vector<uint8_t>().swap(bytes);
    t->retain();
    _textures[path] = t;
    return t;
}

Texture2D* TextureCache::addImage(Image image, const std::string& key) {
    Texture2D* t = Texture2D::createWithImage(std::move(image), key);
    if (!t) return nullptr;
    // The new texture is retained before the old entry is released, and the map then overwrites
    // the stale pointer.
    t->retain();
    auto it = _textures.find(key);
    if (it != _textures.end()) it->second->release();
    _textures[key] = t;
    if (_renderer) _renderer->uploadTexture(t);
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    // The raw name is tried first because textures added from pixels sit under keys that need not
    // be paths.
    auto it = _textures.find(fileName);
    if (it != _textures.end()) return it->second;
    std::string path = resolve(fileName);
    it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    // The argument is only compared, so null or an unknown texture changes nothing.
    for (auto it = _textures.begin(); it != _textures.end(); ++it)
        if (it->second == texture) {
            it->second->release();
            _textures.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    if (Texture2D* t = getTextureForKey(fileName)) removeTexture(t);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& [path, t] : _textures)
        t->release();
    _textures.clear();
}

} // namespace vexa
