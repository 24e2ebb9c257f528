/*
 * Exercises writing and reading files that a user names, where the name may lead to something
 * other than a regular file. Writes replace a file whole or leave it as it was, and reads go to
 * the end of the data within a size limit. Results come as OK, REFUSED or FAILED with an optional
 * reason, and exitStatus turns them into a process status. The cases use real FIFOs, sockets,
 * links and /proc files, plus an injected write error, so they depend on Linux.
 */
#include "engine/io/NamedFile.h"

#include "support/TestSupport.h"
#include "support/WriteFault.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

using vexa::NamedFile;
using Outcome = vexa::NamedFile::Outcome;

namespace fs = std::filesystem;

namespace {

/** The names in a directory: a failed write must leave no temporary file behind. */
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Iteration order is unspecified; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link is reported as a link. Zero stands for a path that
    // cannot be examined.
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

TEST(NamedFile, AWriteReplacesTheFileWholeAndKeepsItsPermissions) {
    testsupport::TempDir dir;
    const std::string path = dir.file("report.json");
    ASSERT_EQ(NamedFile::writeText(path, "first", nullptr), Outcome::OK);
    // A replacement is a new file with its own mode, so the 0640 must be carried over from the old
    // one by the write.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(NamedFile::writeText(path, "second, longer", nullptr), Outcome::OK);
    EXPECT_EQ(testsupport::readFile(path), "second, longer");
    EXPECT_EQ(modeOf(path) & 0777, 0640u);
    // Through a symbolic link the named file is replaced and the link stays a link.
    ASSERT_EQ(::symlink(path.c_str(), dir.file("link").c_str()), 0);
    // Replacing the link itself would leave report.json with the second text, so the link and its
    // target are both checked.
    ASSERT_EQ(NamedFile::writeText(dir.file("link"), "third", nullptr), Outcome::OK);
    EXPECT_TRUE(S_ISLNK(modeOf(dir.file("link"))));
    EXPECT_EQ(testsupport::readFile(path), "third");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"link", "report.json"}));
}

TEST(NamedFile, AFailedWriteLeavesTheEarlierFileAndNoTemporaryFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("report.json");
    testsupport::writeFile(path, "the earlier report");
    // Failing at once and failing after 5 bytes are different cases: the second leaves a partly
    // written temporary file that has to be removed.
    const struct {
        int err;
        std::size_t allowed; // bytes that reach the disk before the failure
        const char* reason;
    } cases[] = {
        {ENOSPC, 0, "No space left on device"},
        {ENOSPC, 5, "No space left on device"},
        {EIO, 0, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        std::string why;
        {
            // The inner scope confines the fault to the write, so the reads and the listing that
            // follow work normally.
            testsupport::WriteFault fault(c.err, c.allowed);
            EXPECT_EQ(NamedFile::writeText(path, "the new report, which does not fit", &why),
                      Outcome::FAILED);
        }
        EXPECT_EQ(why, c.reason);
        EXPECT_EQ(testsupport::readFile(path), "the earlier report");
        EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"report.json"}));
    }
    // A directory in the way, or a directory that does not exist.
    fs::create_directory(dir.file("sub"));
    std::string why;
    // An existing directory is never replaced, and the emptiness check below shows that no
    // temporary file was left inside it.
    EXPECT_EQ(NamedFile::writeText(dir.file("sub"), "x", &why), Outcome::FAILED);
    EXPECT_EQ(why, "is a directory");
    EXPECT_EQ(NamedFile::writeText(dir.file("missing/out.json"), "x", &why), Outcome::FAILED);
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"report.json", "sub"}));
    EXPECT_TRUE(fs::is_empty(dir.file("sub")));
}

TEST(NamedFile, TargetsThatAreNotRegularFilesAreRefusedUntouched) {
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // A socket file, bound and left behind.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock = dir.file("sock");
    // sun_path is a short fixed array and std::copy does not check its size. Strictly less leaves
    // room for the terminating zero, which the zeroed struct supplies.
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    std::copy(sock.begin(), sock.end(), addr.sun_path);
    // Binding creates the file, and closing the socket does not remove it.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(s);
    // The link is refused for what it leads to, so the reason names the FIFO and not the link.
    ASSERT_EQ(::symlink(dir.file("fifo").c_str(), dir.file("to-fifo").c_str()), 0);
    std::vector<std::pair<std::string, const char*>> targets = {
        {dir.file("fifo"), "is a FIFO, not a regular file"},
        {dir.file("sock"), "is a socket, not a regular file"},
        {dir.file("to-fifo"), "is a FIFO, not a regular file"},
    };
    // Making a device node needs root; the node is a copy of /dev/null's numbers.
    const bool root = ::geteuid() == 0;
    if (root && ::mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        targets.push_back({dir.file("null"), "is a character device, not a regular file"});
    for (const auto& [path, reason] : targets) {
        SCOPED_TRACE(path);
        // The mode includes the file type, so comparing it afterwards shows that the target was
        // not swapped for a regular file.
        const mode_t before = modeOf(path);
        std::string why;
        EXPECT_EQ(NamedFile::checkTarget(path, &why), Outcome::REFUSED);
        EXPECT_EQ(why, reason);
        why.clear();
        EXPECT_EQ(NamedFile::writeText(path, "x", &why), Outcome::REFUSED); // and no hang on the FIFO
        EXPECT_EQ(why, reason);
        EXPECT_EQ(modeOf(path), before);
    }
    // A name that does not exist yet is a valid target. A directory gives FAILED rather than
    // REFUSED, which leads to a different exit status: 1 instead of 2.
    EXPECT_EQ(NamedFile::checkTarget(dir.file("new.json"), nullptr), Outcome::OK);
    EXPECT_EQ(NamedFile::checkTarget(dir.path(), nullptr), Outcome::FAILED);
    EXPECT_EQ(NamedFile::exitStatus(Outcome::OK), 0);
    EXPECT_EQ(NamedFile::exitStatus(Outcome::REFUSED), 2);
    EXPECT_EQ(NamedFile::exitStatus(Outcome::FAILED), 1);
    // Placed last so that the other checks have already run; without root the test is then listed
    // as skipped.
    if (!root) GTEST_SKIP() << "the device-node case needs root";
}

TEST(NamedFile, ReadsTakeRegularFilesToTheirEndAndRefuseTheRest) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("script.txt"), "0 key down 59\n");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    std::string text, why;
    ASSERT_EQ(NamedFile::read(dir.file("script.txt"), text, &why), Outcome::OK) << why;
    EXPECT_EQ(text, "0 key down 59\n");
    // A /proc file says it is empty and is not.
    ASSERT_EQ(NamedFile::read("/proc/self/status", text, &why), Outcome::OK) << why;
    EXPECT_NE(text.find("Name:"), std::string::npos);

    // Reasons depend on the kind of target. A path that goes through a regular file counts as
    // missing, a FIFO must be refused without waiting for a writer, and /proc/self/mem passes as a
    // regular file but fails on the read itself. The script holds 14 bytes, so a limit of 4
    // refuses it.
    const struct {
        std::string path;
        std::size_t limit;
        const char* reason;
    } refused[] = {
        {dir.file("missing.txt"), NamedFile::kDefaultMaxRead, "no such file"},
        {dir.file("script.txt/below"), NamedFile::kDefaultMaxRead, "no such file"},
        {dir.path(), NamedFile::kDefaultMaxRead, "not a regular file"},
        {dir.file("fifo"), NamedFile::kDefaultMaxRead, "not a regular file"}, // no writer: no hang
        {"/dev/zero", NamedFile::kDefaultMaxRead, "not a regular file"},      // a device that never ends
        {"/proc/self/mem", NamedFile::kDefaultMaxRead, "read error: Input/output error"},
        {dir.file("script.txt"), 4, "larger than 4 bytes"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        // Old content in the output must be cleared on refusal, so a caller that ignores the
        // result does not use it by mistake.
        text = "stale";
        EXPECT_EQ(NamedFile::read(c.path, text, &why, c.limit), Outcome::REFUSED);
        EXPECT_EQ(why, c.reason);
        EXPECT_TRUE(text.empty());
    }
    // Writing there fails: no temporary file can be made beside /proc/self/mem.
    EXPECT_EQ(NamedFile::writeText("/proc/self/mem", "x", &why), Outcome::FAILED);
}
