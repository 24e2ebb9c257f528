// Decoding images: a round trip through PNG, the sides read from PNG and JPEG headers, and
// the files refused before any decoding.
#include "engine/render/Image.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace vexa;

namespace {

// Goes by the string's length, so zero bytes inside a picture are kept.
std::vector<uint8_t> bytesOf(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Most significant byte first, as PNG stores its integers: 16000 becomes 00 00 3e 80. The vector
// must already hold the four bytes from the given place on.
void putBigEndian32(std::vector<uint8_t>& b, std::size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// The CRC that PNG chunks carry, worked out bit by bit without a table. It starts with all bits
// set and is inverted at the end; leaving out either gives a sum a PNG reader rejects.
uint32_t crc32(const uint8_t* p, std::size_t n) {
    uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is mixed in only when a 1 is shifted out.
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A JPEG prefix: SOI, an APP0 segment, then a start-of-frame of the given kind and sides.
std::vector<uint8_t> jpegHeader(uint8_t frameMarker, unsigned w, unsigned h) {
    // The APP0 length 0x0010 counts its own two bytes plus the 14 that follow, so a reader that
    // skips by it lands exactly on the next marker.
    std::vector<uint8_t> b = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F',
                              0,    1,    1,    0,    0,    1,    0,   1,   0,   0};
    // Height comes before width in a frame header. The length announces 17 bytes but the data
    // stops after the component count, since the sides have been read by then. Each side has two
    // bytes, so 65535 is the largest.
    std::vector<uint8_t> sof = {0xff,       frameMarker,     0x00,       0x11, 8, uint8_t(h >> 8),
                                uint8_t(h), uint8_t(w >> 8), uint8_t(w), 3};
    b.insert(b.end(), sof.begin(), sof.end());
    return b;
}

} // namespace

class ImageTest : public ::testing::Test {
protected:
    // A real PNG of w x h pixels written by the image itself.
    std::vector<uint8_t> pngOf(int w, int h, const std::string& name = "p.png") {
        std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        // The values wrap past 255: byte 6 is 233 and byte 7 is 14.
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = uint8_t(i * 37 + 11);
        Image img(w, h, px);
        // A fatal assertion needs a function returning void, so a failed save is noted here and
        // the helper goes on.
        EXPECT_TRUE(img.saveToPNG(dir.file(name)));
        return bytesOf(testsupport::readFile(dir.file(name)));
    }
    testsupport::TempDir dir;
};

TEST_F(ImageTest, OpaqueWhenEveryPixelHasFullAlpha) {
    struct Case {
        const char* name;
        std::vector<uint8_t> rgba;
        int w, h;
        bool opaque;
    };
    // One alpha of 254 in the last pixel is enough to fail, so the scan must reach the end. An
    // empty image has no pixel to object, yet must not count as opaque.
    const Case cases[] = {
        {"all opaque", {1, 2, 3, 255, 4, 5, 6, 255}, 2, 1, true},
        {"the last pixel translucent", {1, 2, 3, 255, 4, 5, 6, 254}, 2, 1, false},
        {"transparent black", {0, 0, 0, 0}, 1, 1, false},
        {"empty", {}, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vexa::Image(c.w, c.h, c.rgba).isOpaque(), c.opaque) << c.name;
}

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndTheHeaderTellsTheSides) {
    // The third pixel is blue with alpha 0: its colour survives only if nothing multiplies colour
    // by alpha or clears transparent pixels on the way.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0,  255, 0,
                               1,   2, 3, 4,   5, 6,   7, 8,   9, 10, 11,  12};
    Image src(3, 2, px);
    ASSERT_TRUE(src.saveToPNG(dir.file("rt.png")));
    Image back;
    ASSERT_TRUE(back.initWithFile(dir.file("rt.png")));
    EXPECT_EQ(back.getWidth(), 3);
    EXPECT_EQ(back.getHeight(), 2);
    EXPECT_EQ(back.getPixels(), px);
    std::vector<uint8_t> bytes = bytesOf(testsupport::readFile(dir.file("rt.png")));
    int w = 0, h = 0;
    ASSERT_TRUE(Image::peekSize(bytes.data(), bytes.size(), w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    Image fromMemory;
    ASSERT_TRUE(fromMemory.initWithData(bytes.data(), bytes.size()));
    EXPECT_EQ(fromMemory.getPixels(), px);
}

TEST_F(ImageTest, PeekSizeReadsJpegFramesAndRefusesWhatItCannotRead) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool known;
        int w, h;
    };
    std::vector<uint8_t> baseline = jpegHeader(0xc0, 640, 480);
    std::vector<uint8_t> progressive = jpegHeader(0xc2, 65535, 3);
    // The marker 0xc4 sits among the frame markers, so a check by range alone would report 10 x
    // 10.
    std::vector<uint8_t> huffmanFirst = jpegHeader(0xc4, 10, 10); // a table, not a frame
    // The cut falls after the high byte of the height, leaving neither side complete.
    std::vector<uint8_t> cutInFrame(baseline.begin(), baseline.end() - 4);
    std::vector<uint8_t> badLength = baseline;
    badLength[5] = 1; // APP0 length 1 is shorter than its own length field
    std::vector<uint8_t> scanFirst = {0xff, 0xd8, 0xff, 0xda, 0x00, 0x08, 0, 0, 0, 0, 0, 0};
    // Signature, chunk length and both sides are in place; only the chunk type is wrong, so a
    // reader that does not check the type would report 1 x 1.
    std::vector<uint8_t> pngNoIhdr = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I',  'D', 'A', 'T', 0,    0,    0,    1,    0, 0, 0, 1};
    const Case cases[] = {
        {"baseline", baseline, true, 640, 480},
        {"progressive", progressive, true, 65535, 3},
        {"table before any frame, then the end", huffmanFirst, false, 0, 0},
        {"frame cut short", cutInFrame, false, 0, 0},
        {"segment length below 2", badLength, false, 0, 0},
        {"scan before a frame", scanFirst, false, 0, 0},
        {"png without IHDR first", pngNoIhdr, false, 0, 0},
        {"png signature only", std::vector<uint8_t>(pngNoIhdr.begin(), pngNoIhdr.begin() + 8), false, 0, 0},
        {"not an image", bytesOf("GIF89a is not read here"), false, 0, 0},
        {"empty", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that a refusal sets both sides to 0 instead of leaving them as
        // they were.
        int w = -1, h = -1;
        EXPECT_EQ(Image::peekSize(c.bytes.data(), c.bytes.size(), w, h), c.known) << c.name;
        EXPECT_EQ(w, c.w) << c.name;
        EXPECT_EQ(h, c.h) << c.name;
    }
}

TEST_F(ImageTest, OversizedOrDamagedFilesAreRefusedAndLeaveTheImageEmpty) {
    // A header that claims 16,000 x 16,000 (a billion bytes once decoded) with a valid CRC.
    std::vector<uint8_t> claimsHuge = pngOf(2, 2);
    // After the 8-byte signature, 4 bytes of length and 4 of type, the width is at 16 and the
    // height at 20. The CRC at 29 covers type and data, 4 + 13 = 17 bytes from 12, so it has to be
    // computed after both sides are written.
    putBigEndian32(claimsHuge, 16, 16000);
    putBigEndian32(claimsHuge, 20, 16000);
    putBigEndian32(claimsHuge, 29, crc32(claimsHuge.data() + 12, 17));
    // One pixel over the limit. Saving such a picture still works; it is reading it back that must
    // fail.
    std::vector<uint8_t> tooWide = pngOf(16385, 1, "wide.png");
    std::vector<uint8_t> truncated = pngOf(8, 8);
    truncated.resize(truncated.size() / 2);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"declares a billion pixels", claimsHuge},
        {"wider than 16384", tooWide},
        {"truncated", truncated},
        {"garbage", bytesOf("not an image at all")},
    };
    for (const auto& [name, bytes] : cases) {
        // Begins with one pixel, so being empty afterwards proves that the failed load dropped the
        // old contents.
        Image img(1, 1, {1, 2, 3, 4});
        EXPECT_FALSE(img.initWithData(bytes.data(), bytes.size())) << name;
        EXPECT_TRUE(img.isEmpty()) << name;
        testsupport::writeFile(dir.file("case.png"), std::string(bytes.begin(), bytes.end()));
        Image fromFile(1, 1, {1, 2, 3, 4});
        EXPECT_FALSE(fromFile.initWithFile(dir.file("case.png"))) << name;
        EXPECT_TRUE(fromFile.isEmpty()) << name;
    }
    Image missing;
    EXPECT_FALSE(missing.initWithFile(dir.file("absent.png")));
    EXPECT_FALSE(missing.initWithFile(dir.path())) << "a directory";

    // Decoding straight into rows refuses the same files, and rows of other sides.
    std::vector<uint8_t> rows(8 * 8 * 4);
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(Image::decodePngInto(bytes.data(), bytes.size(), 8, 8, rows.data(), 8 * 4)) << name;
    std::vector<uint8_t> good = pngOf(8, 8);
    EXPECT_TRUE(Image::decodePngInto(good.data(), good.size(), 8, 8, rows.data(), 8 * 4));
    // Seven rows would fit in the buffer, but the sides must match exactly.
    EXPECT_FALSE(Image::decodePngInto(good.data(), good.size(), 8, 7, rows.data(), 8 * 4)) << "other sides";
    // A row of 8 pixels needs 32 bytes and this pitch leaves 24, so rows would overlap.
    EXPECT_FALSE(Image::decodePngInto(good.data(), good.size(), 8, 8, rows.data(), 8 * 3))
        << "rows too short";
}

TEST_F(ImageTest, DecodingIntoRowsGivesThePixelsOfEveryShippedPicture) {
    // Textures of PNG files are decoded straight into the renderer's memory; the pixels must
    // be the ones the image decoder gives, rows apart by any pitch.
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(HOPLA_RES_DIR)) {
        // The comparison is case-sensitive, so a file ending in .PNG is passed over.
        if (entry.path().extension() != ".png") continue;
        ++files;
        const std::string path = entry.path().string();
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Image::readFile(path, bytes)) << path;
        Image decoded;
        ASSERT_TRUE(decoded.initWithData(bytes.data(), bytes.size())) << path;
        // Twelve spare bytes after each row make a decoder that ignores the pitch go wrong from
        // the second row on.
        const int w = decoded.getWidth(), h = decoded.getHeight(), pitch = w * 4 + 12;
        std::vector<uint8_t> rows(static_cast<std::size_t>(pitch) * h);
        ASSERT_TRUE(Image::decodePngInto(bytes.data(), bytes.size(), w, h, rows.data(), pitch)) << path;
        // Row y starts at y * pitch in one buffer and at y * w * 4 in the other; only the pixel
        // bytes are compared, not the padding.
        for (int y = 0; y < h; ++y)
            ASSERT_TRUE(std::equal(rows.begin() + static_cast<long>(y) * pitch,
                                   rows.begin() + static_cast<long>(y) * pitch + w * 4,
                                   decoded.getPixels().begin() + static_cast<long>(y) * w * 4))
                << path << " row " << y;
    }
    // Without this, a folder with no pictures would pass with nothing compared.
    EXPECT_GT(files, 10);
}
