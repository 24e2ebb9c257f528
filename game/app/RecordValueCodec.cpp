/*
 * Converts record values to storable text and back: encoding encrypts and then applies Base64, and
 * decoding undoes the two in reverse order. Both directions need the same key.
 */
#include "game/app/RecordValueCodec.h"

#include "game/app/CResourceCipher.h"

#include "engine/base/Base64.h"

#include <cstdint>
#include <cstring>
#include <vector>

std::string encodeRecordValue(const std::string& value, std::string_view key) {
    if (value.empty()) return std::string();
    unsigned int len = 0;
    // Sizes are passed explicitly because a string_view need not end in a zero byte.
    std::unique_ptr<uint8_t[]> c =
        CResourceCipher::encrypt(reinterpret_cast<const unsigned char*>(value.data()),
                                 static_cast<unsigned int>(value.size()), key.data(),
                                 static_cast<unsigned int>(key.size()), nullptr, 0, len);
    // A failed encryption also yields "", which decodeRecordValue later answers with the caller's
    // default.
    if (!c) return std::string();
    return vexa::base64Encode(c.get(), len);
}

std::string decodeRecordValue(const std::string& stored, const std::string& defaultValue, std::string_view key) {
    if (stored.empty()) return defaultValue;
    std::vector<uint8_t> bytes;
    // Damaged text gives "", not defaultValue, which is kept for empty stored text.
    if (!vexa::base64Decode(stored, bytes) || bytes.empty()) return std::string();
    unsigned int len = 0;
    std::unique_ptr<uint8_t[]> p =
        CResourceCipher::unEncrypt(bytes.data(), static_cast<unsigned int>(bytes.size()), key.data(),
                                   static_cast<unsigned int>(key.size()), nullptr, 0, len);
    if (!p || len == 0) return std::string();
    // The text ends at the first zero byte (the buffer holds one after the plaintext).
    return std::string(reinterpret_cast<const char*>(p.get()), strnlen(reinterpret_cast<const char*>(p.get()), len));
}
