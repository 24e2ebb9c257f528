#pragma once
// Base64 of RFC 4648: the standard alphabet, "=" padding, no line breaks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

std::string base64Encode(const uint8_t* data, std::size_t len);
inline std::string base64Encode(const std::vector<uint8_t>& data) {
    return base64Encode(data.data(), data.size());
}

/** Decodes canonical Base64 text. Returns false, with out emptied, for text that is not:
 *  a length that is not a multiple of 4, a character outside the alphabet, padding other
 *  than one or two final "=", or non-zero bits behind the last character. */
bool base64Decode(std::string_view text, std::vector<uint8_t>& out);

} // namespace vexa
