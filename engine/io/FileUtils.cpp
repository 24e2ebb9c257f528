/*
 * Resolves names to full paths, reads files through an optional hook and writes them under the
 * writable directory. Reads go through lookUpLocked, which tries the root and then the search
 * paths and remembers hits; operations that change files go through writePathFor instead. One
 * mutex guards the paths, the cache and the hook. It is not recursive, so a method holding it must
 * call lookUpLocked and not the public lookups. Whatever can change a lookup's answer also clears
 * the cache.
 */
#include "engine/io/FileUtils.h"

#include "engine/io/NamedFile.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace vexa {

FileUtils* FileUtils::s_instance = nullptr;

namespace {

// Paths are later joined by plain concatenation, so "ui" must become "ui/". An empty string stays
// empty, since "/" would turn relative names into absolute ones.
std::string withSlash(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

/** A directory as an absolute path: full paths handed out must name the same file after the
 *  working directory changed, and a full path read again must not be taken as relative to the
 *  root a second time. "" stays "" (the working directory, as the root's default). */
std::string absoluteDir(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') return dir;
    std::error_code ec;
    const fs::path abs = fs::absolute(dir, ec);
    return ec ? dir : abs.lexically_normal().string();
}

bool isRegularFile(const std::string& path) {
    // The error_code overload reports failures as false instead of throwing; the other file system
    // calls here do the same.
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

} // namespace

FileUtils* FileUtils::getInstance() {
    // Creation takes no lock, so the first call belongs before any loader thread starts.
    if (!s_instance) s_instance = new (std::nothrow) FileUtils();
    return s_instance;
}

void FileUtils::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The slash goes on last, because absoluteDir may return a path without one.
    _resourceRoot = withSlash(absoluteDir(dir));
    _fullPathCache.clear();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _resourceRoot;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(_mutex);
    _searchPaths.clear();
    for (const std::string& p : paths) {
        std::string path = withSlash(p);
        bool present = false;
        // Compared after the slash is added, so "ui" and "ui/" count as one path; the first
        // occurrence keeps its place in the order.
        for (const std::string& q : _searchPaths)
            present = present || q == path;
        if (!present) _searchPaths.push_back(std::move(path));
    }
    _fullPathCache.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string p = withSlash(path);
    // A path already present keeps its position, even when front is true.
    for (const std::string& q : _searchPaths)
        if (q == p) return;
    if (front)
        _searchPaths.insert(_searchPaths.begin(), std::move(p));
    else
        _searchPaths.push_back(std::move(p));
    _fullPathCache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _searchPaths;
}

// The caller must hold _mutex, since this reads the paths and changes the cache. With root "/r/"
// and search path "ui/", "a.png" is tried as "/r/a.png", then "/r/ui/a.png". Absolute names bypass
// the cache and are checked on disk each time.
std::string FileUtils::lookUpLocked(const std::string& filename) const {
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : std::string();
    auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) return cached->second;

    std::string found;
    std::string candidate = _resourceRoot + filename;
    if (isRegularFile(candidate)) {
        found = candidate;
    } else {
        for (const std::string& sp : _searchPaths) {
            candidate = (isAbsolutePath(sp) ? sp : _resourceRoot + sp) + filename;
            if (isRegularFile(candidate)) {
                found = candidate;
                break;
            }
        }
    }
    // Only hits are cached: a file that appears later must still be found.
    if (!found.empty()) _fullPathCache.emplace(filename, found);
    return found;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return lookUpLocked(filename);
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(_mutex);
    _fullPathCache.clear();
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(_mutex);
    _writablePath = withSlash(absoluteDir(dir));
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _writablePath;
}

std::string FileUtils::writePathFor(const std::string& path) const {
    // With writable path "/d/", "save/a" becomes "/d/save/a". The lock is released on return, so
    // callers may take it again afterwards.
    if (isAbsolutePath(path)) return path;
    std::lock_guard<std::mutex> lock(_mutex);
    return _writablePath + path;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const {
    if (dirPath.empty()) return false;
    if (isAbsolutePath(dirPath)) return isDirectory(dirPath);
    std::lock_guard<std::mutex> lock(_mutex);
    if (isDirectory(_resourceRoot + dirPath)) return true;
    for (const std::string& sp : _searchPaths)
        if (isDirectory((isAbsolutePath(sp) ? sp : _resourceRoot + sp) + dirPath)) return true;
    return false;
}

bool FileUtils::createDirectory(const std::string& dirPath) const {
    if (dirPath.empty()) return false;
    const std::string path = writePathFor(dirPath);
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a directory that already existed, so the result is
    // judged by what is on disk.
    return isDirectory(path);
}

bool FileUtils::removeFile(const std::string& filePath) {
    const std::string path = writePathFor(filePath);
    // fs::remove would also delete an empty directory, so directories are turned away first.
    if (isDirectory(path)) return false;
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    // Takes the mutex itself, so it must not be called with the lock held.
    purgeCachedEntries();
    return removed && !ec;
}

bool FileUtils::renameFile(const std::string& oldPath, const std::string& newPath) {
    const std::string from = writePathFor(oldPath), to = writePathFor(newPath);
    std::error_code ec;
    fs::rename(from, to, ec);
    // The old name may be cached, and the new one may now come earlier in the search order than a
    // cached hit.
    purgeCachedEntries();
    return !ec;
}

long long FileUtils::getFileSize(const std::string& filename) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) return -1;
    std::error_code ec;
    // This is the size on disk, before the read hook; the data a reader returns may have another
    // length.
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

void FileUtils::setReadHook(ReadHook hook) {
    std::lock_guard<std::mutex> lock(_mutex);
    _readHook = std::move(hook);
}

void FileUtils::clearReadHook() {
    std::lock_guard<std::mutex> lock(_mutex);
    _readHook = nullptr;
}

bool FileUtils::loadDataFromFile(const std::string& filename, Data& out, std::string* error) const {
    out.clear();
    auto failed = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string path;
    ReadHook hook;
    {
        // Path and hook are copied under the lock, and the reading happens after it is released. A
        // slow read then does not block other threads, and a hook may call back into this class
        // without deadlocking.
        std::lock_guard<std::mutex> lock(_mutex);
        path = lookUpLocked(filename);
        hook = _readHook;
    }
    // Runs only to pick the message: an absolute name that exists but did not resolve is, for
    // example, a directory.
    if (path.empty()) {
        std::error_code ec;
        if (isAbsolutePath(filename) && fs::exists(filename, ec)) return failed("not a regular file");
        return failed("no such file");
    }

    std::vector<uint8_t> bytes;
    std::string why;
    if (NamedFile::readBytes(path, bytes, &why, kMaxReadSize) != NamedFile::Outcome::OK) return failed(why);

    Data raw(std::move(bytes));
    // The hook also receives empty files, and whatever it returns counts as success, even empty
    // data.
    out = hook ? hook(std::move(raw)) : std::move(raw);
    return true;
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    Data out;
    loadDataFromFile(filename, out, nullptr);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    Data data = getDataFromFile(filename);
    if (data.isNull()) return std::string();
    // Built with an explicit length, so zero bytes inside the content are kept.
    return std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) const {
    if (fullPath.empty()) return false;
    // The read hook is not applied on writing: the bytes go to disk as given.
    if (NamedFile::write(writePathFor(fullPath), data.getBytes(), data.getSize(), nullptr) !=
        NamedFile::Outcome::OK)
        return false;
    std::lock_guard<std::mutex> lock(_mutex);
    // A new file can take precedence over a cached hit: once "/r/a.png" is written, "a.png" must
    // no longer resolve to "/r/ui/a.png".
    _fullPathCache.clear();
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(Data(text.data(), text.size()), fullPath);
}

} // namespace vexa
