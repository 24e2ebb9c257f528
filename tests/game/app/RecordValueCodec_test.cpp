/*
 * Checks the text form of stored record values: encoding yields Base64 over the enciphered bytes,
 * and decoding undoes both. Absent text gives the caller's default, while damaged text gives an
 * empty string.
 */
#include "game/app/RecordValueCodec.h"

#include "game/app/CResourceCipher.h"

#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(RecordValueCodec, RoundTripAndStoredForm) {
    for (const std::string& value : std::vector<std::string>{"1", "1200", "1-13", "keyRoleSkinName", std::string(100, 'x')}) {
        const std::string stored = encodeRecordValue(value);
        EXPECT_NE(stored, value);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(vexa::base64Decode(stored, bytes)) << stored;
        // "1200" fills one data word and adds a length word, so 4 * (1 + 1) = 8 bytes; the 15
        // characters of "keyRoleSkinName" take 4 * (4 + 1) = 20.
        EXPECT_EQ(bytes.size(), 4 * ((value.size() + 3) / 4 + 1)); // the bare ciphertext
        EXPECT_EQ(decodeRecordValue(stored, "default"), value);
    }
}

TEST(RecordValueCodec, KnownStoredForm) {
    // A stored record written by one build must read back in every later one.
    EXPECT_EQ(encodeRecordValue("1200"), "blH1Re94DRc=");
}

TEST(RecordValueCodec, AbsentEmptyAndDamagedValues) {
    EXPECT_EQ(encodeRecordValue(""), "");
    EXPECT_EQ(decodeRecordValue("", "dflt"), "dflt"); // absent (or stored empty) -> default
    // The default must not appear for these: a caller can then tell a damaged record from an
    // absent one.
    const char* damaged[] = {"not base64!", "QUJD", "AAAAAAAAAAA=", "blH1Re94DRc", "blH1Re94DRd=", "blH1Re94DRc=="};
    for (const char* text : damaged)
        EXPECT_EQ(decodeRecordValue(text, "dflt"), "") << text;
}

TEST(RecordValueCodec, ValueIsReadUpToItsFirstZeroByte) {
    // The explicit length 5 keeps the bytes after the zero; without it the string would end at
    // "ab".
    const std::string withZero("ab\0cd", 5);
    EXPECT_EQ(decodeRecordValue(encodeRecordValue(withZero), "dflt"), "ab");
}

TEST(RecordValueCodec, TheRecordKeyCutTo16BytesGivesTheSameText) {
    const std::string key = hopla::settings::kRecordKey;
    EXPECT_EQ(encodeRecordValue("gold", key), encodeRecordValue("gold", key.substr(0, 16)));
    EXPECT_EQ(decodeRecordValue(encodeRecordValue("gold"), "", key.substr(0, 16)), "gold");
}
