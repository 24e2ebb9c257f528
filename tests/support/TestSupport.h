#pragma once
// Helpers shared by the test programs: temporary directories and file access.

#include <string>

namespace testsupport {

/** A fresh directory under the system's temporary directory, removed when the object dies. */
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    /** path() + "/" + name */
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);

/** Runs a shell command line; returns its exit status (or -1), stdout and stderr. */
struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};
CommandResult runCommand(const std::string& commandLine);

} // namespace testsupport
