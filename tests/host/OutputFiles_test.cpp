// What hopla writes (--report, --screenshot, --screenshot-every): a write that fails says so on
// one line with status 1 and leaves the earlier file; a target that is not a regular file is
// refused with status 2 before the run, and is never opened or replaced.

#include "host/RunReport.h"
#include "host/ScreenshotWriter.h"

#include "support/TestSupport.h"
#include "support/WriteFault.h"

#include "engine/render/OffscreenRenderer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

testsupport::CommandResult hopla(const testsupport::TempDir& dir, const std::string& args) {
    return testsupport::runCommand(std::string(HOPLA_EXE) + " --headless --frames 2 --data-dir " +
                                   dir.file("data") + " " + args);
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

TEST(OutputFiles, AFailedWriteReportsItAndKeepsTheEarlierFile) {
    testsupport::TempDir dir;
    const std::string report = dir.file("report.json"), shot = dir.file("shot.png");
    testsupport::writeFile(report, "the earlier report");
    testsupport::writeFile(shot, "the earlier picture");
    hoplahost::RunReport figures;
    figures.addFrame(1.0, 2.0, 3);
    std::unique_ptr<vexa::OffscreenRenderer> renderer = vexa::OffscreenRenderer::create(16, 16);
    ASSERT_NE(renderer, nullptr);
    renderer->renderScene(nullptr);
    for (int err : {ENOSPC, EIO}) {
        SCOPED_TRACE(err);
        testsupport::WriteFault fault(err, 7);
        std::string why;
        EXPECT_EQ(figures.writeFile(report, 1, 7, -1, "Scene", {}, why), 1);
        EXPECT_EQ(why, std::strerror(err));
        why.clear();
        EXPECT_EQ(hoplahost::ScreenshotWriter::write(*renderer, shot, why), 1);
        EXPECT_EQ(why, std::strerror(err));
        hoplahost::ScreenshotWriter every(1, dir.path(), shot);
        std::string line;
        EXPECT_EQ(every.afterFrame(1, *renderer, line), 1);
        EXPECT_EQ(line, "cannot write the screenshot '" + dir.file("frame_000001.png") +
                            "': " + std::strerror(err));
        EXPECT_EQ(every.finish(*renderer, line), 1);
    }
    EXPECT_EQ(testsupport::readFile(report), "the earlier report");
    EXPECT_EQ(testsupport::readFile(shot), "the earlier picture");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"report.json", "shot.png"}));
    // Without the fault the same calls write.
    std::string why;
    EXPECT_EQ(figures.writeFile(report, 1, 7, -1, "Scene", {}, why), 0) << why;
    EXPECT_EQ(hoplahost::ScreenshotWriter::write(*renderer, shot, why), 0) << why;
    EXPECT_EQ(testsupport::readFile(shot).substr(1, 3), "PNG");
}

TEST(OutputFiles, TargetsThatCannotTakeTheFileStopTheRunOnOneLine) {
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    testsupport::writeFile(dir.file("plain"), "x");
    struct Case {
        std::string args;
        int status;
        std::string says;
        std::string untouched; // a path that must keep its kind
    };
    std::vector<Case> cases = {
        // Refused before anything runs or is opened, so a FIFO never blocks the run.
        {"--report " + dir.file("fifo"), 2, "bad value '" + dir.file("fifo") + "' for --report: is a FIFO",
         dir.file("fifo")},
        {"--screenshot " + dir.file("fifo"), 2, "for --screenshot: is a FIFO", dir.file("fifo")},
        // Failures: a directory in the way, nowhere to put the temporary file.
        {"--report " + dir.file("folder"), 1,
         "cannot write the report '" + dir.file("folder") + "': is a directory", dir.file("folder")},
        {"--screenshot " + dir.file("folder"), 1, "cannot write the screenshot", dir.file("folder")},
        {"--report /proc/self/mem", 1, "cannot write the report '/proc/self/mem'", ""},
        {"--report " + dir.file("missing/r.json"), 1, "No such file or directory", ""},
        {"--screenshot-every 1 --screenshot-dir " + dir.file("plain"), 1,
         "cannot make the screenshot directory", dir.file("plain")},
    };
    // A device node (a copy of /dev/null's numbers) can be made only by root.
    const bool root = ::geteuid() == 0;
    if (root && ::mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        cases.push_back(
            {"--report " + dir.file("null"), 2, "for --report: is a character device", dir.file("null")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const mode_t before = c.untouched.empty() ? 0 : modeOf(c.untouched);
        auto r = hopla(dir, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        if (!c.untouched.empty()) {
            EXPECT_EQ(modeOf(c.untouched), before);
        }
        EXPECT_TRUE(fs::is_empty(dir.file("folder")));
    }
    // Nothing was left beside the targets (no "folder.tmp-...").
    std::vector<std::string> expected = {"data", "fifo", "folder", "plain"};
    if (root) expected.insert(expected.begin() + 3, "null");
    EXPECT_EQ(namesIn(dir.path()), expected);
    if (!root) GTEST_SKIP() << "the device-node case needs root";
}
