#include "engine/render/RenderFiles.h"

#include "engine/base/Director.h"
#include "engine/render/TextureCache.h"

#include <fstream>
#include <iterator>

namespace vexa {

std::string RenderFiles::fullPath(const std::string& fileName) {
    if (fileName.empty()) return std::string();
    Director* d = Director::peekInstance();
    TextureCache* cache = d ? d->getTextureCache() : nullptr;
    return cache ? cache->fullPathForFilename(fileName) : fileName;
}

bool RenderFiles::readFile(const std::string& fullPath, std::string& out) {
    out.clear();
    if (fullPath.empty()) return false;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<unsigned long long>(size) > kMaxFileSize) return false;
    in.seekg(0, std::ios::beg);
    out.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(out.data(), size)) {
        out.clear();
        return false;
    }
    return true;
}

std::string RenderFiles::directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace vexa
