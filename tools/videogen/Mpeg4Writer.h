#pragma once
// Mpeg4Writer: writes RGB frames as an MP4 file with one MPEG-4 Part 2 video stream, encoded by
// the FFmpeg libraries' own encoder at a fixed quantiser, single-threaded, with the libraries'
// bit-exact switches and their plain C transforms, so the same frames give the same bytes on
// every run and machine (no time stamps, no version strings). The colour conversion to 4:2:0
// YUV (BT.601, video range) is ours for the same reason. Owned by value; one file per writer.

#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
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

    /** Creates the file; false with a message when the encoder or the file cannot be set up. */
    bool open(const std::string& path, const EncoderSettings& settings, std::string& error);
    /** Encodes one frame of width × height RGB bytes, rows from the top. */
    bool writeFrame(const uint8_t* rgb, std::string& error);
    /** Drains the encoder and writes the file's index; the file is complete afterwards. */
    bool finish(std::string& error);

    /** BT.601 video-range 4:2:0 planes of an RGB picture (even sides); public for the tests. */
    static void rgbToYuv420(const uint8_t* rgb, int width, int height, uint8_t* y, int yStride, uint8_t* u,
                            int uStride, uint8_t* v, int vStride);

private:
    bool drain(bool flushing, std::string& error);
    void close();

    EncoderSettings _settings;
    AVFormatContext* _format = nullptr;
    AVCodecContext* _codec = nullptr;
    AVStream* _stream = nullptr;
    AVFrame* _frame = nullptr;
    AVPacket* _packet = nullptr;
    int64_t _next = 0; // the next frame's number
    bool _headerWritten = false;
    bool _finished = false;
};

} // namespace videogen
