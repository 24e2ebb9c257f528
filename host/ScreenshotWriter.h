#pragma once
// ScreenshotWriter: the --screenshot and --screenshot-every/--screenshot-dir outputs of a
// headless run. Frame N is the picture the N-th frame drew (counted from 1), so
// DIR/frame_000030.png after 30 frames is what --frames 30 --screenshot writes. Pictures come
// from the renderer's last frame at the target's size. The host owns it for the run.

#include <string>

namespace vexa {
class Renderer;
}

namespace hoplahost {

class ScreenshotWriter {
public:
    /** every = 0 writes no periodic pictures; finalPath "" writes no last picture. */
    ScreenshotWriter(long long every, std::string dir, std::string finalPath);

    /** "DIR/frame_NNNNNN.png" with six digits (more when frame needs them). */
    static std::string framePath(const std::string& dir, long long frame);

    /** Creates the periodic pictures' directory; false with a one-line message in error. */
    bool prepare(std::string& error) const;
    /** Called after frame number frame (1, 2, ...) was drawn: writes it when it is due. False
     *  with a one-line message in error when it cannot be written. */
    bool afterFrame(long long frame, vexa::Renderer& renderer, std::string& error) const;
    /** Writes the last frame to finalPath (when set); false with a message when it fails. */
    bool finish(vexa::Renderer& renderer, std::string& error) const;

    /** Writes the renderer's last frame as PNG; false when it cannot be read or written. */
    static bool write(vexa::Renderer& renderer, const std::string& path);

private:
    long long _every;
    std::string _dir;
    std::string _finalPath;
};

} // namespace hoplahost
