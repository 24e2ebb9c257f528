/*
 * Checks file lookup, reading and writing against a small resource tree built in a temporary
 * directory. SetUp builds the tree and points a fresh shared FileUtils at it; TearDown destroys
 * that instance, so search paths, cached lookups and the read hook end with the test. A name is
 * resolved through the resource root and the search paths, and the bytes read then pass through
 * the hook before a caller gets them as Data, a string or a parsed map. Operations that change
 * files resolve relative paths against the writable directory instead.
 */
#include "engine/io/FileUtils.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using vexa::Data;
using vexa::FileUtils;

namespace fs = std::filesystem;

namespace {

/** A resource tree in a temporary directory and a FileUtils pointed at it; the shared
 *  instance is rebuilt per test so no paths or hooks leak between tests. */
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying first matters: getInstance would otherwise hand back an instance left by
        // earlier code, with its paths and cache.
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
        root = dir.path() + "/res/";
        for (const char* d : {"ui", "map", "ogg", "extra"})
            fs::create_directories(root + d);
        // Names are repeated across folders with different contents, so the path that wins shows
        // which place was searched first.
        put("both.txt", "root");
        put("ui/both.txt", "ui");
        put("ui/uiAndMap.txt", "ui");
        put("map/uiAndMap.txt", "map");
        put("map/level.gmap", "level");
        put("ogg/jump_1.ogg", "ogg");
        fu->setResourceRoot(dir.path() + "/res"); // no trailing slash on purpose
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    void put(const std::string& rel, const std::string& content) {
        testsupport::writeFile(root + rel, content);
    }

    testsupport::TempDir dir;
    // Ends with a slash, so names can be appended directly and results compared with the
    // normalized paths FileUtils returns.
    std::string root;
    // Borrowed from the singleton, not owned; it dangles once TearDown has destroyed the instance.
    FileUtils* fu = nullptr;
};

} // namespace

// Data has value semantics: a copy has its own bytes, and takeVector moves them out, leaving the
// source null with a null byte pointer.
TEST(Data, OwnsItsBytes) {
    const char text[] = "abc";
    Data d(text, 3);
    EXPECT_FALSE(d.isNull());
    EXPECT_EQ(d.getSize(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize()), "abc");
    Data copy = d;
    copy.getMutableBytes()[0] = 'x';
    EXPECT_EQ(d.getBytes()[0], 'a');
    std::vector<uint8_t> v = d.takeVector();
    EXPECT_EQ(v.size(), 3u);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(d.getBytes(), nullptr);
    EXPECT_TRUE(Data(nullptr, 0).isNull());
    EXPECT_EQ(Data(std::vector<uint8_t>{1, 2}), Data("\x01\x02", 2));
}

TEST_F(FileUtilsTest, LookupOrderIsAbsoluteThenRootThenSearchPathsInOrder) {
    // The list mixes entries with and without a trailing slash, and mapSection/s/ does not exist
    // on disk. The getter returns them all with a slash, so a missing folder is kept and merely
    // finds nothing.
    fu->setSearchPaths({"ui", "map/", "mapSection/s/", "ogg/"});
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{"ui/", "map/", "mapSection/s/", "ogg/"}));
    EXPECT_EQ(fu->getResourceRoot(), root);
    struct Case {
        std::string name, expected;
    } cases[] = {
        {"both.txt", root + "both.txt"},            // the root comes before every search path
        {"uiAndMap.txt", root + "ui/uiAndMap.txt"}, // search paths in order
        {"level.gmap", root + "map/level.gmap"},
        {"jump_1.ogg", root + "ogg/jump_1.ogg"},
        {"map/level.gmap", root + "map/level.gmap"}, // a name with a folder, under the root
        {"missing.png", ""},
        {"ui", ""}, // directories are not files
        {"", ""},
        {root + "ui/both.txt", root + "ui/both.txt"}, // absolute names as they are
        {root + "nothing.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected);
        // Existence must agree with the lookup: a name exists exactly when its full path is not
        // empty.
        EXPECT_EQ(fu->isFileExist(c.name), !c.expected.empty());
    }

    // The loop above already resolved uiAndMap.txt to the ui folder, so the new answer proves that
    // adding a path drops cached results.
    put("extra/uiAndMap.txt", "extra");
    fu->addSearchPath("extra", true);
    EXPECT_EQ(fu->fullPathForFilename("uiAndMap.txt"), root + "extra/uiAndMap.txt"); // cache cleared
    // The flag asks for the front, yet a known path keeps its place: four original paths plus
    // extra/ make five, with extra/ still first.
    fu->addSearchPath("ogg/", true); // already present: not added twice, the order stays
    EXPECT_EQ(fu->getSearchPaths().front(), "extra/");
    EXPECT_EQ(fu->getSearchPaths().size(), 5u);

    // An absolute search path is used as it is, not under the root.
    const std::string elsewhere = dir.path() + "/elsewhere/";
    fs::create_directories(elsewhere);
    testsupport::writeFile(elsewhere + "only.txt", "x");
    // Without the flag the path goes to the end; only.txt exists nowhere else, so its position
    // does not affect the result.
    fu->addSearchPath(elsewhere);
    EXPECT_EQ(fu->fullPathForFilename("only.txt"), elsewhere + "only.txt");
}

TEST_F(FileUtilsTest, CacheFollowsPathChangesAndPurges) {
    // The same name is asked for before and after the change. With map/ alone it resolves there;
    // once ui/ stands ahead of map/, a cached map/ path would be the wrong answer.
    fu->setSearchPaths({"map/"});
    EXPECT_EQ(fu->fullPathForFilename("uiAndMap.txt"), root + "map/uiAndMap.txt");
    fu->setSearchPaths({"ui/", "map/"});
    EXPECT_EQ(fu->fullPathForFilename("uiAndMap.txt"), root + "ui/uiAndMap.txt");

    // A relative search path moves with the root.
    const std::string other = dir.path() + "/other/";
    fs::create_directories(other + "ui");
    testsupport::writeFile(other + "ui/uiAndMap.txt", "other");
    // The search paths are not set again here: ui/ is joined to the root at lookup time, so the
    // same entry now leads into the other tree.
    fu->setResourceRoot(other);
    EXPECT_EQ(fu->fullPathForFilename("uiAndMap.txt"), other + "ui/uiAndMap.txt");

    // Files that change behind our back: a miss is looked up again, a hit stays until purged.
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), "");
    testsupport::writeFile(other + "late.txt", "x");
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), other + "late.txt");
    // Deleting through the standard library bypasses FileUtils, so the cached path outlives the
    // file until the purge.
    fs::remove(other + "late.txt");
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), other + "late.txt");
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("late.txt"), "");
    EXPECT_TRUE(fu->getDataFromFile("late.txt").isNull());
}

TEST_F(FileUtilsTest, FileAndDirectoryOperations) {
    fu->setSearchPaths({"ui/"});
    fu->setWritablePath(dir.path() + "/data");
    // A missing trailing slash is added, as for the resource root.
    EXPECT_EQ(fu->getWritablePath(), dir.path() + "/data/");

    EXPECT_TRUE(fu->isDirectoryExist("map"));
    EXPECT_TRUE(fu->isDirectoryExist(root + "ogg"));
    // both.txt exists but is a regular file, so existence alone is not enough.
    EXPECT_FALSE(fu->isDirectoryExist("both.txt"));
    EXPECT_FALSE(fu->isDirectoryExist("nope"));

    // Relative paths of the changing operations lie under the writable directory.
    EXPECT_TRUE(fu->createDirectory("saves/a/b"));
    EXPECT_TRUE(fs::is_directory(dir.path() + "/data/saves/a/b"));
    // Creating a directory that is already there counts as success, so callers need not check
    // first.
    EXPECT_TRUE(fu->createDirectory(dir.path() + "/data/saves/a/b")); // exists already
    EXPECT_TRUE(fu->writeStringToFile("12345", "saves/a/b/f.txt"));
    EXPECT_EQ(fu->getFileSize(dir.path() + "/data/saves/a/b/f.txt"), 5);
    // A relative name is looked up among the resources here: both.txt is found in the root and
    // holds "root", 4 bytes. A missing file gives -1, which keeps it apart from an empty one.
    EXPECT_EQ(fu->getFileSize("both.txt"), 4);
    EXPECT_EQ(fu->getFileSize("missing"), -1);

    // Both names are relative, so source and destination both lie under the writable directory.
    EXPECT_TRUE(fu->renameFile("saves/a/b/f.txt", "saves/g.txt"));
    EXPECT_FALSE(fs::exists(dir.path() + "/data/saves/a/b/f.txt"));
    EXPECT_EQ(testsupport::readFile(dir.path() + "/data/saves/g.txt"), "12345");
    EXPECT_FALSE(fu->renameFile("saves/none.txt", "saves/h.txt"));

    EXPECT_FALSE(fu->removeFile("saves/a")); // a directory is not removed
    EXPECT_TRUE(fs::exists(dir.path() + "/data/saves/a"));
    EXPECT_TRUE(fu->removeFile("saves/g.txt"));
    // Removing a file that is already gone reports failure, unlike creating an existing directory.
    EXPECT_FALSE(fu->removeFile("saves/g.txt"));

    // Removing a resource through FileUtils forgets its cached path.
    EXPECT_TRUE(fu->isFileExist("uiAndMap.txt"));
    // The map folder holds a file of the same name, but ui/ is the sole search path here, so after
    // the removal nothing else can match.
    EXPECT_TRUE(fu->removeFile(root + "ui/uiAndMap.txt"));
    EXPECT_FALSE(fu->isFileExist("uiAndMap.txt"));
}

TEST_F(FileUtilsTest, EveryReadPassesThroughTheOneHook) {
    fu->setSearchPaths({"map/"});
    put("signed.con", "SIG<plist><dict><key>k</key><integer>7</integer></dict></plist>");
    put("plain.csv", "a,b\n1,2\n");
    // Both variables are captured by reference, so they must outlive the hook's last call; the
    // hook is cleared before they go out of scope.
    int calls = 0;
    std::string lastRaw;
    // Strips a "SIG" prefix and puts a NUL byte inside other content: the string reader
    // must keep every byte the hook returned.
    fu->setReadHook([&](Data raw) {
        ++calls;
        lastRaw.assign(reinterpret_cast<const char*>(raw.getBytes()), raw.getSize());
        // rfind with position 0 matches at the very start alone, so "SIG" further inside a file is
        // left untouched.
        if (lastRaw.rfind("SIG", 0) == 0) return Data(lastRaw.data() + 3, lastRaw.size() - 3);
        std::string changed = lastRaw + std::string(1, '\0') + "hooked";
        return Data(changed.data(), changed.size());
    });

    vexa::ValueMap m = fu->getValueMapFromFile("signed.con");
    // The raw file starts with "SIG" and would not parse, so the value 7 shows that the hook ran
    // before the plist parser.
    EXPECT_EQ(m["k"], vexa::Value(7));
    EXPECT_EQ(calls, 1);

    const std::string s = fu->getStringFromFile("plain.csv");
    // 8 bytes of file, one NUL and 6 bytes of "hooked" make 15. The explicit length is needed
    // because a plain literal would end at the NUL.
    EXPECT_EQ(s, std::string("a,b\n1,2\n\0hooked", 15));
    EXPECT_EQ(lastRaw, "a,b\n1,2\n");
    EXPECT_EQ(calls, 2);

    Data d = fu->getDataFromFile("level.gmap");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.getBytes()), d.getSize()),
              std::string("level\0hooked", 12));
    EXPECT_EQ(calls, 3);

    EXPECT_TRUE(fu->getDataFromFile("missing.con").isNull());
    EXPECT_EQ(calls, 3); // nothing read, nothing hooked

    fu->clearReadHook();
    EXPECT_EQ(fu->getStringFromFile("plain.csv"), "a,b\n1,2\n");
    EXPECT_TRUE(fu->getValueMapFromFile("signed.con").empty()); // "SIG" is not XML
    EXPECT_EQ(calls, 3);
}

TEST_F(FileUtilsTest, ReadFailuresGiveEmptyDataAndAReason) {
    put("empty.txt", "");
    const std::string atLimit = root + "atLimit.bin", overLimit = root + "overLimit.bin";
    testsupport::writeFile(atLimit, "");
    testsupport::writeFile(overLimit, "");
    // One file sits exactly at the limit and the other a single byte above it, which pins the
    // limit as inclusive.
    fs::resize_file(atLimit, FileUtils::kMaxReadSize); // sparse: no disk space used
    fs::resize_file(overLimit, FileUtils::kMaxReadSize + 1);
    bool hooked = false;
    fu->setReadHook([&](Data raw) {
        hooked = true;
        return raw;
    });

    Data d;
    std::string error;
    // An empty file is a success with null data, so isNull alone cannot tell it from a failed
    // read; the return value can.
    EXPECT_TRUE(fu->loadDataFromFile("empty.txt", d, &error));
    EXPECT_TRUE(d.isNull());

    EXPECT_TRUE(fu->loadDataFromFile("atLimit.bin", d, &error)) << error;
    EXPECT_EQ(d.getSize(), FileUtils::kMaxReadSize);
    d.clear();
    // The successful reads above may have set the flag; from here on it records hook calls made by
    // failing reads.
    hooked = false;

    const struct {
        std::string name, reason;
    } cases[] = {
        {"overLimit.bin", "larger than 64 MiB"},
        {"missing.txt", "no such file"},
        {root + "ui", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a byte in the buffer and no reason, so leftovers from an earlier case cannot
        // satisfy the checks: a failed load must clear the data itself.
        d = Data("x", 1);
        error.clear();
        EXPECT_FALSE(fu->loadDataFromFile(c.name, d, &error));
        EXPECT_EQ(error, c.reason);
        EXPECT_TRUE(d.isNull());
        EXPECT_TRUE(fu->getDataFromFile(c.name).isNull());
        EXPECT_EQ(fu->getStringFromFile(c.name), "");
        EXPECT_TRUE(fu->getValueMapFromFile(c.name).empty());
    }
    EXPECT_FALSE(hooked);

    vexa::PlistNode tree;
    // Reading the empty file works, but it holds no plist, so the failure and its reason come from
    // the parsing stage.
    EXPECT_FALSE(fu->loadPlistFromFile("empty.txt", tree, &error));
    EXPECT_EQ(error, "the document is empty");
}

TEST_F(FileUtilsTest, WritesAreAtomicReplacements) {
    const std::string target = dir.file("out.txt");
    testsupport::writeFile(target, "old content");
    EXPECT_TRUE(fu->writeStringToFile("new", target));
    EXPECT_EQ(testsupport::readFile(target), "new");
    EXPECT_TRUE(fu->writeDataToFile(Data(), target)); // empty is a valid content
    EXPECT_EQ(testsupport::readFile(target), "");

    // Missing parent directories are not created by a write; the call fails instead.
    EXPECT_FALSE(fu->writeStringToFile("x", dir.file("no/such/dir/out.txt")));
    EXPECT_FALSE(fu->writeStringToFile("x", ""));
    // No temporary file is left behind, whatever happened.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing; "res" is
    // the tree made by SetUp.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"out.txt", "res"}));
}
