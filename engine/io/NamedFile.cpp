#include "engine/io/NamedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace vexa {

namespace {

std::atomic<NamedFile::WriteFunction> g_writeFunction{nullptr};
std::atomic<unsigned> g_tempCounter{0};

void setError(std::string* error, const std::string& why) {
    if (error) *error = why;
}

std::string errnoText(int err) {
    return std::strerror(err);
}

/** What a file of this mode is, for a message ("a FIFO"). */
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

/** The file a write to path replaces: path itself, or the file a symbolic link names. */
std::string resolvedTarget(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path real = fs::canonical(path, ec);
    return ec ? path : real.string();
}

bool writeAll(int fd, const uint8_t* p, std::size_t n, int& err) {
    NamedFile::WriteFunction fn = g_writeFunction.load();
    while (n > 0) {
        const ssize_t w = fn ? fn(fd, p, n) : ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (w == 0) { // a write that takes nothing would loop for ever
            err = EIO;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

/** Makes a finished rename survive a power loss: the directory entry is flushed too. */
void syncDirectoryOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    const std::string dir = parent.empty() ? std::string(".") : parent.string();
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

int NamedFile::exitStatus(Outcome outcome) {
    switch (outcome) {
    case Outcome::OK:
        return 0;
    case Outcome::REFUSED:
        return 2;
    case Outcome::FAILED:
        return 1;
    }
    return 1;
}

void NamedFile::setWriteFunctionForTesting(WriteFunction function) {
    g_writeFunction.store(function);
}

namespace {

template <class Container>
NamedFile::Outcome readInto(const std::string& path, Container& out, std::string* error,
                            std::size_t maxBytes) {
    using Outcome = NamedFile::Outcome;
    out.clear();
    auto refused = [&](const std::string& why) {
        out.clear();
        setError(error, why);
        return Outcome::REFUSED;
    };
    if (path.empty()) return refused("no such file");
    // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return refused("no such file");
        return refused("cannot open: " + errnoText(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused("not a regular file");
    }
    const std::string limit = maxBytes % (1u << 20) == 0
                                  ? "larger than " + std::to_string(maxBytes >> 20) + " MiB"
                                  : "larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return refused(limit);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Read to the end rather than trusting the size: the file may change meanwhile, a /proc file
    // says 0, and the limit must hold whatever happens.
    out.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return refused("read error: " + errnoText(err));
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return refused(limit);
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return Outcome::OK;
}

} // namespace

NamedFile::Outcome NamedFile::read(const std::string& path, std::string& out, std::string* error,
                                   std::size_t maxBytes) {
    return readInto(path, out, error, maxBytes);
}

NamedFile::Outcome NamedFile::readBytes(const std::string& path, std::vector<uint8_t>& out,
                                        std::string* error, std::size_t maxBytes) {
    return readInto(path, out, error, maxBytes);
}

NamedFile::Outcome NamedFile::checkTarget(const std::string& path, std::string* error) {
    if (path.empty()) {
        setError(error, "no file name");
        return Outcome::REFUSED;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Outcome::OK; // nothing there (yet): the write will tell
    if (S_ISREG(st.st_mode)) return Outcome::OK;
    if (S_ISDIR(st.st_mode)) {
        setError(error, "is a directory");
        return Outcome::FAILED;
    }
    setError(error, std::string("is ") + kindOf(st.st_mode) + ", not a regular file");
    return Outcome::REFUSED;
}

NamedFile::Outcome NamedFile::write(const std::string& path, const void* bytes, std::size_t size,
                                    std::string* error) {
    if (Outcome checked = checkTarget(path, error); checked != Outcome::OK) return checked;
    const std::string target = resolvedTarget(path);
    // The link may name something else than a regular file.
    if (target != path)
        if (Outcome checked = checkTarget(target, error); checked != Outcome::OK) return checked;

    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    const std::string temp =
        target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        setError(error, errnoText(errno));
        return Outcome::FAILED;
    }
    int err = 0;
    bool ok = writeAll(fd, static_cast<const uint8_t*>(bytes), size, err);
    // Synced before the rename, or a power loss could leave the new name on empty content; the
    // size is checked, so what is renamed is all of it.
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    struct stat written {};
    if (ok && (::fstat(fd, &written) != 0 || static_cast<unsigned long long>(written.st_size) != size)) {
        err = EIO;
        ok = false;
    }
    if (ok && replacing) (void)::fchmod(fd, old.st_mode & 07777);
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        setError(error, errnoText(err));
        return Outcome::FAILED;
    }
    syncDirectoryOf(target);
    return Outcome::OK;
}

} // namespace vexa
