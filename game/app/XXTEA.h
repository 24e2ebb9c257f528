#pragma once
// XXTEA: the block cipher (corrected block TEA of Wheeler and Needham: 128-bit key, delta
// 0x9E3779B9, 6 + 52 / n cycles over n 32-bit words) and its byte layout, shared by the
// protected resource files and the player record values.
//
// Layout: bytes map to little-endian words, the last word zero-padded. Encryption appends one
// word holding the plaintext length and enciphers all n = ceil(len / 4) + 1 words; the
// ciphertext is the 4n bytes of those words. Decryption deciphers ceil(len / 4) words and
// accepts the last word m as the plaintext length only when 4n - 7 <= m <= 4n - 4.
// Keys shorter than 16 bytes are zero-padded, longer ones cut to their first 16 bytes.

#include <cstdint>
#include <memory>

/** The ciphertext of len bytes: outLen = 4n bytes, followed in the buffer by one zero byte
 *  that is not counted. Null with outLen 0 for empty input (or input too long for the
 *  32-bit length word). */
std::unique_ptr<uint8_t[]> xxtea_encrypt(const uint8_t* data, uint32_t len, const uint8_t* key,
                                         uint32_t keyLen, uint32_t& outLen);

/** The plaintext of a ciphertext: outLen = m bytes, followed by one zero byte that is not
 *  counted. Null with outLen 0, before deciphering, when the input is shorter than two
 *  words (8 bytes); null when the length word fails the check. */
std::unique_ptr<uint8_t[]> xxtea_decrypt(const uint8_t* data, uint32_t len, const uint8_t* key,
                                         uint32_t keyLen, uint32_t& outLen);
