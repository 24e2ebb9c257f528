/*
 * Finds the full path of a file used in drawing and reads its content into a string. Names go
 * through the texture cache when a Director has one, otherwise straight to FileUtils.
 */
#include "engine/render/RenderFiles.h"

#include "engine/base/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace vexa {

std::string RenderFiles::fullPath(const std::string& fileName) {
    if (fileName.empty()) return std::string();
    Director* d = Director::peekInstance();
    TextureCache* cache = d ? d->getTextureCache() : nullptr;
    if (cache) return cache->fullPathForFilename(fileName);
    FileUtils* files = FileUtils::getInstance();
    return files ? files->fullPathForFilename(fileName) : std::string();
}

bool RenderFiles::readFile(const std::string& fullPath, std::string& out) {
    out.clear();
    FileUtils* files = FileUtils::getInstance();
    if (fullPath.empty() || !files) return false;
    // Through the read hook, so a protected file reads as its plain text.
    Data data;
    if (!files->loadDataFromFile(fullPath, data, nullptr)) return false;
    // A file over the limit fails with out still empty.
    if (data.getSize() > kMaxFileSize) return false;
    // The explicit size keeps zero bytes inside the content.
    out.assign(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    return true;
}

std::string RenderFiles::directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "fonts/a.fnt" gives
    // "fonts/", and "a.fnt" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace vexa
