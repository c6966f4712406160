// Abracadino — the key-value store of integers and strings that saved data lives in.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Each key holds one value, an integer or a string: writing one kind replaces the other, and
// reading a key as the kind it does not hold gives nothing. Every write is its own transaction,
// committed before the call returns, so a crash or a kill loses at most the write in progress;
// Set writes several keys in one transaction, so they are saved together or not at all.
//
// When the file cannot take a write (a full disk, a read-only folder), the write is kept in
// memory, reads see it, and it goes to the file with the next write that succeeds: the game goes
// on with its progress, and saves it once the file can be written. Main thread only.
class Store {
public:
    using Value = std::variant<std::int32_t, std::string_view>;
    struct Entry {
        std::string_view key;
        Value value;
    };

    // Opens (creating folders and file as needed, readable by the user only) the store at path.
    // A file that is not a readable store, or anything but a plain file (a symbolic link, a FIFO),
    // is moved aside to "<path>.corrupt-<time>" with a warning and a fresh store is started; a
    // link's target is never touched. When no file can be used at all, the store works in memory,
    // starting from what the file held when it can still be read, and tries the file again now
    // and then (an error line says so). Never null.
    static std::unique_ptr<Store> Open(const std::string& path);
    // A store that lives in memory only, for tests.
    static std::unique_ptr<Store> OpenInMemory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A write that fails logs an error and leaves the previous value in place.
    void SetInt(std::string_view key, std::int32_t value);
    void SetString(std::string_view key, std::string_view value);
    // Writes every entry in one transaction: after a crash or a kill all of them are saved or none.
    void Set(std::initializer_list<Entry> entries);
    std::optional<std::int32_t> GetInt(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // The file behind the store; empty when it lives in memory.
    const std::string& Path() const { return _path; }
    // True while some writes are kept in memory only, waiting for the file to take them.
    bool HasUnsavedWrites() const { return !_unsaved.empty() || _unsavedClearAll; }

private:
    // A value waiting for the file; nullopt is a deletion.
    using Pending = std::optional<std::variant<std::int32_t, std::string>>;
    using Change = std::pair<std::string_view, Pending>;

    Store() = default;
    bool Prepare();
    void Finalize();
    void Write(std::vector<Change> changes, const std::string& what);
    bool Commit(const std::vector<Change>& changes, std::string& error);
    bool Apply(std::string_view key, const Pending& value);
    void Reconnect();
    // What a read sees for key while writes wait in memory; null when the store itself answers.
    const Pending* Unsaved(std::string_view key) const;

    sqlite3* _db = nullptr;
    std::string _path;
    // Set when the file could not be opened: the store runs on a copy in memory and tries again.
    std::string _wantedPath;
    std::chrono::steady_clock::time_point _nextAttempt{};
    std::map<std::string, Pending, std::less<>> _unsaved;
    bool _unsavedClearAll = false;  // DeleteAll is waiting for the file too
    bool _failing = false;          // the error line of this spell of failures is written
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _has = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
};

} // namespace engine
