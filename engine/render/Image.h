#pragma once
// Image: decoded pixels, 8-bit RGBA with straight (not premultiplied) alpha, rows from the
// top. Loaded with SDL2_image (PNG and the other formats it reads). A file over 64 MiB, or a
// picture wider or taller than 16,384 pixels or of more than 64 million pixels, is refused; for
// PNG and JPEG the declared sides are read first, so such a file is refused before decoding.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

class Image {
public:
    Image() = default;
    Image(int width, int height, std::vector<uint8_t> rgba);

    /** Decodes an image file held in memory; false (and empty) when it cannot be decoded. */
    bool initWithData(const uint8_t* data, std::size_t size);
    /** Reads and decodes a file by its full path. */
    bool initWithFile(const std::string& fullPath);
    /** Reads the sides a PNG or JPEG header declares without decoding anything; false for
     *  other formats and for headers too short or damaged to say. */
    static bool peekSize(const uint8_t* data, std::size_t size, int& width, int& height);
    /** Reads a whole image file (at most the size an image file may have); false when it
     *  cannot be read or is too large. */
    static bool readFile(const std::string& fullPath, std::vector<uint8_t>& bytes);
    /** Whether data starts like a PNG file. */
    static bool isPng(const uint8_t* data, std::size_t size);
    /** Decodes a PNG file held in memory straight into rows of straight RGBA (pitch bytes
     *  apart, rows from the top) that must be exactly width x height (its header's sides, see
     *  peekSize): no copy of the picture is made on the way. False when it cannot be decoded
     *  or has other sides (the rows may then hold part of it). */
    static bool decodePngInto(const uint8_t* data, std::size_t size, int width, int height, uint8_t* rows,
                              int pitch);
    /** Whether an image of these sides is accepted. */
    static bool sidesAllowed(long long width, long long height);
    /** The image as a PNG file in memory; false (out empty) when it cannot be encoded. */
    bool encodePNG(std::vector<uint8_t>& out) const;
    /** Writes the image as PNG through NamedFile (the earlier file stays when the write fails);
     *  false with a one-line reason in error (when not null) when it cannot be written. */
    bool saveToPNG(const std::string& fullPath, std::string* error = nullptr) const;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool isEmpty() const { return _width <= 0 || _height <= 0; }
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    std::vector<uint8_t>& getPixels() { return _pixels; }
    /** Whether every pixel has alpha 255 (false for an empty image). */
    bool isOpaque() const;
    /** The pixel at (x, y), rows from the top; 0 outside. */
    uint32_t getPixelRGBA(int x, int y) const;

private:
    bool decode(const uint8_t* data, std::size_t size, const char* typeHint);

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

} // namespace vexa
