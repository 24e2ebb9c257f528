/*
 * Runs one of two jobs chosen by the arguments: describing an existing video, or turning a
 * storyboard into one. The second reads and parses the storyboard, loads its pictures, then
 * composes and encodes frame after frame, collecting the video in memory. The output file is
 * written only after the encoder has finished without error. Every step that fails prints its
 * message and ends the run with a nonzero status.
 */
#include "tools/videogen/VideoGenTool.h"

#include "tools/imgpack/Image.h"
#include "tools/videogen/FrameComposer.h"
#include "tools/videogen/Mpeg4Writer.h"
#include "tools/videogen/Storyboard.h"

#include "engine/io/NamedFile.h"
#include "engine/ui/VideoDecoder.h"

#include <cstdio>
#include <filesystem>

namespace videogen {

namespace {

// Counts frames by decoding the video to its end, so the printed length is frames times frame
// duration: 75 frames of 1/30 second give rate=30.000 seconds=2.500.
int info(const std::string& path, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).string();
    auto decoder = vexa::ui::VideoDecoder::open(full);
    if (!decoder) {
        err << "hopla-videogen: " << path << ": not a video the game can play\n";
        return 1;
    }
    const double step = decoder->getFrameDuration();
    int frames = 0;
    vexa::Image image;
    // Frame by frame at the video's own rate, as the game's player would show it.
    for (int k = 0;; ++k) {
        // The time is computed from `k` each round instead of being summed up, so rounding errors
        // do not build up over a long video.
        const auto s = decoder->advanceTo(k * step, image);
        if (s == vexa::ui::VideoDecoder::Step::ENDED) break;
        if (s == vexa::ui::VideoDecoder::Step::NEW_FRAME) ++frames;
    }
    char line[160];
    std::snprintf(line, sizeof line, "width=%d height=%d frames=%d rate=%.3f seconds=%.3f\n",
                  decoder->getWidth(), decoder->getHeight(), frames, 1.0 / step, frames * step);
    out << line;
    return 0;
}

// Expects rows packed without padding, three bytes a pixel: at width 640, pixel (2, 1) starts at
// byte (640 + 2) * 3 = 1926. The PNG gets full alpha.
bool writeStill(const std::vector<uint8_t>& rgb, int w, int h, const std::string& path, std::string& error) {
    imgpack::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* s = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            uint8_t* d = img.pixel(x, y);
            d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
        }
    return img.savePng(path, error);
}

} // namespace

int runVideoGenTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 3 && args[1] == "--info") return info(args[2], out, err);
    std::vector<std::string> plain;
    std::string stills;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--stills" && i + 1 < args.size()) {
            stills = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            // Emptying the list makes the count check below fail, so an unknown option ends in the
            // usage text. The same happens to --stills without a folder and to --info with the
            // wrong number of arguments.
            plain.clear();
            break;
        } else {
            plain.push_back(args[i]);
        }
    }
    if (plain.size() != 2) {
        err << "usage: hopla-videogen STORYBOARD.video OUT.mp4 [--stills DIR] | hopla-videogen --info "
               "FILE.mp4\n";
        return 2;
    }
    const std::string& boardPath = plain[0];
    const std::string& outPath = plain[1];
    std::string text, why;
    if (vexa::NamedFile::read(boardPath, text, &why) != vexa::NamedFile::Outcome::OK) {
        err << "hopla-videogen: cannot read " << boardPath << ": " << why << "\n";
        return 1;
    }
    // Checked before any drawing, so an unusable output path is reported without encoding a whole
    // video first.
    if (const vexa::NamedFile::Outcome checked = vexa::NamedFile::checkTarget(outPath, &why);
        checked != vexa::NamedFile::Outcome::OK) {
        err << "hopla-videogen: cannot write " << outPath << ": " << why << "\n";
        return vexa::NamedFile::exitStatus(checked);
    }
    Storyboard sb;
    std::string error;
    if (!parseStoryboard(text, boardPath, sb, error)) {
        err << "hopla-videogen: " << error << "\n";
        return 1;
    }
    FrameComposer composer;
    // Picture files are relative to the storyboard's folder, not to the working directory.
    if (!composer.load(sb, std::filesystem::path(boardPath).parent_path().string(), error)) {
        err << "hopla-videogen: " << boardPath << ": " << error << "\n";
        return 1;
    }
    if (!stills.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(stills, ec);
    }

    EncoderSettings settings;
    settings.width = sb.width;
    settings.height = sb.height;
    settings.rate = sb.rate;
    settings.quantiser = sb.quantiser;
    // 0 stands for no keyint line and becomes two seconds' worth of frames, 60 at rate 30.
    settings.keyInterval = sb.keyInterval > 0 ? sb.keyInterval : 2 * sb.rate;
    // Returns 1 for the caller to store in `status`, which stops the frame loop and skips
    // everything after it.
    auto failed = [&](const std::string& what) {
        err << "hopla-videogen: " << boardPath << ": " << what << "\n";
        return 1;
    };
    int status = 0;
    std::string bytes;
    {
        Mpeg4Writer writer;
        if (!writer.open(settings, error)) status = failed(error);
        std::vector<uint8_t> rgb;
        FrameComposer::FrameState last;
        bool haveLast = false;
        const int frames = sb.frameCount();
        // Frame `k` is shown at k / rate seconds; the cast to double keeps the fraction that
        // integer division would drop.
        for (int k = 0; status == 0 && k < frames; ++k) {
            // A frame that looks like the one before (the camera holds) is not drawn again.
            FrameComposer::FrameState st = composer.stateAt(static_cast<double>(k) / sb.rate);
            // `rgb` keeps its pixels between rounds, so a held frame is still passed to the writer
            // and counts towards the video's length.
            if (!haveLast || !(st == last)) composer.render(st, rgb);
            last = std::move(st);
            haveLast = true;
            if (!writer.writeFrame(rgb.data(), error)) status = failed(error);
            // One still per second: at rate 30, frames 0, 30 and 60 become still_00, still_01 and
            // still_02.
            if (status == 0 && !stills.empty() && k % sb.rate == 0) {
                char name[64];
                std::snprintf(name, sizeof name, "still_%02d.png", k / sb.rate);
                if (!writeStill(rgb, sb.width, sb.height, (std::filesystem::path(stills) / name).string(),
                                error))
                    status = failed(error);
            }
        }
        if (status == 0 && !writer.finish(bytes, error)) status = failed(error);
    }
    // Leaves before the output is touched. Stills written up to the failure stay on disk.
    if (status != 0) return status;
    // Written whole or not at all: a failed write leaves an earlier file as it was.
    const vexa::NamedFile::Outcome written = vexa::NamedFile::writeText(outPath, bytes, &why);
    if (written != vexa::NamedFile::Outcome::OK) {
        err << "hopla-videogen: cannot write " << outPath << ": " << why << "\n";
        return vexa::NamedFile::exitStatus(written);
    }
    return 0;
}

} // namespace videogen
