#include "engine/render/TextureCache.h"

#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace vexa {

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    removeAllTextures();
}

std::string TextureCache::resolve(const std::string& fileName) const {
    if (fileName.empty()) return std::string();
    if (_resolver) return _resolver(fileName);
    FileUtils* files = FileUtils::getInstance();
    return files ? files->fullPathForFilename(fileName) : fileName;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    std::string path = resolve(fileName);
    if (path.empty()) return nullptr;
    auto it = _textures.find(path);
    if (it != _textures.end()) return it->second;
    Image img;
    if (!img.initWithFile(path)) return nullptr;
    Texture2D* t = Texture2D::createWithImage(std::move(img), path);
    if (!t) return nullptr;
    t->retain();
    _textures[path] = t;
    return t;
}

Texture2D* TextureCache::addImage(Image image, const std::string& key) {
    Texture2D* t = Texture2D::createWithImage(std::move(image), key);
    if (!t) return nullptr;
    t->retain();
    auto it = _textures.find(key);
    if (it != _textures.end()) it->second->release();
    _textures[key] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    auto it = _textures.find(fileName);
    if (it != _textures.end()) return it->second;
    std::string path = resolve(fileName);
    it = _textures.find(path);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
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
