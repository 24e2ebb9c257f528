// The launch's configuration files, shipped protected: each one that cannot be read, be
// deciphered or be used is one problem for the host to show, and the game goes on with its
// defaults for it.
#include "game/app/CLaunchConfig.h"

#include "game/app/BuildSettings.h"
#include "game/app/CBlockConData.h"
#include "game/app/CPlayerConData.h"
#include "game/app/CResourceCipher.h"
#include "game/app/CSingletonMgr.h"

#include "support/TestSupport.h"

#include "engine/base/Configuration.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

/** The protected form of text, as the shipped files have it. */
std::string sealed(const std::string& plain) {
    // Uses the build's own key and signature, so load() deciphers these contents just as it does
    // the shipped files. A row made with this helper therefore fails on its content and not on its
    // protection.
    const std::string key = hopla::settings::kResourceKey, sign = hopla::settings::kResourceSign;
    unsigned int n = 0;
    auto out = CResourceCipher::encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                                        static_cast<unsigned int>(plain.size()), key.data(),
                                        static_cast<unsigned int>(key.size()), sign.data(),
                                        static_cast<unsigned int>(sign.size()), n);
    // The length is passed along because ciphertext may contain zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(out.get()), n);
}

// These paths are relative and serve twice: under the resource directory the files come from and
// under the temporary root they are copied to.
const char* const kShipped[] = {"config/globalCon.con", "config/block.con", "playerInfo.csv"};

/** A content root with a copy of the shipped configuration files. */
class CLaunchConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // copy_file does not create directories, so the subdirectory has to exist first.
        fs::create_directories(dir.file("config"));
        for (const char* f : kShipped)
            fs::copy_file(std::string(HOPLA_RES_DIR) + "/" + f, dir.file(f));
        // From here on the game reads the copies, so a test can damage them and leave the
        // originals as they are.
        vexa::FileUtils::getInstance()->setResourceRoot(dir.path());
    }
    void TearDown() override {
        // The loaded values live in singletons; dropping them keeps one test's configuration out
        // of the next.
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::Configuration::destroyInstance();
        vexa::FileUtils::destroyInstance();
    }
    testsupport::TempDir dir;
};

} // namespace

TEST_F(CLaunchConfigTest, TheShippedFilesLoadWithoutAProblem) {
    EXPECT_TRUE(CLaunchConfig::load().empty());
    // One known value from each of the three files shows that it was not only read but also used.
    EXPECT_EQ(vexa::Configuration::getInstance()->getValue("canResurgenceTime").asInt(), 3);
    EXPECT_EQ(CBlockConData::getInstance()->getBlockConfig(MBT_SPRING, "springSpeed").asFloat(), 1500.0f);
    EXPECT_NE(CPlayerConData::getInstance()->getPlayerCon(1), nullptr);
}

TEST_F(CLaunchConfigTest, EachFileThatCannotBeUsedIsOneProblemAndLeavesTheDefaults) {
    const std::string signature = hopla::settings::kResourceSign;
    // Each row names a file, a way to damage it, how the problem text must begin and whether the
    // file counts as missing. The rows follow the stages of a load: finding the file, deciphering
    // it, parsing it and finding something usable inside.
    const struct {
        const char* file;
        std::function<void(const std::string& path)> damage;
        const char* says;
        bool missing;
    } cases[] = {
        {"config/globalCon.con", [](const std::string& p) { fs::remove(p); }, "cannot be read (no such file)",
         true},
        {"config/block.con",
         [](const std::string& p) {
             std::string bytes = testsupport::readFile(p);
             bytes.resize(bytes.size() - 4); // the length word no longer fits
             testsupport::writeFile(p, bytes);
         },
         "cannot be deciphered (damaged, or protected with another key)", false},
        {"playerInfo.csv",
         [&](const std::string& p) {
             std::string bytes = testsupport::readFile(p);
             // The changes start after the signature, so the file is still recognised as protected
             // and fails while being deciphered. Damage to the signature would make it pass for a
             // plain file instead.
             for (std::size_t i = signature.size(); i < bytes.size(); i += 7)
                 bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
             testsupport::writeFile(p, bytes);
         },
         "cannot be deciphered", false},
        {"config/block.con",
         [](const std::string& p) { testsupport::writeFile(p, sealed("no property list")); },
         "is not a property list (", false},
        {"config/globalCon.con",
         [](const std::string& p) {
             // A well-formed property list under valid protection, so only the check of its
             // content can turn it down.
             testsupport::writeFile(
                 p, sealed("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>data</key>"
                           "<dict/></dict></plist>"));
         },
         "is not a configuration file", false},
        {"config/block.con",
         [](const std::string& p) {
             testsupport::writeFile(p,
                                    sealed("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"));
         },
         "holds no block section", false},
        {"playerInfo.csv",
         [](const std::string& p) { testsupport::writeFile(p, sealed("playerType,jumpSpeed\n")); },
         "holds no role", false},
        {"playerInfo.csv",
         [](const std::string& p) {
             // A directory with the file's name counts as no file at all, and is reported like a
             // missing one.
             fs::remove(p);
             fs::create_directory(p);
         },
         "cannot be read (no such file)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.says);
        // Every row starts from intact files. remove_all is needed and not just remove, since a
        // row may leave a directory in the file's place, and copy_file fails on a target that
        // exists.
        for (const char* f : kShipped) {
            fs::remove_all(dir.file(f));
            fs::copy_file(std::string(HOPLA_RES_DIR) + "/" + f, dir.file(f));
        }
        c.damage(dir.file(c.file));
        vexa::FileUtils::getInstance()->purgeCachedEntries();
        // Without this, canResurgenceTime from the row before would still be found, and the check
        // for a damaged global file would fail. The block and role data are not reset here, so
        // load() itself must leave them empty when their file is bad.
        vexa::Configuration::destroyInstance();
        const std::vector<CLaunchConfig::Problem> problems = CLaunchConfig::load();
        // Exactly one problem: a bad file must not drag the other two along. The test stops here
        // otherwise, as the lines below read the first entry.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].file, c.file);
        // Only the beginning is compared, because some messages go on with details, such as the
        // one that ends in an open bracket here.
        EXPECT_EQ(problems[0].what.rfind(c.says, 0), 0u) << problems[0].what;
        EXPECT_EQ(problems[0].missing, c.missing);
        // The line for the host joins the file, the problem and the outcome, for example
        // "playerInfo.csv holds no role; the defaults apply".
        EXPECT_EQ(problems[0].line(), std::string(c.file) + " " + problems[0].what + "; the defaults apply");
        // The damaged file gives nothing; the others still give theirs.
        const bool global = std::string(c.file) == "config/globalCon.con";
        const bool blocks = std::string(c.file) == "config/block.con";
        const bool roles = std::string(c.file) == "playerInfo.csv";
        // With block.con damaged, for instance, canResurgenceTime is present, springSpeed is null
        // and the roles are not empty.
        EXPECT_EQ(vexa::Configuration::getInstance()->hasValue("canResurgenceTime"), !global);
        EXPECT_EQ(CBlockConData::getInstance()->getBlockConfig(MBT_SPRING, "springSpeed").isNull(), blocks);
        EXPECT_EQ(CPlayerConData::getInstance()->getAllPlayerCon().empty(), roles);
    }
}
