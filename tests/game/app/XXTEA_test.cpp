#include "game/app/XXTEA.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string kKey = "qmrwhvb1987";

std::vector<uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::vector<uint8_t> enc(const std::vector<uint8_t>& in, const std::string& key = kKey) {
    uint32_t n = 12345;
    auto out =
        xxtea_encrypt(in.data(), static_cast<uint32_t>(in.size()),
                      reinterpret_cast<const uint8_t*>(key.data()), static_cast<uint32_t>(key.size()), n);
    if (!out) {
        EXPECT_EQ(n, 0u);
        return {};
    }
    EXPECT_EQ(out[n], 0) << "the uncounted zero byte";
    return {out.get(), out.get() + n};
}

bool dec(const std::vector<uint8_t>& in, std::vector<uint8_t>& plain, const std::string& key = kKey) {
    uint32_t n = 12345;
    auto out =
        xxtea_decrypt(in.data(), static_cast<uint32_t>(in.size()),
                      reinterpret_cast<const uint8_t*>(key.data()), static_cast<uint32_t>(key.size()), n);
    if (!out) {
        EXPECT_EQ(n, 0u);
        return false;
    }
    EXPECT_EQ(out[n], 0) << "the uncounted zero byte";
    plain.assign(out.get(), out.get() + n);
    return true;
}

} // namespace

TEST(XXTEA, CiphertextLengthsAndRoundTrip) {
    // len -> 4 * (ceil(len / 4) + 1)
    const std::pair<std::size_t, std::size_t> cases[] = {{1, 8},  {3, 8},  {4, 8},      {5, 12},
                                                         {8, 12}, {9, 16}, {1000, 1004}};
    for (auto [len, cipherLen] : cases) {
        std::vector<uint8_t> plain(len);
        for (std::size_t i = 0; i < len; ++i)
            plain[i] = static_cast<uint8_t>(i * 37 + 11);
        const std::vector<uint8_t> c = enc(plain);
        EXPECT_EQ(c.size(), cipherLen) << len;
        EXPECT_NE(c, plain);
        std::vector<uint8_t> back;
        ASSERT_TRUE(dec(c, back)) << len;
        EXPECT_EQ(back, plain) << len;
    }
}

TEST(XXTEA, KnownVector) {
    // Fixes the word layout, the key padding and the cycle count: a change here means shipped
    // files and stored records can no longer be read.
    const std::vector<uint8_t> c = enc(bytes("hopla"));
    const std::vector<uint8_t> expected = {0xcd, 0x99, 0x30, 0xfb, 0xce, 0x91,
                                           0xcf, 0xa1, 0xbe, 0x10, 0x28, 0x92};
    EXPECT_EQ(c, expected);
}

TEST(XXTEA, EmptyInputGivesNull) {
    EXPECT_TRUE(enc({}).empty());
    uint32_t n = 7;
    EXPECT_EQ(xxtea_encrypt(nullptr, 4, reinterpret_cast<const uint8_t*>("k"), 1, n), nullptr);
    EXPECT_EQ(n, 0u);
}

TEST(XXTEA, ShortOrDamagedCiphertextIsRefused) {
    std::vector<uint8_t> plain;
    EXPECT_FALSE(dec({}, plain));
    for (std::size_t len = 1; len <= 4; ++len) // a single word carries no data
        EXPECT_FALSE(dec(std::vector<uint8_t>(len, 0x41), plain)) << len;

    const std::vector<uint8_t> good = enc(bytes("config data"));
    std::vector<uint8_t> truncated(good.begin(), good.end() - 4);
    EXPECT_FALSE(dec(truncated, plain));
    std::vector<uint8_t> flipped = good;
    flipped.back() ^= 0x80; // the length word deciphers to garbage
    EXPECT_FALSE(dec(flipped, plain));
    EXPECT_FALSE(dec(good, plain, "another key"));
    EXPECT_TRUE(dec(good, plain));
}

TEST(XXTEA, CiphertextsShorterThanTwoWordsAreRefusedBeforeDeciphering) {
    // Each of these 5 to 7 bytes, zero-padded to two words, deciphers under kKey to a length
    // word of 4: a decipher of the padded words would pass the length check and hand out four
    // bytes of noise. A real ciphertext is always a whole number of words, at least two.
    const std::vector<std::vector<uint8_t>> cases = {
        {0xd2, 0x83, 0x98, 0x78, 0xae},
        {0x21, 0xba, 0x94, 0xd6, 0x3f, 0x12},
        {0xa3, 0x45, 0xdf, 0xfd, 0xf9, 0xd2, 0x1e},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> plain;
        std::vector<uint8_t> padded = c;
        padded.resize(8, 0);
        ASSERT_TRUE(dec(padded, plain)) << "the padded form must be a valid ciphertext";
        EXPECT_EQ(plain.size(), 4u);
        EXPECT_FALSE(dec(c, plain)) << c.size() << " bytes";
    }
}

TEST(XXTEA, KeysLongerThan16BytesAreCut) {
    const std::string recordKey = "lumwhap_vbx_tnoxfa";
    ASSERT_EQ(recordKey.size(), 18u);
    const std::vector<uint8_t> plain = bytes("gold=1200");
    EXPECT_EQ(enc(plain, recordKey), enc(plain, recordKey.substr(0, 16)));
    EXPECT_NE(enc(plain, recordKey), enc(plain, recordKey.substr(0, 15)));
}

TEST(XXTEA, ShortKeysAreZeroPadded) {
    const std::vector<uint8_t> plain = bytes("abcdefgh");
    EXPECT_EQ(enc(plain, "key"), enc(plain, std::string("key\0\0\0", 6)));
}

namespace {

/** The block cipher itself over n raw words (encipher only), written from the published
 *  algorithm, so a test can build ciphertexts whose length word the encrypt call would never
 *  write. */
void encipherWords(std::vector<uint32_t>& v, const std::string& keyText) {
    uint32_t key[4] = {};
    for (std::size_t i = 0; i < 16 && i < keyText.size(); ++i)
        key[i / 4] |= static_cast<uint32_t>(static_cast<uint8_t>(keyText[i])) << (8 * (i % 4));
    const uint32_t n = static_cast<uint32_t>(v.size());
    uint32_t rounds = 6 + 52 / n, sum = 0, z = v[n - 1], y = 0;
    do {
        sum += 0x9E3779B9u;
        const uint32_t e = (sum >> 2) & 3;
        auto mx = [&](uint32_t p) {
            return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
        };
        uint32_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx(p);
        }
        y = v[0];
        z = v[n - 1] += mx(p);
    } while (--rounds);
}

std::vector<uint8_t> wordBytes(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int b = 0; b < 4; ++b)
            out.push_back(static_cast<uint8_t>(w >> (8 * b)));
    return out;
}

} // namespace

TEST(XXTEA, TheLengthWordIsAcceptedExactlyWithinItsBounds) {
    // The reference cipher agrees with the encrypt call: "config data" is 11 bytes, 3 data
    // words and the length word.
    std::vector<uint32_t> words = {0x666e6f63u, 0x64206769u, 0x00617461u, 11u};
    std::vector<uint32_t> sealed = words;
    encipherWords(sealed, kKey);
    ASSERT_EQ(wordBytes(sealed), enc(bytes("config data")));

    // n = 4 words: the length word m must lie in 4n - 7 .. 4n - 4 (the last data word holds one
    // to four bytes).
    const uint32_t n = 4;
    const struct {
        uint32_t m;
        bool accepted;
    } cases[] = {{4 * n - 8, false}, {4 * n - 7, true}, {4 * n - 4, true},   {4 * n - 3, false},
                 {4 * n, false},     {0, false},        {0xFFFFFFFFu, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        std::vector<uint32_t> raw = words;
        raw.back() = c.m;
        encipherWords(raw, kKey);
        std::vector<uint8_t> plain;
        EXPECT_EQ(dec(wordBytes(raw), plain), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(plain.size(), c.m);
            EXPECT_TRUE(std::equal(plain.begin(), plain.end(), wordBytes(words).begin()));
        }
    }
}
