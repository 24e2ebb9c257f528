#pragma once
// FileUtils: where the game's files are found and how they are read and written. One shared
// instance (getInstance / destroyInstance) holds the resource root, the ordered search paths,
// the writable directory and the one read hook every file read passes through (the game
// deciphers its protected files there). Readers may run on a loader thread while the main
// thread reads too; paths and the hook are set from the main thread, normally at start-up.

#include "engine/base/Value.h"
#include "engine/io/Data.h"
#include "engine/io/PlistNode.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vexa {

class FileUtils {
public:
    /** Receives a file's raw content and returns what the readers hand out. */
    using ReadHook = std::function<Data(Data)>;
    /** Files larger than this are not read: the readers return empty data (bytes). */
    static constexpr std::size_t kMaxReadSize = 64u * 1024u * 1024u;

    /** The shared instance, made on first use; null only when the allocation failed. */
    static FileUtils* getInstance();
    /** Deletes the shared instance; the next getInstance() makes a fresh one. */
    static void destroyInstance();

    // ---- where files are found --------------------------------------------------------
    /** The content root (the host passes --res-dir). Stored as an absolute path (a relative
     *  one is taken from the working directory now) with a trailing '/'; "" means the current
     *  directory. Clears the lookup cache. */
    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;
    /** Replaces the search paths. A relative search path lies under the resource root (at
     *  lookup time, so a later root change moves it along); an absolute one is used as it
     *  is. Each is stored with a trailing '/'. Clears the lookup cache. */
    void setSearchPaths(const std::vector<std::string>& paths);
    /** Adds one search path at the end, or in front when front is true; a path already
     *  present is not added twice. Clears the lookup cache. */
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    /** The full path of a regular file: an absolute name as it is (when it exists); else the
     *  first of root + name, then root + searchPath + name for each search path in order.
     *  "" when no such file exists. Found paths are cached until the paths change, a file is
     *  removed or renamed through this class, or purgeCachedEntries() is called. */
    std::string fullPathForFilename(const std::string& filename) const;
    /** Forgets every cached lookup (call it after files appeared or vanished behind our back). */
    void purgeCachedEntries();

    /** The directory the game writes to (the host passes --data-dir, or its default
     *  $XDG_DATA_HOME/hopla, else ~/.local/share/hopla). Stored as an absolute path with a
     *  trailing '/'. */
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // ---- files and directories ----------------------------------------------------------
    /** True when the name resolves to a regular file (see fullPathForFilename). */
    bool isFileExist(const std::string& filename) const;
    /** True for an existing directory: an absolute path as it is, a relative one under the
     *  root or a search path. */
    bool isDirectoryExist(const std::string& dirPath) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    // The operations that change files take a full path; a relative path is taken under the
    // writable directory, the only place the game writes to.
    /** Creates the directory and any missing parents; true when it exists afterwards. */
    bool createDirectory(const std::string& dirPath) const;
    /** Removes a file (not a directory); true when it was removed. */
    bool removeFile(const std::string& filePath);
    /** Renames (moves) a file, replacing newPath if it exists; true on success. */
    bool renameFile(const std::string& oldPath, const std::string& newPath);
    /** The size in bytes of the file the name resolves to, or -1 when there is none. */
    long long getFileSize(const std::string& filename) const;

    // ---- reading --------------------------------------------------------------------------
    /** Installs the hook that every read passes through (replacing any previous one). */
    void setReadHook(ReadHook hook);
    /** Reads files as they are again. */
    void clearReadHook();
    /** The content of the file, passed through the read hook. Empty when the file is
     *  missing, unreadable or larger than kMaxReadSize. */
    Data getDataFromFile(const std::string& filename) const;
    /** The same content as text: the bytes the hook returned, as they are. */
    std::string getStringFromFile(const std::string& filename) const;
    /** getDataFromFile with a reason: false and a one-line message in error (when not null)
     *  if the file is missing, unreadable or too large. An empty file reads as true with
     *  empty data. */
    bool loadDataFromFile(const std::string& filename, Data& out, std::string* error) const;

    // ---- writing (atomic: a temporary file beside the target, then a rename) ------------------
    /** Writes the bytes to fullPath through a temporary file that is flushed to disk and
     *  renamed over the target, so readers see the old or the new file, never a mix. The
     *  directory must exist. */
    bool writeDataToFile(const Data& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;

    // ---- property lists (see PlistNode for the model and the Value form) ---------------------
    /** The dict of an XML property list read through getDataFromFile; empty when the file is
     *  missing or not a property list with a dict root. */
    ValueMap getValueMapFromFile(const std::string& filename) const;
    /** The same for a property list in memory. */
    ValueMap getValueMapFromData(const void* bytes, std::size_t size) const;
    /** The array of a property list with an array root; empty otherwise. */
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    /** The checked forms: false with a one-line reason in error (when not null), out empty. */
    bool loadValueMapFromFile(const std::string& filename, ValueMap& out, std::string* error) const;
    bool loadValueVectorFromFile(const std::string& filename, ValueVector& out, std::string* error) const;
    /** The lossless tree of a property list with a dict or array root. */
    bool loadPlistFromFile(const std::string& filename, PlistNode& out, std::string* error) const;
    /** Writes a standard XML property list (see PlistNode::fromValue for the mapping);
     *  false when the value has no plist form (see PlistNode::toXml) or the write failed. */
    bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const;
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& fullPath) const;
    /** The property list text; "" when the value has no plist form. */
    std::string writeValueMapToString(const ValueMap& map) const;
    std::string writeValueVectorToString(const ValueVector& vector) const;

private:
    FileUtils() = default;
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    /** Lookup with _mutex held. */
    std::string lookUpLocked(const std::string& filename) const;
    /** A relative path under the writable directory, an absolute one as it is. */
    std::string writePathFor(const std::string& path) const;

    static FileUtils* s_instance;

    mutable std::mutex _mutex;
    /** With a trailing '/', or "" for the current directory. */
    std::string _resourceRoot;
    /** Each with a trailing '/'. */
    std::vector<std::string> _searchPaths;
    /** With a trailing '/', or "" when the host has not set it. */
    std::string _writablePath;
    /** Name -> full path of the files found so far. */
    mutable std::map<std::string, std::string> _fullPathCache;
    /** Empty when reads are passed on unchanged. */
    ReadHook _readHook;
};

} // namespace vexa
