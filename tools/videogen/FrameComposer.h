#pragma once
// FrameComposer: draws the frames of a storyboard. Each frame is the camera's view of a picture
// (or, during a dissolve, of two), with the picture's overlays laid over it, over the
// background colour and faded as the storyboard says; pictures are sampled bilinearly in
// premultiplied alpha, with several samples a pixel where the view shrinks the picture. Holds
// the decoded pictures by value; rendering is a pure function of the frame number.

#include "tools/videogen/Storyboard.h"

#include <cstdint>
#include <string>
#include <vector>

namespace videogen {

class FrameComposer {
public:
    /** Reads the storyboard's pictures (PNG files, relative to folder); false with a message. */
    bool load(const Storyboard& storyboard, const std::string& folder, std::string& error);

    /** Everything that decides a frame's pixels; equal states draw equal frames. */
    struct OverlayState {
        int overlay = -1;
        double x = 0, y = 0, scale = 1, alpha = 1;
        bool operator==(const OverlayState&) const = default;
    };
    struct CameraState {
        int picture = -1;
        double x = 0, y = 0, width = 1;
        bool operator==(const CameraState&) const = default;
    };
    struct FrameState {
        CameraState camera;
        CameraState previous; // the shot dissolved from, when mix < 1
        double mix = 1;       // weight of camera against previous
        double shown = 1;     // 1 the picture, 0 the background colour (fades)
        std::vector<OverlayState> overlays;
        bool operator==(const FrameState&) const = default;
    };
    /** What the storyboard shows at that time (seconds from the start). */
    FrameState stateAt(double seconds) const;

    /** The frame of a state as width × height × 3 RGB bytes, rows from the top. */
    void render(const FrameState& state, std::vector<uint8_t>& rgb) const;

private:
    struct Picture {
        int w = 0, h = 0;
        std::vector<float> px; // premultiplied RGBA, 0..1
    };
    /** The last view at or before t (the first view when t comes before every view). */
    std::size_t viewAt(double t) const;
    /** View i held, or on its way to the next view when that one continues the shot. */
    CameraState cameraAt(std::size_t i, double t) const;
    /** A view as wide as the video moved onto whole pixels. */
    CameraState snapped(CameraState c) const;
    void renderCamera(const CameraState& camera, const std::vector<OverlayState>& overlays,
                      std::vector<float>& out) const;

    Storyboard _sb;
    std::vector<Picture> _pictures; // as _sb.pictures
};

} // namespace videogen
