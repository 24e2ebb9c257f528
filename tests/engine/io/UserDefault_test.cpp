#include "engine/io/UserDefault.h"

#include "engine/io/FileUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

using vexa::Data;
using vexa::UserDefault;

namespace fs = std::filesystem;

namespace {

/** Collects what the store reports, for the length of a test. */
class ReportCapture {
public:
    ReportCapture() {
        UserDefault::setReporter([this](const std::string& line) { lines.push_back(line); });
    }
    ~ReportCapture() { UserDefault::setReporter(nullptr); }
    std::vector<std::string> lines;
};

Data bytes(const std::string& s) {
    return Data(s.data(), s.size());
}

std::vector<std::string> asideFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

/** A valid store of many rows written straight through SQLite, in one transaction. */
void makeBigStore(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value); BEGIN;";
    for (int i = 0; i < 2000; ++i)
        sql += "INSERT INTO kv VALUES('key" + std::to_string(i) + "', 5, '" + std::string(40, 'v') + "');";
    sql += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

/** "k<n>"; built with append, which g++ 12 at -O3 does not misreport as overlapping. */
std::string keyName(long long n) {
    return std::string("k").append(std::to_string(n));
}

} // namespace

TEST(UserDefault, ValuesSurviveClosingAndReopening) {
    testsupport::TempDir dir;
    const std::string path = dir.file("store.sqlite");
    ReportCapture reports;
    {
        auto s = UserDefault::createAtPath(path);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->isInMemory());
        EXPECT_TRUE(s->setBoolForKey("b", true));
        EXPECT_TRUE(s->setIntegerForKey("i", std::numeric_limits<int>::min()));
        EXPECT_TRUE(s->setFloatForKey("f", 0.1f));
        EXPECT_TRUE(s->setDoubleForKey("d", 1.0 / 3.0));
        EXPECT_TRUE(s->setStringForKey("s", std::string("text with \0 inside", 18)));
        EXPECT_TRUE(s->setDataForKey("data", Data("\x00\xff\x10", 3)));
        EXPECT_TRUE(s->setStringForKey("gone", "x"));
        EXPECT_TRUE(s->deleteValueForKey("gone"));
        EXPECT_TRUE(s->deleteValueForKey("never there"));
        EXPECT_TRUE(s->setIntegerForKey("changed", 1));
        EXPECT_TRUE(s->setStringForKey("changed", "now a string"));
        s->flush();
    }
    auto s = UserDefault::createAtPath(path);
    EXPECT_EQ(s->getBoolForKey("b", false), true);
    EXPECT_EQ(s->getIntegerForKey("i", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(s->getFloatForKey("f", 0), 0.1f);
    EXPECT_EQ(s->getDoubleForKey("d", 0), 1.0 / 3.0);
    EXPECT_EQ(s->getStringForKey("s", ""), std::string("text with \0 inside", 18));
    EXPECT_EQ(s->getDataForKey("data"), Data("\x00\xff\x10", 3));
    EXPECT_EQ(s->getStringForKey("gone", "default"), "default");
    EXPECT_EQ(s->getStringForKey("changed"), "now a string");
    EXPECT_TRUE(reports.lines.empty());
    s.reset();

    // The log mode is kept in the file itself.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(UserDefault, MissingKeysGiveTheDefaultAndOtherKindsConvert) {
    auto s = UserDefault::createInMemory();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isInMemory());
    EXPECT_EQ(s->getBoolForKey("none", true), true);
    EXPECT_EQ(s->getIntegerForKey("none", -7), -7);
    EXPECT_EQ(s->getFloatForKey("none", 2.5f), 2.5f);
    EXPECT_EQ(s->getDoubleForKey("none", -1.25), -1.25);
    EXPECT_EQ(s->getStringForKey("none", "def"), "def");
    EXPECT_EQ(s->getDataForKey("none", bytes("def")), bytes("def"));

    // Defaults that no conversion produces, so a row shows when the default came back.
    const bool B = true;
    const int I = -99;
    const double D = -99.5;
    const std::string S = "def";
    const Data DD = bytes("def");
    const int kIntMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        std::function<void(UserDefault&)> set;
        bool b;
        int i;
        double d;
        std::string s;
        Data data;
    } cases[] = {
        {"bool true", [](UserDefault& u) { u.setBoolForKey("k", true); }, true, 1, 1.0, "true", DD},
        {"bool false", [](UserDefault& u) { u.setBoolForKey("k", false); }, false, 0, 0.0, "false", DD},
        {"int", [](UserDefault& u) { u.setIntegerForKey("k", 42); }, true, 42, 42.0, "42", DD},
        {"int zero", [](UserDefault& u) { u.setIntegerForKey("k", 0); }, false, 0, 0.0, "0", DD},
        {"float", [](UserDefault& u) { u.setFloatForKey("k", 0.1f); }, true, 0, double(0.1f), "0.1", DD},
        {"double", [](UserDefault& u) { u.setDoubleForKey("k", -2.75); }, true, -2, -2.75, "-2.75", DD},
        {"huge double", [](UserDefault& u) { u.setDoubleForKey("k", 1e300); }, true, kIntMax, 1e300, "1e+300",
         DD},
        {"NaN", [](UserDefault& u) { u.setDoubleForKey("k", std::nan("")); }, true, I, std::nan(""), "nan",
         DD},
        {"integer text", [](UserDefault& u) { u.setStringForKey("k", "17"); }, B, 17, 17.0, "17",
         bytes("17")},
        {"real text", [](UserDefault& u) { u.setStringForKey("k", "2.5"); }, B, 2, 2.5, "2.5", bytes("2.5")},
        {"true text", [](UserDefault& u) { u.setStringForKey("k", "true"); }, true, I, D, "true",
         bytes("true")},
        {"zero text", [](UserDefault& u) { u.setStringForKey("k", "0"); }, false, 0, 0.0, "0", bytes("0")},
        {"word", [](UserDefault& u) { u.setStringForKey("k", "abc"); }, B, I, D, "abc", bytes("abc")},
        {"number then word", [](UserDefault& u) { u.setStringForKey("k", "12abc"); }, B, I, D, "12abc",
         bytes("12abc")},
        {"empty text", [](UserDefault& u) { u.setStringForKey("k", ""); }, B, I, D, "", Data()},
        {"data", [](UserDefault& u) { u.setDataForKey("k", bytes("\x01\x02")); }, B, I, D, S,
         bytes("\x01\x02")},
        {"empty data", [](UserDefault& u) { u.setDataForKey("k", Data()); }, B, I, D, S, Data()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*s);
        EXPECT_EQ(s->getBoolForKey("k", B), c.b);
        EXPECT_EQ(s->getIntegerForKey("k", I), c.i);
        const double d = s->getDoubleForKey("k", D);
        if (std::isnan(c.d))
            EXPECT_TRUE(std::isnan(d));
        else
            EXPECT_EQ(d, c.d);
        EXPECT_EQ(s->getStringForKey("k", S), c.s);
        EXPECT_EQ(s->getDataForKey("k", DD), c.data);
    }
}

TEST(UserDefault, KeysAreDataNotSql) {
    testsupport::TempDir dir;
    const std::string path = dir.file("store.sqlite");
    const std::vector<std::string> keys = {
        "'",
        "\"",
        "''",
        "'; DROP TABLE kv; --",
        "a' OR '1'='1",
        "x\"); DELETE FROM kv; --",
        "%",
        "_",
        "\\",
        "?1",
        ":name",
        "@v",
        "$v",
        "key with spaces",
        "",
        "new\nline",
        "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",
        std::string("nul\0byte", 8),
        std::string("nul\0other", 9),
    };
    {
        auto s = UserDefault::createAtPath(path);
        for (std::size_t i = 0; i < keys.size(); ++i)
            ASSERT_TRUE(s->setIntegerForKey(keys[i], int(i) + 100));
    }
    auto s = UserDefault::createAtPath(path);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(s->getIntegerForKey(keys[i], -1), int(i) + 100) << i;
    EXPECT_EQ(s->getIntegerForKey("nul", -1), -1);
    s.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM kv", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), int(keys.size()));
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(UserDefault, DamagedStoresAreMovedAsideAndKept) {
    const std::string headerThenJunk = std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a');
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"text file", [](const std::string& p) { testsupport::writeFile(p, "this is not a database\n"); }},
        {"short file", [](const std::string& p) { testsupport::writeFile(p, "SQLite"); }},
        {"header then junk", [&](const std::string& p) { testsupport::writeFile(p, headerThenJunk); }},
        {"truncated store",
         [](const std::string& p) {
             makeBigStore(p);
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
        {"damaged page",
         [](const std::string& p) {
             makeBigStore(p);
             std::string content = testsupport::readFile(p);
             for (std::size_t i = 4096 * 3 + 100; i < 4096 * 3 + 2100; ++i)
                 content[i] = char(i * 7919 % 251);
             testsupport::writeFile(p, content);
         }},
        {"foreign database",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"junk with a log beside it",
         [](const std::string& p) {
             testsupport::writeFile(p, "junk");
             testsupport::writeFile(p + "-wal", "stale log");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.file(UserDefault::kFileName);
        c.damage(path);
        const std::string original = testsupport::readFile(path);
        const bool hadLog = fs::exists(path + "-wal");
        ReportCapture reports;

        auto s = UserDefault::createAtPath(path);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->isInMemory());
        ASSERT_EQ(reports.lines.size(), 1u);
        const std::vector<std::string> aside = asideFiles(dir.path());
        ASSERT_EQ(aside.size(), hadLog ? 2u : 1u);
        EXPECT_NE(reports.lines[0].find(path), std::string::npos) << reports.lines[0];
        EXPECT_NE(reports.lines[0].find(aside[0]), std::string::npos) << reports.lines[0];
        EXPECT_TRUE(testsupport::readFile(aside[0]) == original); // kept as it was
        if (hadLog) {
            EXPECT_EQ(testsupport::readFile(aside[0] + "-wal"), "stale log");
        }

        EXPECT_EQ(s->getStringForKey("key1", "fresh"), "fresh");
        EXPECT_TRUE(s->setStringForKey("after", "ok"));
        s.reset();
        s = UserDefault::createAtPath(path);
        EXPECT_EQ(s->getStringForKey("after"), "ok");
        EXPECT_EQ(reports.lines.size(), 1u); // the fresh store is healthy
    }
}

TEST(UserDefault, RepeatedDamageKeepsEveryCopy) {
    testsupport::TempDir dir;
    const std::string path = dir.file("store.sqlite");
    ReportCapture reports;
    for (int i = 0; i < 3; ++i) {
        testsupport::writeFile(path, "junk " + std::to_string(i));
        EXPECT_TRUE(UserDefault::createAtPath(path));
    }
    const std::vector<std::string> aside = asideFiles(dir.path());
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    for (const std::string& a : aside)
        contents.push_back(testsupport::readFile(a));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"junk 0", "junk 1", "junk 2"}));
    EXPECT_EQ(reports.lines.size(), 3u);
}

TEST(UserDefault, EmptyFileIsAFreshStore) {
    testsupport::TempDir dir;
    const std::string path = dir.file("store.sqlite");
    testsupport::writeFile(path, "");
    ReportCapture reports;
    auto s = UserDefault::createAtPath(path);
    EXPECT_TRUE(s->setIntegerForKey("a", 1));
    EXPECT_TRUE(reports.lines.empty());
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

TEST(UserDefault, SharedInstanceLivesInTheWritableDirectory) {
    testsupport::TempDir dir;
    ReportCapture reports;
    vexa::FileUtils::destroyInstance();
    UserDefault::destroyInstance();
    vexa::FileUtils::getInstance()->setWritablePath(dir.path() + "/data/hopla");
    UserDefault* s = UserDefault::getInstance();
    ASSERT_TRUE(s);
    EXPECT_EQ(s, UserDefault::getInstance());
    EXPECT_EQ(s->getPath(), dir.path() + "/data/hopla/" + UserDefault::kFileName);
    EXPECT_TRUE(s->setStringForKey("record", "kept"));
    UserDefault::destroyInstance();
    EXPECT_TRUE(fs::exists(dir.path() + "/data/hopla/hopla_record.sqlite"));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("record"), "kept");
    EXPECT_TRUE(reports.lines.empty());

    // Without a writable directory the record lives in memory, and the reporter says so.
    UserDefault::destroyInstance();
    vexa::FileUtils::destroyInstance();
    ASSERT_TRUE(UserDefault::getInstance());
    EXPECT_TRUE(UserDefault::getInstance()->isInMemory());
    EXPECT_EQ(reports.lines.size(), 1u);

    // A writable directory that cannot be made: memory again, one more line.
    UserDefault::destroyInstance();
    testsupport::writeFile(dir.file("plain-file"), "x");
    vexa::FileUtils::getInstance()->setWritablePath(dir.file("plain-file") + "/sub");
    ASSERT_TRUE(UserDefault::getInstance());
    EXPECT_TRUE(UserDefault::getInstance()->isInMemory());
    EXPECT_TRUE(UserDefault::getInstance()->setIntegerForKey("still", 1)); // the game keeps running
    EXPECT_EQ(reports.lines.size(), 2u);
    EXPECT_EQ(testsupport::readFile(dir.file("plain-file")), "x");

    UserDefault::setInstance(UserDefault::createInMemory());
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("record", "none"), "none");
    UserDefault::destroyInstance();
    vexa::FileUtils::destroyInstance();
}

// A writer process killed at random moments: afterwards the store opens cleanly and holds a
// consistent prefix of the write stream. Step s writes key (s % kKeys) with the value s, as
// an integer in even rounds of the keys and as a string in odd ones, so the kind column must
// change together with the value. The store commits on its writer thread, each set as it comes
// in even rounds and once per marked frame (every third step) in odd ones; every fifth step the
// writer drains (flush) and tells the parent, and no drained step may be missing afterwards.
TEST(UserDefault, KilledWriterLeavesEveryKeyAtAnOldOrNewValue) {
    constexpr int kKeys = 7;
    constexpr int kRounds = 16;
    testsupport::TempDir dir;
    const std::string path = dir.file("store.sqlite");
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pauseMs(1, 40);
    ReportCapture reports;
    long long committed = 0; // the newest step found in the store so far

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2], drained[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(drained), 0);
        const long long start = committed + 1;
        const bool byFrame = round % 2 == 1;
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            close(drained[0]);
            auto s = UserDefault::createAtPath(path);
            if (!s || s->isInMemory() || !s->hasWriterThread()) _exit(3);
            (void)!write(ready[1], "r", 1);
            for (long long step = start;; ++step) {
                const std::string key = keyName(step % kKeys);
                const bool asText = (step / kKeys) % 2 == 1;
                const bool ok = asText ? s->setStringForKey(key, std::to_string(step))
                                       : s->setIntegerForKey(key, static_cast<int>(step));
                if (!ok) _exit(4);
                if (byFrame && step % 3 == 0) s->endFrame();
                if (step % 5 == 0) {
                    if (!s->flush()) _exit(5);
                    (void)!write(drained[1], &step, sizeof step);
                }
            }
        }
        close(ready[1]);
        close(drained[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(pauseMs(random) * 1000));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself: " << status;
        long long acknowledged = 0, step = 0;
        while (read(drained[0], &step, sizeof step) == static_cast<ssize_t>(sizeof step))
            acknowledged = step;
        close(drained[0]);

        auto s = UserDefault::createAtPath(path);
        ASSERT_TRUE(s);
        ASSERT_TRUE(reports.lines.empty()) << reports.lines[0];
        long long newest = 0;
        std::vector<long long> value(kKeys, 0);
        std::vector<bool> isText(kKeys, false);
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = keyName(k);
            const std::string text = s->getStringForKey(key, "");
            value[k] = text.empty() ? 0 : std::stoll(text);
            isText[k] = !s->getDataForKey(key).isNull(); // only a string reads as data
            newest = std::max(newest, value[k]);
        }
        ASSERT_GE(newest, committed);    // nothing committed earlier went missing
        ASSERT_GE(newest, acknowledged); // nor anything a completed drain saw saved
        for (int k = 0; k < kKeys; ++k) {
            // Every step up to the newest one was committed before it, so each key holds
            // the last step <= newest that wrote it.
            long long expected = newest - ((newest - k) % kKeys + kKeys) % kKeys;
            if (expected < 1) expected = 0;
            EXPECT_EQ(value[k], expected) << "key k" << k << ", newest step " << newest;
            if (expected > 0) {
                EXPECT_EQ(isText[k], (expected / kKeys) % 2 == 1) << "key k" << k;
            }
        }
        committed = newest;
    }
    EXPECT_GT(committed, kKeys * 2) << "the writer hardly wrote anything";
}

namespace {

/** Runs fn in a child process without root's right to read and write every file (as "nobody"
 *  when the tests run as root) and gives its exit status: 0 when every check in fn held. */
int unprivileged(const std::function<int()>& fn) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        _exit(fn());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(UserDefault, AStoreThatRefusesWritesKeepsTheValuesForTheSessionAndSaysSoOnce) {
    testsupport::TempDir dir;
    const std::string path = dir.file("store.sqlite");
    ReportCapture reports;
    auto s = UserDefault::createAtPath(path);
    ASSERT_TRUE(s);
    s->setRetryDelay(std::chrono::milliseconds(0)); // every write tries the file again
    ASSERT_TRUE(s->setIntegerForKey("a", 1));
    ASSERT_TRUE(s->setStringForKey("gone", "x"));
    ASSERT_TRUE(s->flush()); // in the file before the lock below

    // Another process's write lock: every write is refused while it is held.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(s->setIntegerForKey("a", 2));
    EXPECT_TRUE(s->setDataForKey("b", bytes("raw")));
    EXPECT_TRUE(s->deleteValueForKey("gone"));
    EXPECT_TRUE(s->setDoubleForKey("c", 0.5));
    EXPECT_TRUE(s->hasUnsavedChanges());
    EXPECT_FALSE(s->flush());
    // The game reads what it set, and the reporter heard one line.
    EXPECT_EQ(s->getIntegerForKey("a"), 2);
    EXPECT_TRUE(s->getDataForKey("b") == bytes("raw"));
    EXPECT_EQ(s->getStringForKey("gone", "none"), "none");
    EXPECT_EQ(s->getDoubleForKey("c"), 0.5);
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_NE(reports.lines[0].find(path + " refuses writes (database is locked)"), std::string::npos)
        << reports.lines[0];
    // The file still holds the old values.
    EXPECT_EQ(UserDefault::createAtPath(path)->getIntegerForKey("a"), 1);

    // The lock goes: the next write saves everything, in one transaction.
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(s->setIntegerForKey("d", 4));
    EXPECT_TRUE(s->flush());
    EXPECT_FALSE(s->hasUnsavedChanges());
    s.reset();
    s = UserDefault::createAtPath(path);
    EXPECT_EQ(s->getIntegerForKey("a"), 2);
    EXPECT_TRUE(s->getDataForKey("b") == bytes("raw"));
    EXPECT_EQ(s->getStringForKey("gone", "none"), "none");
    EXPECT_EQ(s->getDoubleForKey("c"), 0.5);
    EXPECT_EQ(s->getIntegerForKey("d"), 4);
    EXPECT_EQ(reports.lines.size(), 1u);
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

TEST(UserDefault, StoresThatCannotBeReadOrWrittenAreNoDamage) {
    // A store the player may not read or write is healthy: it is left exactly as it is and
    // never moved aside. Read-only, its values still read and changes stay unsaved.
    testsupport::TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0); // the unprivileged child works in it
    const std::string unreadable = dir.file("unreadable.sqlite"), readOnly = dir.file("readonly.sqlite");
    for (const std::string& path : {unreadable, readOnly}) {
        auto s = UserDefault::createAtPath(path);
        ASSERT_TRUE(s->setStringForKey("record", "kept"));
    }
    const std::string before = testsupport::readFile(unreadable);
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    fs::create_directory(dir.file("folder.sqlite"));

    const int status = unprivileged([&] {
        std::vector<std::string> lines;
        UserDefault::setReporter([&lines](const std::string& line) { lines.push_back(line); });
        auto s = UserDefault::createAtPath(unreadable);
        if (!s || !s->isInMemory()) return 1;
        if (lines.size() != 1 || lines[0].find("cannot be read (Permission denied)") == std::string::npos)
            return 2;
        if (!s->setIntegerForKey("played", 1) || s->getIntegerForKey("played") != 1)
            return 3; // the game plays on

        lines.clear();
        s = UserDefault::createAtPath(readOnly);
        if (!s || s->isInMemory()) return 4;
        if (s->getStringForKey("record") != "kept") return 5;
        if (lines.size() != 1 || lines[0].find("refuses writes") == std::string::npos) return 6;
        if (!s->setStringForKey("record", "new") || s->getStringForKey("record") != "new") return 7;
        if (!s->hasUnsavedChanges() || lines.size() != 1) return 8; // said once, at the open
        s.reset();

        lines.clear();
        s = UserDefault::createAtPath(dir.file("folder.sqlite")); // SQLite cannot open a folder
        if (!s || !s->isInMemory() || lines.size() != 1) return 9;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(asideFiles(dir.path()).empty());
    ASSERT_EQ(chmod(unreadable.c_str(), 0600), 0);
    EXPECT_TRUE(testsupport::readFile(unreadable) == before);
    EXPECT_EQ(UserDefault::createAtPath(readOnly)->getStringForKey("record"), "kept");
    EXPECT_TRUE(fs::is_directory(dir.file("folder.sqlite")));
}

// Without a writer thread (the WebAssembly build has none) a store in a file commits on the
// calling thread: each set as it comes until frames are marked, then a frame's sets together
// at its end, so the file sees the same transactions as with the thread.
TEST(UserDefault, WithoutAWriterThreadTheFramesEndCommitsItsWrites) {
    testsupport::TempDir dir;
    const std::string path = dir.file("store.sqlite");
    auto s = UserDefault::createAtPath(path);
    ASSERT_TRUE(s);
    s->setWriterThread(false);
    s->setFrameCommits(true);
    ASSERT_FALSE(s->hasWriterThread());
    // What the file holds, read by a connection of its own.
    auto inFile = [&path](const std::string& key) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string out = sqlite3_step(st) == SQLITE_ROW ? std::to_string(sqlite3_column_int(st, 0)) : "-";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    };

    // Before the first marked frame (start-up, tools) a set is in the file when it returns.
    ASSERT_TRUE(s->setIntegerForKey("early", 1));
    EXPECT_EQ(inFile("early"), "1");

    s->endFrame();
    const unsigned long long before = s->getCommitCount();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(s->setIntegerForKey("k" + std::to_string(i), i + 10));
    ASSERT_TRUE(s->setIntegerForKey("k0", 99));
    ASSERT_TRUE(s->deleteValueForKey("early"));
    EXPECT_EQ(s->getIntegerForKey("k0"), 99); // reads see the frame's sets at once
    EXPECT_EQ(s->getIntegerForKey("early", -1), -1);
    EXPECT_TRUE(s->hasUnsavedChanges());
    EXPECT_EQ(inFile("k0"), "-");
    EXPECT_EQ(inFile("early"), "1");
    s->endFrame();
    EXPECT_EQ(s->getCommitCount(), before + 1);
    EXPECT_EQ(inFile("k0"), "99");
    EXPECT_EQ(inFile("k4"), "14");
    EXPECT_EQ(inFile("early"), "-");
    EXPECT_FALSE(s->hasUnsavedChanges());
    s->endFrame(); // a frame that set nothing commits nothing
    EXPECT_EQ(s->getCommitCount(), before + 1);

    // A flush, switching the frame commits off and the end each commit what waits.
    ASSERT_TRUE(s->setIntegerForKey("k1", 5));
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(inFile("k1"), "5");
    ASSERT_TRUE(s->setIntegerForKey("k2", 6));
    s->setFrameCommits(false);
    EXPECT_EQ(inFile("k2"), "6");
    ASSERT_TRUE(s->setIntegerForKey("k2", 7)); // and sets commit as they come again
    EXPECT_EQ(inFile("k2"), "7");
    s->setFrameCommits(true);
    s->endFrame();
    ASSERT_TRUE(s->setIntegerForKey("k3", 8));
    EXPECT_EQ(inFile("k3"), "13");
    s.reset();
    EXPECT_EQ(inFile("k3"), "8");
}

TEST(UserDefault, TheWriterThreadCommitsAFramesWritesAsOneTransaction) {
    testsupport::TempDir dir;
    const std::string path = dir.file("store.sqlite");
    auto s = UserDefault::createAtPath(path);
    ASSERT_TRUE(s && s->hasWriterThread());
    // What the file holds, read by a connection of its own.
    auto inFile = [&path](const std::string& key) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string out = sqlite3_step(st) == SQLITE_ROW ? std::to_string(sqlite3_column_int(st, 0)) : "-";
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    };

    // Once the host marks frames, what a frame sets waits for its end, and reads see it at once.
    s->endFrame();
    const unsigned long long before = s->getCommitCount();
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(s->setIntegerForKey("k" + std::to_string(i), i + 10));
    ASSERT_TRUE(s->setIntegerForKey("k0", 99)); // the newest value of a key is the one kept
    EXPECT_EQ(s->getIntegerForKey("k0"), 99);
    EXPECT_EQ(s->getIntegerForKey("k4"), 14);
    EXPECT_TRUE(s->hasUnsavedChanges());
    EXPECT_EQ(inFile("k0"), "-");
    s->endFrame();
    ASSERT_TRUE(s->flush()); // waits for the writer
    EXPECT_EQ(s->getCommitCount(), before + 1);
    EXPECT_EQ(inFile("k0"), "99");
    EXPECT_EQ(inFile("k4"), "14");
    EXPECT_FALSE(s->hasUnsavedChanges());

    // A drain with nothing set, and a delete that waits for the frame like a set.
    EXPECT_TRUE(s->flush());
    ASSERT_TRUE(s->deleteValueForKey("k1"));
    EXPECT_EQ(s->getIntegerForKey("k1", -1), -1);
    EXPECT_EQ(inFile("k1"), "11");
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(inFile("k1"), "-");

    // Without the writer thread every set is committed before it returns.
    s->setWriterThread(false);
    EXPECT_FALSE(s->hasWriterThread());
    ASSERT_TRUE(s->setIntegerForKey("k2", 7));
    EXPECT_EQ(inFile("k2"), "7");
    s->setWriterThread(true);
    ASSERT_TRUE(s->setIntegerForKey("k3", 8));
    s.reset(); // the end drains
    EXPECT_EQ(inFile("k3"), "8");
    EXPECT_EQ(UserDefault::createAtPath(path)->getIntegerForKey("k0"), 99);
}
