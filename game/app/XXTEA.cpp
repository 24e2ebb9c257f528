#include "game/app/XXTEA.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t* k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void encipherWords(uint32_t* v, uint32_t n, const uint32_t* k) {
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    do {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = 0;
        for (; p < n - 1; ++p) {
            const uint32_t y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        const uint32_t y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    } while (--rounds);
}

void decipherWords(uint32_t* v, uint32_t n, const uint32_t* k) {
    if (n < 2) return;
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    do {
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = n - 1;
        for (; p > 0; --p) {
            const uint32_t z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        const uint32_t z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    } while (--rounds);
}

void keyWords(const uint8_t* key, uint32_t keyLen, uint32_t out[4]) {
    uint8_t padded[16] = {};
    if (key) std::memcpy(padded, key, keyLen < 16 ? keyLen : 16);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint32_t>(padded[4 * i]) | static_cast<uint32_t>(padded[4 * i + 1]) << 8 |
                 static_cast<uint32_t>(padded[4 * i + 2]) << 16 |
                 static_cast<uint32_t>(padded[4 * i + 3]) << 24;
}

/** ceil(len / 4) words of the bytes, little-endian, the last one zero-padded. */
std::vector<uint32_t> toWords(const uint8_t* data, uint32_t len, std::size_t extraWords) {
    const std::size_t n = (static_cast<std::size_t>(len) + 3) / 4;
    std::vector<uint32_t> v(n + extraWords, 0u);
    for (uint32_t i = 0; i < len; ++i)
        v[i >> 2] |= static_cast<uint32_t>(data[i]) << ((i & 3) * 8);
    return v;
}

/** The first len bytes of the words plus one zero byte; null when the allocation fails. */
std::unique_ptr<uint8_t[]> toBytes(const std::vector<uint32_t>& v, uint32_t len) {
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[static_cast<std::size_t>(len) + 1]);
    if (!out) return nullptr;
    for (uint32_t i = 0; i < len; ++i)
        out[i] = static_cast<uint8_t>(v[i >> 2] >> ((i & 3) * 8));
    out[len] = 0;
    return out;
}

} // namespace

std::unique_ptr<uint8_t[]> xxtea_encrypt(const uint8_t* data, uint32_t len, const uint8_t* key,
                                         uint32_t keyLen, uint32_t& outLen) {
    outLen = 0;
    // 4n must fit the 32-bit output length: len <= 2^32 - 8.
    if (!data || len == 0 || len > 0xFFFFFFF8u) return nullptr;
    uint32_t k[4];
    keyWords(key, keyLen, k);
    std::vector<uint32_t> v = toWords(data, len, 1);
    v.back() = len;
    const uint32_t n = static_cast<uint32_t>(v.size());
    encipherWords(v.data(), n, k);
    std::unique_ptr<uint8_t[]> out = toBytes(v, 4 * n);
    if (out) outLen = 4 * n;
    return out;
}

std::unique_ptr<uint8_t[]> xxtea_decrypt(const uint8_t* data, uint32_t len, const uint8_t* key,
                                         uint32_t keyLen, uint32_t& outLen) {
    outLen = 0;
    // A ciphertext has at least two whole words (data and the length word). Fewer than 8
    // bytes would be zero-padded into words that no encryption produced (and could pass the
    // length check by chance); one word the cipher leaves unchanged.
    if (!data || len < 8) return nullptr;
    std::vector<uint32_t> v = toWords(data, len, 0);
    uint32_t k[4];
    keyWords(key, keyLen, k);
    const uint32_t n = static_cast<uint32_t>(v.size());
    decipherWords(v.data(), n, k);
    // Signed 64-bit, so 4n - 7 cannot wrap around.
    const int64_t m = v.back();
    const int64_t bytes = 4 * static_cast<int64_t>(n);
    if (m < bytes - 7 || m > bytes - 4) return nullptr;
    std::unique_ptr<uint8_t[]> out = toBytes(v, static_cast<uint32_t>(m));
    if (out) outLen = static_cast<uint32_t>(m);
    return out;
}
