/*
 * Decodes image files into tightly packed RGBA bytes and encodes such bytes as PNG. initWithFile
 * and initWithData empty the image, then hand the bytes to decode, which checks the declared sides
 * through peekSize, lets SDL2_image decode and has fromSurface copy the result. decodePngInto
 * takes a separate path through libpng and writes into memory the caller owns. In the other
 * direction, encodePNG lets SDL2_image write to a stream over a byte vector, and saveToPNG passes
 * that vector to NamedFile.
 */
#include "engine/render/Image.h"

#include "engine/io/NamedFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace vexa {

namespace {
constexpr std::size_t kMaxImageBytes = 64u * 1024u * 1024u;
constexpr int kMaxSide = 16384;
// Tighter than the side limit alone: 16384 x 4096 is exactly this many pixels and passes, while
// 16384 x 16384 is four times as many and is refused.
constexpr long long kMaxPixels = 64ll * 1024 * 1024;

uint32_t bigEndian32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift, since a plain int could overflow into its
    // sign bit at 24.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
unsigned bigEndian16(const uint8_t* p) {
    return (unsigned(p[0]) << 8) | p[1];
}

// Takes ownership of loaded and frees it whether or not the conversion works. The outputs are
// written only on success, so an image emptied beforehand stays empty after a failure.
bool fromSurface(SDL_Surface* loaded, int& w, int& h, std::vector<uint8_t>& out) {
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    // For formats that peekSize cannot read, this is the first check of the sides.
    bool ok = Image::sidesAllowed(rgba->w, rgba->h);
    if (ok) {
        w = rgba->w;
        h = rgba->h;
        out.resize(static_cast<std::size_t>(w) * h * 4);
        SDL_LockSurface(rgba);
        // Rows are copied singly because a surface's pitch may exceed w * 4, while the output has
        // no padding.
        for (int y = 0; y < h; ++y)
            std::memcpy(out.data() + static_cast<std::size_t>(y) * w * 4,
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                        static_cast<std::size_t>(w) * 4);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return ok;
}
} // namespace

bool Image::sidesAllowed(long long w, long long h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

bool Image::isPng(const uint8_t* data, std::size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return data && size >= 8 && std::memcmp(data, kPng, 8) == 0;
}

bool Image::decodePngInto(const uint8_t* data, std::size_t size, int width, int height, uint8_t* rows,
                          int pitch) {
    // sidesAllowed comes before the pitch test, so width * 4 is computed only for a width of at
    // most 16384 and cannot overflow.
    if (!isPng(data, size) || !rows || !sidesAllowed(width, height) || pitch < width * 4) return false;
    // libpng's simplified reader writes the rows where they are asked (what SDL2_image
    // decodes with, less the surface it would allocate).
    png_image image;
    // libpng expects the control structure zeroed, apart from the version, before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    // The sides must match before any row is written, because libpng writes as many rows and
    // columns as the header says, not as many as the caller has room for.
    if (image.width != static_cast<png_uint_32>(width) || image.height != static_cast<png_uint_32>(height)) {
        png_image_free(&image);
        return false;
    }
    // Asking for this format makes libpng convert grey, palette or 16-bit pictures to 8-bit RGBA.
    // Its row stride counts components, which are single bytes here, so pitch can be passed
    // unchanged.
    image.format = PNG_FORMAT_RGBA;
    const bool ok = png_image_finish_read(&image, nullptr, rows, pitch, nullptr) != 0;
    png_image_free(&image);
    return ok && PNG_IMAGE_FAILED(image) == 0;
}

bool Image::readFile(const std::string& fullPath, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (fullPath.empty()) return false;
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    // Also catches tellg's -1 on failure, and refuses an oversized file before any memory is
    // reserved for it.
    if (length <= 0 || static_cast<unsigned long long>(length) > kMaxImageBytes) return false;
    bytes.resize(static_cast<std::size_t>(length));
    in.seekg(0, std::ios::beg);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) {
        bytes.clear();
        return false;
    }
    return true;
}

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _pixels(std::move(rgba)) {
    // A buffer that does not fit the sides gives an empty image: 2 x 2 needs exactly 16 bytes.
    if (_width <= 0 || _height <= 0 || _pixels.size() != static_cast<std::size_t>(_width) * _height * 4) {
        _width = _height = 0;
        _pixels.clear();
    }
}

// Both sides are 0 whenever this returns false.
bool Image::peekSize(const uint8_t* data, std::size_t size, int& width, int& height) {
    width = height = 0;
    if (!data) return false;
    // 24 bytes cover the signature (8), the chunk's length and type (4 each), and the width and
    // height (4 each).
    if (size >= 24 && isPng(data, size)) {
        // The first chunk is IHDR: its width and height are big-endian 32-bit numbers.
        if (std::memcmp(data + 12, "IHDR", 4) != 0) return false;
        uint32_t w = bigEndian32(data + 16), h = bigEndian32(data + 20);
        // Capped at the largest int, so a huge declared side stays positive and sidesAllowed still
        // refuses it.
        width = static_cast<int>(std::min<uint32_t>(w, 0x7fffffffu));
        height = static_cast<int>(std::min<uint32_t>(h, 0x7fffffffu));
        return true;
    }
    if (size >= 4 && data[0] == 0xff && data[1] == 0xd8) {
        // JPEG: walk the marker segments up to the first start-of-frame.
        std::size_t at = 2;
        // Four bytes are needed to read a marker and the length after it.
        while (at + 4 <= size) {
            if (data[at] != 0xff) return false;
            uint8_t marker = data[at + 1];
            if (marker == 0xff) { // fill byte
                ++at;
                continue;
            }
            if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
                at += 2; // markers without a length
                continue;
            }
            if (marker == 0xd9 || marker == 0xda) return false; // end or scan before a frame
            unsigned length = bigEndian16(data + at + 2);
            if (length < 2) return false;
            // C0 to CF are start-of-frame markers except C4, C8 and CC, whose segments do not hold
            // the picture's sides.
            bool frame =
                marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (frame) {
                // After the marker (2 bytes) come the length (2), the precision (1), the height
                // (2) and the width (2), so the last byte read is at + 8.
                if (length < 7 || at + 9 > size) return false;
                height = static_cast<int>(bigEndian16(data + at + 5));
                width = static_cast<int>(bigEndian16(data + at + 7));
                return true;
            }
            // The length counts its own two bytes but not the marker's: a segment at 2 with length
            // 16 is followed by one at 20.
            at += 2 + length;
        }
    }
    return false;
}

bool Image::initWithData(const uint8_t* data, std::size_t size) {
    _width = _height = 0;
    _pixels.clear();
    if (!data || size == 0 || size > kMaxImageBytes) return false;
    return decode(data, size, nullptr);
}

bool Image::decode(const uint8_t* data, std::size_t size, const char* typeHint) {
    int declaredW = 0, declaredH = 0;
    // Failing to read the sides is no reason to refuse, since other formats go on to the decoder.
    if (peekSize(data, size, declaredW, declaredH) && !sidesAllowed(declaredW, declaredH)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return false;
    // The argument 1 makes SDL2_image close rw, whether decoding succeeds or not.
    SDL_Surface* loaded = typeHint ? IMG_LoadTyped_RW(rw, 1, typeHint) : IMG_Load_RW(rw, 1);
    return fromSurface(loaded, _width, _height, _pixels);
}

bool Image::initWithFile(const std::string& fullPath) {
    _width = _height = 0;
    _pixels.clear();
    // Read the file first so that its size and declared sides are checked before decoding.
    std::vector<uint8_t> bytes;
    if (!readFile(fullPath, bytes)) return false;
    // The extension tells the formats that carry no signature (TGA) apart.
    std::string::size_type dot = fullPath.find_last_of("./");
    // The search stops at a slash too, so "a.b/pic" has no extension while "a/pic.tga" gives
    // "tga".
    std::string ext = dot != std::string::npos && fullPath[dot] == '.' ? fullPath.substr(dot + 1) : "";
    return decode(bytes.data(), bytes.size(), ext.empty() ? nullptr : ext.c_str());
}

namespace {

/** An SDL stream that appends to a byte vector (SDL has no growable memory stream). */
struct PngSink {
    // Not owned; the vector must outlive the stream.
    std::vector<uint8_t>* out;
    // The next write position, which a seek can move away from the end.
    Sint64 pos = 0;
};

// The callbacks are plain C function pointers and capture nothing, so they find the sink through
// data1.
SDL_RWops* openSink(PngSink* sink) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = sink;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(static_cast<PngSink*>(c->hidden.unknown.data1)->out->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        auto* k = static_cast<PngSink*>(c->hidden.unknown.data1);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? k->pos
                                                    : static_cast<Sint64>(k->out->size());
        // Seeking past the end is allowed; the next write fills the gap with zeros.
        if (base + offset < 0) return -1;
        k->pos = base + offset;
        return k->pos;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
        auto* k = static_cast<PngSink*>(c->hidden.unknown.data1);
        const std::size_t n = size * num;
        const auto at = static_cast<std::size_t>(k->pos);
        // Grows only when needed, so writing over earlier bytes keeps what follows them. With 10
        // bytes stored and pos at 12, writing 4 makes the size 16.
        if (k->out->size() < at + n) k->out->resize(at + n);
        if (n > 0) std::memcpy(k->out->data() + at, p, n);
        k->pos += static_cast<Sint64>(n);
        return num;
    };
    rw->close = [](SDL_RWops* c) -> int {
        // Frees only the stream; the sink and its vector belong to encodePNG.
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

} // namespace

bool Image::encodePNG(std::vector<uint8_t>& out) const {
    out.clear();
    if (isEmpty()) return false;
    // The surface borrows _pixels without copying, and freeing it leaves them alone. The cast is
    // there because SDL takes a non-const pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(_pixels.data()), _width, _height,
                                                        32, _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    PngSink sink{&out};
    SDL_RWops* rw = openSink(&sink);
    // The argument 1 closes rw, so it is not closed again here.
    const bool ok = rw && IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    // Drops whatever part of the file was written before the failure.
    if (!ok) out.clear();
    return ok;
}

bool Image::isOpaque() const {
    if (isEmpty()) return false;
    // Starts at 3 and steps by 4 to visit only the alpha bytes.
    for (std::size_t i = 3; i < _pixels.size(); i += 4)
        if (_pixels[i] != 255) return false;
    return true;
}

bool Image::saveToPNG(const std::string& fullPath, std::string* error) const {
    std::vector<uint8_t> png;
    if (!encodePNG(png)) {
        if (error) *error = isEmpty() ? "the picture is empty" : "the picture cannot be encoded as PNG";
        return false;
    }
    return NamedFile::write(fullPath, png.data(), png.size(), error) == NamedFile::Outcome::OK;
}

uint32_t Image::getPixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92. The result is packed
    // with red on top, so opaque red is 0xff0000ff.
    const uint8_t* p = _pixels.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace vexa
