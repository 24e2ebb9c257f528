/*
 * Reads a storyboard text line by line into a local Storyboard and hands it to the caller only
 * after the whole text has passed. Each line is split into words, the first word picks a branch,
 * and that branch checks its values with the small number and colour helpers. Views and overlays
 * refer to pictures by index into the list built so far, so a picture line has to come before the
 * lines that name it. Checks that need the whole text, such as view times against the length, wait
 * until the last line is read.
 */
#include "tools/videogen/Storyboard.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace videogen {

namespace {

// The whole word must be a number within the inclusive bounds: "1.5s" fails because parsing stops
// at the "s". from_chars also accepts "inf" and "nan", and a NaN would pass both range
// comparisons, hence the isfinite test. `out` keeps its old value on failure.
bool parseNumber(const std::string& t, double lo, double hi, double& out) {
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// Same contract as parseNumber; "30.0" is refused because parsing stops at the dot, and a number
// too large for int comes back as an error in r.ec.
bool parseInt(const std::string& t, int lo, int hi, int& out) {
    int v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool isColour(const std::string& t) {
    if (t.size() != 7 || t[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
    // The cast above matters: isxdigit is undefined for negative char values, which non-ASCII
    // bytes can be.
    return true;
}

// Call only on text that isColour has accepted, since stoi throws when it finds no digits. For
// "#1b2c3d", `at` 3 takes "2c" and gives 44.
uint8_t hexByte(const std::string& t, size_t at) {
    return static_cast<uint8_t>(std::stoi(t.substr(at, 2), nullptr, 16));
}

// Picture coordinates may lie well outside a picture (a view larger than it), within reason.
constexpr double kFar = 1e5;

} // namespace

int Storyboard::frameCount() const {
    // Rounds to the nearest frame instead of cutting off: 1.99 seconds at 30 frames per second is
    // 59.7, so 60 frames.
    return static_cast<int>(std::lround(length * rate));
}

bool parseStoryboard(const std::string& text, const std::string& fileName, Storyboard& out,
                     std::string& error) {
    // Filled instead of `out`, so a mistake halfway leaves the caller's storyboard untouched.
    Storyboard sb;
    bool haveSize = false, haveLength = false;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Always returns false, so a branch can report and leave in one statement. It captures lineNo
    // by reference and thus names the line current at the time of the call.
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    // Reports an unknown name itself, so callers just return false. The index stays valid because
    // pictures are only ever appended.
    auto pictureIndex = [&](const std::string& name, int& index) {
        for (size_t i = 0; i < sb.pictures.size(); ++i)
            if (sb.pictures[i].name == name) {
                index = static_cast<int>(i);
                return true;
            }
        return fail("no picture named '" + name + "' (name it with a picture line first)");
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::vector<std::string> w;
        {
            // Words are split at white space with no quoting, so a picture name or file cannot
            // contain a space.
            std::istringstream words(raw);
            std::string word;
            // A word that starts with '#' opens a comment, unless it is a colour (#1b2c3d).
            while (words >> word && (word[0] != '#' || isColour(word)))
                w.push_back(word);
        }
        // Blank and comment-only lines are skipped but already counted, which keeps the line
        // numbers in messages right.
        if (w.empty()) continue;
        const std::string& key = w[0];
        // The number of values after the key, not counting the key itself.
        const size_t n = w.size() - 1;
        auto want = [&](size_t count) {
            if (n == count) return true;
            return fail(key + " takes " + std::to_string(count) + " value(s)");
        };
        if (key == "size") {
            if (!want(2)) return false;
            // The parity tests come last because they read the width and height that the two
            // parseInt calls have just stored.
            if (!parseInt(w[1], 16, kMaxVideoSide, sb.width) ||
                !parseInt(w[2], 16, kMaxVideoSide, sb.height) || sb.width % 2 || sb.height % 2)
                return fail("size is two even numbers of pixels from 16 to " + std::to_string(kMaxVideoSide));
            haveSize = true;
        } else if (key == "rate") {
            if (!want(1)) return false;
            if (!parseInt(w[1], 1, 60, sb.rate)) return fail("rate is 1 to 60 frames per second");
        } else if (key == "length") {
            if (!want(1)) return false;
            if (!parseNumber(w[1], 0.01, kMaxVideoSeconds, sb.length))
                return fail("length is a time above 0 and at most 60 seconds");
            haveLength = true;
        } else if (key == "quality") {
            if (!want(1)) return false;
            if (!parseInt(w[1], 2, 31, sb.quantiser)) return fail("quality is an MPEG-4 quantiser, 2 to 31");
        } else if (key == "keyint") {
            if (!want(1)) return false;
            // The lowest accepted value is 1, so a keyInterval of 0 can only mean that no keyint
            // line was given.
            if (!parseInt(w[1], 1, 600, sb.keyInterval)) return fail("keyint is 1 to 600 frames");
        } else if (key == "background") {
            if (!want(1)) return false;
            if (!isColour(w[1])) return fail("background is a colour #rrggbb");
            // Offsets 1, 3 and 5 step over the "#": "#1b2c3d" becomes 27, 44, 61.
            sb.background = Colour{hexByte(w[1], 1), hexByte(w[1], 3), hexByte(w[1], 5)};
        } else if (key == "picture") {
            if (!want(2)) return false;
            for (const PictureRef& p : sb.pictures)
                if (p.name == w[1]) return fail("picture '" + w[1] + "' is named twice");
            if (w[2].find("..") != std::string::npos || w[2][0] == '/')
                return fail("a picture file lies in the storyboard's folder or below it");
            sb.pictures.push_back(PictureRef{w[1], w[2], lineNo});
        } else if (key == "view") {
            // view TIME PICTURE X Y WIDTH [smooth|linear] [cut|dissolve SECONDS]
            if (n < 5) return fail("view takes a time, a picture, x, y and a width");
            View v;
            v.line = lineNo;
            if (!parseNumber(w[1], 0, kMaxVideoSeconds, v.time)) return fail("'" + w[1] + "' is not a time");
            if (!pictureIndex(w[2], v.picture)) return false;
            if (!parseNumber(w[3], -kFar, kFar, v.x) || !parseNumber(w[4], -kFar, kFar, v.y) ||
                !parseNumber(w[5], 1, kFar, v.width))
                return fail("view's x, y and width are picture pixels (the width at least 1)");
            // Options start at word 6, after the key and five values. They may come in any order,
            // and of two that set the same field the later one wins.
            for (size_t i = 6; i < w.size(); ++i) {
                if (w[i] == "smooth") {
                    v.ease = Ease::SMOOTH;
                } else if (w[i] == "linear") {
                    v.ease = Ease::LINEAR;
                } else if (w[i] == "cut") {
                    v.transition = Transition::CUT;
                } else if (w[i] == "dissolve") {
                    if (i + 1 >= w.size() || !parseNumber(w[i + 1], 0.01, 10, v.dissolve))
                        return fail("dissolve takes a time above 0 and at most 10 seconds");
                    v.transition = Transition::DISSOLVE;
                    // Steps over the seconds just read, which would otherwise be taken for an
                    // unknown view word.
                    ++i;
                } else {
                    return fail("unknown view word '" + w[i] + "' (smooth, linear, cut or dissolve)");
                }
            }
            // Equal times are allowed. Comparing with the last view is enough, as the list is
            // already in order.
            if (!sb.views.empty() && v.time < sb.views.back().time)
                return fail("views are listed in time order");
            if (sb.views.empty() && v.transition == Transition::DISSOLVE)
                return fail("the first view has nothing to dissolve from");
            // After this, a MOVE on any view but the first means it shows the same picture as the
            // view before it.
            if (!sb.views.empty() && v.picture != sb.views.back().picture && v.transition == Transition::MOVE)
                v.transition = Transition::CUT; // the camera cannot move from one picture to another
            sb.views.push_back(v);
        } else if (key == "overlay") {
            // overlay PICTURE on PICTURE at X Y [move X Y] from T to T [fade T] [pop]
            if (n < 1) return fail("overlay takes a picture and its place and time");
            Overlay o;
            o.line = lineNo;
            if (!pictureIndex(w[1], o.picture)) return false;
            // Flags are needed because 0 is a valid place or time and so cannot show that a word
            // was left out.
            bool haveOn = false, haveAt = false, haveFrom = false, haveTo = false;
            for (size_t i = 2; i < w.size(); ++i) {
                const std::string& word = w[i];
                // Takes the next word and moves `i` on to it. For "at 10 20" two calls leave `i`
                // on "20", and the loop then goes on to the next keyword. `word` stays bound to
                // "at", so a message still names the keyword.
                auto value = [&](double lo, double hi, double& v) {
                    return i + 1 < w.size() && parseNumber(w[++i], lo, hi, v);
                };
                if (word == "on") {
                    if (i + 1 >= w.size()) return fail("on takes a picture");
                    if (!pictureIndex(w[++i], o.on)) return false;
                    haveOn = true;
                } else if (word == "at" || word == "move") {
                    double x = 0, y = 0;
                    if (!value(-kFar, kFar, x) || !value(-kFar, kFar, y))
                        return fail(word + " takes x and y");
                    if (word == "at") {
                        o.x = x, o.y = y, haveAt = true;
                    } else {
                        // `moves` is stored separately because (0, 0) is a valid place to drift
                        // to.
                        o.toX = x, o.toY = y, o.moves = true;
                    }
                } else if (word == "from" || word == "to") {
                    double t = 0;
                    if (!value(0, kMaxVideoSeconds, t)) return fail(word + " takes a time");
                    (word == "from" ? o.from : o.to) = t;
                    (word == "from" ? haveFrom : haveTo) = true;
                } else if (word == "fade") {
                    if (!value(0, 10, o.fade)) return fail("fade takes a time of at most 10 seconds");
                } else if (word == "pop") {
                    o.pop = true;
                } else {
                    return fail("unknown overlay word '" + word + "' (on, at, move, from, to, fade or pop)");
                }
            }
            if (!haveOn || !haveAt || !haveFrom || !haveTo)
                return fail("an overlay needs on, at, from and to");
            if (o.on == o.picture) return fail("a picture cannot lie over itself");
            if (o.to <= o.from) return fail("an overlay ends after it begins");
            // Both fades must fit into the time shown: from 2 to 3, a fade of 0.5 just fits, while
            // 0.6 needs 1.2 seconds and is refused.
            if (2 * o.fade > o.to - o.from)
                return fail("an overlay's fades in and out take longer than it shows");
            sb.overlays.push_back(o);
        } else if (key == "fade") {
            if (!want(3)) return false;
            Fade f;
            if (w[1] != "in" && w[1] != "out") return fail("fade is 'in' or 'out'");
            // Any word but "in" and "out" is already ruled out, so false means "out".
            f.in = w[1] == "in";
            if (!parseNumber(w[2], 0, kMaxVideoSeconds, f.start) || !parseNumber(w[3], 0.01, 10, f.duration))
                return fail("fade takes a start and a duration above 0 (at most 10 seconds)");
            sb.fades.push_back(f);
        } else {
            return fail("unknown key '" + key + "'");
        }
    }
    // The checks from here on concern the whole text. Those that can blame one line set lineNo
    // again before calling fail; the others use failWhole, which leaves the number out.
    lineNo = 0;
    auto failWhole = [&](const std::string& what) {
        error = fileName + ": " + what;
        return false;
    };
    if (!haveSize) return failWhole("no size");
    if (!haveLength) return failWhole("no length");
    if (sb.views.empty()) return failWhole("no view");
    // Has to wait until here because the length line may follow the views. A view exactly at the
    // end still passes.
    for (const View& v : sb.views)
        if (v.time > sb.length) {
            lineNo = v.line;
            return fail("the view comes after the end of the video");
        }
    // Also waits for the end, since an overlay may be listed before the view that shows its
    // picture. Being laid on a picture that is itself only an overlay does not count as shown.
    for (const Overlay& o : sb.overlays) {
        bool shown = false;
        for (const View& v : sb.views)
            shown = shown || v.picture == o.on;
        if (!shown) {
            lineNo = o.line;
            return fail("the overlay lies on a picture no view shows");
        }
    }
    out = std::move(sb);
    return true;
}

} // namespace videogen
