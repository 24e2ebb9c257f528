#include "engine/io/UserDefault.h"

#include "engine/base/FloatChars.h"
#include "engine/io/FileUtils.h"

#include <sqlite3.h>
#include <unistd.h>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define VEXA_RECORD_WRITER_THREAD 0 // the WebAssembly build has no threads
#else
#define VEXA_RECORD_WRITER_THREAD 1
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#endif

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <system_error>

namespace fs = std::filesystem;

namespace vexa {

UserDefault* UserDefault::s_instance = nullptr;

UserDefault::UserDefault() : _frameCommits(!VEXA_RECORD_WRITER_THREAD) {}

namespace {

std::mutex g_reporterMutex;
UserDefault::Reporter g_reporter;

void report(std::string line) {
    for (char& c : line) // one line, whatever a path or an SQLite message holds
        if (c == '\n' || c == '\r') c = ' ';
    UserDefault::Reporter r;
    {
        std::lock_guard<std::mutex> lock(g_reporterMutex);
        r = g_reporter;
    }
    if (r)
        r(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

/** What to do about a store that failed to open. */
enum class Failure {
    DAMAGED,    // not a database, failed the check, foreign layout: move aside
    READ_ONLY,  // readable but refuses writes: open it read-only
    LEFT_ALONE, // cannot be opened, no permission, busy, disk full, out of memory, I/O: the
                // file may be perfectly healthy, so it is never touched
};

Failure classify(int code) {
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:
        return Failure::DAMAGED;
    case SQLITE_READONLY:
        return Failure::READ_ONLY;
    default:
        return Failure::LEFT_ALONE;
    }
}

/** Opening waits this long for another process's lock (ms); writes wait kWriteBusyMs. */
constexpr int kOpenBusyMs = 200;

bool hasDatabaseHeader(const std::string& path, bool& isEmpty) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    isEmpty = !ec && size == 0;
    if (ec || size == 0) return true; // missing or empty: SQLite starts a new database
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(header, sizeof header);
    return in.gcount() == 16 && std::memcmp(header, "SQLite format 3\0", 16) == 0;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

/** Renames the store and its WAL companions to one free "<path>.corrupt-<stamp>[-n]" name.
 *  The companions travel along: left behind, a stale -wal would be replayed into the fresh
 *  store. */
bool moveAside(const std::string& path, std::string& aside, std::string& why) {
    const std::string base = path + ".corrupt-" + utcStamp();
    std::error_code ec;
    aside = base;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    }
    return true;
}

bool wholeInteger(std::string_view s, int64_t& out) {
    if (s.empty()) return false;
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool wholeReal(std::string_view s, double& out) {
    if (s.empty()) return false;
    auto res = fromChars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool realToInt(double d, int& out) {
    if (std::isnan(d)) return false;
    if (d >= 2147483647.0)
        out = std::numeric_limits<int>::max();
    else if (d <= -2147483648.0)
        out = std::numeric_limits<int>::min();
    else
        out = static_cast<int>(d);
    return true;
}

template <class T>
std::string shortestText(T v) {
    char buf[64];
    auto res = toChars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

int execSql(sqlite3* db, const char* sql, std::string& why) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) why = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc;
}

/** The store's own table. The kind column says what the value was set as. */
constexpr const char* kCreateSql = "CREATE TABLE IF NOT EXISTS kv("
                                   "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

} // namespace

void UserDefault::setReporter(Reporter reporter) {
    std::lock_guard<std::mutex> lock(g_reporterMutex);
    g_reporter = std::move(reporter);
}

UserDefault* UserDefault::getInstance() {
    if (s_instance) return s_instance;
    FileUtils* fu = FileUtils::getInstance();
    const std::string dir = fu ? fu->getWritablePath() : std::string();
    std::unique_ptr<UserDefault> store;
    if (dir.empty()) {
        report("record store: no writable directory is set; the record lives in memory and is not kept");
        store = createInMemory();
    } else {
        std::error_code ec;
        fs::create_directories(dir, ec);
        store = createAtPath(dir + kFileName);
    }
    s_instance = store.release();
    return s_instance;
}

void UserDefault::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void UserDefault::setInstance(std::unique_ptr<UserDefault> store) {
    delete s_instance;
    s_instance = store.release();
}

std::unique_ptr<UserDefault> UserDefault::createInMemory() {
    std::unique_ptr<UserDefault> store(new (std::nothrow) UserDefault());
    if (!store) return nullptr;
    int code = 0;
    std::string why;
    if (!store->openDatabase(std::string(), false, code, why)) return nullptr;
    return store;
}

std::unique_ptr<UserDefault> UserDefault::createAtPath(const std::string& path) {
    if (path.empty()) return createInMemory();
    std::unique_ptr<UserDefault> store(new (std::nothrow) UserDefault());
    if (!store) return nullptr;
    const std::string inMemory = "; it is left as it is and the record lives in memory for this session";

    // A file that may not be read is no damage: SQLite would call it unopenable and a look at
    // its header would find nothing, so the permission is asked first.
    std::error_code ec;
    if (fs::exists(path, ec) && ::access(path.c_str(), R_OK) != 0) {
        report("record store " + path + " cannot be read (" + std::strerror(errno) + ")" + inMemory);
        return createInMemory();
    }

    int code = SQLITE_OK;
    std::string why;
    bool empty = false;
    Failure failure = Failure::DAMAGED;
    if (!hasDatabaseHeader(path, empty)) {
        why = "not a database file";
    } else if (store->openDatabase(path, false, code, why)) {
        store->startWriter(); // without one (no thread to be had) it writes as it is called
        return store;
    } else {
        failure = classify(code);
    }

    if (failure == Failure::READ_ONLY) {
        // Its values still read; what the game sets stays unsaved.
        std::string readWhy;
        if (store->openDatabase(path, true, code, readWhy)) {
            store->_refusalReported = true;
            report("record store " + path + " refuses writes (" + why +
                   "); its values read, and changes are kept in memory for this session");
            return store;
        }
        failure = Failure::LEFT_ALONE;
    }
    if (failure == Failure::LEFT_ALONE || !fs::exists(path, ec)) {
        report("record store " + path + " could not be opened (" + why + ")" + inMemory);
        return createInMemory();
    }
    const std::string what = "is damaged";
    std::string aside, moveWhy;
    if (!moveAside(path, aside, moveWhy)) {
        report("record store " + path + " " + what + " (" + why + ") and could not be moved aside (" +
               moveWhy + "); the record lives in memory for this session and is not kept");
        return createInMemory();
    }
    std::string freshWhy;
    if (!store->openDatabase(path, false, code, freshWhy)) {
        report("record store " + path + " " + what + " (" + why + "); kept it as " + aside +
               "; a fresh store could not be made (" + freshWhy + "), so the record lives in memory");
        return createInMemory();
    }
    report("record store " + path + " " + what + " (" + why + "); kept it as " + aside +
           " and started a fresh store");
    store->startWriter();
    return store;
}

UserDefault::~UserDefault() {
    stopWriter(); // it commits what is set, if the file takes it
    flush();      // a last try for what a refusal left unsaved
    closeDatabase();
}

bool UserDefault::openDatabase(const std::string& path, bool readOnly, int& code, std::string& why) {
    closeDatabase();
    why.clear();
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    code = sqlite3_open_v2(path.empty() ? ":memory:" : path.c_str(), &_db, flags, nullptr);
    auto failed = [&](int rc) {
        code = rc;
        if (why.empty()) why = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        closeDatabase();
        return false;
    };
    if (code != SQLITE_OK) return failed(code);
    sqlite3_extended_result_codes(_db, 1);
    // Another instance of the game holding the store briefly should not look like damage.
    sqlite3_busy_timeout(_db, kOpenBusyMs);

    // Everything is checked before anything is changed: a store that gets moved aside stays
    // exactly as it was found.
    int rc = SQLITE_OK;
    if (!path.empty()) {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        std::string verdict;
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(check, 0);
            verdict = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) return failed(rc);
        if (verdict != "ok") {
            // The verdict lists problems one per line; the report is one line.
            verdict = verdict.substr(0, 120);
            for (char& c : verdict)
                if (static_cast<unsigned char>(c) < 0x20) c = ' ';
            why = "integrity check: " + verdict;
            return failed(SQLITE_CORRUPT);
        }
    }
    // A table "kv" of another layout is some other program's database.
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(_db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'kv'", -1, &probe, nullptr);
    bool hasTable = false;
    if (rc == SQLITE_OK && (rc = sqlite3_step(probe)) == SQLITE_ROW)
        hasTable = sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW) return failed(rc);
    if (hasTable) {
        probe = nullptr;
        rc = sqlite3_prepare_v2(_db, "SELECT key, kind, value FROM kv LIMIT 0", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            why = std::string("unexpected layout: ") + sqlite3_errmsg(_db);
            return failed(SQLITE_SCHEMA);
        }
    }

    // SQLite opens a file it may not write read-only without a word; that is a store that
    // refuses writes, and it is opened read-only on purpose (nothing is changed then).
    if (!readOnly && !path.empty() && sqlite3_db_readonly(_db, "main") == 1) {
        why = "the file is read-only";
        return failed(SQLITE_READONLY);
    }
    if (!readOnly) {
        rc = execSql(_db, "PRAGMA journal_mode=WAL", why);
        // FULL syncs the log on every commit, so a power loss can lose only the newest write
        // (NORMAL would lose everything since the last checkpoint).
        if (rc == SQLITE_OK) rc = execSql(_db, "PRAGMA synchronous=FULL", why);
        if (rc == SQLITE_OK) rc = execSql(_db, kCreateSql, why);
        if (rc != SQLITE_OK) return failed(rc);
    } else if (!hasTable) {
        why = "read-only, and it holds no record";
        return failed(SQLITE_READONLY);
    }
    rc = sqlite3_prepare_v2(_db, "SELECT kind, value FROM kv WHERE key = ?1", -1, &_select, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                                &_upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1", -1, &_delete, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("unexpected layout: ") + sqlite3_errmsg(_db);
        return failed(SQLITE_SCHEMA);
    }
    // From now on a lock held elsewhere costs a write at most this short wait.
    sqlite3_busy_timeout(_db, kWriteBusyMs);
    _path = path;
    return true;
}

void UserDefault::closeDatabase() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _select = _upsert = _delete = nullptr;
    if (_readDb) sqlite3_close(_readDb);
    _readDb = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _path.clear();
}

// ---- the writer thread --------------------------------------------------------------------

bool UserDefault::startWriter() {
    if (!VEXA_RECORD_WRITER_THREAD || _path.empty() || !_db || !_upsert) return false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_writerRunning) return true;
    }
    // Reads get a connection of their own, so that they never wait for a commit (WAL lets a
    // reader see the last committed state while the writer works).
    sqlite3* reader = nullptr;
    sqlite3_stmt* select = nullptr;
    if (sqlite3_open_v2(_path.c_str(), &reader, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(reader, "SELECT kind, value FROM kv WHERE key = ?1", -1, &select, nullptr) !=
            SQLITE_OK) {
        sqlite3_finalize(select);
        if (reader) sqlite3_close(reader);
        return false;
    }
    sqlite3_busy_timeout(reader, kWriteBusyMs);
    std::lock_guard<std::mutex> lock(_mutex);
    _stopWriter = false;
    try {
        _writer = std::thread(&UserDefault::writerLoop, this);
    } catch (const std::system_error&) {
        // No thread to be had: the store writes on the calling thread.
        sqlite3_finalize(select);
        sqlite3_close(reader);
        return false;
    }
    sqlite3_finalize(_select);
    _select = select;
    _readDb = reader;
    _writerRunning = true;
    return true;
}

void UserDefault::stopWriter() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_writerRunning) return;
        _stopWriter = true;
    }
    _wake.notify_all();
    _writer.join();
    std::lock_guard<std::mutex> lock(_mutex);
    _writerRunning = false;
    _byFrame = false;
    // Reads go back to the writing connection.
    sqlite3_finalize(_select);
    _select = nullptr;
    if (_readDb) sqlite3_close(_readDb);
    _readDb = nullptr;
    sqlite3_prepare_v2(_db, "SELECT kind, value FROM kv WHERE key = ?1", -1, &_select, nullptr);
}

void UserDefault::writerLoop() {
#if VEXA_RECORD_WRITER_THREAD
    pthread_setname_np(pthread_self(), "record-writer");
#endif
    // Once frames are marked the frame thread comes first: the writer never preempts it when it
    // wakes (a commit costs a few hundred microseconds of processor time, and the kernel's part
    // of a sync more) and yields the processor to it under load. Without frames (tests, tools)
    // it is an ordinary thread, so a caller that sets in a loop sees commits.
    bool gentle = false;
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        // A batch is due when something is set and: a flush or the end asks for it, or it may
        // be written now (after the frame's end when frames are marked, after the retry delay
        // once refused).
        const auto now = std::chrono::steady_clock::now();
        const bool forced = _stopWriter || _flushRequests != _flushesDone;
        const bool mayWrite = !_byFrame || _frameEnded;
        if (_unsaved.empty()) {
            if (_stopWriter) break;
            if (_flushesDone != _flushRequests) {
                // Nothing left for the flushes waiting: everything before them is in.
                _flushesDone = _flushesSaved = _flushRequests;
                _attempted.notify_all();
            }
            _wake.wait(lock);
            continue;
        }
        if (!forced && !mayWrite) {
            _wake.wait(lock);
            continue;
        }
        if (!forced && now < _retryAt) {
            _wake.wait_until(lock, _retryAt);
            continue;
        }
        if (_byFrame && !gentle) {
#if VEXA_RECORD_WRITER_THREAD
            sched_param batch{};
            batch.sched_priority = 0;
            pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
            gentle = true;
        }
        const unsigned long long requests = _flushRequests;
        _inFlight.swap(_unsaved);
        _frameEnded = false;
        lock.unlock();
        // _inFlight is only read while _mutex is let go: readers look into it too.
        std::string why;
        int rc = SQLITE_DONE;
        {
            std::lock_guard<std::mutex> write(_writeMutex);
            rc = writeRowsLocked(_inFlight, why);
        }
        lock.lock();
        std::string line;
        if (rc == SQLITE_DONE) {
            _inFlight.clear();
            ++_commits;
        } else {
            // Refused: the rows wait again, under what was set meanwhile.
            for (auto& [key, row] : _inFlight)
                _unsaved.emplace(key, std::move(row));
            _inFlight.clear();
            _retryAt = std::chrono::steady_clock::now() + _retryDelay;
            line = refusalLocked(why);
        }
        _flushesDone = requests;
        if (rc == SQLITE_DONE) _flushesSaved = requests;
        if (!line.empty()) {
            lock.unlock();
            report(line); // outside the lock: the reporter may ask the store anything
            lock.lock();
        }
        _attempted.notify_all();
        if (_stopWriter && rc != SQLITE_DONE) break; // the end gives the file one try
    }
    _attempted.notify_all();
}

void UserDefault::endFrame() {
    std::string line;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_writerRunning) {
            _byFrame = true;
            _frameEnded = true;
            if (!_unsaved.empty()) _wake.notify_one();
            return;
        }
        if (!_frameCommits) return;
        // No writer: this thread commits the frame's sets (after a refusal, once the retry
        // delay is over, as the writer would).
        _byFrame = true;
        saveUnsavedLocked(false, line);
    }
    if (!line.empty()) report(line); // outside the lock: the reporter may ask the store anything
}

void UserDefault::setFrameCommits(bool on) {
    std::string line;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _frameCommits = on;
        if (on || _writerRunning) return;
        _byFrame = false;
        saveUnsavedLocked(false, line);
    }
    if (!line.empty()) report(line);
}

void UserDefault::setWriterThread(bool on) {
    if (on)
        startWriter();
    else
        stopWriter();
}

unsigned long long UserDefault::getCommitCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _commits;
}

bool UserDefault::hasWriterThread() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _writerRunning;
}

bool UserDefault::lookUp(const std::string& key, Stored& out) const {
    std::lock_guard<std::mutex> lock(_mutex);
    // The newest value set in this process: waiting, then being committed, then the file's.
    for (const auto* rows : {&_unsaved, &_inFlight})
        if (auto row = rows->find(key); row != rows->end()) {
            if (row->second.erased) return false;
            out = row->second;
            return true;
        }
    if (!_select) return false;
    sqlite3_reset(_select);
    sqlite3_bind_text(_select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = false;
    if (sqlite3_step(_select) == SQLITE_ROW) {
        found = true;
        out.kind = sqlite3_column_int(_select, 0);
        switch (sqlite3_column_type(_select, 1)) {
        case SQLITE_INTEGER:
            out.integer = sqlite3_column_int64(_select, 1);
            break;
        case SQLITE_FLOAT:
            out.real = sqlite3_column_double(_select, 1);
            break;
        case SQLITE_TEXT: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(_select, 1));
            out.text.assign(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(_select, 1)));
            break;
        }
        case SQLITE_BLOB: {
            const auto* b = static_cast<const uint8_t*>(sqlite3_column_blob(_select, 1));
            const int n = sqlite3_column_bytes(_select, 1);
            if (b && n > 0) out.bytes.assign(b, b + n);
            break;
        }
        default:
            // SQLite keeps a NaN as NULL; a real kind with no value can only be one.
            out.real = std::numeric_limits<double>::quiet_NaN();
            break;
        }
    }
    sqlite3_reset(_select);
    sqlite3_clear_bindings(_select);
    return found;
}

int UserDefault::writeRowLocked(const std::string& key, const Stored& row) {
    sqlite3_stmt* st = row.erased ? _delete : _upsert;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = SQLITE_OK;
    if (!row.erased) {
        sqlite3_bind_int(st, 2, row.kind);
        switch (static_cast<Kind>(row.kind)) {
        case Kind::BOOL:
        case Kind::INTEGER:
            rc = sqlite3_bind_int64(st, 3, row.integer);
            break;
        case Kind::FLOAT:
        case Kind::DOUBLE:
            rc = sqlite3_bind_double(st, 3, row.real);
            break;
        case Kind::STRING:
            rc = sqlite3_bind_text(st, 3, row.text.data(), static_cast<int>(row.text.size()),
                                   SQLITE_TRANSIENT);
            break;
        case Kind::DATA:
            // An empty blob stays an (empty) blob rather than SQL NULL.
            rc = row.bytes.empty() ? sqlite3_bind_zeroblob(st, 3, 0)
                                   : sqlite3_bind_blob(st, 3, row.bytes.data(),
                                                       static_cast<int>(row.bytes.size()), SQLITE_TRANSIENT);
            break;
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc;
}

int UserDefault::writeRowsLocked(const std::map<std::string, Stored>& rows, std::string& why) {
    if (!_upsert || !_delete) {
        why = "no database";
        return SQLITE_ERROR;
    }
    // One row commits on its own; more go in one transaction, so the file takes all of them
    // or none.
    int rc = SQLITE_DONE;
    if (rows.size() == 1) {
        rc = writeRowLocked(rows.begin()->first, rows.begin()->second);
        if (rc != SQLITE_DONE) why = sqlite3_errmsg(_db);
        return rc;
    }
    rc = execSql(_db, "BEGIN IMMEDIATE", why) == SQLITE_OK ? SQLITE_DONE : SQLITE_BUSY;
    for (auto it = rows.begin(); rc == SQLITE_DONE && it != rows.end(); ++it)
        if ((rc = writeRowLocked(it->first, it->second)) != SQLITE_DONE) why = sqlite3_errmsg(_db);
    if (rc == SQLITE_DONE && execSql(_db, "COMMIT", why) != SQLITE_OK) rc = SQLITE_ERROR;
    if (!sqlite3_get_autocommit(_db)) {
        std::string ignored;
        execSql(_db, "ROLLBACK", ignored);
    }
    return rc;
}

std::string UserDefault::refusalLocked(const std::string& why) {
    if (_refusalReported) return std::string();
    _refusalReported = true;
    return "record store " + (_path.empty() ? std::string("in memory") : _path) + " refuses writes (" + why +
           "); changes are kept in memory for this session and saved when it takes writes again";
}

bool UserDefault::saveUnsavedLocked(bool force, std::string& reportLine) {
    if (_unsaved.empty()) return true;
    if (!_upsert || !_delete) return false;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now < _retryAt) return false;
    std::string why;
    int rc = SQLITE_DONE;
    {
        std::lock_guard<std::mutex> write(_writeMutex);
        rc = writeRowsLocked(_unsaved, why);
    }
    if (rc == SQLITE_DONE) {
        _unsaved.clear();
        ++_commits;
        return true;
    }
    _retryAt = now + _retryDelay;
    reportLine = refusalLocked(why);
    return false;
}

bool UserDefault::store(const std::string& key, Stored row) {
    std::string line;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_upsert) return false;
        _unsaved[key] = std::move(row);
        if (_writerRunning) {
            if (!_byFrame) _wake.notify_one();
            return true;
        }
        if (_frameCommits && _byFrame) return true; // endFrame() commits it
        saveUnsavedLocked(false, line);
    }
    // Outside the lock: the reporter may ask the store anything.
    if (!line.empty()) report(line);
    return true;
}

bool UserDefault::flush() {
    std::string line;
    bool saved = false;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_writerRunning) {
            // The writer takes what is set now (and anything in flight finishes first).
            if (_unsaved.empty() && _inFlight.empty()) return true;
            const unsigned long long ticket = ++_flushRequests;
            _wake.notify_one();
            // Answered by the first attempt the writer takes after this call; it holds all
            // that was set before it (a batch refused earlier is back among the rows by then).
            _attempted.wait(lock, [&] { return _flushesDone >= ticket || _stopWriter; });
            return _flushesSaved >= ticket;
        }
        saved = saveUnsavedLocked(true, line);
    }
    if (!line.empty()) report(line);
    return saved;
}

bool UserDefault::hasUnsavedChanges() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_unsaved.empty() || !_inFlight.empty();
}

void UserDefault::setRetryDelay(std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(_mutex);
    _retryDelay = delay;
    _retryAt = {};
    _wake.notify_one();
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    Stored s;
    if (!lookUp(key, s)) return defaultValue;
    switch (static_cast<Kind>(s.kind)) {
    case Kind::BOOL:
    case Kind::INTEGER:
        return s.integer != 0;
    case Kind::FLOAT:
    case Kind::DOUBLE:
        return s.real != 0.0;
    case Kind::STRING:
        if (s.text == "true" || s.text == "1") return true;
        if (s.text == "false" || s.text == "0") return false;
        return defaultValue;
    default:
        return defaultValue;
    }
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    Stored s;
    if (!lookUp(key, s)) return defaultValue;
    int out = defaultValue;
    switch (static_cast<Kind>(s.kind)) {
    case Kind::BOOL:
    case Kind::INTEGER:
        return clampToInt(s.integer);
    case Kind::FLOAT:
    case Kind::DOUBLE:
        return realToInt(s.real, out) ? out : defaultValue;
    case Kind::STRING: {
        int64_t i = 0;
        double d = 0;
        if (wholeInteger(s.text, i)) return clampToInt(i);
        if (wholeReal(s.text, d) && realToInt(d, out)) return out;
        return defaultValue;
    }
    default:
        return defaultValue;
    }
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, static_cast<double>(defaultValue)));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    Stored s;
    if (!lookUp(key, s)) return defaultValue;
    switch (static_cast<Kind>(s.kind)) {
    case Kind::BOOL:
    case Kind::INTEGER:
        return static_cast<double>(s.integer);
    case Kind::FLOAT:
    case Kind::DOUBLE:
        return s.real;
    case Kind::STRING: {
        double d = 0;
        return wholeReal(s.text, d) ? d : defaultValue;
    }
    default:
        return defaultValue;
    }
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    Stored s;
    if (!lookUp(key, s)) return defaultValue;
    switch (static_cast<Kind>(s.kind)) {
    case Kind::BOOL:
        return s.integer ? "true" : "false";
    case Kind::INTEGER:
        return std::to_string(s.integer);
    case Kind::FLOAT:
        return shortestText(static_cast<float>(s.real));
    case Kind::DOUBLE:
        return shortestText(s.real);
    case Kind::STRING:
        return s.text;
    default:
        return defaultValue;
    }
}

Data UserDefault::getDataForKey(const std::string& key, const Data& defaultValue) const {
    Stored s;
    if (!lookUp(key, s)) return defaultValue;
    switch (static_cast<Kind>(s.kind)) {
    case Kind::DATA:
        return Data(std::move(s.bytes));
    case Kind::STRING:
        return Data(s.text.data(), s.text.size());
    default:
        return defaultValue;
    }
}

bool UserDefault::setBoolForKey(const std::string& key, bool value) {
    Stored r;
    r.kind = static_cast<int>(Kind::BOOL);
    r.integer = value ? 1 : 0;
    return store(key, std::move(r));
}

bool UserDefault::setIntegerForKey(const std::string& key, int value) {
    Stored r;
    r.kind = static_cast<int>(Kind::INTEGER);
    r.integer = value;
    return store(key, std::move(r));
}

bool UserDefault::setFloatForKey(const std::string& key, float value) {
    Stored r;
    r.kind = static_cast<int>(Kind::FLOAT);
    r.real = value;
    return store(key, std::move(r));
}

bool UserDefault::setDoubleForKey(const std::string& key, double value) {
    Stored r;
    r.kind = static_cast<int>(Kind::DOUBLE);
    r.real = value;
    return store(key, std::move(r));
}

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Stored r;
    r.kind = static_cast<int>(Kind::STRING);
    r.text = value;
    return store(key, std::move(r));
}

bool UserDefault::setDataForKey(const std::string& key, const Data& value) {
    Stored r;
    r.kind = static_cast<int>(Kind::DATA);
    if (!value.isNull()) r.bytes.assign(value.getBytes(), value.getBytes() + value.getSize());
    return store(key, std::move(r));
}

bool UserDefault::deleteValueForKey(const std::string& key) {
    Stored r;
    r.erased = true;
    return store(key, std::move(r));
}

} // namespace vexa
