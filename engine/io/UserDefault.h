#pragma once
// UserDefault: the persistent key-value store (the player record lives here), on SQLite in
// the writable directory ("hopla_record.sqlite"), in WAL mode with synchronous=FULL. A store
// in a file commits on a writer thread of its own: a set returns at once (reads see the value
// at once, whatever the thread has done with it), and the thread commits what was set in one
// transaction, as soon as it is set or, once the host marks frames (endFrame), once per frame.
// Transactions commit in the order of the sets, so a process killed at any instant leaves the
// file holding the record as it was after some set (every key at an old or a new value), and
// nothing that flush() saw saved is lost; a power loss loses at most the newest transaction.
// flush() waits for the thread (the host drains at exit and when the game goes to the
// background). Where there are no threads (the WebAssembly build) the store commits on the
// calling thread instead: each set as it comes until the host marks frames, then what a frame
// set as one transaction in endFrame() (setFrameCommits; the file sees the same transactions
// as with the thread). Stores in memory, and files opened read-only, write on the calling thread. One
// shared instance (getInstance); tests make their own, in memory or at a path. Safe to call
// from any thread.
//
// A store that refuses a write (a read-only file, a full disk, another process holding the
// write lock) never stops the game: the value is kept in memory as unsaved (reads see it), the
// reporter hears one line for the store's lifetime, and the unsaved values are written in one
// transaction by the first write (or flush) that finds the store willing again. A write waits
// at most kWriteBusyMs for a lock, and after a refusal the file is left alone for the retry
// delay, so a held lock costs the writer at most one short wait. The reporter may be called on
// the writer thread.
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

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vexa {

class UserDefault {
public:
    /** Receives one line (no line break) about a store that had to be replaced, could not be
     *  opened or refuses writes. */
    using Reporter = std::function<void(const std::string& line)>;
    /** The store's file name inside the writable directory. */
    static constexpr const char* kFileName = "hopla_record.sqlite";
    /** The longest a write waits for another process's lock before the value stays unsaved (ms). */
    static constexpr int kWriteBusyMs = 10;
    /** How long the file is left alone after a refused write, by default (ms). */
    static constexpr int kDefaultRetryDelayMs = 500;

    /** The shared store, opened on first use at FileUtils' writable path + kFileName (the
     *  directory is created if missing). With no writable path set it lives in memory, and
     *  the reporter says so. Null only when the allocation failed. */
    static UserDefault* getInstance();
    /** The shared store if it is open, else null (opens nothing). */
    static UserDefault* peekInstance() { return s_instance; }
    /** Closes and deletes the shared store (what is set is committed first); the next
     *  getInstance() opens it again. */
    static void destroyInstance();
    /** Replaces the shared store (tests install an in-memory one); null just destroys it. */
    static void setInstance(std::unique_ptr<UserDefault> store);

    /** A store that lives and dies with the object. */
    static std::unique_ptr<UserDefault> createInMemory();
    /** A store in the file at path. A file that is not a database, fails the integrity
     *  check or has a foreign layout is damaged: it is renamed to "<path>.corrupt-<UTC time>"
     *  (kept, with its -wal and -shm companions), a fresh store is started and the reporter
     *  gets one line. A file that only cannot be read (no permission), cannot be opened, is
     *  busy or sits on a full disk is not damage: it is left exactly as it is, the store lives
     *  in memory for this session and the reporter says so; so it does when a damaged file
     *  cannot be replaced. A file that reads but cannot be written (read-only) opens read-only:
     *  its values read, and what is set stays unsaved. Null only when the allocation failed. */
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

    /** Each set is committed by the writer thread (see above; without one, before it returns),
     *  unless the store refuses the write (disk full, a read-only file, a lock held
     *  elsewhere): then the value is kept unsaved (see above). Reads see it either way. True
     *  when the store holds the value, saved or not; false only for a store that has no
     *  database at all. Keys are any text (bound as SQL parameters). */
    bool setBoolForKey(const std::string& key, bool value);
    bool setIntegerForKey(const std::string& key, int value);
    bool setFloatForKey(const std::string& key, float value);
    bool setDoubleForKey(const std::string& key, double value);
    bool setStringForKey(const std::string& key, const std::string& value);
    bool setDataForKey(const std::string& key, const Data& value);
    /** Removes the key (also an unsaved one); true as for the sets (also for a missing key). */
    bool deleteValueForKey(const std::string& key);
    /** Writes at once what is not committed yet, whatever the retry delay, and waits until the
     *  writer thread is done with it; true when everything set before the call is in the file
     *  (nothing is left unsaved). The destructor does it too. */
    bool flush();
    /** True while values set or deleted are not in the file yet (not committed, or refused). */
    bool hasUnsavedChanges() const;
    /** The end of a frame: what was set since the last one is committed as one transaction.
     *  From the first call on, the writer thread waits for these calls (or a flush) instead of
     *  committing each set as it comes. The host calls it after every frame. */
    void endFrame();
    /** Whether sets are committed on the writer thread (on by default for a file open for
     *  writing). Off commits each set before it returns, as the store first did; kept to measure
     *  against. Switching waits for the writer first. */
    void setWriterThread(bool on);
    bool hasWriterThread() const;
    /** Without a writer thread: whether, once endFrame() has been called, sets wait for the
     *  next endFrame(), which commits them on the calling thread as one transaction (on by
     *  default where there are no threads, off elsewhere: each set commits before it returns).
     *  Switching off commits what waits. Ignored while a writer thread runs. */
    void setFrameCommits(bool on);
    /** Transactions this store committed to its file so far (for tests and benchmarks). */
    unsigned long long getCommitCount() const;
    /** How long the file is left alone after a refused write (tests use 0 to retry at once). */
    void setRetryDelay(std::chrono::milliseconds delay);

    /** True when the store lives in memory (made so, or after a failed open). */
    bool isInMemory() const { return _path.empty(); }
    /** The file in use, "" in memory. */
    const std::string& getPath() const { return _path; }

private:
    /** The kind column: what the value was set as. */
    enum class Kind { BOOL = 1, INTEGER = 2, FLOAT = 3, DOUBLE = 4, STRING = 5, DATA = 6 };
    /** A row: what a key was set as and its value, read back or waiting to be written. */
    struct Stored {
        int kind = 0;
        int64_t integer = 0;
        double real = 0.0;
        std::string text;
        std::vector<uint8_t> bytes;
        bool erased = false; // unsaved only: the key was deleted
    };

    UserDefault();

    /** Opens the file (or memory for ""), checks it and prepares the statements; readOnly
     *  opens a file that refuses writes without changing it. On failure closes again and puts
     *  the SQLite result code and a reason into code and why. */
    bool openDatabase(const std::string& path, bool readOnly, int& code, std::string& why);
    void closeDatabase();
    bool lookUp(const std::string& key, Stored& out) const;
    /** Keeps row as unsaved and tries to write everything unsaved. */
    bool store(const std::string& key, Stored row);
    /** With _mutex held: writes every unsaved row in one transaction, unless the retry delay
     *  runs (force ignores it). False, with the rows kept, when the store refuses; the first
     *  refusal of the store's life puts the line to report into reportLine. */
    bool saveUnsavedLocked(bool force, std::string& reportLine);
    /** With _writeMutex held: one upsert or delete; the SQLite result of its step. */
    int writeRowLocked(const std::string& key, const Stored& row);
    /** With _writeMutex held: rows in one transaction (one row on its own); SQLITE_DONE, or the
     *  failure with its reason in why (nothing of it is in the file then). */
    int writeRowsLocked(const std::map<std::string, Stored>& rows, std::string& why);
    /** With _mutex held: the line to report for a refusal (the first of the store's life). */
    std::string refusalLocked(const std::string& why);
    /** Opens the readers' own connection next to _db and starts the writer thread. */
    bool startWriter();
    void stopWriter();
    void writerLoop();

    static UserDefault* s_instance;

    /** Guards the rows below, the writer's state and the readers' connection. */
    mutable std::mutex _mutex;
    /** Guards _db and its writing statements (the writer holds it while it commits, without
     *  _mutex, so that reads and sets never wait for the disk). */
    std::mutex _writeMutex;
    /** The writing connection (and the reading one without a writer thread). Null only between
     *  a failed open and the fallback. */
    sqlite3* _db = nullptr;
    /** The readers' connection while a writer thread runs (null otherwise). */
    sqlite3* _readDb = nullptr;
    sqlite3_stmt* _select = nullptr; // on _readDb, or on _db without a writer thread
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    /** "" in memory. */
    std::string _path;
    /** Rows set or deleted that the file has not taken yet, newest first in reads. */
    std::map<std::string, Stored> _unsaved;
    /** Rows the writer thread is committing now (read after _unsaved, before the file). */
    std::map<std::string, Stored> _inFlight;

    // The writer thread (see the class comment).
    std::thread _writer;
    std::condition_variable _wake;      // the writer has something to do
    std::condition_variable _attempted; // the writer finished an attempt
    bool _writerRunning = false;
    bool _stopWriter = false;
    bool _byFrame = false;                 // commits wait for endFrame() (or a flush)
    bool _frameCommits;                    // without a writer: endFrame() commits (see setFrameCommits)
    bool _frameEnded = false;              // endFrame() since the last batch was taken
    unsigned long long _flushRequests = 0; // flush() calls so far
    unsigned long long _flushesDone = 0;   // the flush calls an attempt taken after them answered
    unsigned long long _flushesSaved = 0;  // ... and of those, the ones it committed
    unsigned long long _commits = 0;       // transactions committed
    std::chrono::steady_clock::time_point _retryAt{};
    std::chrono::milliseconds _retryDelay{kDefaultRetryDelayMs};
    bool _refusalReported = false;
};

} // namespace vexa
