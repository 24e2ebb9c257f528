#include "engine/ui/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace vexa::ui {

namespace {

// A gap between two frames longer than this is taken for a damaged time stamp.
constexpr double kMaxFrameGap = 5.0;
// The demuxers a video may come in (FFmpeg's names).
constexpr const char* kContainers = "mov,mp4,matroska,webm,ogg,avi";
// Frames that start within this much of the time asked count as due (as timers do).
constexpr double kTimeEpsilon = 1e-6;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false; // the WebAssembly build has no threads
#else
constexpr bool kHaveThreads = true;
#endif
bool g_workerEnabled = kHaveThreads;

struct Decoded {
    Image image;
    double pts = 0; // seconds from the first frame
};

} // namespace

struct VideoDecoder::State {
    // ---- FFmpeg, used by open() and then by the worker only ----
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    double timeBase = 0;    // seconds per time stamp unit
    bool haveStart = false; // the first frame's time stamp is known
    double start = 0;       // its time stamp, seconds
    double lastPts = -1;    // of the last frame decoded, seconds from the first; -1 before it
    bool flushed = false;   // the end of the file was handed to the decoder
    int badPackets = 0;     // damaged packets in a row

    int width = 0, height = 0;
    double frameDuration = 1.0 / 30;

    // ---- shared with the worker, under mutex ----
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Decoded> queue;
    bool ended = false; // the worker decodes nothing more
    bool stop = false;  // the owner goes away
    std::thread worker;
    bool threaded = false; // a worker decodes ahead; else advanceTo decodes on the main thread

    // ---- main thread only ----
    Decoded current;           // the latest frame taken from the queue
    bool currentGiven = false; // handed out by advanceTo already

    ~State() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    bool convert(Decoded& out) {
        const int w = frame->width, h = frame->height;
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || frame->format < 0) return false;
        sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws) return false;
        std::vector<uint8_t> pixels;
        if (!reserve(pixels, static_cast<std::size_t>(w) * h * 4)) return false;
        uint8_t* dst[4] = {pixels.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {w * 4, 0, 0, 0};
        if (sws_scale(sws, frame->data, frame->linesize, 0, h, dst, dstStride) != h) return false;
        out.image = Image(w, h, std::move(pixels));

        // Time stamps run from the first frame; a missing, backward or wildly late one is
        // replaced by the previous frame's plus one frame.
        double pts = -1;
        const int64_t ts = frame->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE) {
            const double seconds = static_cast<double>(ts) * timeBase;
            if (!haveStart) {
                haveStart = true;
                start = seconds;
            }
            pts = seconds - start;
        }
        if (lastPts < 0) {
            pts = 0;
        } else if (!std::isfinite(pts) || pts <= lastPts || pts > lastPts + kMaxFrameGap) {
            pts = lastPts + frameDuration;
        }
        out.pts = pts;
        lastPts = pts;
        return true;
    }

    static bool reserve(std::vector<uint8_t>& v, std::size_t bytes) {
        try {
            v.resize(bytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    /** The next frame of the stream; false at its end (or when the rest is lost). */
    bool decodeNext(Decoded& out) {
        for (;;) {
            const int got = avcodec_receive_frame(codec, frame);
            if (got == 0) {
                const bool ok = convert(out);
                av_frame_unref(frame);
                if (ok) return true;
                if (++badPackets > kMaxBadPackets) return false;
                continue;
            }
            if (got != AVERROR(EAGAIN)) return false; // the end, or the decoder gave up
            if (flushed) return false;
            if (av_read_frame(format, packet) < 0) {
                // The end of the file (or a read error): the decoder hands out what it holds.
                flushed = true;
                if (avcodec_send_packet(codec, nullptr) < 0) return false;
                continue;
            }
            if (packet->stream_index != stream) {
                av_packet_unref(packet);
                continue;
            }
            const int sent = avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
            if (sent < 0) {
                if (++badPackets > kMaxBadPackets) return false;
            } else {
                badPackets = 0;
            }
        }
    }

    void run() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [this] { return stop || queue.size() < kQueueFrames; });
                if (stop) return;
            }
            Decoded next;
            const bool ok = decodeNext(next);
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (ok)
                    queue.push_back(std::move(next));
                else
                    ended = true;
            }
            changed.notify_all();
            if (!ok) return;
        }
    }
};

VideoDecoder::VideoDecoder(std::unique_ptr<State> state) : _s(std::move(state)) {}

VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& fullPath) {
    // The engine logs nothing: FFmpeg's own messages about damaged files are silenced.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    if (fullPath.empty()) return nullptr;

    std::unique_ptr<State> s(new (std::nothrow) State());
    if (!s) return nullptr;
    // Video containers only (a picture or a sound file is no video), and local files only:
    // nothing a file says makes the libraries open another protocol.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kContainers, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const int opened = avformat_open_input(&s->format, fullPath.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return nullptr;
    if (avformat_find_stream_info(s->format, nullptr) < 0) return nullptr;
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) return nullptr;
    AVStream* st = s->format->streams[s->stream];
    const AVCodecParameters* par = st->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide)
        return nullptr;
    for (unsigned i = 0; i < s->format->nb_streams; ++i)
        if (static_cast<int>(i) != s->stream) s->format->streams[i]->discard = AVDISCARD_ALL;

    s->codec = avcodec_alloc_context3(decoder);
    if (!s->codec || avcodec_parameters_to_context(s->codec, par) < 0) return nullptr;
    s->codec->thread_count = 1; // the worker is the decoding thread
    if (avcodec_open2(s->codec, decoder, nullptr) < 0) return nullptr;
    s->packet = av_packet_alloc();
    s->frame = av_frame_alloc();
    if (!s->packet || !s->frame) return nullptr;

    s->timeBase = av_q2d(st->time_base);
    const AVRational rate = av_guess_frame_rate(s->format, st, nullptr);
    if (rate.num > 0 && rate.den > 0) s->frameDuration = std::clamp(av_q2d(av_inv_q(rate)), 1.0 / 240, 1.0);

    if (!s->decodeNext(s->current)) return nullptr;
    s->width = s->current.image.getWidth();
    s->height = s->current.image.getHeight();

    if (g_workerEnabled) {
        try {
            s->worker = std::thread([raw = s.get()] { raw->run(); });
        } catch (...) {
            return nullptr;
        }
        s->threaded = true;
    }
    std::unique_ptr<VideoDecoder> d(new (std::nothrow) VideoDecoder(std::move(s)));
    return d;
}

void VideoDecoder::setWorkerThreadEnabled(bool enabled) {
    g_workerEnabled = enabled && kHaveThreads;
}

bool VideoDecoder::isWorkerThreadEnabled() {
    return g_workerEnabled;
}

int VideoDecoder::getWidth() const {
    return _s->width;
}

int VideoDecoder::getHeight() const {
    return _s->height;
}

double VideoDecoder::getFrameDuration() const {
    return _s->frameDuration;
}

VideoDecoder::Step VideoDecoder::advanceTo(double t, Image& out) {
    State& s = *_s;
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        for (;;) {
            if (s.threaded) {
                // Waiting here (rarely: the worker is normally frames ahead) keeps the frame
                // shown a function of t alone.
                s.changed.wait(lock, [&s] { return !s.queue.empty() || s.ended; });
            } else if (s.queue.empty() && !s.ended) {
                // Without a worker the frames are decoded as they are asked for, the same ones.
                Decoded next;
                if (s.decodeNext(next))
                    s.queue.push_back(std::move(next));
                else
                    s.ended = true;
            }
            if (s.queue.empty()) {
                ended = true;
                break;
            }
            if (s.queue.front().pts > t + kTimeEpsilon) break;
            s.current = std::move(s.queue.front());
            s.queue.pop_front();
            s.currentGiven = false;
            s.changed.notify_all();
        }
    }
    if (ended && t + kTimeEpsilon >= s.current.pts + s.frameDuration) return Step::ENDED;
    if (s.currentGiven) return Step::SAME_FRAME;
    out = std::move(s.current.image);
    s.currentGiven = true;
    return Step::NEW_FRAME;
}

} // namespace vexa::ui
