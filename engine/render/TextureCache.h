#pragma once
// TextureCache: textures by full path. addImage decodes a file on first use and keeps the
// texture until it is removed (removeUnusedTextures drops those nobody else holds). A texture
// is handed to the renderer as soon as it is made, so that its decoded pixels go before the
// next picture is decoded. Owned by the Director; main thread only.

#include "engine/render/Image.h"

#include <functional>
#include <map>
#include <string>

namespace vexa {

class Renderer;
class Texture2D;

class TextureCache {
public:
    using PathResolver = std::function<std::string(const std::string&)>;

    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /** Resolves file names to full paths; the default is FileUtils::fullPathForFilename
     *  (the search paths). An empty result means "not found". */
    void setPathResolver(PathResolver resolver) { _resolver = std::move(resolver); }
    /** The renderer new textures are uploaded to when they are made (not owned; null: they
     *  upload at their first draw). The director sets it with its own. */
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    /** The full path of a file name through the resolver; "" when it is not found. */
    std::string fullPathForFilename(const std::string& fileName) const { return resolve(fileName); }
    /** The texture of a file, loaded on first use; null when it is missing or undecodable. */
    Texture2D* addImage(const std::string& fileName);
    /** A texture made from pixels under a key (replaces an older one). */
    Texture2D* addImage(Image image, const std::string& key);
    /** The cached texture under a file name or key, or null. */
    Texture2D* getTextureForKey(const std::string& fileName) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& fileName);
    /** Drops every texture that only the cache still holds. */
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return _textures.size(); }

private:
    std::string resolve(const std::string& fileName) const;
    std::map<std::string, Texture2D*> _textures; // retained, by full path
    PathResolver _resolver;
    Renderer* _renderer = nullptr; // not owned
};

} // namespace vexa
