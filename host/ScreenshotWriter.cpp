#include "host/ScreenshotWriter.h"

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <cstdio>
#include <filesystem>

namespace hoplahost {

ScreenshotWriter::ScreenshotWriter(long long every, std::string dir, std::string finalPath)
    : _every(every), _dir(std::move(dir)), _finalPath(std::move(finalPath)) {}

std::string ScreenshotWriter::framePath(const std::string& dir, long long frame) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06lld.png", frame);
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool ScreenshotWriter::prepare(std::string& error) const {
    if (_every <= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    if (!std::filesystem::is_directory(_dir, ec)) {
        error = "cannot make the screenshot directory '" + _dir + "'";
        return false;
    }
    return true;
}

bool ScreenshotWriter::write(vexa::Renderer& renderer, const std::string& path) {
    vexa::Image picture;
    return renderer.captureFrame(picture) && picture.saveToPNG(path);
}

bool ScreenshotWriter::afterFrame(long long frame, vexa::Renderer& renderer, std::string& error) const {
    if (_every <= 0 || frame <= 0 || frame % _every != 0) return true;
    const std::string path = framePath(_dir, frame);
    if (write(renderer, path)) return true;
    error = "cannot write the screenshot '" + path + "'";
    return false;
}

bool ScreenshotWriter::finish(vexa::Renderer& renderer, std::string& error) const {
    if (_finalPath.empty()) return true;
    if (write(renderer, _finalPath)) return true;
    error = "cannot write the screenshot '" + _finalPath + "'";
    return false;
}

} // namespace hoplahost
