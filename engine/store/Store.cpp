// Abracadino — the key-value store of integers and strings, on SQLite.
#include "engine/store/Store.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr int kTypeInt = 1;
constexpr int kTypeString = 2;

constexpr const char* kSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kColumns = "key,type,value";

// The files SQLite keeps beside a database in WAL mode (and in the rollback mode an old file may use).
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

enum class Outcome { Ok, Unreadable, Failed };

struct Attempt {
    sqlite3* db = nullptr;
    Outcome outcome = Outcome::Failed;
    std::string reason;
};

// Not a database, damaged or unopenable: the file itself is the trouble and a fresh one helps.
// Anything else (busy, out of memory, a failing disk) may pass, so the file is left alone.
Outcome Classify(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_FORMAT: return Outcome::Unreadable;
    default: return Outcome::Failed;
    }
}

Attempt& Fail(Attempt& attempt, int rc)
{
    attempt.outcome = Classify(rc);
    attempt.reason = attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc);
    return attempt;
}

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Runs a statement and gathers the first column of its rows, joined by commas.
int Query(sqlite3* db, const char* sql, std::string& out)
{
    out.clear();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!out.empty())
            out += ',';
        if (auto* text = sqlite3_column_text(statement, 0))
            out += reinterpret_cast<const char*>(text);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Attempt TryOpen(const std::string& path)
{
    Attempt attempt;
    // The file is made before SQLite sees it so it is the user's only from the start; SQLite
    // gives the -wal and -shm files the mode of the database, so they follow.
    ::chmod(path.c_str(), 0600);
    for (const char* suffix : kCompanions)
        ::chmod((path + suffix).c_str(), 0600);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        attempt.outcome = Exists(path) ? Outcome::Unreadable : Outcome::Failed;
        attempt.reason = std::strerror(errno);
        return attempt;
    }
    ::fchmod(fd, 0600);
    ::close(fd);

    int rc = sqlite3_open_v2(path.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return Fail(attempt, rc);
    // A second copy of the game holding the file waits a little rather than failing at once.
    sqlite3_busy_timeout(attempt.db, 1000);

    // The checks come first and only read, so a file found wanting is moved aside as it was.
    // The first statement reads the file: this is where a file that is no database shows.
    std::string check;
    if ((rc = Query(attempt.db, "PRAGMA quick_check", check)) != SQLITE_OK)
        return Fail(attempt, rc);
    if (check != "ok") {
        attempt.outcome = Outcome::Unreadable;
        attempt.reason = "integrity check: " + check.substr(0, 200);
        return attempt;
    }

    std::string columns, tables;
    if ((rc = Query(attempt.db, "SELECT name FROM pragma_table_info('kv') ORDER BY cid", columns)) != SQLITE_OK
        || (rc = Query(attempt.db, "SELECT name FROM sqlite_master", tables)) != SQLITE_OK)
        return Fail(attempt, rc);
    bool fresh = columns.empty() && tables.empty();
    if (!fresh && columns != kColumns) {
        attempt.outcome = Outcome::Unreadable;
        attempt.reason = "not the game's table layout";
        return attempt;
    }

    std::string mode;
    if ((rc = Query(attempt.db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK)
        return Fail(attempt, rc);
    if (mode != "wal")
        Log::Warning("Store: " + path + " cannot use write-ahead logging (journal mode " + mode + ")");
    if (fresh && (rc = sqlite3_exec(attempt.db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Fail(attempt, rc);
    // NORMAL in WAL mode: a commit is in the log once the call returns, so killing the process
    // loses nothing committed; only a power cut may lose the last writes, never the file.
    if ((rc = sqlite3_exec(attempt.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return Fail(attempt, rc);
    attempt.outcome = Outcome::Ok;
    return attempt;
}

std::string Timestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames the file and its companions to "<path>.corrupt-<time>" (plus a number when taken).
std::optional<std::string> MoveAside(const std::string& path, std::string& error)
{
    std::string target = path + ".corrupt-" + Timestamp();
    for (int n = 2; Exists(target); ++n)
        target = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // A log left beside the new file would be replayed into it.
    for (const char* suffix : kCompanions)
        if (Exists(path + suffix) && ::rename((path + suffix).c_str(), (target + suffix).c_str()) != 0)
            ::unlink((path + suffix).c_str());
    return target;
}

// Resets a statement when a call leaves, so the key and value it borrowed are let go.
struct Using {
    sqlite3_stmt* statement;
    ~Using()
    {
        if (statement) {
            sqlite3_reset(statement);
            sqlite3_clear_bindings(statement);
        }
    }
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    // The bound text outlives the step: Using resets the statement before the call returns.
    sqlite3_bind_text(statement, index, text.data(), int(text.size()), SQLITE_STATIC);
}

std::string Quoted(std::string_view key)
{
    std::string text = "\"";
    text.append(key);
    text += '"';
    return text;
}

} // namespace

std::unique_ptr<Store> Store::Open(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !Platform::MakeFolders(path.substr(0, slash)))
        Log::Error("Store: cannot create the folder of " + path + ": " + std::strerror(errno));

    Attempt attempt = TryOpen(path);
    if (attempt.outcome == Outcome::Unreadable) {
        sqlite3_close(attempt.db);
        std::string error;
        if (auto moved = MoveAside(path, error)) {
            Log::Warning("Store: " + path + " is not a readable store (" + attempt.reason + "); moved it aside to "
                         + *moved + " and started a fresh one");
            attempt = TryOpen(path);
        } else {
            attempt.db = nullptr;
            attempt.outcome = Outcome::Failed;
            attempt.reason += "; it cannot be moved aside: " + error;
        }
    }
    if (attempt.outcome == Outcome::Ok) {
        std::unique_ptr<Store> store(new Store());
        store->_db = attempt.db;
        store->_path = path;
        if (store->Prepare())
            return store;
        attempt.reason = sqlite3_errmsg(attempt.db);
    } else {
        sqlite3_close(attempt.db);
    }
    Log::Error("Store: cannot use " + path + " (" + attempt.reason + "); progress is kept in memory for this session only");
    return OpenInMemory();
}

std::unique_ptr<Store> Store::OpenInMemory()
{
    std::unique_ptr<Store> store(new Store());
    if (sqlite3_open_v2(":memory:", &store->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK
        || sqlite3_exec(store->_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || !store->Prepare())
        Log::Error(std::string("Store: cannot start a store in memory: ") + sqlite3_errmsg(store->_db));
    return store;
}

Store::~Store()
{
    for (sqlite3_stmt* statement : {_set, _get, _has, _delete, _deleteAll})
        sqlite3_finalize(statement);
    // Closing the last connection folds the write-ahead log back into the file.
    sqlite3_close(_db);
}

bool Store::Prepare()
{
    struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&_set, "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&_get, "SELECT type, value FROM kv WHERE key = ?1"},
        {&_has, "SELECT 1 FROM kv WHERE key = ?1"},
        {&_delete, "DELETE FROM kv WHERE key = ?1"},
        {&_deleteAll, "DELETE FROM kv"},
    };
    for (auto& [statement, sql] : statements)
        if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK)
            return false;
    return true;
}

void Store::Write(sqlite3_stmt* statement, const std::string& what)
{
    if (!statement) {
        Log::Error("Store: could not " + what + ": the store is not open");
        return;
    }
    // Outside an explicit transaction each statement commits on its own: one write, one commit.
    if (sqlite3_step(statement) != SQLITE_DONE)
        Log::Error("Store: could not " + what + ": " + sqlite3_errmsg(_db));
}

void Store::SetInt(std::string_view key, std::int32_t value)
{
    Using use{_set};
    if (_set) {
        BindText(_set, 1, key);
        sqlite3_bind_int(_set, 2, kTypeInt);
        sqlite3_bind_int(_set, 3, value);
    }
    Write(_set, "save " + Quoted(key));
}

void Store::SetString(std::string_view key, std::string_view value)
{
    Using use{_set};
    if (_set) {
        BindText(_set, 1, key);
        sqlite3_bind_int(_set, 2, kTypeString);
        BindText(_set, 3, value);
    }
    Write(_set, "save " + Quoted(key));
}

std::optional<std::int32_t> Store::GetInt(std::string_view key) const
{
    if (!_get)
        return std::nullopt;
    Using use{_get};
    BindText(_get, 1, key);
    int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        // A hand-edited row may hold anything: only a whole number in range reads as one.
        if (sqlite3_column_int(_get, 0) != kTypeInt || sqlite3_column_type(_get, 1) != SQLITE_INTEGER)
            return std::nullopt;
        sqlite3_int64 value = sqlite3_column_int64(_get, 1);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return std::int32_t(value);
    }
    if (rc != SQLITE_DONE)
        Log::Error("Store: could not read " + Quoted(key) + ": " + sqlite3_errmsg(_db));
    return std::nullopt;
}

std::optional<std::string> Store::GetString(std::string_view key) const
{
    if (!_get)
        return std::nullopt;
    Using use{_get};
    BindText(_get, 1, key);
    int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_int(_get, 0) != kTypeString || sqlite3_column_type(_get, 1) != SQLITE_TEXT)
            return std::nullopt;
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_get, 1));
        return std::string(text ? text : "", std::size_t(sqlite3_column_bytes(_get, 1)));
    }
    if (rc != SQLITE_DONE)
        Log::Error("Store: could not read " + Quoted(key) + ": " + sqlite3_errmsg(_db));
    return std::nullopt;
}

bool Store::HasKey(std::string_view key) const
{
    if (!_has)
        return false;
    Using use{_has};
    BindText(_has, 1, key);
    int rc = sqlite3_step(_has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("Store: could not look up " + Quoted(key) + ": " + sqlite3_errmsg(_db));
    return rc == SQLITE_ROW;
}

void Store::DeleteKey(std::string_view key)
{
    Using use{_delete};
    if (_delete)
        BindText(_delete, 1, key);
    Write(_delete, "delete " + Quoted(key));
}

void Store::DeleteAll()
{
    Using use{_deleteAll};
    Write(_deleteAll, "delete every key");
}

} // namespace engine
