/*
 * Fills a byte buffer by copying from raw memory and empties it by moving the vector out.
 */
#include "engine/io/Data.h"

#include <cassert>
#include <utility>

namespace vexa {

Data::Data(const void* bytes, std::size_t size) {
    copy(bytes, size);
}

void Data::copy(const void* bytes, std::size_t size) {
    assert((bytes || size == 0) && "Data::copy: pass a null pointer only with a size of 0");
    if (!bytes || size == 0) {
        _bytes.clear();
        return;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    _bytes.assign(p, p + size);
}

std::vector<uint8_t> Data::takeVector() {
    std::vector<uint8_t> out = std::move(_bytes);
    // A moved-from vector has no guaranteed content, so clearing makes the buffer surely empty.
    _bytes.clear();
    return out;
}

} // namespace vexa
