#pragma once
// Ogg Vorbis in and out for hopla-sfxgen: encoding mono samples into a file image (fixed stream
// serial number, so the same samples give the same bytes) and decoding a file back, which the
// "info" command and the tests use.

#include <string>
#include <vector>

namespace sfxgen {

/** The stream serial number of every file we write ("Hopl"). */
inline constexpr int kOggSerial = 0x486f706c;

/** Encodes mono samples (-1..1) at `rate` Hz with Vorbis VBR `quality`; false with a message. */
bool encodeOggVorbis(const std::vector<float>& samples, int rate, double quality, const std::string& title,
                     std::string& bytes, std::string& error);

struct DecodedSound {
    int rate = 0; // samples per second
    int channels = 0;
    std::vector<float> samples; // the first channel
};

/** Decodes an Ogg Vorbis file; false with a message when it cannot be read or decoded. */
bool decodeOggVorbis(const std::string& path, DecodedSound& out, std::string& error);

} // namespace sfxgen
