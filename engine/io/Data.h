#pragma once
// Data: an owned, growable byte buffer; what the file readers return and what the read hook
// takes and gives back. A Data owns its bytes outright (copying copies them), so it can be
// handed between threads and stored freely. An empty buffer counts as null.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vexa {

class Data {
public:
    Data() = default;
    /** Takes the vector's bytes without copying. */
    explicit Data(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}
    /** Copies size bytes from bytes (which may be null only when size is 0). */
    Data(const void* bytes, std::size_t size);

    /** The first byte, or null when the buffer is empty. Valid until the Data changes. */
    const uint8_t* getBytes() const { return _bytes.empty() ? nullptr : _bytes.data(); }
    /** Writable access for in-place transforms; null when the buffer is empty. */
    uint8_t* getMutableBytes() { return _bytes.empty() ? nullptr : _bytes.data(); }
    /** The number of bytes. */
    std::size_t getSize() const { return _bytes.size(); }
    /** True when the buffer holds no bytes (a missing file, a failed read, an empty file). */
    bool isNull() const { return _bytes.empty(); }

    /** Replaces the content with a copy of size bytes. */
    void copy(const void* bytes, std::size_t size);
    /** Drops the content. */
    void clear() { _bytes.clear(); }
    /** Moves the bytes out; the Data is empty afterwards. */
    std::vector<uint8_t> takeVector();
    const std::vector<uint8_t>& getVector() const { return _bytes; }

    bool operator==(const Data& o) const { return _bytes == o._bytes; }
    bool operator!=(const Data& o) const { return _bytes != o._bytes; }

private:
    std::vector<uint8_t> _bytes;
};

} // namespace vexa
