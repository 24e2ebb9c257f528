#include "engine/io/UserDefault.h"

#include "engine/io/FileUtils.h"

#include <sqlite3.h>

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
    UNOPENABLE, // SQLite cannot open the file at all: move aside
    TRANSIENT,  // busy, locked, read-only, disk full, out of memory, I/O: leave the file alone
};

Failure classify(int code) {
    switch (code & 0xFF) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:
        return Failure::DAMAGED;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Failure::UNOPENABLE;
    // SQLITE_READONLY falls through to TRANSIENT: a read-only store is readable and
    // healthy, and replacing it would hide the record.
    default:
        return Failure::TRANSIENT;
    }
}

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
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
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
    auto res = std::to_chars(buf, buf + sizeof buf, v);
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
    if (!store->openDatabase(std::string(), code, why)) return nullptr;
    return store;
}

std::unique_ptr<UserDefault> UserDefault::createAtPath(const std::string& path) {
    if (path.empty()) return createInMemory();
    std::unique_ptr<UserDefault> store(new (std::nothrow) UserDefault());
    if (!store) return nullptr;

    int code = SQLITE_OK;
    std::string why;
    bool empty = false;
    bool opened = false;
    Failure failure = Failure::DAMAGED;
    if (!hasDatabaseHeader(path, empty)) {
        why = "not a database file";
    } else if (store->openDatabase(path, code, why)) {
        opened = true;
    } else {
        failure = classify(code);
    }
    if (opened) return store;

    std::error_code ec;
    const std::string what = failure == Failure::DAMAGED ? "is damaged" : "could not be opened";
    if (failure == Failure::TRANSIENT || !fs::exists(path, ec)) {
        report("record store " + path + " could not be opened (" + why +
               "); the record lives in memory for this session and is not kept");
        return createInMemory();
    }
    std::string aside, moveWhy;
    if (!moveAside(path, aside, moveWhy)) {
        report("record store " + path + " " + what + " (" + why + ") and could not be moved aside (" +
               moveWhy + "); the record lives in memory for this session and is not kept");
        return createInMemory();
    }
    std::string freshWhy;
    if (!store->openDatabase(path, code, freshWhy)) {
        report("record store " + path + " " + what + " (" + why + "); kept it as " + aside +
               "; a fresh store could not be made (" + freshWhy + "), so the record lives in memory");
        return createInMemory();
    }
    report("record store " + path + " " + what + " (" + why + "); kept it as " + aside +
           " and started a fresh store");
    return store;
}

UserDefault::~UserDefault() {
    closeDatabase();
}

bool UserDefault::openDatabase(const std::string& path, int& code, std::string& why) {
    closeDatabase();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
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
    sqlite3_busy_timeout(_db, 2000);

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

    rc = execSql(_db, "PRAGMA journal_mode=WAL", why);
    // FULL syncs the log on every commit, so a power loss can lose only the newest write
    // (NORMAL would lose everything since the last checkpoint).
    if (rc == SQLITE_OK) rc = execSql(_db, "PRAGMA synchronous=FULL", why);
    if (rc == SQLITE_OK) rc = execSql(_db, kCreateSql, why);
    if (rc != SQLITE_OK) return failed(rc);
    rc = sqlite3_prepare_v2(_db, "SELECT kind, value FROM kv WHERE key = ?1", -1, &_select, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv(key, kind, value) VALUES(?1, ?2, ?3)", -1,
                                &_upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(_db, "DELETE FROM kv WHERE key = ?1", -1, &_delete, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("unexpected layout: ") + sqlite3_errmsg(_db);
        return failed(SQLITE_SCHEMA);
    }
    _path = path;
    return true;
}

void UserDefault::closeDatabase() {
    sqlite3_finalize(_select);
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _select = _upsert = _delete = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
    _path.clear();
}

bool UserDefault::lookUp(const std::string& key, Stored& out) const {
    std::lock_guard<std::mutex> lock(_mutex);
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

bool UserDefault::store(const std::string& key, Kind kind,
                        const std::function<int(sqlite3_stmt*)>& bindValue) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_upsert) return false;
    sqlite3_reset(_upsert);
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(kind));
    bool ok = bindValue(_upsert) == SQLITE_OK && sqlite3_step(_upsert) == SQLITE_DONE;
    sqlite3_reset(_upsert);
    sqlite3_clear_bindings(_upsert);
    return ok;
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
    return store(key, Kind::BOOL, [&](sqlite3_stmt* st) { return sqlite3_bind_int(st, 3, value ? 1 : 0); });
}

bool UserDefault::setIntegerForKey(const std::string& key, int value) {
    return store(key, Kind::INTEGER, [&](sqlite3_stmt* st) { return sqlite3_bind_int(st, 3, value); });
}

bool UserDefault::setFloatForKey(const std::string& key, float value) {
    return store(key, Kind::FLOAT, [&](sqlite3_stmt* st) { return sqlite3_bind_double(st, 3, value); });
}

bool UserDefault::setDoubleForKey(const std::string& key, double value) {
    return store(key, Kind::DOUBLE, [&](sqlite3_stmt* st) { return sqlite3_bind_double(st, 3, value); });
}

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    return store(key, Kind::STRING, [&](sqlite3_stmt* st) {
        return sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool UserDefault::setDataForKey(const std::string& key, const Data& value) {
    return store(key, Kind::DATA, [&](sqlite3_stmt* st) {
        // A null pointer would bind SQL NULL; an empty blob stays an (empty) blob.
        if (value.isNull()) return sqlite3_bind_zeroblob(st, 3, 0);
        return sqlite3_bind_blob(st, 3, value.getBytes(), static_cast<int>(value.getSize()),
                                 SQLITE_TRANSIENT);
    });
}

bool UserDefault::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_delete) return false;
    sqlite3_reset(_delete);
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(_delete) == SQLITE_DONE;
    sqlite3_reset(_delete);
    sqlite3_clear_bindings(_delete);
    return ok;
}

} // namespace vexa
