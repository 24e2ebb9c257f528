/*
 * Turns mono float samples into a complete Ogg Vorbis file image in memory, and reads a file back
 * into the samples of its first channel. Encoding feeds the Vorbis analysis state in chunks;
 * finished packets go into an Ogg stream, and its pages are appended to the caller's string.
 * Decoding repeats vorbisfile reads until the data ends or proves damaged.
 */
#include "tools/sfxgen/OggVorbis.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>

namespace sfxgen {

namespace {

// The page only points into the stream's own buffers, so its bytes are copied out before the next
// call on that stream.
void appendPage(const ogg_page& page, std::string& bytes) {
    bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

} // namespace

bool encodeOggVorbis(const std::vector<float>& samples, int rate, double quality, const std::string& title,
                     std::string& bytes, std::string& error) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, static_cast<float>(quality)) != 0) {
        // vorbis_info_init has already allocated memory, so the failure path must clear info too.
        // The caller's bytes are still untouched here.
        vorbis_info_clear(&info);
        error = "Vorbis cannot encode mono at " + std::to_string(rate) + " Hz";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "hopla-sfxgen");
    if (!title.empty()) vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kOggSerial);

    bytes.clear();
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // The audio starts on a fresh page, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page, bytes);

    // Runs after each write so that finished blocks do not pile up. pageout yields only pages that
    // are due; a partly filled one waits for more packets or for the last flush.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    appendPage(page, bytes);
            }
        }
    };
    // 2500 samples, for example, go in as 1024, 1024 and 452.
    constexpr size_t kChunk = 1024;
    for (size_t at = 0; at < samples.size(); at += kChunk) {
        const size_t n = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        std::copy(samples.begin() + static_cast<long>(at), samples.begin() + static_cast<long>(at + n),
                  buffer[0]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0); // end of stream
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page, bytes);

    // Torn down in reverse order of setup: the block and the dsp state refer to info, so info goes
    // last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool decodeOggVorbis(const std::string& path, DecodedSound& out, std::string& error) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) {
        error = "cannot read " + path + " as Ogg Vorbis";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    out = DecodedSound{};
    out.rate = info ? static_cast<int>(info->rate) : 0;
    out.channels = info ? info->channels : 0;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&file);
            error = "damaged Ogg Vorbis data in " + path;
            return false;
        }
        // The decoder owns pcm and reuses it on the next read, so the values are copied now. n
        // counts samples per channel: a stereo file adds n values, not 2n.
        out.samples.insert(out.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&file);
    return true;
}

} // namespace sfxgen
