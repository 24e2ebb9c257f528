/*
 * Turns a time on the storyboard into RGB bytes in two steps. stateAt settles what is shown: the
 * camera, the shot it replaces during a dissolve, the fade level and the placed overlays; render
 * then draws that state without needing the time. Both read the storyboard copy and the
 * premultiplied pictures that load puts in place, so load has to succeed first. Pictures are found
 * by index, so _pictures must keep the order of _sb.pictures. renderCamera draws each camera into
 * a float buffer of its own, and render puts the background behind it.
 */
#include "tools/videogen/FrameComposer.h"

#include "tools/imgpack/Image.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <thread>

namespace videogen {

namespace {

double clamp01(double u) {
    return u < 0 ? 0 : u > 1 ? 1 : u;
}

double smooth(double u) {
    u = clamp01(u);
    return u * u * (3 - 2 * u);
}

// Rises past 1 by about a tenth and settles back: the pop of an overlay.
double backOut(double u) {
    // v runs from -1 to 0, so the result is 0 at u = 0 and 1 at u = 1; the peak of 1.1 comes at
    // about u = 0.58.
    const double c1 = 1.70158, c3 = c1 + 1, v = clamp01(u) - 1;
    return 1 + c3 * v * v * v + c1 * v * v;
}

// Bilinear sample of a premultiplied picture at picture coordinates (pixel centres at .5);
// transparent outside.
inline void sample(const float* px, int w, int h, double x, double y, float out[4]) {
    const double fx = x - 0.5, fy = y - 0.5;
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // The cast rounds towards zero, so x = 0.25 gives fx = -0.25 and x0 = 0; taking one off makes
    // x0 = -1 and ax = 0.75, and the weights stay within 0..1.
    x0 -= fx < x0; // floor for negative coordinates too
    y0 -= fy < y0;
    const float ax = static_cast<float>(fx - x0), ay = static_cast<float>(fy - y0);
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < w && y0 + 1 < h) {
        // All four texels inside: the common case, without a test per texel.
        const float* p = px + (static_cast<size_t>(y0) * w + x0) * 4;
        const float* q = p + static_cast<size_t>(w) * 4;
        for (int k = 0; k < 4; ++k) {
            const float top = p[k] + (p[k + 4] - p[k]) * ax;
            const float bottom = q[k] + (q[k + 4] - q[k]) * ax;
            out[k] = top + (bottom - top) * ay;
        }
        return;
    }
    out[0] = out[1] = out[2] = out[3] = 0;
    // Starting at -1 still touches the first column or row, so a picture's edge blends into
    // transparency over one texel instead of being cut off.
    if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) return;
    const float wt[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
    const int xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
    for (int k = 0; k < 4; ++k) {
        if (xs[k] < 0 || ys[k] < 0 || xs[k] >= w || ys[k] >= h) continue;
        const float* p = px + (static_cast<size_t>(ys[k]) * w + xs[k]) * 4;
        out[0] += wt[k] * p[0];
        out[1] += wt[k] * p[1];
        out[2] += wt[k] * p[2];
        out[3] += wt[k] * p[3];
    }
}

// Runs fn(first, last) over [0, count) in a few slices at once; each slice writes only its own
// rows, so the result does not depend on how many there are.
template <typename Fn>
void inSlices(int count, Fn fn) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp keeps the division
    // below valid.
    const int slices = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> workers;
    // Rounded up so that the slices cover every row: 1080 rows in 8 slices are 135 each, and the
    // last slice may be shorter.
    const int per = (count + slices - 1) / slices;
    for (int first = per; first < count; first += per) {
        try {
            workers.emplace_back(fn, first, std::min(count, first + per));
        } catch (...) {
            fn(first, std::min(count, first + per)); // no thread to spare: this one does it
        }
    }
    // The calling thread takes the first slice itself, then waits for the others, because fn works
    // on data that belongs to the caller.
    fn(0, std::min(count, per));
    for (std::thread& t : workers)
        t.join();
}

} // namespace

bool FrameComposer::load(const Storyboard& storyboard, const std::string& folder, std::string& error) {
    _sb = storyboard;
    _pictures.clear();
    for (const PictureRef& ref : _sb.pictures) {
        imgpack::Image img;
        const std::string path = (std::filesystem::path(folder) / ref.file).string();
        if (!img.loadPng(path, error)) {
            error = "picture '" + ref.name + "': " + error;
            return false;
        }
        Picture pic;
        pic.w = img.width();
        pic.h = img.height();
        // Colour is multiplied by alpha once here, so that bilinear sampling does not pull in the
        // colour of fully transparent texels.
        pic.px.resize(static_cast<size_t>(pic.w) * pic.h * 4);
        const std::vector<uint8_t>& b = img.bytes();
        for (size_t i = 0; i < pic.px.size(); i += 4) {
            const float a = b[i + 3] / 255.0f;
            pic.px[i] = b[i] / 255.0f * a;
            pic.px[i + 1] = b[i + 1] / 255.0f * a;
            pic.px[i + 2] = b[i + 2] / 255.0f * a;
            pic.px[i + 3] = a;
        }
        _pictures.push_back(std::move(pic));
    }
    return true;
}

std::size_t FrameComposer::viewAt(double t) const {
    std::size_t i = 0;
    // Needs the views in order of time. The small tolerance lets a frame time that rounding left
    // just under a view's start count as having reached it.
    while (i + 1 < _sb.views.size() && _sb.views[i + 1].time <= t + 1e-9)
        ++i;
    return i;
}

FrameComposer::CameraState FrameComposer::cameraAt(std::size_t i, double t) const {
    const View& a = _sb.views[i];
    CameraState c{a.picture, a.x, a.y, a.width};
    if (i + 1 >= _sb.views.size()) return c;
    const View& b = _sb.views[i + 1];
    // Only a MOVE into the next view sets the camera in motion; before any other transition view i
    // stands still. The time test also keeps the division below from a zero span.
    if (b.transition != Transition::MOVE || b.time <= a.time || t <= a.time) return c;
    const double u = clamp01((t - a.time) / (b.time - a.time));
    const double e = b.ease == Ease::LINEAR ? u : smooth(u);
    c.x = a.x + (b.x - a.x) * e;
    c.y = a.y + (b.y - a.y) * e;
    // Zooms run even in scale: halving the width takes as long as halving it again.
    c.width = a.width * std::pow(b.width / a.width, e);
    return c;
}

namespace {

// A picture shown at its own size is placed on whole pixels: a pan is then a shift by whole
// pixels, which stays sharp and which the encoder follows almost for free. `size` is the side
// of the area that is centred on c (the video for a camera, the overlay for an overlay).
double onWholePixels(double c, double size) {
    // Rounds the left or top edge, not the centre, so an odd size ends up with its centre on a
    // half: c = 400.3 and size 101 give an edge of 349.8, rounded to 350, and a centre of 400.5.
    return std::round(c - size / 2) + size / 2;
}

} // namespace

FrameComposer::CameraState FrameComposer::snapped(CameraState c) const {
    // At this width one video pixel spans one picture pixel, so after the shift renderCamera's
    // samples fall on texel centres and copy them unblended.
    if (std::fabs(c.width - _sb.width) < 1e-9) {
        c.x = onWholePixels(c.x, _sb.width);
        c.y = onWholePixels(c.y, _sb.height);
    }
    return c;
}

FrameComposer::FrameState FrameComposer::stateAt(double t) const {
    FrameState st;
    const std::size_t i = viewAt(t);
    st.camera = snapped(cameraAt(i, t));
    std::size_t start = i;
    // A shot is a view plus the MOVE views that continue it. Walking back to its first view lets a
    // dissolve run on even when the camera has already passed the next view of the shot.
    while (start > 0 && _sb.views[start].transition == Transition::MOVE)
        --start;
    const View& first = _sb.views[start];
    if (first.transition == Transition::DISSOLVE && start > 0 && t < first.time + first.dissolve) {
        // The view after start - 1 comes in by a dissolve, so cameraAt holds the outgoing shot
        // still at its last position.
        st.previous = snapped(cameraAt(start - 1, t));
        st.mix = smooth((t - first.time) / first.dissolve);
    }
    for (const Fade& f : _sb.fades) {
        const double u = clamp01((t - f.start) / f.duration);
        // The fades multiply, so one at 0 hides the picture whatever the others say. A fade in
        // gives 0 before its start, and a fade out stays at 0 after its end.
        st.shown *= f.in ? u : 1 - u;
    }
    for (std::size_t k = 0; k < _sb.overlays.size(); ++k) {
        const Overlay& o = _sb.overlays[k];
        if (t < o.from - 1e-9 || t >= o.to - 1e-9) continue;
        // During a dissolve the overlays of both pictures are kept; renderCamera later picks those
        // that belong to the picture it draws.
        if (o.on != st.camera.picture && (st.mix >= 1 || o.on != st.previous.picture)) continue;
        OverlayState s;
        s.overlay = static_cast<int>(k);
        const double local = t - o.from;
        // The smaller of the two ramps wins: with from 2, to 5 and fade 0.5, alpha is 0.2 at t =
        // 2.1 and 0.5 at t = 4.75.
        if (o.fade > 0) s.alpha = std::min({1.0, local / o.fade, (o.to - t) / o.fade});
        // The pop grows from 0.4 to about 1.06 and settles at 1 just as the fade in ends.
        if (o.pop && o.fade > 0 && local < o.fade) s.scale = 0.4 + 0.6 * backOut(local / o.fade);
        const double m = o.moves ? smooth(local / (o.to - o.from)) : 0;
        s.x = o.x + (o.toX - o.x) * m;
        s.y = o.y + (o.toY - o.y) * m;
        // Only an overlay at its own size can line up with the texels of the picture below; while
        // it pops, its exact position is kept.
        if (s.scale == 1) {
            const Picture& op = _pictures[o.picture];
            s.x = onWholePixels(s.x, op.w);
            s.y = onWholePixels(s.y, op.h);
        }
        st.overlays.push_back(s);
    }
    return st;
}

void FrameComposer::renderCamera(const CameraState& cam, const std::vector<OverlayState>& overlays,
                                 std::vector<float>& out) const {
    const int W = _sb.width, H = _sb.height;
    out.assign(static_cast<size_t>(W) * H * 4, 0.0f);
    const Picture& pic = _pictures[cam.picture];
    const double s = cam.width / W; // picture pixels per video pixel
    // Where the view shrinks the picture, several samples a pixel keep thin lines from flickering.
    const int n = std::clamp(static_cast<int>(std::ceil(s - 0.25)), 1, 4);
    const float norm = 1.0f / static_cast<float>(n * n);
    struct Laid {
        const Picture* pic;
        double x0, y0, x1, y1; // bounds on the picture below
        double cx, cy, inv;    // centre and 1 / scale
        float alpha;
    };
    std::vector<Laid> laid;
    for (const OverlayState& os : overlays) {
        const Overlay& o = _sb.overlays[os.overlay];
        if (o.on != cam.picture || os.scale <= 0 || os.alpha <= 0) continue;
        const Picture& op = _pictures[o.picture];
        const double hw = op.w * os.scale / 2, hh = op.h * os.scale / 2;
        // The margin of one pixel keeps the soft edge that sample draws half a texel beyond the
        // overlay.
        laid.push_back({&op, os.x - hw - 1, os.y - hh - 1, os.x + hw + 1, os.y + hh + 1, os.x, os.y,
                        1 / os.scale, static_cast<float>(os.alpha)});
    }
    inSlices(H, [&](int firstRow, int lastRow) {
        for (int j = firstRow; j < lastRow; ++j) {
            float* row = out.data() + static_cast<size_t>(j) * W * 4;
            for (int i = 0; i < W; ++i) {
                float acc[4] = {0, 0, 0, 0};
                for (int sy = 0; sy < n; ++sy) {
                    // Samples sit at the centres of an n × n grid inside the pixel, for n = 2 at
                    // 0.25 and 0.75. The middle of the video falls on cam.x, cam.y, and both axes
                    // share the one scale s.
                    const double py = cam.y + (j + (sy + 0.5) / n - H / 2.0) * s;
                    for (int sx = 0; sx < n; ++sx) {
                        const double px = cam.x + (i + (sx + 0.5) / n - W / 2.0) * s;
                        float c[4];
                        sample(pic.px.data(), pic.w, pic.h, px, py, c);
                        // Overlays are laid on in storyboard order, so a later one covers an
                        // earlier one, and they are blended per sample before averaging.
                        for (const Laid& l : laid) {
                            if (px < l.x0 || px > l.x1 || py < l.y0 || py > l.y1) continue;
                            float o[4];
                            sample(l.pic->px.data(), l.pic->w, l.pic->h, (px - l.cx) * l.inv + l.pic->w / 2.0,
                                   (py - l.cy) * l.inv + l.pic->h / 2.0, o);
                            // Premultiplied "over": the overlay's colour already carries its own
                            // alpha, so only the fade is multiplied in.
                            const float keep = 1 - o[3] * l.alpha;
                            for (int k = 0; k < 4; ++k)
                                c[k] = o[k] * l.alpha + c[k] * keep;
                        }
                        for (int k = 0; k < 4; ++k)
                            acc[k] += c[k];
                    }
                }
                for (int k = 0; k < 4; ++k)
                    row[i * 4 + k] = acc[k] * norm;
            }
        }
    });
}

void FrameComposer::render(const FrameState& st, std::vector<uint8_t>& rgb) const {
    const int W = _sb.width, H = _sb.height;
    const size_t count = static_cast<size_t>(W) * H;
    std::vector<float> main, previous;
    renderCamera(st.camera, st.overlays, main);
    // Without a dissolve the second buffer stays empty, and the loop below reads it only under the
    // same test.
    if (st.mix < 1) renderCamera(st.previous, st.overlays, previous);
    const float bg[3] = {_sb.background.r / 255.0f, _sb.background.g / 255.0f, _sb.background.b / 255.0f};
    const float mix = static_cast<float>(st.mix), shown = static_cast<float>(st.shown);
    rgb.resize(count * 3);
    for (size_t p = 0; p < count; ++p) {
        const float* m = &main[p * 4];
        for (int k = 0; k < 3; ++k) {
            // Each shot is put over the background before the two are mixed, so transparent parts
            // show the background colour during a dissolve as well.
            float v = m[k] + bg[k] * (1 - m[3]);
            if (mix < 1) {
                const float* q = &previous[p * 4];
                v = v * mix + (q[k] + bg[k] * (1 - q[3])) * (1 - mix);
            }
            v = v * shown + bg[k] * (1 - shown);
            // Adding 0.5 makes the cast round to nearest, and the clamp comes first because
            // casting a float outside a byte's range is undefined.
            rgb[p * 3 + k] = static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
}

} // namespace videogen
