// Abracadino — the key-value store of integers and strings that saved data lives in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Each key holds one value, an integer or a string: writing one kind replaces the other, and
// reading a key as the kind it does not hold gives nothing. Every write is its own transaction,
// committed before the call returns, so a crash or a kill loses at most the write in progress.
// Main thread only.
class Store {
public:
    // Opens (creating folders and file as needed, readable by the user only) the store at path.
    // A file that is not a readable store is moved aside to "<path>.corrupt-<time>" with a
    // warning and a fresh store is started; when no file can be used at all, the store lives in
    // memory for this session (an error line says so). Never null.
    static std::unique_ptr<Store> Open(const std::string& path);
    // A store that lives in memory only, for tests.
    static std::unique_ptr<Store> OpenInMemory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A write that fails logs an error and leaves the previous value in place.
    void SetInt(std::string_view key, std::int32_t value);
    void SetString(std::string_view key, std::string_view value);
    std::optional<std::int32_t> GetInt(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // The file behind the store; empty when it lives in memory.
    const std::string& Path() const { return _path; }

private:
    Store() = default;
    bool Prepare();
    void Write(sqlite3_stmt* statement, const std::string& what);

    sqlite3* _db = nullptr;
    std::string _path;
    sqlite3_stmt* _set = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _has = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
};

} // namespace engine
