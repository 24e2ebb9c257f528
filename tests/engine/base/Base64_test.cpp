/*
 * Checks base64 encoding and decoding against known pairs in both directions, and that malformed
 * text is refused.
 */
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

TEST(Base64, Rfc4648Vectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(vexa::base64Encode(bytes), coded);
        std::vector<uint8_t> back;
        ASSERT_TRUE(vexa::base64Decode(coded, back)) << coded;
        EXPECT_EQ(std::string(back.begin(), back.end()), plain);
    }
}

TEST(Base64, RejectsInvalidText) {
    // In "Zh==" the h stands for 33, binary 100001, and its last four bits are left over and must
    // be zero.
    const char* bad[] = {"Zg=",  "Zg",   "Z===",     "Zm9v!A==", "=Zm9",
                         "Zm=v", "Zh==", "Zm9=Zm9v", "Zm 9v",    "Zm9v\n"};
    for (const char* text : bad) {
        // Starts filled, so the check proves that a refusal empties it.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_FALSE(vexa::base64Decode(text, out)) << text;
        EXPECT_TRUE(out.empty());
    }
}
