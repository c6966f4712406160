// Abracadino — a small JSON reader and writer for flat objects (settings, event lines).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct JsonValue {
    // Nested objects and arrays are checked for well-formedness and skipped: their contents
    // are not kept.
    enum class Kind { Null, Bool, Number, String, Nested };
    Kind kind = Kind::Null;
    bool boolean = false;
    // A string's decoded UTF-8 text, or a number exactly as written ("12", "-3.5e2").
    std::string text;
};

struct JsonError {
    std::size_t offset = 0;
    int line = 1;    // counted from 1
    int column = 1;  // in bytes, counted from 1
    std::string message;
};

class Json {
public:
    using Members = std::vector<std::pair<std::string, JsonValue>>;

    // Reads a document whose top level is one object, members in file order (a repeated name
    // appears twice; readers take the last). Nothing on malformed text; the error, when asked
    // for, says where and why.
    static std::optional<Members> ParseObject(std::string_view text, JsonError* error = nullptr);

    // Appends text as a quoted JSON string. Quotes, backslashes and control characters are
    // escaped; bytes that are not valid UTF-8 become U+FFFD so every line written stays valid.
    static void AppendString(std::string& out, std::string_view text);
    static std::string Quote(std::string_view text);

    // One-line object of the members; a Nested value is written as null (its contents are gone).
    static std::string WriteObject(const Members& members);
};

} // namespace engine
