#pragma once
// ScreenshotWriter: the --screenshot and --screenshot-every/--screenshot-dir outputs of a
// headless run. Frame N is the picture the N-th frame drew (counted from 1), so
// DIR/frame_000030.png after 30 frames is what --frames 30 --screenshot writes. Pictures come
// from the renderer's last frame at the target's size and are written through NamedFile, so a
// failed write leaves any earlier picture at that path as it was. The host owns it for the run.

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

    // Each of these returns 0, or the exit status (2 for a target that is not a regular file,
    // 1 for a failed write) with a one-line message in error.
    /** Creates the periodic pictures' directory and checks the last picture's target. */
    int prepare(std::string& error) const;
    /** Called after frame number frame (1, 2, ...) was drawn: writes it when it is due. */
    int afterFrame(long long frame, vexa::Renderer& renderer, std::string& error) const;
    /** Writes the last frame to finalPath (when set). */
    int finish(vexa::Renderer& renderer, std::string& error) const;

    /** Writes the renderer's last frame as PNG: 0, or the exit status with the reason in why. */
    static int write(vexa::Renderer& renderer, const std::string& path, std::string& why);

private:
    long long _every;
    std::string _dir;
    std::string _finalPath;
};

} // namespace hoplahost
