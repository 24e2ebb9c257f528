#pragma once
// Mpeg4Writer: makes RGB frames into the bytes of an MP4 file with one MPEG-4 Part 2 video
// stream, encoded by the FFmpeg libraries' own encoder at a fixed quantiser, single-threaded,
// with the libraries' bit-exact switches and their plain C transforms, so the same frames give
// the same bytes on every run and machine (no time stamps, no version strings). The colour
// conversion to 4:2:0 YUV (BT.601, video range) is ours for the same reason. The file is made in
// memory (the caller writes it where it belongs); owned by value, one file per writer.

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace videogen {

struct EncoderSettings {
    int width = 0;        // pixels, even
    int height = 0;       // pixels, even
    int rate = 30;        // frames per second
    int quantiser = 5;    // MPEG-4 quantiser, 2 (finest) .. 31
    int keyInterval = 60; // frames from one key frame to the next
};

class Mpeg4Writer {
public:
    Mpeg4Writer() = default;
    ~Mpeg4Writer();
    Mpeg4Writer(const Mpeg4Writer&) = delete;
    Mpeg4Writer& operator=(const Mpeg4Writer&) = delete;

    /** Starts a file; false with a message when the encoder cannot be set up. */
    bool open(const EncoderSettings& settings, std::string& error);
    /** Encodes one frame of width × height RGB bytes, rows from the top. */
    bool writeFrame(const uint8_t* rgb, std::string& error);
    /** Drains the encoder and writes the file's index; bytes then hold the whole file. */
    bool finish(std::string& bytes, std::string& error);

    /** BT.601 video-range 4:2:0 planes of an RGB picture (even sides); public for the tests. */
    static void rgbToYuv420(const uint8_t* rgb, int width, int height, uint8_t* y, int yStride, uint8_t* u,
                            int uStride, uint8_t* v, int vStride);

private:
    bool drain(bool flushing, std::string& error);
    void close();
    // The in-memory file the muxer writes and seeks in.
    static int writeBytes(void* opaque, uint8_t* buf, int size); // FFmpeg 5 hands a non-const buffer
    static int64_t seekBytes(void* opaque, int64_t offset, int whence);

    EncoderSettings _settings;
    AVFormatContext* _format = nullptr;
    AVIOContext* _io = nullptr;
    std::vector<uint8_t> _file; // the MP4 made so far
    std::size_t _at = 0;        // the muxer's write position in it
    AVCodecContext* _codec = nullptr;
    AVStream* _stream = nullptr;
    AVFrame* _frame = nullptr;
    AVPacket* _packet = nullptr;
    int64_t _next = 0; // the next frame's number
    bool _headerWritten = false;
    bool _finished = false;
};

} // namespace videogen
