// hopla-res encrypt / decrypt and the protected files shipped in res/.
#include "tools/hopla-res/ResTool.h"

#include "game/app/BuildSettings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Exercises encrypt, decrypt and dump, mostly by calling the tool's entry function in-process with
// string streams in place of the console, and once through the real program. Files are made in a
// temporary directory for each test, so the tests share nothing but the signature constant. The
// exit status carries the verdict throughout: 0 for success, 1 for input that is refused, 2 for a
// wrong command line.
const std::string kSign = hopla::settings::kResourceSign;

// The status starts at -1 so that a result nobody filled in cannot pass for success.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Puts the program name in front, where a command line has it, so callers list only the command
// and its arguments.
ToolRun tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    std::vector<std::string> full = {"hopla-res"};
    full.insert(full.end(), args.begin(), args.end());
    ToolRun r;
    r.status = hoplares::runResTool(full, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Counts newline characters, so a message without a final newline counts as 0 lines, not 1.
std::size_t lines(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

} // namespace

TEST(HoplaResCrypt, ShippedConfigurationDecryptsToItsSource) {
    testsupport::TempDir dir;
    const std::string src = std::string(HOPLA_SOURCE_DIR) + "/res-src/config/";
    const std::pair<std::string, std::string> files[] = {
        {"config/globalCon.con", "globalCon.con"},
        {"config/block.con", "block.con"},
        {"playerInfo.csv", "playerInfo.csv"},
    };
    for (const auto& [shipped, source] : files) {
        SCOPED_TRACE(shipped);
        const std::string path = std::string(HOPLA_RES_DIR) + "/" + shipped;
        // Stops before decrypting, so that a file shipped in plain form is reported as such and
        // not as a decryption error.
        ASSERT_EQ(testsupport::readFile(path).substr(0, kSign.size()), kSign) << "shipped unprotected";
        // Through the program itself, as the content pipeline runs it.
        const auto r = testsupport::runCommand(quoted(HOPLA_RES_EXE) + " decrypt " + quoted(path) + " " +
                                               quoted(dir.file(source)));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        // Comparing inside EXPECT_TRUE keeps the content of both files out of the failure message.
        EXPECT_TRUE(testsupport::readFile(dir.file(source)) == testsupport::readFile(src + source))
            << "res/" << shipped << " is out of date: run scripts/gen-config";
    }
    // dump deciphers the signed value maps transparently.
    const ToolRun dump = tool({"dump", std::string(HOPLA_RES_DIR) + "/config/globalCon.con"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
    // object, so the next check fails cleanly instead of throwing.
    const auto json = nlohmann::json::parse(dump.out, nullptr, false);
    ASSERT_TRUE(json.is_object());
    EXPECT_EQ(json["metadata"]["format"], 1);
    EXPECT_TRUE(json["data"].contains("timeServerUrl"));
}

TEST(HoplaResCrypt, EncryptWritesTheSignatureAndExactly4nBytes) {
    testsupport::TempDir dir;
    // The ciphertext is the text rounded up to a multiple of 4 plus one 4-byte word: 1 byte gives
    // 4 + 4 = 8, 5 bytes give 8 + 4 = 12, and 10 bytes give 12 + 4 = 16.
    const std::pair<std::string, std::size_t> cases[] = {
        {"a", 8}, {"abcd", 8}, {"abcde", 12}, {"0123456789", 16}};
    for (const auto& [plain, cipherLen] : cases) {
        SCOPED_TRACE(plain);
        testsupport::writeFile(dir.file("in"), plain);
        const ToolRun enc = tool({"encrypt", dir.file("in"), dir.file("out")});
        ASSERT_EQ(enc.status, 0) << enc.err;
        EXPECT_EQ(enc.out + enc.err, "");
        const std::string sealed = testsupport::readFile(dir.file("out"));
        EXPECT_EQ(sealed.size(), kSign.size() + cipherLen);
        EXPECT_EQ(sealed.substr(0, kSign.size()), kSign);
        const ToolRun dec = tool({"decrypt", dir.file("out"), dir.file("back")});
        ASSERT_EQ(dec.status, 0) << dec.err;
        // The original length must come back too: "a" returns as one byte, without the padding.
        EXPECT_EQ(testsupport::readFile(dir.file("back")), plain);
    }
}

TEST(HoplaResCrypt, KeyAndSignOverrides) {
    testsupport::TempDir dir;
    const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                              "<key>a</key><integer>7</integer></dict></plist>\n";
    testsupport::writeFile(dir.file("in.con"), plist);
    // Options are accepted both as two arguments and joined with an equals sign; this call uses
    // one form for each.
    ASSERT_EQ(
        tool({"encrypt", "--key", "other key", "--sign=SIGN", dir.file("in.con"), dir.file("x.con")}).status,
        0);
    EXPECT_EQ(testsupport::readFile(dir.file("x.con")).substr(0, 4), "SIGN");

    // Read back only with the same key and signature.
    EXPECT_EQ(tool({"decrypt", dir.file("x.con"), dir.file("y")}).status, 1); // default signature
    EXPECT_EQ(tool({"decrypt", "--sign", "SIGN", dir.file("x.con"), dir.file("y")}).status, 1); // default key
    // Neither failed attempt may leave an output file, or a caller could take it for a result.
    EXPECT_FALSE(exists(dir.file("y")));
    ASSERT_EQ(
        tool({"decrypt", "--sign", "SIGN", "--key", "other key", dir.file("x.con"), dir.file("y")}).status,
        0);
    EXPECT_EQ(testsupport::readFile(dir.file("y")), plist);

    const ToolRun dump = tool({"dump", "--key=other key", "--sign=SIGN", dir.file("x.con")});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(nlohmann::json::parse(dump.out)["a"], 7);
    // Here the signature matches and only the key is wrong. Nothing may reach the standard output,
    // since a reader would take it for the dump.
    const ToolRun wrong = tool({"dump", "--sign=SIGN", dir.file("x.con")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(lines(wrong.err), 1u);

    // The keys are never echoed, not even in a usage error.
    const ToolRun empty = tool({"encrypt", "--key", "", dir.file("in.con"), dir.file("z")});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(lines(empty.err), 1u);
    EXPECT_EQ(empty.err.find(hopla::settings::kResourceKey), std::string::npos);
    // An empty signature, an unknown option and a missing output path are all usage errors, like
    // the empty key above, and none of them may create z.
    EXPECT_EQ(tool({"decrypt", "--sign", "", dir.file("x.con"), dir.file("z")}).status, 2);
    EXPECT_EQ(tool({"decrypt", "--salt", "x", dir.file("x.con"), dir.file("z")}).status, 2);
    EXPECT_EQ(tool({"encrypt", dir.file("in.con")}).status, 2);
    EXPECT_FALSE(exists(dir.file("z")));
}

TEST(HoplaResCrypt, BadInputsFailWithOneLineAndWriteNothing) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("plain"), "0123456789abcdef");
    ASSERT_EQ(tool({"encrypt", dir.file("plain"), dir.file("good")}).status, 0);
    const std::string good = testsupport::readFile(dir.file("good"));
    std::string badLength = good;
    // Changing bits in the last byte leaves the signature and the size intact, so the damage shows
    // only once the content is deciphered.
    badLength.back() = static_cast<char>(badLength.back() ^ 0x55);
    // The cases fail for different reasons. Seven bytes are not a multiple of 4, whereas the
    // truncated file still is: 16 bytes of text make 20 of ciphertext, and cutting 4 leaves 16, so
    // its size alone does not give it away.
    const struct {
        const char* name;
        const char* command;
        std::string content; // empty name below: the input file is missing
        // Tells a missing input from an empty one, as both have empty content.
        bool present;
    } cases[] = {
        {"decrypt: no signature", "decrypt", "0123456789abcdef", true},
        {"decrypt: signature only", "decrypt", kSign, true},
        {"decrypt: signature and 7 bytes", "decrypt", kSign + "1234567", true},
        {"decrypt: truncated ciphertext", "decrypt", good.substr(0, good.size() - 4), true},
        {"decrypt: bad length word", "decrypt", badLength, true},
        {"decrypt: first signature bytes only", "decrypt", kSign.substr(0, 3), true},
        {"decrypt: missing input", "decrypt", "", false},
        {"encrypt: empty input", "encrypt", "", true},
        {"encrypt: already protected", "encrypt", good, true},
        {"encrypt: missing input", "encrypt", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.file("case_in");
        // Clears the input of the previous case, without which a missing-input case would find
        // that file. Removing a file that does not exist is not an error.
        std::filesystem::remove(in);
        if (c.present) testsupport::writeFile(in, c.content);
        // An OUT that exists already stays as it was.
        testsupport::writeFile(dir.file("out"), "previous");
        const ToolRun r = tool({c.command, in, dir.file("out")});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_EQ(testsupport::readFile(dir.file("out")), "previous");
        std::filesystem::remove(dir.file("out"));
        // The same call again without an earlier OUT: a failure must neither change an existing
        // file nor create a new one.
        EXPECT_EQ(tool({c.command, in, dir.file("out")}).status, 1);
        EXPECT_FALSE(exists(dir.file("out")));
    }
    // A damaged signed value map: dump names the reason in one line.
    testsupport::writeFile(dir.file("damaged.con"), kSign + "damaged!");
    const ToolRun dump = tool({"dump", dir.file("damaged.con")});
    EXPECT_EQ(dump.status, 1);
    EXPECT_EQ(dump.out, "");
    EXPECT_NE(dump.err.find("damaged"), std::string::npos) << dump.err;
}
