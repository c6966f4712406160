// Abracadino — the key-value store of integers and strings, on SQLite.
#include "engine/store/Store.h"

#include "engine/core/Log.h"
#include "engine/core/SafeFile.h"
#include "engine/platform/Platform.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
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
    // A link, a FIFO or a folder in the store's place (or in a companion's) is never opened
    // through: it would hang the start, or have a file elsewhere written and its mode changed.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::string odd = OddFileKind(path + suffix);
        if (!odd.empty()) {
            attempt.outcome = Outcome::Unreadable;
            attempt.reason = (*suffix ? path + suffix + " is " : "it is ") + odd;
            return attempt;
        }
    }
    // The file is made before SQLite sees it so it is the user's only from the start; SQLite
    // gives the -wal and -shm files the mode of the database, so they follow. The mode is set
    // on what was opened, never by name, so it cannot land on something put there meanwhile.
    std::string why;
    int fd = OpenRegularFile(path, O_RDWR | O_CREAT, 0600, false, why);
    if (fd < 0) {
        attempt.outcome = Exists(path) && !OddFileKind(path).empty() ? Outcome::Unreadable : Outcome::Failed;
        attempt.reason = why;
        return attempt;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    for (const char* suffix : kCompanions) {
        if ((fd = OpenRegularFile(path + suffix, O_RDWR, 0, false, why)) >= 0) {
            ::fchmod(fd, 0600);
            ::close(fd);
        }
    }

    int rc = sqlite3_open_v2(path.c_str(), &attempt.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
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

// Copies what the file holds into a store in memory, opening it read-only: the game then starts
// from the child's progress even when the folder cannot be written. Null when it cannot be read.
sqlite3* ReadIntoMemory(const std::string& path)
{
    if (!Exists(path) || !OddFileKind(path).empty())
        return nullptr;
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(memory);
        return nullptr;
    }
    // Read-only first, which still sees a write-ahead log left by a kill; without the -shm file
    // that needs, "immutable" reads the main file alone (there is no log to miss then).
    std::string escaped;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    for (const std::string& uri : {"file:" + escaped + "?mode=ro", "file:" + escaped + "?immutable=1"}) {
        sqlite3* source = nullptr;
        bool copied = false;
        if (sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr)
            == SQLITE_OK) {
            if (sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main")) {
                copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
                copied = sqlite3_backup_finish(backup) == SQLITE_OK && copied;
            }
        }
        sqlite3_close(source);
        std::string columns;
        if (copied && Query(memory, "SELECT name FROM pragma_table_info('kv') ORDER BY cid", columns) == SQLITE_OK
            && columns == kColumns)
            return memory;
    }
    sqlite3_close(memory);
    return nullptr;
}

// How long a store that could not open its file waits before trying it again.
constexpr auto kRetryFile = std::chrono::seconds(5);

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
        store->Finalize();
        store->_db = nullptr;
    }
    sqlite3_close(attempt.db);

    // The game goes on in memory, from what the file holds when it can still be read, and
    // writes to the file again as soon as it can be opened.
    std::unique_ptr<Store> store(new Store());
    store->_db = ReadIntoMemory(path);
    bool kept = store->_db != nullptr;
    if ((!kept && sqlite3_open_v2(":memory:", &store->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        || (!kept && sqlite3_exec(store->_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) || !store->Prepare()) {
        Log::Error(std::string("Store: cannot start a store in memory: ") + sqlite3_errmsg(store->_db));
        return store;
    }
    store->_wantedPath = path;
    store->_nextAttempt = std::chrono::steady_clock::now() + kRetryFile;
    store->_failing = true;
    Log::Error("Store: cannot use " + path + " (" + attempt.reason + "); "
               + (kept ? "the saved progress is read from it, and " : "") + "new progress is kept in memory until "
               + "the file can be written");
    return store;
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
    if (HasUnsavedWrites() && !_wantedPath.empty())
        Reconnect();
    if (HasUnsavedWrites()) {
        std::string error;
        if (Commit({}, error))
            Log::Info("Store: the progress kept in memory is saved in " + _path);
        else
            Log::Error("Store: progress of this session could not be saved" + (error.empty() ? "" : ": " + error));
    }
    Finalize();
    // Closing the last connection folds the write-ahead log back into the file.
    sqlite3_close(_db);
}

void Store::Finalize()
{
    for (sqlite3_stmt** statement : {&_set, &_get, &_has, &_delete, &_deleteAll}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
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

void Store::Reconnect()
{
    _nextAttempt = std::chrono::steady_clock::now() + kRetryFile;
    Attempt attempt = TryOpen(_wantedPath);
    if (attempt.outcome != Outcome::Ok) {
        sqlite3_close(attempt.db);
        return;
    }
    // The file's own values stand; only what this session wrote is laid over them.
    std::unique_ptr<Store> file(new Store());
    file->_db = attempt.db;
    if (!file->Prepare())
        return;
    Finalize();
    sqlite3_close(_db);
    _db = std::exchange(file->_db, nullptr);
    std::swap(_set, file->_set);
    std::swap(_get, file->_get);
    std::swap(_has, file->_has);
    std::swap(_delete, file->_delete);
    std::swap(_deleteAll, file->_deleteAll);
    _path = std::exchange(_wantedPath, std::string());
}

bool Store::Apply(std::string_view key, const Pending& value)
{
    sqlite3_stmt* statement = value ? _set : _delete;
    Using use{statement};
    BindText(statement, 1, key);
    if (value) {
        if (auto* number = std::get_if<std::int32_t>(&*value)) {
            sqlite3_bind_int(statement, 2, kTypeInt);
            sqlite3_bind_int(statement, 3, *number);
        } else {
            sqlite3_bind_int(statement, 2, kTypeString);
            BindText(statement, 3, std::get<std::string>(*value));
        }
    }
    return sqlite3_step(statement) == SQLITE_DONE;
}

bool Store::Commit(const std::vector<Change>& changes, std::string& error)
{
    if (!_set) {
        error = "the store is not open";
        return false;
    }
    if (!_wantedPath.empty()) {
        error = "its file cannot be opened";
        return false;
    }
    // One statement outside a transaction commits on its own; anything more is wrapped in one,
    // so a kill in between leaves the file as it was before the write.
    bool single = changes.size() == 1 && !HasUnsavedWrites();
    if (!single && sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(_db);
        return false;
    }
    bool ok = true;
    if (_unsavedClearAll) {
        Using use{_deleteAll};
        ok = sqlite3_step(_deleteAll) == SQLITE_DONE;
    }
    for (auto it = _unsaved.begin(); ok && it != _unsaved.end(); ++it)
        ok = Apply(it->first, it->second);
    for (auto it = changes.begin(); ok && it != changes.end(); ++it)
        ok = Apply(it->first, it->second);
    if (ok && !single)
        ok = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        error = sqlite3_errmsg(_db);
        if (!single)
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

void Store::Write(std::vector<Change> changes, const std::string& what)
{
    if (!_wantedPath.empty() && std::chrono::steady_clock::now() >= _nextAttempt)
        Reconnect();
    std::string error;
    if (Commit(changes, error)) {
        if (_failing)
            Log::Info("Store: writing to " + _path + " works again; the progress kept in memory is saved");
        _unsaved.clear();
        _unsavedClearAll = false;
        _failing = false;
        return;
    }
    for (auto& [key, value] : changes)
        _unsaved.insert_or_assign(std::string(key), std::move(value));
    // One line for a spell of failures: a full disk would otherwise write one on every save.
    if (!_failing)
        Log::Error("Store: could not " + what + ": " + error + "; progress is kept in memory until it can be written");
    _failing = true;
}

void Store::SetInt(std::string_view key, std::int32_t value) { Set({{key, value}}); }

void Store::SetString(std::string_view key, std::string_view value) { Set({{key, value}}); }

void Store::Set(std::initializer_list<Entry> entries)
{
    std::vector<Change> changes;
    changes.reserve(entries.size());
    std::string what = "save";
    for (auto& [key, value] : entries) {
        if (auto* number = std::get_if<std::int32_t>(&value))
            changes.emplace_back(key, *number);
        else
            changes.emplace_back(key, std::string(std::get<std::string_view>(value)));
        what += (what.size() > 4 ? ", " : " ") + Quoted(key);
    }
    Write(std::move(changes), what);
}

const Store::Pending* Store::Unsaved(std::string_view key) const
{
    static const Pending kGone;
    auto it = _unsaved.find(key);
    if (it != _unsaved.end())
        return &it->second;
    return _unsavedClearAll ? &kGone : nullptr;
}

std::optional<std::int32_t> Store::GetInt(std::string_view key) const
{
    if (const Pending* unsaved = Unsaved(key)) {
        auto* number = *unsaved ? std::get_if<std::int32_t>(&**unsaved) : nullptr;
        return number ? std::optional<std::int32_t>(*number) : std::nullopt;
    }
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
    if (const Pending* unsaved = Unsaved(key)) {
        auto* text = *unsaved ? std::get_if<std::string>(&**unsaved) : nullptr;
        return text ? std::optional<std::string>(*text) : std::nullopt;
    }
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
    if (const Pending* unsaved = Unsaved(key))
        return unsaved->has_value();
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
    std::vector<Change> changes;
    changes.emplace_back(key, std::nullopt);
    Write(std::move(changes), "delete " + Quoted(key));
}

void Store::DeleteAll()
{
    // Whatever waits in memory goes too; if the file cannot take it now, it is cleared later.
    _unsaved.clear();
    _unsavedClearAll = true;
    Write({}, "delete every key");
}

} // namespace engine
