#pragma once
// Storyboard: one video as hopla-videogen makes it, read from a small text file (format in
// docs/formats.md, "Video storyboards"): the video's size, rate, length and quantiser, the
// pictures it shows, the camera's views on them over time (moves, cuts and dissolves), pictures
// laid over pictures for a while (with a fade, a pop and a drift) and fades from and to the
// background colour. Times are seconds, places are the pictures' own pixels. Plain data.

#include <cstdint>
#include <string>
#include <vector>

namespace videogen {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
};

enum class Ease { SMOOTH, LINEAR };
enum class Transition { MOVE, CUT, DISSOLVE };

struct PictureRef {
    std::string name;
    std::string file; // relative to the storyboard's folder
    int line = 0;
};

/** At `time` the camera looks at `picture`, centred on (x, y), `width` picture pixels wide (the
 *  height follows the video's aspect). A view of the picture of the view before it is reached by
 *  a move from that view (eased); another picture, `cut` or `dissolve` start a new shot. */
struct View {
    double time = 0;
    int picture = 0; // index into Storyboard::pictures
    double x = 0, y = 0, width = 0;
    Ease ease = Ease::SMOOTH;
    Transition transition = Transition::MOVE;
    double dissolve = 0; // seconds, for DISSOLVE
    int line = 0;
};

/** `picture` drawn over `on` with its centre at (x, y) of `on`, from `from` to `to`, fading in
 *  and out over `fade` (growing from small with a little overshoot while it fades in when `pop`),
 *  drifting to (toX, toY) over its time when `moves`. */
struct Overlay {
    int picture = 0;
    int on = 0;
    double x = 0, y = 0;
    bool moves = false;
    double toX = 0, toY = 0;
    double from = 0, to = 0;
    double fade = 0;
    bool pop = false;
    int line = 0;
};

/** The whole frame fades from (in) or to (out) the background colour. */
struct Fade {
    bool in = true;
    double start = 0, duration = 0;
};

struct Storyboard {
    int width = 0, height = 0; // video pixels, even
    int rate = 30;             // frames per second
    double length = 0;         // seconds
    int quantiser = 5;         // MPEG-4 quantiser 2..31
    int keyInterval = 0;       // frames between key frames; 0: two seconds
    Colour background;
    std::vector<PictureRef> pictures;
    std::vector<View> views; // in time order
    std::vector<Overlay> overlays;
    std::vector<Fade> fades;

    int frameCount() const;
};

inline constexpr double kMaxVideoSeconds = 60.0;
inline constexpr int kMaxVideoSide = 1920;

/** Parses a storyboard; `fileName` labels the messages ("FILE:LINE: what"). False with one
 *  message on the first mistake. */
bool parseStoryboard(const std::string& text, const std::string& fileName, Storyboard& out,
                     std::string& error);

} // namespace videogen
