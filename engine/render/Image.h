#pragma once
// Image: decoded pixels, 8-bit RGBA with straight (not premultiplied) alpha, rows from the
// top. Loaded with SDL2_image (PNG and the other formats it reads).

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
    /** Writes the image as PNG; false when it cannot be written. */
    bool saveToPNG(const std::string& fullPath) const;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool isEmpty() const { return _width <= 0 || _height <= 0; }
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    std::vector<uint8_t>& getPixels() { return _pixels; }
    /** The pixel at (x, y), rows from the top; 0 outside. */
    uint32_t getPixelRGBA(int x, int y) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

} // namespace vexa
