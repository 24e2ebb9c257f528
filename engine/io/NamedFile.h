#pragma once
// NamedFile: reading and writing a file by its path, with the promises a user relies on. Every
// output the host and the tools write (run reports, screenshots, a tool's OUT) and every file
// named on a command line goes through here, and FileUtils reads and writes through it too.
//
// A read opens without blocking (a FIFO never hangs it), refuses anything but a regular file,
// and reads to the end rather than trusting the size the file system reports (a /proc file
// says 0), so an I/O error on the way is an error, not a short file.
// A write goes to a temporary file beside the target, which is written in full, synced,
// checked against the expected size and closed, then renamed over the target; when any step
// fails the temporary file is removed and an earlier file at the path stays as it was. A target
// that exists and is not a regular file (a FIFO, a character or block device, a socket) is
// refused before anything is opened, so a device node is never replaced by a regular file.
// Stateless apart from the test hook; safe from any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vexa {

class NamedFile {
public:
    /** How a read or a write ended. The command-line programs map it onto their exit status
     *  (exitStatus): the file itself is at fault (missing, unreadable, not a regular file) or
     *  the write did not happen. */
    enum class Outcome {
        OK,
        /** An input that is missing or cannot be read, or a target that exists and is not a
         *  regular file: exit status 2 (a bad value on the command line). */
        REFUSED,
        /** A write that failed: disk full, an I/O error, a directory at the path, a missing or
         *  read-only directory: exit status 1. */
        FAILED,
    };
    /** 0, 2 or 1 for OK, REFUSED and FAILED. */
    static int exitStatus(Outcome outcome);

    /** Reads larger than this are refused unless the caller gives its own limit (bytes). */
    static constexpr std::size_t kDefaultMaxRead = 64u * 1024u * 1024u;

    /** The whole content of the regular file at path (relative to the working directory).
     *  OK, or REFUSED with a one-line reason in error (when not null): "no such file", "not a
     *  regular file" (a directory, a device, a FIFO, a socket), "cannot open: ...", "larger
     *  than N MiB", "read error: ...". out is empty unless OK. */
    static Outcome read(const std::string& path, std::string& out, std::string* error,
                        std::size_t maxBytes = kDefaultMaxRead);
    /** The same into bytes. */
    static Outcome readBytes(const std::string& path, std::vector<uint8_t>& out, std::string* error,
                             std::size_t maxBytes = kDefaultMaxRead);

    /** What a write to path would meet, asked before a run so that a bad target is refused
     *  before the work: OK when nothing is there or a regular file (also through symbolic
     *  links); REFUSED for a FIFO, a device or a socket; FAILED for a directory. The reason
     *  goes to error. */
    static Outcome checkTarget(const std::string& path, std::string* error);

    /** Writes size bytes to path as described above (a symbolic link is followed: the file it
     *  names is replaced, the link stays). A replaced file keeps its permission bits; a new one
     *  gets 0666 less the umask. OK, or REFUSED / FAILED with a one-line reason in error. */
    static Outcome write(const std::string& path, const void* bytes, std::size_t size, std::string* error);
    static Outcome writeText(const std::string& path, const std::string& text, std::string* error) {
        return write(path, text.data(), text.size(), error);
    }

    // ---- tests ------------------------------------------------------------------------------
    /** The function every write of file content goes through, ::write by default. Tests install
     *  one that fails (ENOSPC, EIO) to see how each caller reports it; null restores ::write.
     *  Install it only while no other thread writes. */
    using WriteFunction = ssize_t (*)(int fd, const void* bytes, std::size_t size);
    static void setWriteFunctionForTesting(WriteFunction function);
};

} // namespace vexa
