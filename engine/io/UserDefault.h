#pragma once
// UserDefault: the persistent key-value store (the player record lives here), on SQLite in
// the writable directory ("hopla_record.sqlite"). Every set is its own committed transaction
// in WAL mode with synchronous=FULL: a process killed at any instant leaves each key at its
// old or its new value, and a power loss loses at most the newest write. One shared instance
// (getInstance); tests make their own, in memory or at a path. Safe to call from any thread.
//
// Each row keeps the kind it was set as next to the value (bool, int, float, double, string,
// data). Reading a key as another kind converts where the meaning is clear, else gives the
// default:
//   getBool:    numbers are true when non-zero; strings "true"/"1" and "false"/"0"; data -> default
//   getInteger: bool 0/1; reals truncated toward 0 and clamped to int (NaN -> default); a
//               string that is wholly a number (integer or real); data -> default
//   getFloat / getDouble: bool 0/1, any number; a string that is wholly a number; data -> default
//   getString:  numbers in shortest form ("3", "0.1"), bools "true"/"false"; data -> default
//   getData:    a string's bytes; other kinds -> default
// A missing key always gives the default.

#include "engine/io/Data.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vexa {

class UserDefault {
public:
    /** Receives one line (no line break) about a store that had to be replaced. */
    using Reporter = std::function<void(const std::string& line)>;
    /** The store's file name inside the writable directory. */
    static constexpr const char* kFileName = "hopla_record.sqlite";

    /** The shared store, opened on first use at FileUtils' writable path + kFileName (the
     *  directory is created if missing). With no writable path set it lives in memory, and
     *  the reporter says so. Null only when the allocation failed. */
    static UserDefault* getInstance();
    /** Closes and deletes the shared store; the next getInstance() opens it again. */
    static void destroyInstance();
    /** Replaces the shared store (tests install an in-memory one); null just destroys it. */
    static void setInstance(std::unique_ptr<UserDefault> store);

    /** A store that lives and dies with the object. */
    static std::unique_ptr<UserDefault> createInMemory();
    /** A store in the file at path. A file that is not a database, fails the integrity
     *  check, has a foreign layout or cannot be opened is renamed to
     *  "<path>.corrupt-<UTC time>" (kept, with its -wal and -shm companions), a fresh store
     *  is started and the reporter gets one line. When even that fails (or the file is only
     *  busy, read-only or the disk is full), the store lives in memory for this session, the
     *  file is left alone and the reporter says so. Null only when the allocation failed. */
    static std::unique_ptr<UserDefault> createAtPath(const std::string& path);

    /** Installs where store replacement messages go; null restores the default, one line on
     *  stderr (the only message the engine writes there). */
    static void setReporter(Reporter reporter);

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key,
                                const std::string& defaultValue = std::string()) const;
    Data getDataForKey(const std::string& key, const Data& defaultValue = Data()) const;

    /** Each set is committed before it returns; false when the store refused the write
     *  (disk full, a read-only file). Keys are any text (bound as SQL parameters). */
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setStringForKey(const std::string& key, const std::string& value);
    bool setDataForKey(const std::string& key, const Data& value);
    /** Removes the key; true when the store accepted the delete (also for a missing key). */
    bool deleteValueForKey(const std::string& key);
    /** Nothing to do: every set is committed already. Kept for callers that flush. */
    void flush() {}

    /** True when the store lives in memory (made so, or after a failed open). */
    bool isInMemory() const { return _path.empty(); }
    /** The file in use, "" in memory. */
    const std::string& getPath() const { return _path; }

private:
    /** The kind column: what the value was set as. */
    enum class Kind { BOOL = 1, INTEGER = 2, FLOAT = 3, DOUBLE = 4, STRING = 5, DATA = 6 };
    /** A stored row as read back. */
    struct Stored {
        int kind = 0;
        int64_t integer = 0;
        double real = 0.0;
        std::string text;
        std::vector<uint8_t> bytes;
    };

    UserDefault() = default;

    /** Opens the file (or memory for ""), checks it and prepares the statements. On failure
     *  closes again and puts the SQLite result code and a reason into code and why. */
    bool openDatabase(const std::string& path, int& code, std::string& why);
    void closeDatabase();
    bool lookUp(const std::string& key, Stored& out) const;
    bool store(const std::string& key, Kind kind, const std::function<int(sqlite3_stmt*)>& bindValue);

    static UserDefault* s_instance;

    mutable std::mutex _mutex;
    /** Null only between a failed open and the fallback. */
    sqlite3* _db = nullptr;
    sqlite3_stmt* _select = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    /** "" in memory. */
    std::string _path;
};

} // namespace vexa
