/*
 * Gives tests scratch directories, whole-file binary reads and writes, and shell runs whose output
 * passes through files in such a directory.
 */
#include "support/TestSupport.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hopla-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs this writable buffer.
    char* made = mkdtemp(tmpl.data());
    _path = made ? made : tmpl;
}

TempDir::~TempDir() {
    // With an error code, remove_all reports filesystem errors without throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

CommandResult runCommand(const std::string& commandLine) {
    TempDir dir;
    std::string outPath = dir.file("out"), errPath = dir.file("err");
    std::string full = commandLine + " >" + outPath + " 2>" + errPath;
    int rc = std::system(full.c_str());
    CommandResult r;
    // A shell exiting with 3 gives 3; one ended by a signal gives -1.
    r.status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
    // Both files must be read before dir goes out of scope and deletes them.
    r.out = readFile(outPath);
    r.err = readFile(errPath);
    return r;
}

} // namespace testsupport
