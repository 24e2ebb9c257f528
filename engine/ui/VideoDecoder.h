#pragma once
// VideoDecoder: the picture stream of one video file, decoded with the FFmpeg libraries into
// RGBA images handed out by presentation time. A worker thread decodes ahead into a queue of at
// most kQueueFrames frames, so the main thread normally finds the next frame ready; when it is
// not, advanceTo waits for it, so the frame shown at a media time never depends on how fast the
// worker ran (headless runs stay deterministic). Without the worker (the WebAssembly build has
// no threads) advanceTo decodes the frames it needs on the main thread: the same frames at the
// same times. Owned by its player (std::unique_ptr); every public call is main-thread only, the
// worker is internal and joined by the destructor.

#include "engine/render/Image.h"

#include <cstddef>
#include <memory>
#include <string>

namespace vexa::ui {

class VideoDecoder {
public:
    /** Larger pictures are refused (memory stays bounded whatever the file says). */
    static constexpr int kMaxSide = 4096;
    /** Frames decoded ahead of the one shown. */
    static constexpr std::size_t kQueueFrames = 4;
    /** Damaged packets in a row after which the rest of the stream counts as lost. */
    static constexpr int kMaxBadPackets = 64;

    /** Opens a video by its full path and decodes its first frame. Null when the file cannot be
     *  opened, is not in a video container (MP4/QuickTime, Matroska/WebM, Ogg, AVI), holds no
     *  picture stream the libraries decode, declares a picture larger than kMaxSide, or yields
     *  no first frame. Blocks for that one frame. */
    static std::unique_ptr<VideoDecoder> open(const std::string& fullPath);
    /** Whether decoders opened from now on decode ahead on a worker thread (the default where
     *  there are threads; enabling it where there are none does nothing). */
    static void setWorkerThreadEnabled(bool enabled);
    static bool isWorkerThreadEnabled();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /** Pixels of the first frame (later frames may differ when the stream changes size). */
    int getWidth() const;
    int getHeight() const;
    /** Seconds per frame, from the stream's rate (1/30 when the file does not say). */
    double getFrameDuration() const;

    enum class Step { NEW_FRAME, SAME_FRAME, ENDED };
    /** Moves to media time t (seconds from the first frame; never less than the time asked
     *  before). NEW_FRAME: out holds the latest frame that starts at or before t (within 1e-6 s),
     *  which was not handed out before; SAME_FRAME: that frame was handed out already (out is
     *  left alone); ENDED: t has reached the end of the last frame. The first call at t = 0 gives
     *  the first frame. */
    Step advanceTo(double t, Image& out);

private:
    struct State;
    explicit VideoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> _s;
};

} // namespace vexa::ui
