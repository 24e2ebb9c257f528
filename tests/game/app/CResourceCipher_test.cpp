/*
 * Tests the protection of resource files: a signature followed by enciphered words, which the
 * engine's file readers decipher through a hook. The fixture installs the build's keys, writes
 * contents into a temporary directory and reads them back in the ordinary way. Signed files must
 * come out as plaintext, unsigned ones unchanged and damaged signed ones empty; once the keys or
 * the cipher are gone, signed files are returned as stored. The last test calls the two cipher
 * functions directly, without files.
 */
#include "game/app/CResourceCipher.h"

#include "game/app/BuildSettings.h"
#include "game/app/CSingletonMgr.h"

#include "engine/io/FileUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kSign = hopla::settings::kResourceSign;
const std::string kKey = hopla::settings::kResourceKey;

const char* const kPlist =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict><key>springSpeed</key><real>1500</real></dict></plist>\n";

/** The signed form of a content, as the shipped files have it. */
std::string sealed(const std::string& plain, const std::string& key = kKey, const std::string& sign = kSign) {
    unsigned int n = 0;
    auto out = CResourceCipher::encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                                        static_cast<unsigned int>(plain.size()), key.data(),
                                        static_cast<unsigned int>(key.size()), sign.data(),
                                        static_cast<unsigned int>(sign.size()), n);
    // encrypt() gives null for an empty content, which becomes an empty string here, without even
    // a signature.
    return out ? std::string(reinterpret_cast<const char*>(out.get()), n) : std::string();
}

class CResourceCipherTest : public ::testing::Test {
protected:
    void SetUp() override {
        fu = vexa::FileUtils::getInstance();
        // Without the keys each signed file would be read as it is, so there is no point in going
        // on if this fails.
        ASSERT_TRUE(CResourceCipher::installBuildKeys());
    }
    void TearDown() override {
        CSingletonMgr::destoryAllGlobalInstance();
        vexa::FileUtils::destroyInstance();
    }
    std::string put(const std::string& name, const std::string& content) {
        const std::string path = dir.file(name);
        testsupport::writeFile(path, content);
        return path;
    }
    std::string read(const std::string& name, const std::string& content) {
        // Writes the file anew on each call, so one name can serve many contents in a row.
        return fu->getStringFromFile(put(name, content));
    }

    testsupport::TempDir dir;
    vexa::FileUtils* fu = nullptr;
};

} // namespace

TEST_F(CResourceCipherTest, SignedLayoutIsSignatureThenCiphertext) {
    const std::string s = sealed("abcde");
    // The five bytes are padded to eight, and the length word adds four: 12. Four bytes fill a
    // single word, which gives 4 + 4 = 8 below.
    ASSERT_EQ(s.size(), kSign.size() + 12); // two data words and the length word
    EXPECT_EQ(s.substr(0, kSign.size()), kSign);
    EXPECT_EQ(sealed("abcd").size(), kSign.size() + 8);
}

TEST_F(CResourceCipherTest, ReadersDecipherSignedFilesAndPassPlainOnes) {
    EXPECT_EQ(read("plain.txt", "plain text"), "plain text");
    EXPECT_EQ(read("signed.txt", sealed("secret text")), "secret text");
    const std::string con = put("block.con", sealed(kPlist));
    // The property list parser gets its text through the same hook, so a protected file can be
    // parsed like any other.
    vexa::ValueMap map = fu->getValueMapFromFile(con);
    EXPECT_FLOAT_EQ(vexa::valueForKey(map, "springSpeed").asFloat(), 1500.0f);
    const vexa::Data data = fu->getDataFromFile(con);
    EXPECT_EQ(data.getSize(), std::string(kPlist).size()); // exactly the plaintext, no extra zero
}

TEST_F(CResourceCipherTest, DamagedOrShortSignedFiles) {
    const std::string good = sealed("0123456789abcdef");
    struct Case {
        const char* name;
        std::string content;
        std::string expected;
    };
    std::string badLength = good;
    // Flips one bit in the last byte. The size stays right, so only the deciphered content can
    // give the damage away.
    badLength[badLength.size() - 1] = static_cast<char>(badLength.back() ^ 0x40);
    // Two outcomes are kept apart. A file that begins with the full signature but cannot be
    // deciphered gives an empty result, never its raw bytes. A file without the full signature is
    // no protected file and comes back byte for byte, even if it is enciphered under another
    // signature or shorter than the signature itself.
    const Case cases[] = {
        {"signature only", kSign, ""},
        {"signature and 1 byte", kSign + "x", ""},
        {"signature and 7 bytes", kSign + "1234567", ""},
        // 5 bytes that, zero-padded, would decipher under the build's default key to a valid
        // length word (found by search): they must not be deciphered at all.
        {"signature and 5 bytes that look valid once padded", kSign + std::string("\xd2\x83\x98\x78\xae", 5),
         ""},
        {"truncated ciphertext", good.substr(0, good.size() - 4), ""},
        {"bad length word", badLength, ""},
        {"wrong key", sealed("0123456789abcdef", "another key"), ""},
        // Not signed: read as they are.
        {"other signature", sealed("0123456789abcdef", kKey, "zzzzzzzz"),
         sealed("0123456789abcdef", kKey, "zzzzzzzz")},
        {"first 3 signature bytes", kSign.substr(0, 3), kSign.substr(0, 3)},
        {"empty file", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read("case.bin", c.content), c.expected) << c.name;
    // The eight bytes after the signature are two whole words, the size of a real one-word
    // content, so the size alone does not rule them out. The map must still come back empty.
    EXPECT_TRUE(fu->getValueMapFromFile(put("damaged.con", kSign + "garbage!")).empty());
}

TEST_F(CResourceCipherTest, KeySettingsAndLifetime) {
    CResourceCipher* cipher = CResourceCipher::getInstance();
    const std::string path = put("signed.txt", sealed("secret"));
    // Half a setting disables the cipher.
    cipher->setXXTEAKeyAndSign(kKey.data(), static_cast<int>(kKey.size()), nullptr, 8);
    EXPECT_FALSE(cipher->isEnabled());
    // A disabled cipher hands the file over as stored, signature included; it does not return an
    // empty text.
    EXPECT_EQ(fu->getStringFromFile(path), sealed("secret"));
    // A key of length zero counts as half a setting too, even with a valid pointer and a full
    // signature.
    cipher->setXXTEAKeyAndSign(kKey.data(), 0, kSign.data(), static_cast<int>(kSign.size()));
    EXPECT_FALSE(cipher->isEnabled());
    cipher->setXXTEAKeyAndSign(kKey.data(), static_cast<int>(kKey.size()), kSign.data(),
                               static_cast<int>(kSign.size()));
    EXPECT_TRUE(cipher->isEnabled());
    // A complete pair is enough to switch deciphering on again, for the same file and the same
    // file reader.
    EXPECT_EQ(fu->getStringFromFile(path), "secret");
    cipher->cleanupXXTEAKeyAndSign();
    // After the cleanup the signed file is again returned as it lies on the disk.
    EXPECT_EQ(fu->getStringFromFile(path), sealed("secret"));

    // The hook outlives the cipher safely: files then read as they are.
    cipher->setXXTEAKeyAndSign(kKey.data(), static_cast<int>(kKey.size()), kSign.data(),
                               static_cast<int>(kSign.size()));
    CSingletonMgr::destoryAllGlobalInstance();
    EXPECT_EQ(fu->getStringFromFile(path), sealed("secret"));
}

TEST_F(CResourceCipherTest, SignedEncryptAndUnEncrypt) {
    // Starts at a value that no call here produces, so the check below proves that a failing call
    // resets the length to zero.
    unsigned int n = 99;
    EXPECT_EQ(CResourceCipher::encrypt(nullptr, 3, "k", 1, "", 0, n), nullptr);
    EXPECT_EQ(n, 0u);
    // A valid pointer with length zero is refused in the same way as a null pointer.
    EXPECT_EQ(CResourceCipher::encrypt(reinterpret_cast<const unsigned char*>("x"), 0, "k", 1, "", 0, n),
              nullptr);
    const std::string s = sealed("hello");
    auto p = CResourceCipher::unEncrypt(
        reinterpret_cast<const unsigned char*>(s.data()), static_cast<unsigned int>(s.size()), kKey.data(),
        static_cast<unsigned int>(kKey.size()), kSign.data(), static_cast<unsigned int>(kSign.size()), n);
    // The lines below read through this pointer, so the test must stop if it is null.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.get()), n), "hello");
    // One zero byte follows the plaintext and is not counted in n: here n is 5 and p[5] is 0. The
    // buffer can therefore also be read as a C string.
    EXPECT_EQ(p[n], 0);
    // A missing signature gives null.
    EXPECT_EQ(CResourceCipher::unEncrypt(reinterpret_cast<const unsigned char*>(s.data()) + 1,
                                         static_cast<unsigned int>(s.size() - 1), kKey.data(),
                                         static_cast<unsigned int>(kKey.size()), kSign.data(),
                                         static_cast<unsigned int>(kSign.size()), n),
              nullptr);
    EXPECT_EQ(n, 0u);
}
