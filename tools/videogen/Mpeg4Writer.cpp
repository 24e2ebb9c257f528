/*
 * Encodes RGB frames and muxes them into a byte vector that stands in for a file. The calls go
 * open, writeFrame for each frame, then finish; _headerWritten and _finished turn away calls out
 * of that order. A frame is converted to YUV, sent to the encoder and drained as packets into the
 * muxer, whose output arrives through writeBytes and seekBytes at _at in _file. close releases the
 * FFmpeg objects but leaves _file alone, so finish can copy the bytes out afterwards.
 */
#include "tools/videogen/Mpeg4Writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstdio>

namespace videogen {

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

uint8_t clampByte(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

} // namespace

Mpeg4Writer::~Mpeg4Writer() {
    close();
}

// Serves the destructor, open and finish, and may run at any stage of a half-done setup, because
// each pointer is null when there is nothing to free.
void Mpeg4Writer::close() {
    if (_io) {
        // Freeing the I/O context does not free its buffer. It is reached through _io because
        // FFmpeg may have replaced the one that open allocated.
        av_freep(&_io->buffer);
        avio_context_free(&_io);
    }
    if (_format) _format->pb = nullptr;
    avformat_free_context(_format);
    _format = nullptr;
    // The stream belongs to the format context and went with it, so the pointer is only cleared.
    _stream = nullptr;
    avcodec_free_context(&_codec);
    av_frame_free(&_frame);
    av_packet_free(&_packet);
}

// Integer arithmetic throughout, with weights scaled by 256 and 128 added to round. White gives
// (220 * 255 + 128) >> 8 = 219, plus 16 = 235, and black gives 16. The strides are separate from
// the width because FFmpeg may pad its rows.
void Mpeg4Writer::rgbToYuv420(const uint8_t* rgb, int width, int height, uint8_t* y, int yStride, uint8_t* u,
                              int uStride, uint8_t* v, int vStride) {
    for (int row = 0; row < height; ++row) {
        const uint8_t* p = rgb + static_cast<size_t>(row) * width * 3;
        uint8_t* out = y + static_cast<size_t>(row) * yStride;
        for (int x = 0; x < width; ++x, p += 3)
            out[x] = clampByte(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16);
    }
    // Chroma of the average colour of each 2 × 2 block.
    for (int row = 0; row < height / 2; ++row) {
        const uint8_t* a = rgb + static_cast<size_t>(2 * row) * width * 3;
        const uint8_t* b = a + static_cast<size_t>(width) * 3;
        for (int x = 0; x < width / 2; ++x) {
            // Two pixels of three bytes each: block x starts at byte 6x in both rows.
            const int i = 6 * x;
            const int r = (a[i] + a[i + 3] + b[i] + b[i + 3] + 2) >> 2;
            const int g = (a[i + 1] + a[i + 4] + b[i + 1] + b[i + 4] + 2) >> 2;
            const int bl = (a[i + 2] + a[i + 5] + b[i + 2] + b[i + 5] + 2) >> 2;
            // The weights add up to 0, so any grey lands on 128; pure blue gives 112 + 128 = 240.
            u[static_cast<size_t>(row) * uStride + x] =
                clampByte(((-38 * r - 74 * g + 112 * bl + 128) >> 8) + 128);
            v[static_cast<size_t>(row) * vStride + x] =
                clampByte(((112 * r - 94 * g - 18 * bl + 128) >> 8) + 128);
        }
    }
}

int Mpeg4Writer::writeBytes(void* opaque, uint8_t* buf, int size) {
    auto* w = static_cast<Mpeg4Writer*>(opaque);
    if (size < 0) return AVERROR(EINVAL);
    // Writes may land inside the existing bytes as well as at the end. With 100 bytes made and _at
    // = 40, a write of 80 replaces 60 and grows the file to 120.
    const std::size_t end = w->_at + static_cast<std::size_t>(size);
    if (end > w->_file.size()) w->_file.resize(end);
    std::copy(buf, buf + size, w->_file.begin() + static_cast<std::ptrdiff_t>(w->_at));
    w->_at = end;
    return size;
}

int64_t Mpeg4Writer::seekBytes(void* opaque, int64_t offset, int whence) {
    auto* w = static_cast<Mpeg4Writer*>(opaque);
    const int64_t size = static_cast<int64_t>(w->_file.size());
    int64_t to = offset;
    // AVSEEK_FORCE is a flag added to whence, so it is masked off before the cases are compared.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        // This is a question about the size, not a move; _at stays where it is.
        return size;
    case SEEK_SET:
        break;
    case SEEK_CUR:
        to = static_cast<int64_t>(w->_at) + offset;
        break;
    case SEEK_END:
        to = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (to < 0) return AVERROR(EINVAL);
    w->_at = static_cast<std::size_t>(to);
    return to;
}

bool Mpeg4Writer::open(const EncoderSettings& settings, std::string& error) {
    // Drops whatever an earlier or failed run left behind, so a writer can be opened again.
    close();
    _file.clear();
    _at = 0;
    // This setting holds for the whole process, not just for this writer.
    av_log_set_level(AV_LOG_QUIET); // our own one-line messages say what failed
    _settings = settings;
    _next = 0;
    _headerWritten = _finished = false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder) {
        error = "the FFmpeg libraries have no MPEG-4 encoder";
        return false;
    }
    int r = avformat_alloc_output_context2(&_format, nullptr, "mp4", nullptr);
    if (r < 0 || !_format) {
        error = "cannot set up an MP4 file: " + avError(r);
        return false;
    }
    // No version strings and no creation time: the same frames give the same bytes.
    _format->flags |= AVFMT_FLAG_BITEXACT;
    _stream = avformat_new_stream(_format, nullptr);
    _codec = avcodec_alloc_context3(encoder);
    _frame = av_frame_alloc();
    _packet = av_packet_alloc();
    if (!_stream || !_codec || !_frame || !_packet) {
        error = "out of memory";
        return false;
    }
    _codec->width = settings.width;
    _codec->height = settings.height;
    // One tick is one frame, which lets writeFrame use the frame number as the time stamp.
    _codec->time_base = AVRational{1, settings.rate};
    _codec->framerate = AVRational{settings.rate, 1};
    _codec->pix_fmt = AV_PIX_FMT_YUV420P;
    _codec->color_range = AVCOL_RANGE_MPEG;
    _codec->colorspace = AVCOL_SPC_SMPTE170M;
    _codec->color_primaries = AVCOL_PRI_SMPTE170M;
    _codec->color_trc = AVCOL_TRC_SMPTE170M;
    _codec->gop_size = settings.keyInterval;
    // Without B-frames the packets come out in the order in which the frames went in.
    _codec->max_b_frames = 0;
    _codec->thread_count = 1;
    // The plain C transforms: the processor's own variants could round differently.
    _codec->dct_algo = FF_DCT_INT;
    _codec->idct_algo = FF_IDCT_INT;
    _codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // With QSCALE set, the encoder takes its quality in lambda units, so the quantiser is scaled
    // by FF_QP2LAMBDA.
    _codec->global_quality = FF_QP2LAMBDA * settings.quantiser;
    // The container keeps the codec's header once for the stream instead of in the key frames. The
    // flag has to be set before avcodec_open2, which produces that header.
    if (_format->oformat->flags & AVFMT_GLOBALHEADER) _codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((r = avcodec_open2(_codec, encoder, nullptr)) < 0) {
        error = "cannot open the MPEG-4 encoder: " + avError(r);
        return false;
    }
    // Done after opening the encoder so that the header it produced is copied along.
    if ((r = avcodec_parameters_from_context(_stream->codecpar, _codec)) < 0) {
        error = "cannot describe the video stream: " + avError(r);
        return false;
    }
    _stream->time_base = _codec->time_base;
    _stream->avg_frame_rate = _codec->framerate;
    _frame->format = AV_PIX_FMT_YUV420P;
    _frame->width = settings.width;
    _frame->height = settings.height;
    if ((r = av_frame_get_buffer(_frame, 0)) < 0) {
        error = "out of memory: " + avError(r);
        return false;
    }
    constexpr int kBufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    _io = buffer ? avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, &Mpeg4Writer::writeBytes,
                                      &Mpeg4Writer::seekBytes)
                 : nullptr;
    if (!_io) {
        // Without a context nobody else owns the buffer, so it is freed here; once _io exists,
        // close does it.
        av_free(buffer);
        error = "out of memory";
        return false;
    }
    _format->pb = _io;
    // The muxer may replace the stream's time base in this call, which is why drain converts the
    // time stamps.
    if ((r = avformat_write_header(_format, nullptr)) < 0) {
        error = "cannot write the MP4 header: " + avError(r);
        return false;
    }
    _headerWritten = true;
    return true;
}

bool Mpeg4Writer::drain(bool flushing, std::string& error) {
    for (;;) {
        const int r = avcodec_receive_packet(_codec, _packet);
        // EAGAIN means the encoder wants another frame before it gives more packets. The end of
        // the stream is a normal result only while flushing.
        if (r == AVERROR(EAGAIN) || (flushing && r == AVERROR_EOF)) return true;
        if (r < 0) {
            error = "encoding failed: " + avError(r);
            return false;
        }
        // From frame numbers to the muxer's ticks: with a stream base of 1/15360 at 30 frames a
        // second, frame 3 becomes 1536.
        av_packet_rescale_ts(_packet, _codec->time_base, _stream->time_base);
        _packet->stream_index = _stream->index;
        const int w = av_interleaved_write_frame(_format, _packet);
        // Released before the result is checked, so that a failed write does not keep the packet's
        // data.
        av_packet_unref(_packet);
        if (w < 0) {
            error = "cannot write a frame: " + avError(w);
            return false;
        }
    }
}

bool Mpeg4Writer::writeFrame(const uint8_t* rgb, std::string& error) {
    if (!_headerWritten || _finished) {
        error = "the file is not open";
        return false;
    }
    // The encoder may still hold a reference to the last frame's planes; this gives the frame its
    // own buffer before it is overwritten.
    int r = av_frame_make_writable(_frame);
    if (r < 0) {
        error = "out of memory: " + avError(r);
        return false;
    }
    rgbToYuv420(rgb, _settings.width, _settings.height, _frame->data[0], _frame->linesize[0], _frame->data[1],
                _frame->linesize[1], _frame->data[2], _frame->linesize[2]);
    _frame->pts = _next++;
    _frame->quality = _codec->global_quality; // a fixed quantiser is asked for frame by frame
    // Leaves the frame type to the encoder, which then places key frames by gop_size.
    _frame->pict_type = AV_PICTURE_TYPE_NONE;
    if ((r = avcodec_send_frame(_codec, _frame)) < 0) {
        error = "encoding failed: " + avError(r);
        return false;
    }
    return drain(false, error);
}

bool Mpeg4Writer::finish(std::string& bytes, std::string& error) {
    if (!_headerWritten || _finished) {
        error = "the file is not open";
        return false;
    }
    // Set before anything can fail: after an error neither writeFrame nor finish can go on, and
    // only open starts afresh.
    _finished = true;
    // A null frame tells the encoder that no more will come, so that it hands over what it still
    // holds.
    int r = avcodec_send_frame(_codec, nullptr);
    if (r < 0) {
        error = "encoding failed: " + avError(r);
        return false;
    }
    if (!drain(true, error)) return false;
    if ((r = av_write_trailer(_format)) < 0) {
        error = "cannot finish the MP4 file: " + avError(r);
        return false;
    }
    // Pushes the last buffered bytes into _file; it has to come before close, which frees that
    // buffer.
    avio_flush(_io);
    close();
    bytes.assign(_file.begin(), _file.end());
    return true;
}

} // namespace videogen
