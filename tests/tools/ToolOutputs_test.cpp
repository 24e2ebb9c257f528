// Every file a content tool writes (hopla-res, hopla-imgpack, hopla-fontgen, hopla-sfxgen,
// hopla-videogen, hopla-layoutc): a write that fails gives one line and status 1 and leaves the earlier file
// and no temporary file; a target that is not a regular file is refused with status 2 and
// stays what it was.

#include "tools/fontgen/FontGenTool.h"
#include "tools/hopla-res/ResTool.h"
#include "tools/imgpack/ImgPackTool.h"
#include "tools/layoutc/LayoutCompilerTool.h"
#include "tools/sfxgen/SfxGenTool.h"
#include "tools/videogen/VideoGenTool.h"

#include "support/TestSupport.h"
#include "support/WriteFault.h"

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps only what both tests judge. The status starts at -1, which matches neither expected value,
// so a run that never set it would fail.
struct ToolRun {
    int status = -1;
    std::string err;
};

/** One tool writing one file: how to run it for an output path, and the output's name. */
struct ToolCase {
    const char* name;
    // Relative to the run's folder. It need not be the path on the command line: hopla-imgpack is
    // given sheet.plist but its case names sheet.png, and hopla-fontgen is given the bare stem
    // "font".
    const char* target; // the file the tool writes first
    // Can be called again with the same folder; the failed-write test does so to show that the
    // tool recovers.
    std::function<ToolRun(const std::string& dir)> run;
};

// The lambdas outlive this function inside the returned list, so the outer ones capture src and
// streams by copy. The inner ones capture by reference because streams calls them at once.
std::vector<ToolCase> toolCases() {
    const std::string src = HOPLA_SOURCE_DIR;
    // Adapts a tool that writes to streams: runs it on fresh ones and keeps the error text,
    // dropping what went to standard output.
    auto streams = [](auto fn) {
        std::ostringstream out, err;
        ToolRun r;
        r.status = fn(out, err);
        r.err = err.str();
        return r;
    };
    return {
        {"hopla-res encrypt", "sealed.con",
         [=](const std::string& dir) {
             return streams([&](std::ostream& out, std::ostream& err) {
                 return hoplares::runResTool(
                     {"hopla-res", "encrypt", src + "/res-src/config/globalCon.con", dir + "/sealed.con"},
                     out, err);
             });
         }},
        {"hopla-imgpack pack", "sheet.png",
         [=](const std::string& dir) {
             return streams([&](std::ostream&, std::ostream& err) {
                 return imgpack::runImgPackTool({"hopla-imgpack", "pack", "--root", dir, "--out",
                                                 dir + "/sheet.plist", dir + "/frame.png"},
                                                err);
             });
         }},
        {"hopla-fontgen", "font.png",
         [=](const std::string& dir) {
             return streams([&](std::ostream&, std::ostream& err) {
                 return fontgen::runFontGenTool(
                     {"hopla-fontgen", src + "/res-src/fonts/num_score.txt", dir + "/font"}, err);
             });
         }},
        {"hopla-sfxgen", "button.ogg",
         [=](const std::string& dir) {
             return streams([&](std::ostream& out, std::ostream& err) {
                 return sfxgen::runSfxGenTool(
                     {"hopla-sfxgen", src + "/res-src/sound/button.txt", dir + "/button.ogg"}, out, err);
             });
         }},
        {"hopla-videogen", "colours.mp4",
         [=](const std::string& dir) {
             return streams([&](std::ostream& out, std::ostream& err) {
                 return videogen::runVideoGenTool(
                     {"hopla-videogen", src + "/tests/data/video/colours.video", dir + "/colours.mp4"}, out,
                     err);
             });
         }},
        {"hopla-layoutc compile", "mapBg.csb",
         [=](const std::string& dir) {
             // This tool fills strings in place of streams, so it bypasses the adapter and writes
             // straight into r.err.
             std::string out;
             ToolRun r;
             r.status = layoutc::runLayoutCompiler(
                 {"hopla-layoutc", "compile", src + "/res-src/layouts/mapBg.layout", dir + "/mapBg.csb"}, out,
                 r.err);
             return r;
         }},
    };
}

// directory_iterator gives no particular order, so the names are sorted to make two listings
// comparable. A leftover temporary file would appear here as an extra name.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/** A directory with the one input frame hopla-imgpack packs. */
void addFrame(const testsupport::TempDir& dir) {
    // 4 x 4 pixels of 4 bytes each, 64 bytes in all. A failed assertion leaves only this helper;
    // the calling test is marked failed but goes on.
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    ASSERT_TRUE(vexa::Image(4, 4, std::move(px)).saveToPNG(dir.file("frame.png")));
}

} // namespace

TEST(ToolOutputs, AFailedWriteIsStatusOneAndKeepsTheEarlierFile) {
    for (const ToolCase& tool : toolCases()) {
        SCOPED_TRACE(tool.name);
        testsupport::TempDir dir;
        addFrame(dir);
        const std::string target = dir.file(tool.target);
        // Written before the fault is set up, so the fault can hit only the tool's own writing.
        testsupport::writeFile(target, "the earlier file");
        const std::vector<std::string> before = namesIn(dir.path());
        ToolRun r;
        {
            // Lives only in this block, so the second run below writes normally again.
            testsupport::WriteFault fault(ENOSPC, 10);
            r = tool.run(dir.path());
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(testsupport::readFile(target), "the earlier file");
        // Equal listings rule out both a stray temporary file and a second output, such as
        // sheet.plist written after sheet.png failed.
        EXPECT_EQ(namesIn(dir.path()), before);
        // The same run writes when the disk has room.
        r = tool.run(dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        // Guards the checks above: if the tool never touched this path, the earlier file would
        // have survived the failed run for the wrong reason.
        EXPECT_NE(testsupport::readFile(target), "the earlier file");
    }
}

TEST(ToolOutputs, ATargetThatIsNotARegularFileIsRefused) {
    for (const ToolCase& tool : toolCases()) {
        SCOPED_TRACE(tool.name);
        testsupport::TempDir dir;
        addFrame(dir);
        const std::string target = dir.file(tool.target);
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        const ToolRun r = tool.run(dir.path()); // opening the FIFO would block: it is never opened
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("is a FIFO, not a regular file"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        struct stat st {};
        // lstat neither opens the FIFO nor follows a link, so it cannot block, and a target
        // replaced by a file or link would be noticed.
        ASSERT_EQ(::lstat(target.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        std::vector<std::string> expected = {"frame.png", tool.target};
        // The target can sort on either side of the input: button.ogg comes before frame.png,
        // sheet.png after it. Two names only means that no other output was written.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(namesIn(dir.path()), expected);
    }
}
