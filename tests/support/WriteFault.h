#pragma once
// WriteFault: makes every file write of this process fail, for as long as the object lives, the
// way a full disk or a failing drive would: the first `allowed` bytes of each write call go
// through, then the call fails with the given errno. Writes of the record store and other
// SQLite files are not affected (SQLite writes through its own calls).

#include "engine/io/NamedFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace testsupport {

class WriteFault {
public:
    explicit WriteFault(int err = ENOSPC, std::size_t allowed = 0) {
        s_errno = err;
        s_allowed = allowed;
        vexa::NamedFile::setWriteFunctionForTesting(&failingWrite);
    }
    ~WriteFault() { vexa::NamedFile::setWriteFunctionForTesting(nullptr); }
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

private:
    static ssize_t failingWrite(int fd, const void* bytes, std::size_t size) {
        if (s_allowed > 0) {
            const std::size_t n = size < s_allowed ? size : s_allowed;
            const ssize_t w = ::write(fd, bytes, n);
            if (w > 0) s_allowed -= static_cast<std::size_t>(w);
            return w;
        }
        errno = s_errno;
        return -1;
    }
    static inline int s_errno = ENOSPC;
    static inline std::size_t s_allowed = 0;
};

} // namespace testsupport
