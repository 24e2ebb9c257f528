#pragma once
// RenderFiles: how the render classes find and read the files they name (sprite sheets, font
// descriptions, their pages): names resolve through the director's texture cache resolver
// (FileUtils' search paths unless a test sets another), and files are read whole through
// FileUtils' data reader and its read hook. Main thread only.

#include <cstddef>
#include <string>

namespace vexa {

class RenderFiles {
public:
    /** Files larger than this are not read (bytes). */
    static constexpr std::size_t kMaxFileSize = 64u * 1024u * 1024u;

    /** The full path of a file name; "" when it is not found. */
    static std::string fullPath(const std::string& fileName);
    /** The content of the file at a full path, passed through the read hook; false when it
     *  is missing, unreadable or too big. */
    static bool readFile(const std::string& fullPath, std::string& out);
    /** The directory part of a path with its trailing '/', or "" for a bare name. */
    static std::string directoryOf(const std::string& path);
};

} // namespace vexa
