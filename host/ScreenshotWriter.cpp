/*
 * Reads back the renderer's last frame, encodes it as PNG and stores it, both at regular frames
 * and once at the end. prepare() belongs before the first frame, so that a bad target ends the run
 * early; afterFrame() follows each frame and finish() comes last. Both go through write() and add
 * the path to its reason.
 */
#include "host/ScreenshotWriter.h"

#include "engine/io/NamedFile.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <cstdio>
#include <filesystem>
#include <vector>

namespace hoplahost {

using vexa::NamedFile;

ScreenshotWriter::ScreenshotWriter(long long every, std::string dir, std::string finalPath)
    : _every(every), _dir(std::move(dir)), _finalPath(std::move(finalPath)) {}

std::string ScreenshotWriter::framePath(const std::string& dir, long long frame) {
    char name[40];
    // Prefix, at most 20 characters of number, suffix and terminator need 31 bytes, so the buffer
    // holds every long long.
    std::snprintf(name, sizeof name, "frame_%06lld.png", frame);
    // An empty directory gives a bare name, relative to the working directory.
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

int ScreenshotWriter::prepare(std::string& error) const {
    if (!_finalPath.empty()) {
        std::string why;
        const NamedFile::Outcome target = NamedFile::checkTarget(_finalPath, &why);
        if (target == NamedFile::Outcome::REFUSED) {
            error = "bad value '" + _finalPath + "' for --screenshot: " + why;
            return 2;
        }
        if (target == NamedFile::Outcome::FAILED) {
            error = "cannot write the screenshot '" + _finalPath + "': " + why;
            return 1;
        }
    }
    // The final target is checked first, so a refused one returns before the directory is created.
    if (_every <= 0) return 0;
    std::error_code ec;
    std::filesystem::create_directories(_dir, ec);
    // The result of the creation is not consulted; this test decides. An existing directory
    // passes, and a plain file of that name fails.
    if (!std::filesystem::is_directory(_dir, ec)) {
        error = "cannot make the screenshot directory '" + _dir + "'";
        return 1;
    }
    return 0;
}

int ScreenshotWriter::write(vexa::Renderer& renderer, const std::string& path, std::string& why) {
    vexa::Image picture;
    std::vector<uint8_t> png;
    // A failed capture or encoding returns before the target file is touched.
    if (!renderer.captureFrame(picture) || !picture.encodePNG(png)) {
        why = "the frame cannot be read back";
        return 1;
    }
    return NamedFile::exitStatus(NamedFile::write(path, png.data(), png.size(), &why));
}

int ScreenshotWriter::afterFrame(long long frame, vexa::Renderer& renderer, std::string& error) const {
    // Testing _every first avoids a modulo by zero. With 30, frames 30, 60 and 90 are due; frame 0
    // would divide evenly too, so it is excluded by its own test.
    if (_every <= 0 || frame <= 0 || frame % _every != 0) return 0;
    const std::string path = framePath(_dir, frame);
    std::string why;
    const int status = write(renderer, path, why);
    if (status != 0) error = "cannot write the screenshot '" + path + "': " + why;
    return status;
}

int ScreenshotWriter::finish(vexa::Renderer& renderer, std::string& error) const {
    if (_finalPath.empty()) return 0;
    std::string why;
    const int status = write(renderer, _finalPath, why);
    if (status != 0) error = "cannot write the screenshot '" + _finalPath + "': " + why;
    return status;
}

} // namespace hoplahost
